#pragma once
// The command table of glyphsmith-cli. Each command file registers its commands with a static
// CommandRegistrar; main() looks the command up, catches failures and sets the exit status:
// 0 success, 1 failure (the message alone as the last line on standard error), 2 wrong usage.
//
// The tool is three programs so that a command starts like a C tool, loading only what it uses:
// - glyphsmith-cli, the front, holds the commands on fonts, palettes, key maps and Lyric settings
//   files (FontCommands, PaletteCommands, KeymapCommands, LyricSettingsCommands). It links the
//   core without the picture codecs (no libjpeg, libtiff, libpng, FreeType, woff2) and no Qt.
// - glyphsmith-cli-codecs holds every core command: the front's plus the picture, export,
//   resampling, thumbnail, outline and web export commands. No Qt.
// - glyphsmith-cli-qt holds every command: the core ones plus the Qt part (SheetCommands.cpp on
//   Qt Gui, lyric/ on Qt SQL; no Qt Widgets).
// The later parts sit beside the front in the build tree and in libexec/glyphsmith when
// installed. A program runs a command it does not know (and the full --help list) by replacing
// itself with the next part on the same arguments, so usage texts, messages, exit codes and JSON
// are the same whichever program runs a command.
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace gs::cli {

// Wrong usage: main() prints the usage text and exits with status 2.
struct UsageError {
    std::string detail;
};

// Parsed arguments of one command: positionals in order, options by name ("-o", "--alpha-file").
class Args {
public:
    // valueOptions take the next argument as their value; flagOptions stand alone.
    Args(const std::vector<std::string>& argv, const std::set<std::string>& valueOptions,
         const std::set<std::string>& flagOptions = {});

    const std::vector<std::string>& positional() const { return positional_; }
    const std::string& at(size_t i) const;
    size_t count() const { return positional_.size(); }
    // Raises UsageError unless min <= count <= max.
    void expect(size_t min, size_t max) const;

    bool has(const std::string& option) const { return values_.count(option) || flags_.count(option); }
    std::optional<std::string> value(const std::string& option) const;
    std::string valueOr(const std::string& option, const std::string& fallback) const;
    // Whole-number option or positional, with a usage error when it is not a number in range.
    long long intValue(const std::string& option, long long fallback, long long min, long long max) const;
    long long intAt(size_t i, long long min, long long max) const;

private:
    std::vector<std::string> positional_;
    std::map<std::string, std::string> values_;
    std::set<std::string> flags_;
};

long long ParseInt(const std::string& text, long long min, long long max);

using CommandFn = std::function<int(const Args&)>;

struct Command {
    Command(std::string name, std::string usage, std::set<std::string> valueOptions, std::set<std::string> flagOptions,
            CommandFn run, std::function<bool(const Args&)> needsQt = {})
        : name(std::move(name)), usage(std::move(usage)), valueOptions(std::move(valueOptions)),
          flagOptions(std::move(flagOptions)), run(std::move(run)), needsQt(std::move(needsQt))
    {
    }

    std::string name;
    std::string usage; // one line: "info FONT"
    std::set<std::string> valueOptions;
    std::set<std::string> flagOptions;
    CommandFn run;
    // For a core-only command some of whose options need Qt (say `export-web --lyric CONNECTION
    // RECNO`, which reads a Lyric database through Qt SQL): true when these arguments need the
    // Qt part. The program then hands the whole run to glyphsmith-cli-qt, where a file of the Qt
    // part registers the full command under the same name with QtPart::Replaces (see below):
    //     // WebExportCommands.cpp (core only)
    //     CommandRegistrar webExport{Command{"export-web", kWebExportUsage, {..., "--lyric"}, {},
    //         RunWebExport, [](const Args& a) { return a.has("--lyric"); }}};
    //     // lyric/WebExportLyric.cpp (Qt part): the same usage, options and JSON, plus --lyric
    //     CommandRegistrar webExportLyric{Command{"export-web", kWebExportUsage, ...}, QtPart::Replaces};
    // Empty: the command always runs where it is found.
    std::function<bool(const Args&)> needsQt;
};

std::map<std::string, Command>& CommandTable();

// How a registration meets one of the same name: a core-only file's registration never replaces
// one; a Qt-part file's registration with Replaces takes the place of the core one in
// glyphsmith-cli-qt (whatever order static initialisation runs them in).
enum class QtPart { Adds, Replaces };

struct CommandRegistrar {
    explicit CommandRegistrar(Command command, QtPart part = QtPart::Adds);
};

// "usage: glyphsmith-cli " followed by the command's usage line.
std::string UsageLine(const Command& command);

// Writes one JSON value to standard output, followed by a newline.
class Json {
public:
    Json& beginObject();
    Json& endObject();
    Json& beginArray();
    Json& endArray();
    Json& key(const std::string& k);
    Json& value(const std::string& s);
    Json& value(const char* s) { return value(std::string(s)); }
    Json& value(long long v);
    Json& value(int v) { return value(static_cast<long long>(v)); }
    Json& value(unsigned v) { return value(static_cast<long long>(v)); }
    Json& value(long v) { return value(static_cast<long long>(v)); }
    Json& value(unsigned long v) { return value(static_cast<long long>(v)); }
    Json& value(bool b);
    Json& value(double d);
    Json& null();
    template <class T> Json& field(const std::string& k, const T& v) { key(k); return value(v); }
    const std::string& text() const { return out_; }
    void print() const;

private:
    void separate();
    std::string out_;
    std::vector<bool> first_{true};
    bool afterKey_ = false;
};

std::string JsonEscape(const std::string& s);

} // namespace gs::cli
