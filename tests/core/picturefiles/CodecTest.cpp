/*
 * Takes pictures through the JPEG, TIFF and Photoshop code and checks what comes back, in memory
 * and, for TIFF, also through files. JPEG loses detail, so its tests use a smooth gradient and
 * allow a small difference per channel, while TIFF must return each pixel exactly. Photoshop
 * output is compared byte for byte with a file written out by hand. The failure cases also fix the
 * error texts and what remains of the caller's picture after a failed read.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/ByteOrder.h"
#include "pictures/JpegFile.h"
#include "pictures/PhotoshopFile.h"
#include "pictures/TiffFile.h"
#include "support/TestSupport.h"

using namespace gs;
using gs::test::TempDir;

namespace {

// A smooth gradient: JPEG keeps it close.
std::vector<uint32_t> Gradient(int w, int h)
{
    // Needs w of at least 2, since alpha divides by w - 1. Up to 32 columns or rows x * 8 and y *
    // 8 stay within a byte (31 * 8 = 248); beyond that they wrap and the gradient gets a hard
    // edge.
    std::vector<uint32_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px.push_back(MakePel(uint8_t(x * 255 / (w - 1)), uint8_t(x * 8), uint8_t(y * 8), uint8_t(128)));
    return px;
}

// Gives the largest difference in any one channel. Alpha sits in the lowest byte, so starting at
// shift 8 leaves it out.
int MaxDiff(uint32_t a, uint32_t b, bool withAlpha)
{
    int d = 0;
    for (int shift = withAlpha ? 0 : 8; shift < 32; shift += 8)
        d = std::max(d, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
    return d;
}

} // namespace

TEST(Jpeg, ColourAndAlphaPlanesRoundTrip)
{
    const int w = 32, h = 16;
    const auto px = Gradient(w, h);
    const TLogoInfo info = NewLogoInfo(w, h);
    const auto colour = EncodeJpegColor(info, px.data(), 95);
    ASSERT_GT(colour.size(), 4u);
    // 0xFF 0xD8 is the marker that opens a JPEG file.
    EXPECT_EQ(colour[0], 0xFF);
    EXPECT_EQ(colour[1], 0xD8);
    TLogoInfo back;
    PixelBuffer out;
    ReadJpeg(colour, back, out);
    EXPECT_EQ(back.Format, fmBitmap);
    EXPECT_EQ(back.Width, w);
    EXPECT_EQ(back.Height, h);
    for (int i = 0; i < w * h; ++i) {
        // The colour file carries no alpha, so the pixels must read as opaque although the source
        // alpha runs from 0 to 255.
        EXPECT_EQ(out[i] & 0xFF, 0xFFu);
        ASSERT_LE(MaxDiff(out[i], px[i], false), 8) << i;
    }

    // The alpha plane is a grey-scale file: one component, read back as grey levels.
    const auto alpha = EncodeJpegAlpha(info, px.data(), 95);
    // Reads into the same info and buffer as before, so the new picture has to replace the old
    // one.
    ReadJpeg(alpha, back, out);
    for (int i = 0; i < w * h; ++i) {
        const uint32_t p = out[i];
        ASSERT_EQ(p >> 24, p >> 16 & 0xFF);
        ASSERT_EQ(p >> 24, p >> 8 & 0xFF);
        // Red stands for the grey level, as the two checks above proved the channels equal; it is
        // compared with the source alpha in the lowest byte.
        ASSERT_LE(std::abs(int(p >> 24) - int(px[i] & 0xFF)), 8) << i;
    }
}

TEST(Jpeg, QualityOutsideRangeMeansBest)
{
    const auto px = Gradient(32, 16);
    const TLogoInfo info = NewLogoInfo(32, 16);
    const auto best = EncodeJpegColor(info, px.data(), 100);
    // Both 0 and 101 must give the very bytes of quality 100, so a value out of range is not
    // clamped to its nearer end: 0 does not mean worst.
    EXPECT_EQ(EncodeJpegColor(info, px.data(), 0), best);
    EXPECT_EQ(EncodeJpegColor(info, px.data(), 101), best);
    EXPECT_LT(EncodeJpegColor(info, px.data(), 1).size(), best.size());
    int w = 0, h = 0;
    EXPECT_TRUE(ReadJpegSize(best, w, h));
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 16);
}

TEST(Jpeg, LibraryErrorsBecomeExceptions)
{
    const auto px = Gradient(16, 16);
    const auto good = EncodeJpegColor(NewLogoInfo(16, 16), px.data(), 90);
    // Start marker followed directly by the end marker: a file with a proper beginning and end but
    // no picture between them.
    std::vector<uint8_t> noImage(good.begin(), good.begin() + 2);
    noImage.push_back(0xFF);
    noImage.push_back(0xD9);
    const std::vector<std::vector<uint8_t>> cases = {{}, {0xFF, 0xD8}, {'n', 'o', 't', ' ', 'j', 'p', 'g'}, noImage};
    for (const auto& data : cases) {
        TLogoInfo info;
        PixelBuffer out;
        try {
            ReadJpeg(data, info, out);
            ADD_FAILURE() << "accepted " << data.size() << " bytes";
        } catch (const Exception& e) {
            // Finding the prefix at position 0 means the text starts with it; the rest of the
            // message is the library's and is left open.
            EXPECT_EQ(std::string(e.what()).rfind("JPEG error: ", 0), 0u) << e.what();
        }
        EXPECT_FALSE(out);
        EXPECT_TRUE(info.IsEmpty());
    }
    // A file cut short still yields its picture (the rest grey), as viewers show it.
    std::vector<uint8_t> cut(good.begin(), good.end() - 20);
    TLogoInfo info;
    PixelBuffer out;
    ReadJpeg(cut, info, out);
    EXPECT_EQ(info.Width, 16);
}

TEST(Tiff, MemoryRoundTripKeepsUnassociatedAlphaExactly)
{
    // Bridge layout: R, G, B, A bytes, rows top-down for writing.
    const int w = 3, h = 2;
    std::vector<uint32_t> rgba(w * h);
    const uint32_t ours[] = {MakePel(100, 200, 150, 50), MakePel(0, 255, 255, 255), MakePel(255, 1, 2, 3),
                             MakePel(1, 250, 0, 7), MakePel(128, 0, 0, 0), MakePel(77, 77, 77, 77)};
    // Swapping the bytes puts red first in little-endian memory: 0xC8963264 is stored as C8 96 32
    // 64, that is 200, 150, 50 and alpha 100.
    for (int i = 0; i < w * h; ++i)
        rgba[i] = __builtin_bswap32(ours[i]);
    const auto bytes = EncodeTiff(w, h, rgba.data());
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes[0], 'I');
    TLogoInfo info;
    PixelBuffer px;
    ReadTiffMemory(bytes, info, px);
    // The reader reports the unassociated format. Pixels such as alpha 0 with white would lose
    // their colour if they were premultiplied anywhere on the way.
    EXPECT_EQ(info, NewTGALogoInfo(w, h));
    for (int i = 0; i < w * h; ++i)
        EXPECT_EQ(px[i], ours[i]) << i;
}

TEST(Tiff, GraphicLoadsAndSavesFiles)
{
    TempDir dir;
    TTIFF tiff;
    const uint32_t p[] = {MakePel(100, 200, 150, 50), MakePel(255, 1, 2, 3)};
    PixelBuffer buffer = AllocPixels(2);
    std::copy(p, p + 2, buffer.get());
    // The buffer is handed over by move, so tiff owns it from here and p is what the result is
    // compared with.
    tiff.SetImage(NewTGALogoInfo(1, 2), std::move(buffer));
    tiff.SaveToFile(dir / "a.tif");
    TTIFF back;
    back.LoadFromFile(dir / "a.tif");
    EXPECT_EQ(back.Info(), NewTGALogoInfo(1, 2));
    EXPECT_EQ(back.Pixels()[0], p[0]);
    EXPECT_EQ(back.Pixels()[1], p[1]);

    try {
        back.LoadFromFile(dir / "missing.tif");
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Cannot open file.");
    }
    // The header is in order and points to a directory at offset 8, but that has zero entries, so
    // there is no width or height to be found.
    gs::test::WriteFile(dir / "junk.tif", {'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0});
    try {
        back.LoadFromFile(dir / "junk.tif");
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Invalid Graphic Size");
    }
    EXPECT_EQ(back.Info(), NewTGALogoInfo(1, 2)); // a failed load keeps the picture
    try {
        // Saving does not create the missing parent folders; it fails.
        tiff.SaveToFile(dir / "no" / "such" / "folder.tif");
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Error writing TIFF file");
    }
}

TEST(Photoshop, PlanesInFileOrder)
{
    const uint32_t px[] = {MakePel(10, 1, 2, 3), MakePel(20, 4, 5, 6)};
    std::vector<uint8_t> bytes;
    // A zero width or a null pixel pointer is answered with false, not with an exception, and the
    // output stays empty.
    EXPECT_FALSE(LogoToPSD(NewTGALogoInfo(0, 1), px, bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(LogoToPSD(NewTGALogoInfo(2, 1), nullptr, bytes));
    ASSERT_TRUE(LogoToPSD(NewTGALogoInfo(2, 1), px, bytes));
    // Numbers are big-endian. The planes start at byte 40: 26 bytes of header, three 4-byte
    // section lengths and the 2-byte compression code. Each plane lists one channel for all
    // pixels, so the reds 1 and 4 come first and the alphas 10 and 20 last.
    const std::vector<uint8_t> expected = {
        '8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0, 0, 4, // signature, version, reserved, channels
        0, 0, 0, 1, 0, 0, 0, 2, 0, 8, 0, 3,               // height, width, depth, RGB
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,         // three empty sections, raw
        1, 4, 2, 5, 3, 6, 10, 20};                        // red, green, blue, alpha planes
    EXPECT_EQ(bytes, expected);
}
