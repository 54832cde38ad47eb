// glyphsmith-cli sheet: its JSON, the page sizes, the counts of each layout, the output formats,
// atomic output and the exit statuses.
#include <gtest/gtest.h>

#include "gui/print/SheetFixtures.h"
#include "support/TestSupport.h"

using namespace gs::test;

namespace {

// Width and height from a PNG file's header chunk.
std::pair<uint32_t, uint32_t> PngSize(const std::vector<uint8_t>& png)
{
    // PNG numbers have their highest byte first: 00 00 04 D8 is 4 x 256 + 216 = 1240. The casts
    // come before the shifts so that a high top byte is shifted as an unsigned value.
    auto be32 = [&png](size_t at) {
        return uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 | png[at + 3];
    };
    // The signature takes 8 bytes, the chunk's length and type 4 each, so the width starts at 16
    // and the height at 20. Reading both needs 24 bytes; a shorter file gives 0 x 0, which matches
    // no expected size.
    return png.size() >= 24 ? std::pair{be32(16), be32(20)} : std::pair{0u, 0u};
}

// The size test comes first so that the comparison does not read past the end of a short file.
bool IsPng(const std::vector<uint8_t>& bytes)
{
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return bytes.size() > 8 && std::equal(signature, signature + 8, bytes.begin());
}

// GoogleTest makes a new fixture object for each test, so each one starts with its own folder and
// a freshly written font.
class SheetCommand : public ::testing::Test {
protected:
    SheetCommand() { WriteSheetFont(font_); }

    // Puts the options after the font and the output. Tests that need another font or a wrong
    // number of arguments call RunCli themselves.
    CliResult Sheet(const std::string& out, const std::vector<std::string>& options = {})
    {
        std::vector<std::string> args = {"sheet", font_.string(), out};
        args.insert(args.end(), options.begin(), options.end());
        return RunCli(args);
    }

    // Must stay before font_, whose initialiser uses it: members are set up in the order they are
    // declared, and both are ready before the constructor body writes the font.
    TempDir dir_;
    std::filesystem::path font_ = dir_ / "sheet.fnt";
};

// The whole output line is compared, so the order of the fields and the final newline count too.
// Boxes and empty boxes add up to 4 + 188 = 192.
TEST_F(SheetCommand, PngPageOfTheDefaultSheet)
{
    const auto out = (dir_ / "sheet.png").string();
    const CliResult r = Sheet(out);
    ASSERT_EQ(r.status, 0) << r.err;
    // Flat, all characters, 150 dpi: A4 is round(210 / 25.4 x 150) x round(297 / 25.4 x 150).
    EXPECT_EQ(r.out, "{\"output\": \"" + out + "\", \"width\": 1240, \"height\": 1754, \"boxes\": 4, \"emptyBoxes\": 188}\n");
    const auto png = ReadFile(out);
    ASSERT_TRUE(IsPng(png));
    EXPECT_EQ(PngSize(png), (std::pair{1240u, 1754u}));
}

// The same rounding at other resolutions: 96 dpi gives 793.7 and 1122.5, so 794 x 1123, and 1 dpi
// gives 8.27 and 11.69, so 8 x 12. Landscape swaps the two sides. The size is checked both in the
// JSON and in the file's header.
TEST_F(SheetCommand, PageSizesFollowResolutionAndOrientation)
{
    struct Case {
        std::vector<std::string> options;
        uint32_t width, height;
    } cases[] = {
        {{"--landscape"}, 1754, 1240},
        {{"--dpi", "96"}, 794, 1123},
        {{"--dpi", "300", "--landscape"}, 3508, 2480},
        {{"--dpi", "1"}, 8, 12},
    };
    for (const Case& c : cases) {
        const auto out = (dir_ / "page.png").string();
        const CliResult r = Sheet(out, c.options);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("\"width\": " + std::to_string(c.width) + ", \"height\": " + std::to_string(c.height)),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(PngSize(ReadFile(out)), (std::pair{c.width, c.height})) << c.options.front();
    }
}

TEST_F(SheetCommand, CountsOfEachLayout)
{
    const std::string map = (dir_ / "k.map").string();
    // With this map the plain layer goes from 2 boxes and 45 empty ones to 1 and 46; the sum stays
    // 47.
    const std::string text = "49 50 key 1 now gives 2\n";
    WriteFile(map, std::vector<uint8_t>(text.begin(), text.end()));
    // rgb-map moves one of the default four boxes to the empty ones, 3 + 189 = 192, while rgb-only
    // drops the empty ones altogether. The last row changes the look and the texts and must leave
    // the default counts alone.
    struct Case {
        std::vector<std::string> options;
        const char* counts;
    } cases[] = {
        {{"--content", "rgb-map"}, "\"boxes\": 3, \"emptyBoxes\": 189"},
        {{"--content", "rgb-only"}, "\"boxes\": 3, \"emptyBoxes\": 0"},
        {{"--layout", "keyboard"}, "\"boxes\": 4, \"emptyBoxes\": 181"},
        {{"--layout", "keyboard", "--layer", "plain"}, "\"boxes\": 2, \"emptyBoxes\": 45"},
        {{"--layout", "keyboard", "--layer", "shift"}, "\"boxes\": 2, \"emptyBoxes\": 44"},
        {{"--layout", "keyboard", "--layer", "plain", "--custom-map", map}, "\"boxes\": 1, \"emptyBoxes\": 46"},
        {{"--background", "chess", "--scale", "always", "--color", "FFE0C0", "--no-info", "--no-file-name",
          "--header", "Studio A", "--footer", "Operators"},
         "\"boxes\": 4, \"emptyBoxes\": 188"},
    };
    for (const Case& c : cases) {
        const CliResult r = Sheet((dir_ / "c.png").string(), c.options);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(c.counts), std::string::npos) << r.out;
    }
}

// The ending is accepted in capitals. The JSON still gives the page in pixels at 150 dpi, while
// the PDF itself is measured in points, 72 to the inch: 210 / 25.4 x 72 is about 595.
TEST_F(SheetCommand, PdfIsOneA4Page)
{
    const auto out = (dir_ / "Sheet.PDF").string();
    const CliResult r = Sheet(out, {"--layout", "keyboard"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"output\": \"" + out + "\", \"width\": 1240, \"height\": 1754, \"boxes\": 4, \"emptyBoxes\": 181}\n");
    const auto bytes = ReadFile(out);
    const std::string pdf(bytes.begin(), bytes.end());
    // Searching backwards from position 0 can match at the very start and nowhere else, so this
    // asks whether the text begins with %PDF.
    ASSERT_EQ(pdf.rfind("%PDF", 0), 0u);
    EXPECT_NE(pdf.find("/MediaBox [0 0 595.000000 842.000000]"), std::string::npos); // A4 in points
    size_t pages = 0;
    // The newline in the search text keeps the page tree's "/Type /Pages" from being counted as a
    // page.
    for (size_t at = pdf.find("/Type /Page\n"); at != std::string::npos; at = pdf.find("/Type /Page\n", at + 1))
        ++pages;
    EXPECT_EQ(pages, 1u);
}

TEST_F(SheetCommand, FailuresLeaveTheOutputAlone)
{
    const auto out = dir_ / "keep.png";
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    WriteFile(out, old);

    // Another ending: status 1, a message, no file.
    CliResult r = Sheet((dir_ / "sheet.jpg").string());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.lastErrorLine().find("sheet.jpg"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "sheet.jpg"));
    EXPECT_TRUE(r.out.empty());

    // A font that cannot be read: status 1 with its message; what was there stays.
    r = RunCli({"sheet", (dir_ / "missing.fnt").string(), out.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.lastErrorLine().find("missing.fnt"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(out), old);
    std::vector<uint8_t> truncated = ReadFile(font_);
    // The start of a real font cut at 600 bytes, so the file opens but cannot be loaded in full.
    truncated.resize(600);
    WriteFile(dir_ / "short.fnt", truncated);
    r = RunCli({"sheet", (dir_ / "short.fnt").string(), out.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(r.lastErrorLine().empty());
    EXPECT_EQ(ReadFile(out), old);
    // Here the font is good and the map is missing, so the failure comes from another input; the
    // old output must survive that as well.
    r = Sheet(out.string(), {"--layout", "keyboard", "--custom-map", (dir_ / "none.map").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(ReadFile(out), old);

    // Success replaces it, leaving no temporary file behind.
    r = Sheet(out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(IsPng(ReadFile(out)));
    // Counts all entries instead of looking for certain names, so a leftover under any name raises
    // the total.
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_.path()))
        ++files;
    EXPECT_EQ(files, 3u); // the font, the short font and the sheet
}

TEST_F(SheetCommand, WrongOptionsAndValuesAreUsageErrors)
{
    const std::string out = (dir_ / "u.png").string();
    // Several rows sit just outside a limit: 601 dpi, a header of 33 characters and a footer of
    // 129. The colours fail for having five digits, letters beyond F, or a leading #. The last two
    // give a value to a plain flag and leave out a needed one.
    const std::vector<std::vector<std::string>> wrong = {
        {"--bogus"},
        {"--layout", "round"},
        {"--content", "some"},
        {"--layer", "ctrl"},
        {"--scale", "never"},
        {"--background", "plaid"},
        {"--color", "12345"},
        {"--color", "GGGGGG"},
        {"--color", "#FFFFFF"},
        {"--dpi", "0"},
        {"--dpi", "601"},
        {"--dpi", "high"},
        {"--header", std::string(33, 'h')},
        {"--footer", std::string(129, 'f')},
        {"--layout", "keyboard", "--content", "rgb-only"}, // a keyboard sheet shows all characters
        {"--layer", "shift"},                             // layers belong to the keyboard layout
        {"--landscape=yes"},
        {"--dpi"},
    };
    for (const auto& options : wrong) {
        const CliResult r = Sheet(out, options);
        EXPECT_EQ(r.status, 2) << options.front();
        EXPECT_NE(r.err.find("usage: glyphsmith-cli sheet FONT"), std::string::npos) << r.err;
        // Checked inside the loop so that the message names the option that let a file through.
        EXPECT_FALSE(std::filesystem::exists(out)) << options.front();
    }
    // One argument too few, then one too many.
    EXPECT_EQ(RunCli({"sheet", font_.string()}).status, 2);
    EXPECT_EQ(RunCli({"sheet", font_.string(), out, "extra"}).status, 2);
    // Texts at their limits are fine.
    const CliResult r = Sheet(out, {"--header", std::string(32, 'h'), "--footer", std::string(128, 'f')});
    EXPECT_EQ(r.status, 0) << r.err;
}

} // namespace
