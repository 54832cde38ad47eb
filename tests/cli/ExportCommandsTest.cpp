/*
 * Exports the characters of a small font as picture files and checks the files, the printed list
 * of them and the exit status. The font holds one RGBA and one run-length character, because only
 * the second takes its colours from the chosen sub-palette. Each test writes the font into its own
 * temporary folder and runs the command on it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "../core/fonts/FontBuilder.h"
#include "base/Stream.h"
#include "fonts/MachineFont.h"
#include "pictures/PictureFiles.h"
#include "support/TestSupport.h"

using namespace gs;
using namespace gs::test;
namespace fs = std::filesystem;

namespace {

// Character 66 starts with a run in palette entry 2, so its pixel 0 is enough to tell which
// sub-palette was used.
std::vector<uint8_t> ExportFont()
{
    FontBuilder b;
    b.AddRGBA(65, 3, 2);
    b.AddRunLength(66, {RunWord(1, 5, 255, 2), RunWord(3, 1), RunWord(1, 2, 200, 3)});
    return b.Build();
}

} // namespace

TEST(ExportCommands, ExportsEveryCharacterAndListsTheFiles)
{
    TempDir dir;
    WriteFile(dir / "f.fnt", ExportFont());
    const std::string out = (dir / "pics").string();
    CliResult r = RunCli({"export", (dir / "f.fnt").string(), out});
    ASSERT_EQ(r.status, 0) << r.err;
    // The folder "pics" did not exist before, so the command has to create it. Without options the
    // names are the code in three digits and ".tga": 65 becomes 065.tga.
    EXPECT_EQ(r.out, "{\"files\": [\"" + out + "/065.tga\", \"" + out + "/066.tga\"]}\n");
    EXPECT_TRUE(fs::exists(out + "/065.tga"));

    // The root goes in front of the number, and "--alpha" adds a second file for each character,
    // which makes four files for two characters.
    r = RunCli({"export", (dir / "f.fnt").string(), out, "--format", "bmp", "--root", "R", "--alpha"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const std::string name : {"R065.bmp", "R065_AssocAlpha.bmp", "R066.bmp", "R066_AssocAlpha.bmp"}) {
        EXPECT_NE(r.out.find("\"" + out + "/" + name + "\""), std::string::npos) << name << r.out;
        EXPECT_TRUE(fs::exists(out + "/" + name)) << name;
    }

    r = RunCli({"export", (dir / "f.fnt").string(), out, "--format", "jpg", "--quality", "40"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(out + "/065.jpg"));
}

TEST(ExportCommands, ColorChoosesTheSubPaletteOfRunLengthCharacters)
{
    TempDir dir;
    WriteFile(dir / "f.fnt", ExportFont());
    // This run names no colour, and its result must show sub-palette 1.
    ASSERT_EQ(RunCli({"export", (dir / "f.fnt").string(), (dir / "c1").string(), "--format", "chy"}).status, 0);
    ASSERT_EQ(RunCli({"export", (dir / "f.fnt").string(), (dir / "c5").string(), "--format", "chy", "--color", "5"})
                  .status,
              0);
    const auto one = LoadLogoFromFile((dir / "c1/066.chy").string());
    const auto five = LoadLogoFromFile((dir / "c5/066.chy").string());
    ASSERT_TRUE(one && five);
    // Entry 2 (the edge colour) of sub-palette 5 is red (128, 0, 0); of sub-palette 1 grey
    // (128, 128, 128). The decoder's byte arithmetic may take one off.
    EXPECT_NEAR(PelR(five->Pixels()[0]), 128, 1);
    // Zero needs no tolerance, since scaling it leaves it at 0.
    EXPECT_EQ(PelG(five->Pixels()[0]), 0);
    EXPECT_NEAR(PelR(one->Pixels()[0]), 128, 1);
    EXPECT_NEAR(PelG(one->Pixels()[0]), 128, 1);
    // The RGBA character does not depend on the palette.
    EXPECT_EQ(ReadFile(dir / "c1/065.chy"), ReadFile(dir / "c5/065.chy"));
}

TEST(ExportCommands, ErrorsAndUsage)
{
    TempDir dir;
    WriteFile(dir / "f.fnt", ExportFont());
    WriteFile(dir / "empty.fnt", {});
    const std::string font = (dir / "f.fnt").string();
    const std::string out = (dir / "o").string();

    CliResult r = RunCli({"export", (dir / "missing.fnt").string(), out});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.lastErrorLine().find("missing.fnt"), std::string::npos) << r.err;
    // An empty file is refused here, while the info command accepts it as an empty font.
    r = RunCli({"export", (dir / "empty.fnt").string(), out});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.lastErrorLine(), "The font file is empty: " + (dir / "empty.fnt").string());
    // A file where the folder should be.
    WriteFile(dir / "blocker", {1});
    // Only the presence of a message is checked, not its wording.
    r = RunCli({"export", font, (dir / "blocker").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(r.lastErrorLine().empty());

    // The font is valid in each of these, so status 2 comes from the arguments alone. The quality
    // values 0 and 101 and the colour 9 are out of range.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"export", font},
             {"export", font, out, "extra"},
             {"export", font, out, "--format", "png"},
             {"export", font, out, "--quality", "0"},
             {"export", font, out, "--quality", "101"},
             {"export", font, out, "--color", "9"},
             {"export", font, out, "--color", "x"}}) {
        r = RunCli(args);
        EXPECT_EQ(r.status, 2) << args.back();
    }
    // The runs with the missing and the empty font named this folder too, so it must not be
    // created before the font has been loaded.
    EXPECT_FALSE(fs::exists(out));
}
