// export-web: machine fonts (and Lyric fonts) as colour OpenType, WOFF2, CSS, a sample page and
// BMFont, several fonts at once.
#include "WebExportCommands.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Cli.h"
#include "base/Exceptions.h"
#include "base/Parallel.h"
#include "export/BMFont.h"
#include "export/WebExport.h"
#include "fonts/MachineFont.h"
#include "pictures/Palette.h"

namespace gs::cli {
namespace {

// Exports the named fonts in parallel and prints one JSON line a font, in the order of the command
// line. ExportWeb checks the options first, builds a list of jobs from font files or from a single
// Lyric record, and lets workers draw indexes from a shared counter. A failure stays with its
// font: it is kept as that font's outcome, the other fonts go on, and the command as a whole fails
// only at the end. Lyric fonts are loaded through the function pointer below, which must be set
// before the command runs and stays null in a program without the database layer.
LyricFontLoader lyricLoader = nullptr;

struct TJob {
    std::string Font;      // as named on the command line
    // Told apart from Font because the output is named by it: two jobs may differ in Font and
    // still clash here.
    std::string BaseName;
    int LyricRecord = 0;   // a Lyric font when not 0
};

// Result is set on success and Error stays empty; a missing Result is what counts as failure
// everywhere below.
struct TOutcome {
    std::optional<TWebExportResult> Result;
    std::string Error;
};

// A failed font gets an object too, with "error" in place of "outputs" and the rest, so a reader
// can match lines to fonts one to one.
std::string OutcomeJson(const TJob& job, const TOutcome& outcome)
{
    Json j;
    j.beginObject().field("font", job.Font);
    if (outcome.Result) {
        const TWebExportResult& r = *outcome.Result;
        j.key("outputs").beginArray();
        for (const std::string& o : r.Outputs)
            j.value(o);
        j.endArray().field("glyphs", r.Glyphs).key("unmapped").beginArray();
        for (int code : r.Unmapped)
            j.value(code);
        j.endArray()
            .field("ppem", r.Ppem)
            .field("baseline", r.Baseline)
            .field("family", r.Family)
            .field("class", r.Class);
    } else {
        j.field("error", outcome.Error);
    }
    j.endObject();
    return j.text();
}

int ExportWeb(const Args& args)
{
    const auto out = args.value("--out");
    if (!out)
        throw UsageError{"--out DIR is required"};
    TWebExportOptions options;
    options.OutDir = *out;
    // Rethrown as UsageError so that main adds the usage line and ends with status 2 instead of 1.
    try {
        options.Formats = ParseWebFormats(args.valueOr("--formats", "ttf,woff2,css,html,bmfont"));
    } catch (const Exception& e) {
        throw UsageError{e.what()};
    }
    options.Padding = int(args.intValue("--padding", 1, 0, kMaxAtlasPadding));
    // The default of -1 lies outside the range a user may give, so it marks a baseline that was
    // not named, while 0 is a real one.
    options.Baseline = int(args.intValue("--baseline", -1, 0, 4096));
    options.Svg = !args.has("--no-svg");
    options.Sample = args.valueOr("--sample", kDefaultWebSample);
    const int color = int(args.intValue("--color", 1, 1, TMaxPalette::SubPaletteCount));
    const int jobs = int(args.intValue("--jobs", UsableProcessors(), 1, 256));
    // A bad map file stops everything before any font is touched.
    if (const auto map = args.value("--map"))
        options.Map.ApplyFile(*map);

    std::vector<TJob> list;
    std::string connection;
    if (const auto lyric = args.value("--lyric")) {
        args.expect(1, 1);
        // main passes --lyric on to the Qt part before this runs, so a null loader means that the
        // Qt part itself has no database layer.
        if (!lyricLoader)
            throw Exception("Lyric fonts cannot be exported: this glyphsmith-cli was built without the Lyric database");
        connection = *lyric;
        // Starts at 1 because a LyricRecord of 0 marks a job that comes from a file.
        const int record = int(args.intAt(0, 1, 0x7FFFFFFF));
        list.push_back({"lyric:" + std::to_string(record), "lyric-" + std::to_string(record), record});
    } else {
        // No upper limit on the number of fonts. The base name drops folder and extension:
        // "a/Demo.fnt" gives "Demo".
        args.expect(1, size_t(-1));
        for (const std::string& font : args.positional())
            list.push_back({font, std::filesystem::path(font).stem().string(), 0});
    }
    // Two fonts of one name (from different folders) would write over each other's files: the
    // later ones fail instead.
    std::vector<std::string> clash(list.size());
    // For a/X.fnt, b/X.fnt and c/X.fnt only the first is exported, and both later messages name
    // a/X.fnt. Naming the same file twice clashes as well.
    for (size_t i = 0; i < list.size(); ++i)
        for (size_t k = 0; k < i; ++k)
            if (list[k].BaseName == list[i].BaseName && clash[k].empty()) {
                clash[i] = Format("%s is also the name of %s; export it into another folder",
                                  list[i].BaseName.c_str(), list[k].Font.c_str());
                break;
            }

    const TMaxPalette palettes;
    const TSubPalette* palette = palettes.SubPaletteByNumber(color);
    std::vector<TOutcome> outcomes(list.size());
    // vector<bool> may pack neighbours into one byte, so even writes to different indexes need the
    // lock.
    std::vector<bool> finished(list.size(), false);
    std::atomic<size_t> next{0};
    std::mutex lock;
    // printed is the index of the next line due, done counts fonts finished in any order; both
    // change only under lock.
    size_t printed = 0, done = 0;
    const bool progress = isatty(STDERR_FILENO);

    // Runs on the workers. The font and the copy of the options are local to the call, since list,
    // clash, options and palette are shared and only read.
    auto exportOne = [&](size_t i) {
        const TJob& job = list[i];
        TOutcome outcome;
        try {
            // Thrown inside the try so that a clash is reported like any other failure of this
            // font.
            if (!clash[i].empty())
                throw Exception(clash[i]);
            TMachineFont font;
            if (job.LyricRecord) {
                font.NewFont(0);
                lyricLoader(font, connection, job.LyricRecord);
            } else if (!font.LoadFromFile(job.Font)) {
                throw Exception("The font file is empty");
            }
            TWebExportOptions own = options;
            own.BaseName = job.BaseName;
            outcome.Result = ExportForWeb(font, palette, own);
        } catch (const std::exception& e) {
            outcome.Error = job.Font + ": " + e.what();
        }
        // Lines come out in the order the fonts were named, each as soon as those before it are done.
        std::lock_guard<std::mutex> guard(lock);
        outcomes[i] = std::move(outcome);
        finished[i] = true;
        ++done;
        // If fonts 1 and 2 finish before font 0, nothing is printed until font 0 is done, and that
        // call then prints all three.
        while (printed < list.size() && finished[printed]) {
            if (!outcomes[printed].Result)
                std::fprintf(stderr, "%s%s\n", progress ? "\r\033[K" : "", outcomes[printed].Error.c_str());
            std::printf("%s\n", OutcomeJson(list[printed], outcomes[printed]).c_str());
            ++printed;
        }
        // Output to a pipe is buffered in blocks; without the flush a reader would not see the
        // lines as they come.
        std::fflush(stdout);
        if (progress)
            std::fprintf(stderr, "\r\033[Kexport-web: %zu of %zu fonts", done, list.size());
    };
    // Three fonts with --jobs 8 start three workers. Each draws the next index until its draw
    // reaches the list's size.
    RunInParallel(std::min<int>(jobs, int(list.size())), [&](int) {
        for (size_t i; (i = next++) < list.size();)
            exportOne(i);
    });
    if (progress)
        std::fprintf(stderr, "\r\033[K");

    // Reads outcomes without the lock, which relies on RunInParallel returning only after its
    // workers have ended.
    const bool failed = std::any_of(outcomes.begin(), outcomes.end(), [](const TOutcome& o) { return !o.Result; });
    // Thrown after every line is out: one failed font makes the exit status 1, but the files of
    // the others remain.
    if (failed)
        throw Exception(Format("%zu of %zu fonts could not be exported",
                               size_t(std::count_if(outcomes.begin(), outcomes.end(),
                                                    [](const TOutcome& o) { return !o.Result; })),
                               list.size()));
    return 0;
}

// main parses the arguments by the two option sets, so an option read in ExportWeb must also be
// named in one of them.
CommandRegistrar exportWebCommand{Command{
    "export-web",
    "export-web FONT... --out DIR [--formats ttf,woff2,css,html,bmfont] [--map FILE] [--color N] [--jobs N] "
    "[--padding 0-64] [--baseline N] [--no-svg] [--sample TEXT] | export-web --lyric CONNECTION RECNO --out DIR "
    "[options]",
    {"--out", "--formats", "--map", "--color", "--jobs", "--padding", "--baseline", "--sample", "--lyric"},
    {"--no-svg"},
    ExportWeb,
    // Lyric fonts come from the database through Qt SQL: the Qt part runs those.
    [](const Args& args) { return args.has("--lyric"); }}};

} // namespace

// Called from a static constructor in the Lyric part. lyricLoader starts from a constant, so no
// later initialisation can overwrite the pointer, whichever file is initialised first.
void SetWebExportLyricLoader(LyricFontLoader loader) { lyricLoader = loader; }

} // namespace gs::cli
