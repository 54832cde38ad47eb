/*
 * Checks the bitmap reader and both encoders on files held in memory, without touching the disk. A
 * BmpSpec describes a file, MakeBmp turns it into bytes, and Load decodes them, checks format and
 * size and hands back the pixels for comparison with hand-worked values. Expected pixels carry red
 * in the top byte and alpha in the lowest, with alpha at 255 because the reader delivers opaque
 * pictures. The last test bypasses Load: it feeds damaged files to ReadBmp and wants one fixed
 * error message and no pixel buffer.
 */
#include <gtest/gtest.h>

#include "base/ByteOrder.h"
#include "pictures/BmpFile.h"

// Fixtures name only the header fields that matter; the rest keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using namespace gs;

namespace {

// The defaults describe an uncompressed 24-bit picture of one pixel. MakeBmp neither pads nor
// reorders, so pixels must already hold the stored bytes: rows filled to 4 bytes, bottom row first
// unless height is negative, or the run-length codes.
struct BmpSpec {
    int32_t width = 1, height = 1;
    uint16_t bits = 24;
    uint32_t compression = 0;
    std::vector<uint32_t> palette; // 0x00RRGGBB
    std::vector<uint32_t> masks;   // after the 40-byte header
    std::vector<uint8_t> pixels;
};

std::vector<uint8_t> MakeBmp(const BmpSpec& s)
{
    std::vector<uint8_t> b;
    ByteWriter w(b);
    // Pixels start after the 14-byte file header, the 40-byte info header, the masks and the
    // palette. With four palette entries that is 54 + 16 = 70. The order of the writes below has
    // to match this sum.
    const uint32_t off = uint32_t(14 + 40 + s.masks.size() * 4 + s.palette.size() * 4);
    w.writeBytes("BM", 2);
    w.writeU32LE(uint32_t(off + s.pixels.size()));
    w.writeU32LE(0);
    w.writeU32LE(off);
    w.writeU32LE(40);
    w.writeU32LE(uint32_t(s.width));
    // A negative height, which marks a top-down file, goes out in two's complement: -2 becomes
    // 0xFFFFFFFE.
    w.writeU32LE(uint32_t(s.height));
    w.writeU16LE(1);
    w.writeU16LE(s.bits);
    w.writeU32LE(s.compression);
    w.writeU32LE(uint32_t(s.pixels.size()));
    w.writeU32LE(0);
    w.writeU32LE(0);
    // The count of palette entries used. By the format's rule 0 stands for the full palette of the
    // depth, so an 8-bit spec without a palette claims 256 entries that are not there.
    w.writeU32LE(uint32_t(s.palette.size()));
    w.writeU32LE(0);
    for (uint32_t m : s.masks)
        w.writeU32LE(m);
    for (uint32_t c : s.palette)
        w.writeU32LE(c);
    w.writeBytes(s.pixels.data(), s.pixels.size());
    return b;
}

std::vector<uint32_t> Load(const std::vector<uint8_t>& data, int w, int h)
{
    TLogoInfo info;
    PixelBuffer px;
    ReadBmp(data, info, px);
    EXPECT_EQ(info.Format, fmBitmap);
    EXPECT_EQ(info.Width, w);
    EXPECT_EQ(info.Height, h);
    // The pixels are copied out because px releases its buffer when this function returns.
    return std::vector<uint32_t>(px.get(), px.get() + size_t(info.Width) * info.Height);
}

// Turns 0xRRGGBB into a pixel with alpha 255, so 0x102030 becomes 0x102030FF.
constexpr uint32_t Opaque(uint32_t rgb) { return rgb << 8 | 0xFF; }

} // namespace

TEST(Bmp, ColourFileRoundTripWithRowPadding)
{
    const std::vector<uint32_t> px = {MakePel(0, 1, 2, 3), MakePel(50, 4, 5, 6), MakePel(255, 7, 8, 9),
                                      MakePel(9, 10, 11, 12), MakePel(0, 13, 14, 15), MakePel(1, 16, 17, 18)};
    const auto bytes = EncodeBmp24(NewLogoInfo(3, 2), px.data());
    // Three pixels take 9 bytes, padded to 12 per row, after 54 bytes of headers.
    ASSERT_EQ(bytes.size(), 54u + 12 * 2);
    EXPECT_EQ(loadU32LE(&bytes[2]), bytes.size());
    EXPECT_EQ(loadU16LE(&bytes[28]), 24);
    // Bottom-up: the first stored pixel is (0, 1), bytes B, G, R.
    EXPECT_EQ(bytes[54], 12);
    EXPECT_EQ(bytes[55], 11);
    EXPECT_EQ(bytes[56], 10);
    const auto back = Load(bytes, 3, 2);
    // The 24-bit file drops alpha, so even the pixels that started with alpha 0 come back with 255
    // and their colour intact.
    for (size_t i = 0; i < px.size(); ++i)
        EXPECT_EQ(back[i], px[i] | 0xFF) << i;
    // A picture without any width gives no file at all, not a file of bare headers.
    EXPECT_TRUE(EncodeBmp24(NewLogoInfo(0, 3), px.data()).empty());
}

TEST(Bmp, AlphaFileIsEightBitGrey)
{
    // The colour is 9 throughout while alpha varies, so colour leaking into the alpha file would
    // show up.
    const std::vector<uint32_t> px = {MakePel(0, 9, 9, 9), MakePel(128, 9, 9, 9), MakePel(255, 9, 9, 9)};
    const auto bytes = EncodeBmpAlpha8(NewLogoInfo(3, 1), px.data());
    // The palette has 256 entries of 4 bytes, and the row of 3 index bytes is padded to 4.
    ASSERT_EQ(bytes.size(), 54u + 1024 + 4);
    EXPECT_EQ(loadU16LE(&bytes[28]), 8);
    EXPECT_EQ(loadU32LE(&bytes[10]), 54u + 1024);
    // The palette is a grey ramp: entry 200 is 0xC8 in each channel, so a stored index equals its
    // grey level.
    EXPECT_EQ(loadU32LE(&bytes[54 + 4 * 200]), 0x00C8C8C8u);
    EXPECT_EQ(Load(bytes, 3, 1), (std::vector<uint32_t>{Opaque(0), Opaque(0x808080), Opaque(0xFFFFFF)}));
}

TEST(Bmp, ReadsPaletteDepths)
{
    const std::vector<uint32_t> pal = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    // 1 bit: 10 pixels in a row of 4 bytes.
    BmpSpec one{.width = 10, .height = 1, .bits = 1, .palette = {0x112233, 0x445566}, .pixels = {0b10100000, 0b01000000, 0, 0}};
    auto p1 = Load(MakeBmp(one), 10, 1);
    // The highest bit is the leftmost pixel: 0b10100000 starts with entries 1, 0, 1.
    EXPECT_EQ(p1[0], Opaque(0x445566));
    EXPECT_EQ(p1[1], Opaque(0x112233));
    EXPECT_EQ(p1[2], Opaque(0x445566));
    // Pixel 9 is the second-highest bit of the second byte, which shows that reading carries on
    // across the byte border.
    EXPECT_EQ(p1[9], Opaque(0x445566));
    // 4 bits, two rows bottom-up.
    BmpSpec four{.width = 3, .height = 2, .bits = 4, .palette = pal, .pixels = {0x12, 0x30, 0, 0, 0x01, 0x20, 0, 0}};
    // The first stored row, 0x12 0x30, holds indices 1, 2, 3 and ends up at the bottom; 0x01 0x20
    // gives 0, 1, 2 on top. The low half of each row's second byte is unused.
    EXPECT_EQ(Load(MakeBmp(four), 3, 2),
              (std::vector<uint32_t>{Opaque(0), Opaque(0xFF0000), Opaque(0x00FF00), Opaque(0xFF0000),
                                     Opaque(0x00FF00), Opaque(0x0000FF)}));
    // 8 bits, top-down; an index beyond the palette takes entry 0.
    BmpSpec eight{.width = 2, .height = -2, .bits = 8, .palette = pal, .pixels = {1, 2, 0, 0, 3, 200, 0, 0}};
    // The stored height of -2 is reported as 2, and the first stored row stays on top.
    EXPECT_EQ(Load(MakeBmp(eight), 2, 2),
              (std::vector<uint32_t>{Opaque(0xFF0000), Opaque(0x00FF00), Opaque(0x0000FF), Opaque(0)}));
}

TEST(Bmp, ReadsDirectColourDepthsAsOpaque)
{
    // 16 bits 5-5-5 and 5-6-5 bit fields.
    BmpSpec rgb555{.width = 2, .height = 1, .bits = 16, .pixels = {0x00, 0x7C, 0x1F, 0x00}};
    // The words are 0x7C00 and 0x001F. A full 5-bit channel of 31 must widen to 255, not to 31 * 8
    // = 248.
    EXPECT_EQ(Load(MakeBmp(rgb555), 2, 1), (std::vector<uint32_t>{Opaque(0xFF0000), Opaque(0x0000FF)}));
    BmpSpec rgb565{.width = 2, .height = 1, .bits = 16, .compression = 3, .masks = {0xF800, 0x07E0, 0x001F},
                   .pixels = {0xE0, 0x07, 0x00, 0xF8}};
    // The words are 0x07E0 and 0xF800, so the full 6-bit green and 5-bit red fields both have to
    // reach 255.
    EXPECT_EQ(Load(MakeBmp(rgb565), 2, 1), (std::vector<uint32_t>{Opaque(0x00FF00), Opaque(0xFF0000)}));
    // 32 bits: the fourth byte is not alpha for us; the picture is opaque.
    BmpSpec rgb32{.width = 1, .height = 1, .bits = 32, .pixels = {0x30, 0x20, 0x10, 0x00}};
    EXPECT_EQ(Load(MakeBmp(rgb32), 1, 1), (std::vector<uint32_t>{Opaque(0x102030)}));
    // The masks put red in the lowest byte, the reverse of the plain 32-bit order, so a reader
    // that ignored them would swap red and blue. The 0x80 lies outside the masks and must not
    // become alpha.
    BmpSpec fields32{.width = 1, .height = 1, .bits = 32, .compression = 3,
                     .masks = {0x000000FF, 0x0000FF00, 0x00FF0000}, .pixels = {0x10, 0x20, 0x30, 0x80}};
    EXPECT_EQ(Load(MakeBmp(fields32), 1, 1), (std::vector<uint32_t>{Opaque(0x102030)}));
}

TEST(Bmp, ReadsOs2CoreHeader)
{
    std::vector<uint8_t> b;
    ByteWriter w(b);
    w.writeBytes("BM", 2);
    // The file size is left at 0 and the file must still load.
    w.writeU32LE(0);
    w.writeU32LE(0);
    w.writeU32LE(14 + 12 + 6);
    // A header size of 12 selects the older layout: width, height, planes and depth follow as
    // 16-bit values, here all 1.
    w.writeU32LE(12);
    w.writeU16LE(1);
    w.writeU16LE(1);
    w.writeU16LE(1);
    w.writeU16LE(1);
    // Palette entries take 3 bytes here, in the order blue, green, red, without the fourth byte of
    // the newer header.
    const uint8_t palette[6] = {0, 0, 0, 0x30, 0x20, 0x10};
    w.writeBytes(palette, 6);
    // Little-endian order puts 0x80 first, so the only pixel has its bit set and picks entry 1;
    // the other three bytes pad the row.
    w.writeU32LE(0x80);
    EXPECT_EQ(Load(b, 1, 1), (std::vector<uint32_t>{Opaque(0x102030)}));
}

TEST(Bmp, RunLengthEncodings)
{
    const std::vector<uint32_t> pal = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    // RLE8, 4 x 3 bottom-up: 3 red, end of line; 1 green, 1 blue, end of line; jump (+1, 0);
    // literal of 3 (padded to a word); end of bitmap.
    BmpSpec rle8{.width = 4, .height = 3, .bits = 8, .compression = 1, .palette = pal,
                 .pixels = {3, 1, 0, 0, 1, 2, 1, 3, 0, 0, 0, 2, 1, 0, 0, 3, 3, 3, 1, 0, 0, 1}};
    const uint32_t R = Opaque(0xFF0000), G = Opaque(0x00FF00), B = Opaque(0x0000FF), K = Opaque(0);
    // Rows are listed top first, so the codes fill this table from its last line upwards. Pixels
    // that no code reaches, such as the one skipped by the jump, show palette entry 0.
    EXPECT_EQ(Load(MakeBmp(rle8), 4, 3), (std::vector<uint32_t>{K, B, B, R, //
                                                                G, B, K, K, //
                                                                R, R, R, K}));
    // RLE4, 5 x 1: run of 3 alternating 1/2, literal of 3 (3, 1, 2; the last clipped), end.
    BmpSpec rle4{.width = 5, .height = 1, .bits = 4, .compression = 2, .palette = pal,
                 .pixels = {3, 0x12, 0, 3, 0x31, 0x20, 0, 1}};
    // The run 3, 0x12 gives 1, 2, 1. The literal then supplies 3 and 1 for the last two columns.
    EXPECT_EQ(Load(MakeBmp(rle4), 5, 1), (std::vector<uint32_t>{R, G, R, B, R}));
    // Runs past the row and jumps past the picture are clipped, never written out of bounds.
    BmpSpec wild{.width = 2, .height = 1, .bits = 8, .compression = 1, .palette = pal,
                 .pixels = {255, 1, 0, 2, 200, 200, 5, 2, 0, 1}};
    // The run of 255 fills just the two pixels of the row, and the green run after the jump leaves
    // no trace.
    EXPECT_EQ(Load(MakeBmp(wild), 2, 1), (std::vector<uint32_t>{R, R}));
}

TEST(Bmp, MalformedFilesAreRefused)
{
    // Two pixels take 6 bytes, padded to 8 per row, so two rows need 16 bytes and the file has 70.
    auto good = MakeBmp({.width = 2, .height = 2, .bits = 24, .pixels = std::vector<uint8_t>(16, 0)});
    auto notBm = good;
    notBm[0] = 'X';
    auto truncated = good;
    // Each row ends in 2 bytes of padding, so cutting 3 removes one byte of the last pixel as
    // well.
    truncated.resize(truncated.size() - 3); // the last row's padding may be missing, not its pixels
    auto offsetPastEnd = good;
    // Offset 10 holds the start of the pixels and offset 14 the size of the info header; 5000 lies
    // far beyond the 70 bytes of either file.
    storeU32LE(&offsetPastEnd[10], 5000);
    auto headerPastEnd = good;
    storeU32LE(&headerPastEnd[14], 5000);

    // The made files differ from a valid one in size, depth, compression, palette or masks.
    // INT32_MIN has no positive counterpart in 32 bits, so the height cannot simply be negated.
    // The 60000 x 60000 case is run-length coded, where a short file says nothing about the
    // picture's size, so the dimensions themselves must be refused.
    const std::vector<std::vector<uint8_t>> cases = {
        {},
        std::vector<uint8_t>{'B', 'M', 0, 0},
        notBm,
        truncated,
        offsetPastEnd,
        headerPastEnd,
        MakeBmp({.width = 0, .height = 1, .bits = 24, .pixels = {0, 0, 0, 0}}),
        MakeBmp({.width = 1, .height = 0, .bits = 24, .pixels = {0, 0, 0, 0}}),
        MakeBmp({.width = 70000, .height = 1, .bits = 24, .pixels = {0, 0, 0, 0}}),
        MakeBmp({.width = 1, .height = INT32_MIN, .bits = 24, .pixels = {0, 0, 0, 0}}),
        MakeBmp({.width = 1, .height = 1, .bits = 7, .pixels = {0, 0, 0, 0}}),
        MakeBmp({.width = 1, .height = 1, .bits = 24, .compression = 1, .pixels = {0, 0, 0, 0}}),
        MakeBmp({.width = 1, .height = -1, .bits = 8, .compression = 1, .palette = {0}, .pixels = {0, 1}}),
        MakeBmp({.width = 1, .height = 1, .bits = 8, .pixels = {0, 0, 0, 0}}), // no palette
        MakeBmp({.width = 1, .height = 1, .bits = 24, .compression = 4, .pixels = {0, 0, 0, 0}}),
        MakeBmp({.width = 60000, .height = 60000, .bits = 8, .compression = 1, .palette = {0}, .pixels = {0, 1}}),
        MakeBmp({.width = 1, .height = 1, .bits = 16, .compression = 3, .pixels = {0, 0, 0, 0}}), // masks missing
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        TLogoInfo info;
        // A new buffer for each case, so the check after the catch cannot see pixels from an
        // earlier one.
        PixelBuffer px;
        try {
            ReadBmp(cases[i], info, px);
            ADD_FAILURE() << "case " << i << " accepted";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), "Bitmap image is not valid") << i;
        }
        EXPECT_FALSE(px) << i;
    }
}
