/*
 * Checks that a loaded font is written back byte for byte, and pins down the few places where
 * saving may change something. Fonts built with FontBuilder go through LoadBytes and SaveBytes,
 * and the result is compared with the input or at fixed offsets: the font header starts at byte
 * 136 and the directory at 264. Saving also updates the header in memory, so some tests read
 * Header() after the save. The last tests go through real files, including a save that fails
 * half-way.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

#include "FontBuilder.h"
#include "FontTestHelpers.h"
#include "fonts/MachineFont.h"
#include "support/TestSupport.h"

using namespace gs;
using namespace gs::test;

TEST(MachineFontWriter, ReadAndWrittenBackIsByteIdentical)
{
    struct Case {
        const char* what;
        FontBuilder font;
    };
    std::vector<Case> cases;
    cases.push_back({"smallest", FontBuilder{}});
    cases.push_back({"every section", RichFont()});
    {
        // Starts from a full font and adds values that a strict reader might reject or tidy up.
        // All of them have to come out as they went in.
        FontBuilder b = RichFont();
        b.signature = {0x12, 0x34, 0x56, 0x78}; // carried as read
        b.signatureTail = {1, 2, 3, 4};
        b.reservedText = "\x01\x02\x03\x04";
        b.edgeByte84 = 0xF7;
        b.e86 = 0xFFFF;
        b.encoded.insert(b.encoded.end(), {1, 2, 3, 4, 5}); // bytes no entry addresses
        b.dir[150] = {0x02, 1, 0x12345678, 0x7FFFFFFF};     // defined, no picture data
        b.dir[151] = {0x80, 0, 0, 0};                       // extended bit without the defined bit
        b.dir[152] = {0x82, 0, 0, 0};                       // extended record without picture data
        b.AddExt(152, 2, 1);
        // Set once more after AddExt, so that the entry has exactly these flags whatever AddExt
        // put there.
        b.dir[152].flags = 0x82;
        b.lastValue = 0;
        cases.push_back({"carried oddities", b});
    }
    {
        FontBuilder b;
        b.SetSample(0, 0, 0, 0, 0); // a sample header without data
        cases.push_back({"empty sample", b});
    }
    for (const Case& c : cases) {
        const auto bytes = c.font.Build();
        TMachineFont font;
        ASSERT_TRUE(LoadBytes(font, bytes)) << c.what;
        // FileSize is computed before saving, so it has to count the bytes that no entry addresses
        // as well.
        EXPECT_EQ(font.FileSize(), int64_t(bytes.size())) << c.what;
        EXPECT_EQ(SaveBytes(font), bytes) << c.what;
    }
}

TEST(MachineFontWriter, SmallHeaderMetricsAreRaised)
{
    // Only bytes 78-83 of the font header may change.
    FontBuilder b;
    // All three metrics start at 0, and the only picture is 30 wide and 300 high. Saving raises
    // them to one more than the picture: 31 and 301. HeightA keeps only the low 8 bits, 301 - 256
    // = 45.
    b.heightA = 0;
    b.heightB = 0;
    b.widthC = 0;
    b.AddExt(65, 30, 300);
    const auto bytes = b.Build();
    TMachineFont font;
    ASSERT_TRUE(LoadBytes(font, bytes));
    const auto saved = SaveBytes(font);
    EXPECT_EQ(font.Header().HeightB, 301);
    EXPECT_EQ(font.Header().HeightA, 45); // 301 in 8 bits
    EXPECT_EQ(font.Header().WidthC, 31);
    ASSERT_EQ(saved.size(), bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Bytes 78 to 83 of the font header hold the three raised metrics. Every other byte of the
        // file has to match, so the raise must not disturb the neighbouring fields.
        if (i < 136 + 78 || i >= 136 + 84) {
            ASSERT_EQ(saved[i], bytes[i]) << i;
        }
    }

    // The smallest picture decides; the values already large enough stay.
    FontBuilder two;
    // HeightA is already 12 and stays. The 2 x 2 picture, not the 30 x 300 one, sets the measure
    // for the others, and they rise from 3 to 10 and 4, the same values a font without pictures
    // gets on saving.
    two.heightA = 12;
    two.heightB = 3;
    two.widthC = 3;
    two.AddExt(65, 30, 300);
    two.AddRunLength(66, {RunWord(1, 2), RunWord(3, 1), RunWord(1, 1)}); // 2 x 2
    ASSERT_TRUE(LoadBytes(font, two.Build()));
    SaveBytes(font);
    EXPECT_EQ(font.Header().HeightA, 12);
    EXPECT_EQ(font.Header().HeightB, 10);
    EXPECT_EQ(font.Header().WidthC, 4);
}

TEST(MachineFontWriter, NewBlankFontSavesAsSmallestFile)
{
    TMachineFont font;
    font.NewFont(1000);
    const auto saved = SaveBytes(font);
    ASSERT_EQ(saved.size(), 2184u);
    // These are the lowest values the writer puts in, raised in the header during the save.
    EXPECT_EQ(font.Header().HeightA, 10);
    EXPECT_EQ(font.Header().HeightB, 10);
    EXPECT_EQ(font.Header().WidthC, 4);
    // Each metric is a 16-bit value with the high byte first.
    const uint8_t expectedHeights[6] = {0, 10, 0, 10, 0, 4};
    EXPECT_TRUE(std::equal(expectedHeights, expectedHeights + 6, saved.begin() + 136 + 78));
    EXPECT_EQ(saved[136 + 104], 0x00);
    EXPECT_EQ(saved[136 + 105], 0x60);
    EXPECT_EQ(std::string(saved.begin() + 136 + 74, saved.begin() + 136 + 78), "1000");

    TMachineFont again;
    ASSERT_TRUE(LoadBytes(again, saved));
    EXPECT_EQ(again.DisplayName(), "Blank Font, RGBA");
    EXPECT_EQ(again.Header().TotalSize, 2184);
}

TEST(MachineFontWriter, PacksBitFieldsExactly)
{
    FontBuilder b;
    // Metric B starts at bit 10 of the packed 32-bit value, so 256 << 10 is 0x00040000. Written
    // with the high byte first this is 00 04 00 00, at bytes 2 to 5 of the 10-byte entry.
    b.dir[9] = {0x02, 0, 256u << 10, 0}; // metric B = 256
    b.e86 = 0x0212;
    TMachineFont font;
    ASSERT_TRUE(LoadBytes(font, b.Build()));
    EXPECT_EQ(font.GetCharInfo(9).MetricB, 256);
    EXPECT_EQ(font.GetCharInfo(9).MetricA, 0);
    const auto saved = SaveBytes(font);
    const size_t entry = 264 + 10 * 9;
    EXPECT_EQ(std::vector<uint8_t>(saved.begin() + entry + 2, saved.begin() + entry + 6),
              (std::vector<uint8_t>{0x00, 0x04, 0x00, 0x00}));
    EXPECT_EQ(saved[136 + 86], 0x02);
    EXPECT_EQ(saved[136 + 87], 0x12);

    // Values wider than their fields are masked, never spilled into their neighbours.
    TFontHeader& h = font.MutableHeader();
    // The two values share 16 bits, nine for ValueE9 and seven above them for ValueE7. 0xFFFF is
    // cut to 0x1FF, which gives the bytes 01 FF and leaves the upper seven bits at 0.
    h.ValueE9 = 0xFFFF;
    h.ValueE7 = 0;
    h.EdgeType = 3;
    h.EdgeDetail = 0xFF;
    const auto masked = SaveBytes(font);
    EXPECT_EQ(masked[136 + 86], 0x01);
    EXPECT_EQ(masked[136 + 87], 0xFF);
    // EdgeType 3 fills the upper half of the byte, and EdgeDetail is cut from 0xFF to 0x0F: 0x30 |
    // 0x0F = 0x3F.
    EXPECT_EQ(masked[136 + 84], 0x3F);
}

TEST(MachineFontWriter, WritesAtTheStreamPosition)
{
    TMachineFont font;
    ASSERT_TRUE(LoadBytes(font, RichFont().Build()));
    TMemoryStream out;
    const std::vector<uint8_t> prefix{1, 2, 3};
    // Three bytes are already in the stream, so the font must follow them and not start over at
    // position 0.
    out.Write(prefix.data(), 3);
    ASSERT_TRUE(font.SaveToStream(out));
    std::vector<uint8_t> expected = prefix;
    const auto bytes = RichFont().Build();
    expected.insert(expected.end(), bytes.begin(), bytes.end());
    EXPECT_EQ(out.Bytes(), expected);
}

TEST(MachineFontFile, SaveAndLoadThroughFiles)
{
    TempDir dir;
    TMachineFont font;
    ASSERT_TRUE(LoadBytes(font, RichFont().Build()));
    ASSERT_TRUE(font.SaveToFile(dir / "rich.fnt"));
    EXPECT_EQ(ReadFile(dir / "rich.fnt"), RichFont().Build());

    TMachineFont again;
    ASSERT_TRUE(again.LoadFromFile(dir / "rich.fnt"));
    EXPECT_EQ(again.DisplayName(), "Test Font, Plain");
    EXPECT_THROW(again.LoadFromFile(dir / "missing.fnt"), EFOpenError);

    // An empty font writes nothing, and the file that was there stays.
    TMachineFont empty;
    // The refusal has to come before the target is replaced, or a good file would be lost to an
    // empty font.
    EXPECT_FALSE(empty.SaveToFile(dir / "rich.fnt"));
    EXPECT_EQ(ReadFile(dir / "rich.fnt"), RichFont().Build());
}

TEST(MachineFontFile, FailedSaveLeavesTheOldFileIntact)
{
    TempDir dir;
    const auto path = dir / "font.fnt";
    const auto old = FontBuilder{}.Build();
    WriteFile(path, old);

    TMachineFont font;
    FontBuilder big;
    big.AddExt(65, 60, 60); // about 15 KB
    ASSERT_TRUE(LoadBytes(font, big.Build()));

    // Writing stops part-way once the file size limit is reached.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write fails with an error instead, and the font code can report it.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    // Only the soft limit is lowered, because an ordinary process may raise that one again. The
    // 4096 bytes leave room for the old 2184-byte file but not for the new one.
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    std::string message;
    try {
        font.SaveToFile(path);
    } catch (const EStreamError& e) {
        message = e.what();
    }
    // The limit and the signal handler belong to the whole process, so both are put back before
    // the checks run.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    // The text stays empty if nothing was thrown, so this check also catches a save that failed
    // silently.
    EXPECT_EQ(message, "Error Writing Stream. (Extended RGB Area - Char #65 Header).");
    EXPECT_EQ(ReadFile(path), old);
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1u); // the temporary file is gone
}
