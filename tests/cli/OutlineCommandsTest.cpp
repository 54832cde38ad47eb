#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../core/outline/OutlineTestFonts.h"
#include "fonts/MachineFont.h"
#include "support/TestSupport.h"

using namespace gs;
using namespace gs::test;

namespace {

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
    WriteFile(dir / "map.txt", std::vector<uint8_t>{'6', '6', ' ', 'U', '+', '4', 'E', '0', '0', '\n'});
    CliResult r = RunCli({"from-outline", kDejaVuSansBold, out, "--size", "32", "--number", "42", "--edge", "combined",
                          "--edge-color", "102030", "--edge-size", "2", "--shadow", "3,-2", "--softness", "1",
                          "--gradient", "ffffff,808080", "--hinting", "full", "--map", (dir / "map.txt").string(),
                          "--codes", "64-70"});
    ASSERT_EQ(r.status, 0) << r.err;
    // 45 = 30 above and 8 below the baseline at 32 px, plus 2 + 3 above and 2 below for the edge.
    EXPECT_EQ(r.out, "{\"file\": \"" + out +
                         "\", \"family\": \"DejaVu Sans\", \"style\": \"Bold\", \"size\": 32, \"lineHeight\": 45, "
                         "\"chars\": 6, \"missing\": [66], \"edgeType\": 4}\n");
    const auto font = LoadFont(out);
    EXPECT_EQ(font->FontNumberText(), "0042");
    EXPECT_EQ(font->FontHeaderName(), "DejaVu Sans Bold 32");
    EXPECT_EQ(font->EdgeType(), 4);
    EXPECT_TRUE(font->HasPicture(65));
    EXPECT_FALSE(font->HasPicture(66));
    EXPECT_FALSE(font->HasPicture(71));
    EXPECT_EQ(font->GetCharInfo(65).Height, 45);

    // Defaults: every mapped code, no edge, number 1000.
    r = RunCli({"from-outline", kDejaVuSans, out, "--size", "20"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"chars\": 127, \"missing\": [], \"edgeType\": 0}"), std::string::npos) << r.out;
    EXPECT_EQ(LoadFont(out)->FontNumberText(), "1000");
}

TEST(OutlineCommands, CollectionMemberByFaceIndex)
{
    TempDir dir;
    if (!MakeDejaVuCollection(dir / "pair.ttc"))
        GTEST_SKIP() << "fontTools could not make a collection";
    CliResult r = RunCli({"from-outline", (dir / "pair.ttc").string(), (dir / "b.fnt").string(), "--size", "16",
                          "--face-index", "1", "--codes", "65"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"style\": \"Bold\""), std::string::npos) << r.out;
    r = RunCli({"from-outline", (dir / "pair.ttc").string(), (dir / "b.fnt").string(), "--size", "16",
                "--face-index", "5"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.lastErrorLine().find("face index 5 does not exist"), std::string::npos) << r.err;
}

TEST(OutlineCommands, FailuresLeaveTheTargetAndWrongUsageIsStatusTwo)
{
    TempDir dir;
    const auto target = dir / "keep.fnt";
    WriteFile(target, {1, 2, 3});
    const std::string notes(400, 'x');
    WriteFile(dir / "notes.txt", std::vector<uint8_t>(notes.begin(), notes.end()));
    WriteFile(dir / "bad.map", {'6', '5', ' ', 'Q', '\n'});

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

    for (const std::vector<std::string>& extra : std::vector<std::vector<std::string>>{
             {},
             {"--size", "0"},
             {"--size", "20", "--edge", "glow"},
             {"--size", "20", "--color", "red"},
             {"--size", "20", "--gradient", "ffffff"},
             {"--size", "20", "--shadow", "3"},
             {"--size", "20", "--hinting", "max"},
             {"--size", "20", "--codes", "5-1"},
             {"--size", "20", "--number", "10000"},
         }) {
        std::vector<std::string> args{"from-outline", kDejaVuSans, target.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.status, 2) << (extra.empty() ? "" : extra.back());
        EXPECT_NE(r.err.find("usage: glyphsmith-cli from-outline"), std::string::npos) << r.err;
    }
    EXPECT_EQ(ReadFile(target), (std::vector<uint8_t>{1, 2, 3}));
}
