/*
 * Checks the palette-info and palette-save commands against the palette class of the library. The
 * expected JSON is built from a TMaxPalette in memory, so the same helper serves the default
 * palette and a changed one read from a file. The last test covers damaged and missing files and
 * wrong arguments.
 */
#include <gtest/gtest.h>

#include <string>

#include "pictures/Palette.h"
#include "support/TestSupport.h"

using namespace gs;
using gs::test::RunCli;
using gs::test::TempDir;

namespace {

// The JSON the command prints for a palette.
std::string Expected(const TMaxPalette& p)
{
    std::string s = "{\"subPalettes\": [";
    // Sub-palettes are numbered from 1 and their colours from 0: 8 times 32 makes 256 entries.
    for (int n = 1; n <= 8; ++n) {
        s += n > 1 ? ", [" : "[";
        const TSubPalette& sub = *p.SubPaletteByNumber(n);
        for (int e = 0; e < 32; ++e) {
            s += e ? ", [" : "[";
            s += std::to_string(PaletteRed(sub, e)) + ", " + std::to_string(PaletteGreen(sub, e)) + ", " +
                 std::to_string(PaletteBlue(sub, e)) + "]";
        }
        s += "]";
    }
    return s + "]}\n";
}

} // namespace

TEST(PaletteCommands, DefaultAndFilePalettes)
{
    auto r = RunCli({"palette-info"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, Expected(TMaxPalette()));
    // Literal values pin the defaults, which the comparison above takes from the same class as the
    // command.
    EXPECT_NE(r.out.find("[[0, 0, 0], [0, 191, 0], [0, 128, 0], [0, 255, 8]"), std::string::npos);

    TempDir dir;
    TMaxPalette changed;
    changed.SetSubColor(4, 7, 0x00336699);
    changed.SetBodyColor(8, 0x00010203);
    changed.SaveToFile(dir / "c.ipf");
    r = RunCli({"palette-info", (dir / "c.ipf").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, Expected(changed));
}

TEST(PaletteCommands, SaveWritesTheDefaultPaletteFile)
{
    TempDir dir;
    // The two bytes already there must be replaced, not added to.
    test::WriteFile(dir / "p.ipf", {9, 9});
    auto r = RunCli({"palette-save", (dir / "p.ipf").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto bytes = test::ReadFile(dir / "p.ipf");
    ASSERT_EQ(bytes.size(), 1079u);
    TMaxPalette loaded;
    // Changed first, so the comparison cannot pass just because a new palette already holds the
    // defaults.
    loaded.SetBodyColor(1, 0x00FFFFFF);
    loaded.LoadFromFile(dir / "p.ipf");
    EXPECT_TRUE(loaded.SameAs(TMaxPalette()));
}

TEST(PaletteCommands, Errors)
{
    TempDir dir;
    TMemoryStream s;
    TMaxPalette().WriteToStream(s);
    std::vector<uint8_t> bytes = s.Bytes();
    // 0x03FF, low byte first, is 1023.
    bytes[47] = 0xFF; // data length 1023, one byte short
    bytes[48] = 0x03;
    // One data byte goes as well, so the stream agrees with its length and the palette size is
    // what gets refused.
    bytes.erase(bytes.begin() + 51);
    test::WriteFile(dir / "bad.ipf", bytes);
    auto r = RunCli({"palette-info", (dir / "bad.ipf").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.lastErrorLine(), "Invalid Palette Size");

    r = RunCli({"palette-info", (dir / "missing.ipf").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(r.lastErrorLine().empty());

    EXPECT_EQ(RunCli({"palette-info", "a", "b"}).status, 2);
    EXPECT_EQ(RunCli({"palette-save"}).status, 2);
    r = RunCli({"palette-save", (dir / "no-such-folder" / "p.ipf").string()});
    EXPECT_EQ(r.status, 1);
}
