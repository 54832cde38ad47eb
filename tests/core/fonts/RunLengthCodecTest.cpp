/*
 * Checks how run-length pictures are measured and drawn, and how sample greys are expanded. Tests
 * put together 32-bit words with RunWord, turn them into file bytes with Words, and pass them to
 * MeasureRunLength for the extent or to DecodeRunLength for the pixels, with the palette supplying
 * the colours. A zero word ends a picture. Decoding takes the number of rows and the row length in
 * bytes from the caller, so the tests surround the drawn area with marker pixels to show that
 * nothing else is touched.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "FontBuilder.h"
#include "fonts/RunLengthCodec.h"

using namespace gs;
using gs::test::RunWord;

namespace {

// Words in file byte order, ending with the zero word unless told otherwise.
std::vector<uint8_t> Words(const std::vector<uint32_t>& words, bool terminate = true)
{
    std::vector<uint8_t> bytes;
    for (uint32_t w : words)
        gs::test::appendU32(bytes, w);
    if (terminate)
        gs::test::appendU32(bytes, 0);
    return bytes;
}

// The exact bytes in a heap block of their own, so that any read past them is caught.
std::unique_ptr<uint8_t[]> Exact(const std::vector<uint8_t>& bytes)
{
    auto p = std::make_unique<uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), p.get());
    return p;
}

// Packs a pixel with alpha in the lowest byte, then blue, green and red, which is the order the
// decoder writes.
uint32_t Pixel(uint8_t a, uint8_t b, uint8_t g, uint8_t r) { return a | b << 8 | g << 16 | uint32_t(r) << 24; }

// Builds a palette that is zero but for one entry. An entry takes four bytes with green first,
// blue second and red last; the third byte is left at 0.
TSubPalette PaletteWith(int entry, uint8_t g, uint8_t b, uint8_t r)
{
    TSubPalette p{};
    p[size_t(entry) * 4] = g;
    p[size_t(entry) * 4 + 1] = b;
    p[size_t(entry) * 4 + 3] = r;
    return p;
}

// For data that must be measurable: the check inside reports a failure, and the caller still gets
// an extent to compare.
TRunLengthExtent Measure(const std::vector<uint8_t>& bytes)
{
    TRunLengthExtent e;
    EXPECT_TRUE(MeasureRunLength(bytes.data(), bytes.size(), e));
    return e;
}

} // namespace

TEST(RunLengthCodec, FillRowFromFileBytes)
{
    // The first word is a run with palette entry 2 and opacity 0xFF. The top five bits of 0x79
    // hold 15, and the length is stored as 32 minus the run, so 32 - 15 = 17 pixels. The second
    // word ends the row and the third ends the picture.
    const std::vector<uint8_t> bytes{0x00, 0x02, 0xFF, 0x79, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00};
    const TRunLengthExtent e = Measure(bytes);
    EXPECT_EQ(e.Width, 17u);
    EXPECT_EQ(e.Height, 1u);
    EXPECT_EQ(e.Length, 12u);

    std::vector<uint32_t> dest(20, 0x11111111);
    // The colour is scaled by the opacity and shifted, not divided by 255, so full opacity still
    // loses one: 200 * 255 >> 8 = 199, and likewise 100 gives 99 and 50 gives 49.
    DecodeRunLength(bytes.data(), bytes.size(), dest.data(), 1, PaletteWith(2, 200, 100, 50), 20 * 4);
    for (int x = 0; x < 17; ++x)
        EXPECT_EQ(dest[size_t(x)], Pixel(255, 99, 199, 49)) << x;
    EXPECT_EQ(dest[17], 0x11111111u); // outside the run
}

TEST(RunLengthCodec, OverlapStartsNextRunOnLastPixel)
{
    // The first run covers five pixels, but its overlap flag moves the next one back by one. Three
    // more pixels from x = 4 make 5 + 3 - 1 = 7.
    const auto bytes = Words({RunWord(1, 5, 255, 1, true), RunWord(1, 3, 255, 2)});
    EXPECT_EQ(Measure(bytes).Width, 7u);

    TSubPalette palette{};
    palette[1 * 4 + 3] = 255; // entry 1 red
    palette[2 * 4 + 1] = 255; // entry 2 blue
    std::vector<uint32_t> dest(8, 0);
    DecodeRunLength(bytes.data(), bytes.size(), dest.data(), 1, palette, 8 * 4);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(dest[size_t(x)], Pixel(255, 0, 0, 254)) << x;
    // The shared pixel at x = 4 belongs to the later run, so blue replaces red there.
    for (int x = 4; x < 7; ++x)
        EXPECT_EQ(dest[size_t(x)], Pixel(255, 254, 0, 0)) << x;
    EXPECT_EQ(dest[7], 0u);
}

TEST(RunLengthCodec, BlendKeepsShiftRounding)
{
    const TSubPalette palette = PaletteWith(3, 200, 100, 50);
    // The old pixel is 100 in all four bytes. Each colour becomes (old * (255 - opacity) >> 8) +
    // (new * opacity >> 8), with the two shifts done separately. For opacity 128 and green 200
    // this is 49 + 100 = 149; adding before the shift could give another result. Alpha moves
    // towards 255: 255 - (155 * 127 >> 8) = 179.
    struct Case {
        uint32_t alpha;
        uint32_t expected;
    } cases[] = {
        {0, Pixel(101, 99, 99, 99)},      // opacity 0 still lowers the colour slightly
        {255, Pixel(255, 99, 199, 49)},   // the run's own premultiplied pixel
        {128, Pixel(255 - (155 * 127 >> 8), (100 * 127 >> 8) + (100 * 128 >> 8), (100 * 127 >> 8) + (200 * 128 >> 8),
                    (100 * 127 >> 8) + (50 * 128 >> 8))},
    };
    for (const Case& c : cases) {
        const auto bytes = Words({RunWord(2, 2, c.alpha, 3)});
        std::vector<uint32_t> dest(3, 0x64646464);
        DecodeRunLength(bytes.data(), bytes.size(), dest.data(), 1, palette, 3 * 4);
        EXPECT_EQ(dest[0], c.expected) << c.alpha;
        EXPECT_EQ(dest[1], c.expected) << c.alpha;
        // The run is two pixels long, so the third must keep its old value.
        EXPECT_EQ(dest[2], 0x64646464u) << c.alpha;
    }
}

TEST(RunLengthCodec, BlendSumsWrapAround)
{
    const TSubPalette palette = PaletteWith(0, 255, 255, 255);
    const auto bytes = Words({RunWord(2, 1, 128, 0)});
    uint32_t dest = 0xFFFFFFFF;
    DecodeRunLength(bytes.data(), bytes.size(), &dest, 1, palette, 4);
    // 255 * 127 >> 8 = 126, plus 255 * 128 >> 8 = 127: 253, no carry into the next byte.
    EXPECT_EQ(dest, Pixel(255, 253, 253, 253));
}

TEST(RunLengthCodec, MeasureCountsRowsAndSkips)
{
    // A row counts once it holds a run or is closed by an end-of-row word. The zero word therefore
    // closes a row that is still open, but adds none after an end of row. The width is that of the
    // widest row, here 30 + 5 = 35 in the last case.
    struct Case {
        const char* what;
        std::vector<uint32_t> words;
        uint32_t width, height;
    } cases[] = {
        {"last row ended by the zero word", {RunWord(1, 3), RunWord(3, 1), RunWord(1, 4)}, 4, 2},
        {"end of row after the last row", {RunWord(1, 3), RunWord(3, 1)}, 3, 1},
        {"32-pixel skip needs another bit", {RunWord(0, 32, 0, 0, false, true), RunWord(1, 1)}, 33, 1},
        {"empty rows count", {RunWord(3, 1), RunWord(3, 1), RunWord(1, 2)}, 2, 3},
        {"nothing but the zero word", {}, 0, 0},
        {"widest row wins", {RunWord(1, 2), RunWord(3, 1), RunWord(1, 30), RunWord(1, 5), RunWord(3, 1), RunWord(1, 1)}, 35, 3},
    };
    for (const Case& c : cases) {
        const TRunLengthExtent e = Measure(Words(c.words));
        EXPECT_EQ(e.Width, c.width) << c.what;
        EXPECT_EQ(e.Height, c.height) << c.what;
        // The length includes the zero word, hence the one added to the number of words.
        EXPECT_EQ(e.Length, (c.words.size() + 1) * 4) << c.what;
    }
    // A skip of 32 pixels stores 32 - 32 = 0, and with kind 0 the whole word would be zero and end
    // the picture. The extra bit makes it 4.
    EXPECT_EQ(RunWord(0, 32, 0, 0, false, true), 4u);
}

TEST(RunLengthCodec, DecodeStopsAfterMaximumRowsAndKeepsSkippedPixels)
{
    std::vector<uint32_t> words;
    for (int row = 0; row < 5; ++row) {
        // Each row skips a pixel and draws two, so x = 0 is passed over by the skip and x = 3 is
        // never reached. Both have to keep the 7.
        words.push_back(RunWord(0, 1));
        words.push_back(RunWord(1, 2, 255, 1));
        words.push_back(RunWord(3, 1));
    }
    const auto bytes = Words(words);
    const TSubPalette palette = PaletteWith(1, 255, 255, 255);
    // Rows of 4 pixels in a buffer of 5 rows; only the first two rows may change.
    std::vector<uint32_t> dest(4 * 5, 7);
    DecodeRunLength(bytes.data(), bytes.size(), dest.data(), 2, palette, 4 * 4);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool drawn = y < 2 && (x == 1 || x == 2);
            EXPECT_EQ(dest[size_t(y * 4 + x)], drawn ? Pixel(255, 254, 254, 254) : 7u) << x << "," << y;
        }

    dest.assign(dest.size(), 7);
    // With no rows allowed, not even the first run may be drawn.
    DecodeRunLength(bytes.data(), bytes.size(), dest.data(), 0, palette, 4 * 4);
    EXPECT_EQ(dest, std::vector<uint32_t>(20, 7));
}

TEST(RunLengthCodec, NeverReadsPastTheGivenBytes)
{
    // No zero word: measuring fails, and neither operation reads beyond the block.
    const auto raw = Words({RunWord(1, 3), RunWord(3, 1), RunWord(1, 2)}, false);
    const auto block = Exact(raw);
    TRunLengthExtent e;
    EXPECT_FALSE(MeasureRunLength(block.get(), raw.size(), e));
    size_t length = 0;
    EXPECT_FALSE(RunLengthLength(block.get(), raw.size(), length));
    std::vector<uint32_t> dest(3 * 2, 0);
    DecodeRunLength(block.get(), raw.size(), dest.data(), 2, TSubPalette{}, 3 * 4);
    // First pixel of the second row: the runs before the end of the block are still drawn, in
    // opaque black because the palette is all zero.
    EXPECT_EQ(dest[3], Pixel(255, 0, 0, 0));

    // A block whose size is not a multiple of four: the partial word is never read.
    const std::vector<uint8_t> odd{0x00, 0x00, 0x00};
    const auto oddBlock = Exact(odd);
    EXPECT_FALSE(MeasureRunLength(oddBlock.get(), odd.size(), e));
    EXPECT_FALSE(RunLengthLength(oddBlock.get(), odd.size(), length));

    // The zero word inside the block ends the character there, whatever follows.
    auto withTail = Words({RunWord(1, 2)});
    // Nine bytes in all: one run, the zero word and a stray byte. The length stops at 8, behind
    // the zero word.
    withTail.push_back(0xFF);
    EXPECT_TRUE(RunLengthLength(withTail.data(), withTail.size(), length));
    EXPECT_EQ(length, 8u);
}

TEST(RunLengthCodec, SampleGreyKeepsTopThreeBits)
{
    // Each grey is reduced to its top three bits and written to all three colour bytes: 0xA5
    // becomes 0xA0, and 0x1F, which has none of those bits set, becomes 0.
    const uint8_t src[] = {0xFF, 0x1F, 0x20, 0xA5};
    uint8_t row[12];
    SampleGreyToRow24(src, row, 4);
    const uint8_t expected[] = {0xE0, 0xE0, 0xE0, 0, 0, 0, 0x20, 0x20, 0x20, 0xA0, 0xA0, 0xA0};
    EXPECT_EQ(std::vector<uint8_t>(row, row + 12), std::vector<uint8_t>(expected, expected + 12));
}
