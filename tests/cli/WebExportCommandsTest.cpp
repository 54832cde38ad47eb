/*
 * Runs export-web on small fonts made on the spot and checks the JSON line for each font, the
 * messages on standard error and the files in the output folder. The tests go from a batch with
 * one bad font through map files, wrong usage and layout options to many fonts at once and a font
 * kept in a database. Two rules run through them: one bad font does not stop the others, and a
 * fault found in the options or the map file leaves no output folder behind.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "../core/webexport/WebExportTestSupport.h"

using namespace gs;
using namespace gs::test;
namespace fs = std::filesystem;

namespace {

// The code also sets the first size of its picture, 5 + code % 4, so 65 gets 6 and 66 gets 7; the
// second is 11 for all. The header name contains quotes and differs from the file name, which is
// where the exported family and class come from.
void SaveTestFont(const fs::path& path, std::initializer_list<int> codes)
{
    TMachineFont font;
    font.NewFont(7);
    font.SetFileHeaderName("Web \"Test\"");
    for (int code : codes)
        PutPicture(font, code, 5 + code % 4, 11);
    ASSERT_TRUE(font.SaveToFile(path));
}

// Counts newlines. The command prints one line of JSON for each font, so this is the number of
// fonts reported.
size_t Lines(const std::string& s) { return size_t(std::count(s.begin(), s.end(), '\n')); }

} // namespace

// The bad font stands between two good ones, so b.fnt has to be exported after a failure. The
// status is 1 for the batch as a whole, although two of three fonts succeeded.
TEST(WebExportCommands, BatchWritesEveryGoodFontAndReportsTheBadOne)
{
    TempDir dir;
    SaveTestFont(dir / "a.fnt", {65, 66, 10});
    SaveTestFont(dir / "b.fnt", {97});
    WriteFile(dir / "bad.fnt", {1, 2, 3, 4, 5});
    const std::string out = (dir / "web").string();
    CliResult r = RunCli({"export-web", (dir / "a.fnt").string(), (dir / "bad.fnt").string(), (dir / "b.fnt").string(),
                          "--out", out, "--jobs", "2"});
    EXPECT_EQ(r.status, 1);
    // An ASSERT, because the text of the first line is taken out next. That line must belong to
    // a.fnt, the first argument, even with two jobs. Code 10 is listed as unmapped and not counted
    // among the glyphs.
    ASSERT_EQ(Lines(r.out), 3u) << r.out;
    const std::string a = (dir / "a.fnt").string();
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
              "{\"font\": \"" + a + "\", \"outputs\": [\"" + out + "/a.ttf\", \"" + out + "/a.woff2\", \"" + out +
                  "/a.css\", \"" + out + "/a.html\", \"" + out + "/a-bmfont.fnt\", \"" + out + "/a-bmfont.xml\", \"" +
                  out + "/a-bmfont_0.png\"], \"glyphs\": 2, \"unmapped\": [10], \"ppem\": 11, \"baseline\": 11, "
                        "\"family\": \"a\", \"class\": \"glyphsmith-a\"}");
    // The failure is reported twice: as a JSON line on standard output and as a message on
    // standard error.
    EXPECT_NE(r.out.find("{\"font\": \"" + (dir / "bad.fnt").string() + "\", \"error\": "), std::string::npos);
    EXPECT_NE(r.err.find((dir / "bad.fnt").string() + ": "), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(out + "/b.woff2"));
    EXPECT_FALSE(fs::exists(out + "/bad.ttf"));

    // A second font of the same name fails rather than writing over the first one's files.
    fs::create_directory(dir / "other");
    // This font has one character and the first has two, so "glyphs": 2 in the output shows that
    // the first one was exported.
    SaveTestFont(dir / "other/a.fnt", {67});
    r = RunCli({"export-web", a, (dir / "other/a.fnt").string(), "--out", (dir / "same").string(), "--formats", "ttf"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find((dir / "other/a.fnt").string() + ": a is also the name of " + a), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("\"glyphs\": 2"), std::string::npos) << r.out;

    // The CSS and the page name the font's files, its family and class after the file's name.
    const auto css = ReadFile(out + "/a.css");
    const std::string cssText(css.begin(), css.end());
    EXPECT_NE(cssText.find("font-family: \"a\";"), std::string::npos) << cssText;
    EXPECT_NE(cssText.find(".glyphsmith-a {"), std::string::npos) << cssText;
    EXPECT_NE(cssText.find("src: url(\"a.woff2\") format(\"woff2\"),\n       url(\"a.ttf\") format(\"truetype\");"),
              std::string::npos)
        << cssText;
    EXPECT_NE(cssText.find("font-display: block;"), std::string::npos);

    // Nothing on standard error when all went well, not even from the WOFF2 encoder.
    r = RunCli({"export-web", (dir / "b.fnt").string(), "--out", (dir / "quiet").string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");

    // The TTF alone: the rule names only it.
    r = RunCli({"export-web", a, "--out", (dir / "ttf").string(), "--formats", "css,ttf", "--sample", "AB<"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto css2 = ReadFile(dir / "ttf/a.css");
    EXPECT_EQ(std::string(css2.begin(), css2.end()).find("woff2"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "ttf/a.html"));
}

TEST(WebExportCommands, MapFileFaultsStopBeforeAnythingIsWritten)
{
    TempDir dir;
    SaveTestFont(dir / "a.fnt", {65});
    WriteFile(dir / "bad.map", {'6', '5', ' ', 'U', '+', '4', '1', '\n', 'x', 'y', '\n'});
    CliResult r = RunCli({"export-web", (dir / "a.fnt").string(), "--out", (dir / "o").string(), "--map",
                          (dir / "bad.map").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.lastErrorLine().find((dir / "bad.map").string() + ", line 2"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "o"));

    // A map file that unmaps 65 and gives 66 to code 65's old character leaves A unmapped.
    WriteFile(dir / "good.map", {'6', '5', ' ', 'n', 'o', 'n', 'e', '\n'});
    // The map holds the single entry "65 none", and 65 is the font's one character. A valid map
    // can therefore still end in status 1.
    r = RunCli({"export-web", (dir / "a.fnt").string(), "--out", (dir / "o").string(), "--map",
                (dir / "good.map").string(), "--formats", "ttf"});
    EXPECT_EQ(r.status, 1); // nothing left to export
    EXPECT_NE(r.err.find("no characters to export"), std::string::npos) << r.err;
}

TEST(WebExportCommands, UnwritableFolderAndUsage)
{
    TempDir dir;
    SaveTestFont(dir / "a.fnt", {65});
    // A plain file where a folder is needed: file/sub cannot be created beneath it, whatever
    // rights the user running the tests has.
    WriteFile(dir / "file", {1});
    CliResult r = RunCli({"export-web", (dir / "a.fnt").string(), "--out", (dir / "file/sub").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find((dir / "file/sub").string()), std::string::npos) << r.err;

    const std::string a = (dir / "a.fnt").string();
    // The rows cover a missing output folder, no font at all, an unknown format beside a known
    // one, and numbers out of range or not numbers. In the last row --lyric names a database but
    // no record number follows.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"export-web", a},
             {"export-web", "--out", (dir / "o").string()},
             {"export-web", a, "--out", (dir / "o").string(), "--formats", "ttf,gif"},
             {"export-web", a, "--out", (dir / "o").string(), "--jobs", "0"},
             {"export-web", a, "--out", (dir / "o").string(), "--color", "9"},
             {"export-web", a, "--out", (dir / "o").string(), "--padding", "65"},
             {"export-web", a, "--out", (dir / "o").string(), "--padding", "-1"},
             {"export-web", a, "--out", (dir / "o").string(), "--baseline", "x"},
             {"export-web", "--lyric", "db.sqlite", "--out", (dir / "o").string()}})
        EXPECT_EQ(RunCli(args).status, 2) << args.back();
    // One check after the loop covers each row that names this folder.
    EXPECT_FALSE(fs::exists(dir / "o"));

    // A map that does not exist is a failure with status 1, not a usage error, since the command
    // line itself is well formed.
    r = RunCli({"export-web", a, "--out", (dir / "o").string(), "--map", (dir / "missing.map").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.lastErrorLine().find("missing.map: No such file or directory"), std::string::npos) << r.err;
}

// The chosen baseline must appear in both the JSON and the BMFont file, and padding 0 as
// spacing=0,0. The comma and the space after the 5 in the search texts keep a longer number such
// as 50 from matching.
TEST(WebExportCommands, PaddingBaselineAndTheSvgGlyphs)
{
    TempDir dir;
    SaveTestFont(dir / "a.fnt", {65, 66, 67});
    const std::string a = (dir / "a.fnt").string();
    CliResult r = RunCli({"export-web", a, "--out", (dir / "svg").string(), "--formats", "ttf,bmfont", "--padding",
                          "0", "--baseline", "5"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"baseline\": 5,"), std::string::npos) << r.out;
    const auto fnt = ReadFile(dir / "svg/a-bmfont.fnt");
    EXPECT_NE(std::string(fnt.begin(), fnt.end()).find("base=5 "), std::string::npos);
    EXPECT_NE(std::string(fnt.begin(), fnt.end()).find("spacing=0,0"), std::string::npos);
    r = RunCli({"export-web", a, "--out", (dir / "nosvg").string(), "--formats", "ttf", "--no-svg"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto with = ReadFile(dir / "svg/a.ttf"), without = ReadFile(dir / "nosvg/a.ttf");
    // Tags in a TrueType table directory have four characters, so the space belongs to it. The
    // directory follows the 12-byte file header with 16 bytes for each table, so searching the
    // start of the file is enough.
    const std::string tag = "SVG ";
    // std::search returns the end of the range when it finds nothing, so "not equal" means the
    // table is there and "equal" in the next line means it is absent.
    EXPECT_NE(std::search(with.begin(), with.begin() + 300, tag.begin(), tag.end()), with.begin() + 300);
    EXPECT_EQ(std::search(without.begin(), without.begin() + 200, tag.begin(), tag.end()), without.begin() + 200);
    EXPECT_LT(without.size(), with.size());
    // A baseline the bitmap strike cannot hold.
    r = RunCli({"export-web", a, "--out", (dir / "far").string(), "--baseline", "12"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("The baseline 12 lies below the line"), std::string::npos) << r.err;
}

// Many fonts written by several workers at once: every new file gets 0666 less the umask, never
// more (a worker that changed the process's umask once let others make world-writable files). The
// race is narrow: this catches it now and then; WebExport.ExportNeverChangesTheUmask always does.
TEST(WebExportCommands, ParallelExportsKeepTheUmask)
{
    TempDir dir;
    std::vector<std::string> args = {"export-web"};
    // The number in each name keeps the names apart; two fonts with the same name would be
    // refused.
    for (int i = 0; i < 120; ++i) {
        const fs::path font = dir / ("f" + std::to_string(i) + ".fnt");
        SaveTestFont(font, {65});
        args.push_back(font.string());
    }
    // With this mask a new file gets 0666 less 022, which is 0644. The call returns the previous
    // mask, which is put back after the four runs.
    const mode_t old = umask(022);
    for (int run = 0; run < 4; ++run) {
        std::vector<std::string> runArgs = args;
        // A new folder for each run, because writing over an existing file could keep its old mode
        // and hide a wrong one.
        const fs::path out = dir / ("out" + std::to_string(run));
        runArgs.insert(runArgs.end(), {"--out", out.string(), "--jobs", "8"});
        const CliResult r = RunCli(runArgs);
        ASSERT_EQ(r.status, 0) << r.err;
        int files = 0;
        for (const auto& e : fs::directory_iterator(out)) {
            struct stat st {};
            ASSERT_EQ(::stat(e.path().c_str(), &st), 0);
            // Masking with 0777 drops the file type bits that st_mode also carries.
            EXPECT_EQ(st.st_mode & 0777, 0644u) << e.path();
            ++files;
        }
        // Each font gives the seven files of the default formats, so a run must leave 840. This
        // also shows that no worker skipped a font.
        EXPECT_EQ(files, 120 * 7);
    }
    umask(old);
}

TEST(WebExportCommands, LyricFontsExportFromTheirRecord)
{
    TempDir dir;
    // Set before the first command runs so that settings go to the temporary folder; the final 1
    // replaces a value that is already set.
    setenv("GLYPHSMITH_CONFIG_DIR", (dir / "config").c_str(), 1);
    const std::string db = (dir / "fonts.sqlite").string();
    SaveTestFont(dir / "f.fnt", {65, 66});
    // The steps build on each other: create the database, save the font into it, then export it.
    // Each is an ASSERT, since the next would fail without it. The first font saved is record 1.
    ASSERT_EQ(RunCli({"lyric-create", db}).status, 0);
    CliResult r = RunCli({"lyric-save", db, (dir / "f.fnt").string(), "--pictures-folder", (dir / "pics").string(),
                          "--format", "0"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = RunCli({"export-web", "--lyric", db, "1", "--out", (dir / "web").string(), "--formats", "ttf,bmfont"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The record is called lyric:1 in the JSON but lyric-1 in the file names.
    EXPECT_NE(r.out.find("{\"font\": \"lyric:1\", \"outputs\": [\"" + (dir / "web/lyric-1.ttf").string()),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\"glyphs\": 2"), std::string::npos) << r.out;
    // Record 9 does not exist, and the command must find that out before it creates the output
    // folder.
    r = RunCli({"export-web", "--lyric", db, "9", "--out", (dir / "web9").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(fs::exists(dir / "web9"));
}
