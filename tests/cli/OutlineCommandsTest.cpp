/*
 * Runs the from-outline and faces commands on real and generated outline fonts. A successful
 * conversion is checked twice, through the JSON report and by loading the written machine font; a
 * failed one must leave an existing target file byte for byte as it was. Status 1 stands for input
 * that cannot be read or converted, status 2 for wrong arguments. Tests that need generated or
 * optional fonts are skipped when these cannot be had.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "../core/outline/OutlineTestFonts.h"
#include "fonts/MachineFont.h"
#include "support/TestSupport.h"

using namespace gs;
using namespace gs::test;

namespace {

// Reads a written font back through the library, so that its contents are checked apart from what
// the command reported. The caller owns the result.
std::unique_ptr<TMachineFont> LoadFont(const std::filesystem::path& file)
{
    auto font = std::make_unique<TMachineFont>();
    font->LoadFromFile(file);
    return font;
}

} // namespace

TEST(OutlineCommands, FromOutlineWritesTheFontAndReportsIt)
{
    TempDir dir;
    const std::string out = (dir / "dv.fnt").string();
    // The line "66 U+4E00" sends code 66 to a character the face does not have, which is why the
    // report lists 66 as missing.
    WriteFile(dir / "map.txt", std::vector<uint8_t>{'6', '6', ' ', 'U', '+', '4', 'E', '0', '0', '\n'});
    // The range 64-70 holds seven codes; without the missing 66, six characters are made. The
    // options are set away from their defaults so that the report and the font header show their
    // effect.
    CliResult r = RunCli({"from-outline", kDejaVuSansBold, out, "--size", "32", "--number", "42", "--edge", "combined",
                          "--edge-color", "102030", "--edge-size", "2", "--shadow", "3,-2", "--softness", "1",
                          "--gradient", "ffffff,808080", "--hinting", "full", "--map", (dir / "map.txt").string(),
                          "--codes", "64-70"});
    ASSERT_EQ(r.status, 0) << r.err;
    // 45 = 30 above and 8 below the baseline at 32 px, plus 2 + 3 above and 2 below for the edge.
    EXPECT_EQ(r.out, "{\"file\": \"" + out +
                         "\", \"family\": \"DejaVu Sans\", \"style\": \"Bold\", \"size\": 32, \"lineHeight\": 45, "
                         "\"chars\": 6, \"missing\": [66], \"widened\": [], \"damaged\": [], \"edgeType\": 4}\n");
    const auto font = LoadFont(out);
    // The number 42 is padded to four digits.
    EXPECT_EQ(font->FontNumberText(), "0042");
    EXPECT_EQ(font->FontHeaderName(), "DejaVu Sans Bold 32");
    EXPECT_EQ(font->EdgeType(), 4);
    EXPECT_TRUE(font->HasPicture(65));
    // Code 66 was selected but has no glyph, while 71 lies just past the end of the range.
    EXPECT_FALSE(font->HasPicture(66));
    EXPECT_FALSE(font->HasPicture(71));
    // The character is as high as the whole line, edge included, not just as high as its own
    // shape.
    EXPECT_EQ(font->GetCharInfo(65).Height, 45);

    // Defaults: every mapped code, no edge, number 1000.
    r = RunCli({"from-outline", kDejaVuSans, out, "--size", "20"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The text ends at the open bracket, so which characters were widened is not checked here.
    EXPECT_NE(r.out.find("\"chars\": 127, \"missing\": [], \"widened\": ["), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"damaged\": [], \"edgeType\": 0}"), std::string::npos) << r.out;
    EXPECT_EQ(LoadFont(out)->FontNumberText(), "1000");
}

TEST(OutlineCommands, CollectionMemberByFaceIndex)
{
    TempDir dir;
    if (!MakeDejaVuCollection(dir / "pair.ttc"))
        GTEST_SKIP() << "fontTools could not make a collection";
    // Face indexes count from 0, so 1 picks the second member of the collection, the bold one.
    CliResult r = RunCli({"from-outline", (dir / "pair.ttc").string(), (dir / "b.fnt").string(), "--size", "16",
                          "--face-index", "1", "--codes", "65"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"style\": \"Bold\""), std::string::npos) << r.out;
    // The collection has two members, so index 5 is past the end; this is a failure of the input,
    // status 1, and not a usage error.
    r = RunCli({"from-outline", (dir / "pair.ttc").string(), (dir / "b.fnt").string(), "--size", "16",
                "--face-index", "5"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.lastErrorLine().find("face index 5 does not exist"), std::string::npos) << r.err;
}

TEST(OutlineCommands, FailuresLeaveTheTargetAndWrongUsageIsStatusTwo)
{
    TempDir dir;
    const auto target = dir / "keep.fnt";
    // Three bytes that are no font stand in the target's place, so any write to it would show in
    // the comparisons below.
    WriteFile(target, {1, 2, 3});
    const std::string notes(400, 'x');
    WriteFile(dir / "notes.txt", std::vector<uint8_t>(notes.begin(), notes.end()));
    // The line "65 Q" has a code but no readable character after it; the message must tell which
    // line is at fault.
    WriteFile(dir / "bad.map", {'6', '5', ' ', 'Q', '\n'});

    // The first argument is the face and the rest are options; the loop puts the target between
    // them. Size 240 is too big because the height grows with it: the bold face takes 38 rows at
    // 32 px, which would make about 285 at 240, over the limit of 254.
    struct Failure {
        std::vector<std::string> args;
        std::string message; // found in the last line of standard error
    } failures[] = {
        {{(dir / "notes.txt").string(), "--size", "20"}, (dir / "notes.txt").string() + ": unknown file format"},
        {{kDejaVuSans, "--size", "240"}, "at most 254 pixels high"},
        {{kDejaVuSans, "--size", "20", "--map", (dir / "bad.map").string()}, "line 1"},
    };
    for (const Failure& f : failures) {
        std::vector<std::string> args{"from-outline", f.args[0], target.string()};
        args.insert(args.end(), f.args.begin() + 1, f.args.end());
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.status, 1) << f.message;
        EXPECT_NE(r.lastErrorLine().find(f.message), std::string::npos) << r.err;
        EXPECT_EQ(ReadFile(target), (std::vector<uint8_t>{1, 2, 3}));
    }

    // The empty row shows that --size is required. Each later row has one bad value: out of range,
    // an unknown word, half of a pair, a range that runs backwards, or codes that cannot be used.
    for (const std::vector<std::string>& extra : std::vector<std::vector<std::string>>{
             {},
             {"--size", "0"},
             {"--size", "20", "--edge", "glow"},
             {"--size", "20", "--color", "red"},
             {"--size", "20", "--gradient", "ffffff"},
             {"--size", "20", "--shadow", "3"},
             {"--size", "20", "--hinting", "max"},
             {"--size", "20", "--codes", "5-1"},
             {"--size", "20", "--codes", "0-2"},
             {"--size", "20", "--number", "10000"},
         }) {
        std::vector<std::string> args{"from-outline", kDejaVuSans, target.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        const CliResult r = RunCli(args);
        // Calling back() on an empty vector is undefined, hence the test for the row without
        // options.
        EXPECT_EQ(r.status, 2) << (extra.empty() ? "" : extra.back());
        EXPECT_NE(r.err.find("usage: glyphsmith-cli from-outline"), std::string::npos) << r.err;
    }
    // One check after the loop is enough, since a write by any of the runs would still show here.
    EXPECT_EQ(ReadFile(target), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(OutlineCommands, FacesListsMembersAndNamedInstances)
{
    TempDir dir;
    // If the collection cannot be made, the variable font is not attempted.
    if (!MakeDejaVuCollection(dir / "pair.ttc") || !MakeSlantedVariableFont(dir / "sloped.ttf"))
        GTEST_SKIP() << "fontTools could not make the fonts";
    CliResult r = RunCli({"faces", (dir / "pair.ttc").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // Members without named instances still get an empty list, so the field is present for both
    // faces.
    EXPECT_EQ(r.out, "{\"faces\": [{\"index\": 0, \"family\": \"DejaVu Sans\", \"style\": \"Book\", \"instances\": []}, "
                     "{\"index\": 1, \"family\": \"DejaVu Sans\", \"style\": \"Bold\", \"instances\": []}]}\n");
    r = RunCli({"faces", (dir / "sloped.ttf").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // Finding the text at position 0 makes this a test of the beginning only; more instances may
    // follow the third. Instances are numbered from 1, while faces are numbered from 0.
    EXPECT_EQ(r.out.rfind("{\"faces\": [{\"index\": 0, \"family\": \"Sloped\", \"style\": \"Regular\", \"instances\": "
                          "[{\"index\": 1, \"name\": \"Regular\"}, {\"index\": 2, \"name\": \"Italic\"}, "
                          "{\"index\": 3, \"name\": \"Black Italic\"}",
                          0),
              0u)
        << r.out;
    r = RunCli({"faces", (dir / "absent.ttf").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.lastErrorLine().find("No such file or directory"), std::string::npos) << r.err;
    r = RunCli({"faces"});
    EXPECT_EQ(r.status, 2);
}

TEST(OutlineCommands, DamagedGlyphsAreReportedAndTheRestIsMade)
{
    TempDir dir;
    if (!MakeProbeFont(dir / "probe.ttf"))
        GTEST_SKIP() << "fontTools could not make the probe font";
    const std::string face = (dir / "probe.ttf").string(), out = (dir / "p.fnt").string();
    // Code 41 has a broken outline and 102 is reported as widened. Neither stops the conversion:
    // the status is 0 and the other characters are made.
    CliResult r = RunCli({"from-outline", face, out, "--size", "100", "--hinting", "none", "--codes", "32-127"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"widened\": [102], \"damaged\": [41]"), std::string::npos) << r.out;
    // The damage is told twice, as a code in the JSON and as a warning with the reason on standard
    // error, so standard output stays plain JSON.
    EXPECT_NE(r.err.find("warning: " + face), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("41 (U+0029: invalid outline)"), std::string::npos) << r.err;
    EXPECT_TRUE(LoadFont(out)->HasPicture(65));

    // With clipping, 102 keeps a width of 50 pixels and drops out of the widened list. Code 41 is
    // not selected, so nothing is reported as damaged.
    r = RunCli({"from-outline", face, out, "--size", "100", "--codes", "65,102", "--clip-to-advance"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"widened\": [], \"damaged\": []"), std::string::npos) << r.out;
    EXPECT_EQ(LoadFont(out)->GetCharInfo(102).Width, 50);

    // Nothing but a damaged glyph: no font, status 1, the target as it was.
    const auto before = ReadFile(out);
    r = RunCli({"from-outline", face, out, "--size", "100", "--codes", "41"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.lastErrorLine().find("no character could be made"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(out), before);
}

TEST(OutlineCommands, MessagesNameTheFileTheOptionAndItsRange)
{
    TempDir dir;
    const auto target = dir / "keep.fnt";
    WriteFile(target, {1, 2, 3});
    std::filesystem::create_directory(dir / "folder");
    // Nothing writes to this pipe, so a command that opened it for reading in the usual way would
    // wait forever. It has to be refused by its file type.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // The literal is split because a hex escape takes in all hex digits that follow: joined, "65"
    // would become part of the last escape.
    const std::string bom = "\xEF\xBB\xBF" "65 U+00C5\n";
    WriteFile(dir / "bom.map", std::vector<uint8_t>(bom.begin(), bom.end()));
    const std::string absent = (dir / "absent.ttf").string();

    // Files that cannot be used give status 1, and the message names the path and the cause.
    // Option values out of range give status 2, with the option, the value and the range; for the
    // pair 3,99 only the faulty 99 is quoted. Size 240 is within the option's range of 1 to 4096
    // and fails later, as the font is made, hence status 1. Reading /dev/zero to its end would
    // never finish, so it too must be refused by type.
    struct Case {
        std::vector<std::string> args; // after FACE OUT
        std::string face;
        int status;
        std::string message; // in standard error
    } cases[] = {
        {{"--size", "20"}, absent, 1, "Cannot read the font file " + absent + ": No such file or directory"},
        {{"--size", "20"}, (dir / "folder").string(), 1, (dir / "folder").string() + ": Is a directory"},
        {{"--size", "20"}, (dir / "fifo").string(), 1, "not a regular file"},
        {{"--size", "20"}, "/dev/zero", 1, "not a regular file"},
        {{"--size", "20", "--map", (dir / "absent.map").string()}, kDejaVuSans, 1,
         "Cannot read the map file " + (dir / "absent.map").string() + ": No such file or directory"},
        {{"--size", "20", "--edge-size", "65"}, kDejaVuSans, 2, "--edge-size 65: must be 0 to 64"},
        {{"--size", "0"}, kDejaVuSans, 2, "--size 0: must be 1 to 4096"},
        {{"--size", "20", "--shadow", "3,99"}, kDejaVuSans, 2, "--shadow 99: must be -64 to 64"},
        {{"--size", "20", "--softness", "x"}, kDejaVuSans, 2, "--softness x: must be 0 to 32"},
        {{"--size", "20", "--pixel-scale", "17"}, kDejaVuSans, 2, "--pixel-scale 17: must be 1 to 16"},
        {{"--size", "20", "--number", "10000"}, kDejaVuSans, 2, "--number 10000: must be 0 to 9999"},
        {{"--size", "20", "--codes", "0-31"}, kDejaVuSans, 2, "--codes 0-31 selects no mapped code"},
        {{"--size", "240"}, kDejaVuSans, 1, "at most 254 pixels high"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"from-outline", c.face, target.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.status, c.status) << c.message;
        // The whole of standard error is searched, not its last line, so the message may be
        // followed by other text.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(ReadFile(target), (std::vector<uint8_t>{1, 2, 3})) << c.message;
    }

    // A map file with a byte order mark is read as any other.
    const CliResult r = RunCli({"from-outline", kDejaVuSans, target.string(), "--size", "20", "--map",
                                (dir / "bom.map").string(), "--codes", "65"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"chars\": 1,"), std::string::npos) << r.out;
}

TEST(OutlineCommands, EmojiAndPixelFontsMakeMachineFonts)
{
    const std::string emoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
    const std::string terminus = "/usr/share/fonts/opentype/terminus/terminus-bold.otb";
    if (!std::filesystem::exists(emoji) || !std::filesystem::exists(terminus))
        GTEST_SKIP() << "fonts-noto-color-emoji or fonts-terminus-otb is not installed (scripts/install-deps)";
    TempDir dir;
    const std::string map = "1 U+1F600\n2 U+1F680\n3 U+1F34E\n";
    WriteFile(dir / "emoji.map", std::vector<uint8_t>(map.begin(), map.end()));
    // Codes 1 to 3 can be selected because the map names them; without a map, 0-31 selects
    // nothing, as the test above shows.
    CliResult r = RunCli({"from-outline", emoji, (dir / "e.fnt").string(), "--size", "64", "--map",
                          (dir / "emoji.map").string(), "--codes", "1-3", "--edge", "shadow"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"chars\": 3, \"missing\": []"), std::string::npos) << r.out;
    const auto font = LoadFont(dir / "e.fnt");
    // At size 64 the picture must come out near full size, not at some smaller width.
    EXPECT_GT(font->GetCharInfo(1).Width, 60);

    r = RunCli({"from-outline", terminus, (dir / "t.fnt").string(), "--size", "16", "--pixel-scale", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"missing\": [], "), std::string::npos) << r.out;
    // A scale of 2 turns each pixel into a block of two by two, so the height must be even.
    EXPECT_EQ(LoadFont(dir / "t.fnt")->GetCharInfo(65).Height % 2, 0);
}
