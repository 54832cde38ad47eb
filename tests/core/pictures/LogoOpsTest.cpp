/*
 * Runs the picture operations on pictures of a few pixels whose results can be worked out by hand.
 * Pic pairs a descriptor with a pixel buffer, and the operations take both, because the format,
 * colour key and global alpha in the descriptor decide how the pixels are read. NormalizeLogo,
 * ConvertLogoFormat, AllocLogo and CompositeLogo rewrite the pair they are given, while
 * ApplyAlphaAndKey and CropLogo fill a separate result. Channel products are shifted right by 8
 * and truncate, so the order of steps shows in the expected numbers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/Exceptions.h"
#include "pictures/LogoOps.h"
#include "pictures/LogoTypes.h"

using namespace gs;

namespace {

// A picture whose pixel (x, y) is opaque with red = x + 10 y + 1 (distinct, recognisable).
struct Pic {
    TLogoInfo info;
    PixelBuffer px;
    // The format goes into the descriptor without converting the pixels. That suits premultiplied
    // and plain formats alike, since premultiplying changes nothing at alpha 255.
    Pic(int w, int h, uint8_t format = fmRGBA) : info(NewLogoInfo(w, h)), px(AllocPixels(size_t(w) * h))
    {
        info.Format = format;
        // Red stays distinct only while w is at most 10 and the largest value still fits a byte.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                px[size_t(y) * w + x] = MakePel(255, uint8_t(x + 10 * y + 1), 0, 0);
    }
    // Takes the width from the descriptor on each call, so after an extending CompositeLogo the
    // coordinates refer to the grown picture.
    uint32_t& at(int x, int y) { return px[size_t(y) * info.Width + x]; }
};

uint8_t RedAt(const TLogoInfo& info, const uint32_t* p, int x, int y) { return PelR(p[size_t(y) * info.Width + x]); }

} // namespace

TEST(LogoInfo, PacksTwelveLittleEndianBytes)
{
    TLogoInfo info;
    info.Format = fmTGA;
    info.Width = 0x1234;
    info.Height = 0x0102;
    info.GlobalAlpha = 77;
    info.UseColorKey = 1;
    info.ColorKey = 0x00112233;
    info.MixModeDisabled = 1;
    const auto b = info.ToBytes();
    // Byte 0 is the format, 1-2 the width, 3-4 the height, 5 the global alpha, 6 the key flag,
    // 7-10 the key and 11 the mix mode flag. Low bytes come first: width 0x1234 is stored as 34
    // 12.
    const uint8_t expected[12] = {2, 0x34, 0x12, 0x02, 0x01, 77, 1, 0x33, 0x22, 0x11, 0x00, 1};
    EXPECT_EQ(0, std::memcmp(b.data(), expected, 12));
    EXPECT_EQ(TLogoInfo::FromBytes(b.data()), info);
    EXPECT_EQ(NewLogoInfo(0, 0).ToBytes(), (std::array<uint8_t, 12>{0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0}));
}

TEST(NormalizeLogo, KeyThenPremultiplyThenGlobalAlpha)
{
    Pic pic(3, 1, fmTGA);
    pic.at(0, 0) = MakePel(128, 10, 20, 30);  // the key colour: cleared, not premultiplied
    pic.at(1, 0) = MakePel(128, 200, 100, 50);
    pic.at(2, 0) = 0xFFFFFFFF;
    pic.info.UseColorKey = 1;
    // The descriptor key has red in its low byte, whereas a pixel has alpha there and red in the
    // top byte, so the two cannot be compared without rearranging.
    pic.info.ColorKey = 0x001E140A; // R 10, G 20, B 30
    pic.info.GlobalAlpha = 128;
    pic.info.MixModeDisabled = 1;
    NormalizeLogo(pic.info, pic.px.get());
    // The key must be compared before premultiplying: at alpha 128 the pixel would turn into (5,
    // 10, 15) and no longer match (10, 20, 30).
    EXPECT_EQ(pic.at(0, 0), 0u);
    // premultiplied (100, 50, 25 at alpha 128), then every channel times 128 shr 8
    EXPECT_EQ(pic.at(1, 0), MakePel(64, 50, 25, 12));
    // Premultiplying leaves opaque white alone, then 255 * 128 >> 8 = 127 in each channel.
    EXPECT_EQ(pic.at(2, 0), MakePel(127, 127, 127, 127));
    EXPECT_EQ(pic.info.Format, fmRGBA);
    EXPECT_EQ(pic.info.GlobalAlpha, 255);
    EXPECT_EQ(pic.info.UseColorKey, 0);
    EXPECT_EQ(pic.info.ColorKey, 0x001E140Au) << "the key stays in the descriptor";
    EXPECT_EQ(pic.info.MixModeDisabled, 1);
}

TEST(NormalizeLogo, BitmapAlphaTakenAsItIs)
{
    Pic pic(1, 1, fmBitmap);
    // Red is above alpha, so a premultiply step would show: 200 * 100 >> 8 = 78.
    pic.at(0, 0) = MakePel(100, 200, 0, 0);
    NormalizeLogo(pic.info, pic.px.get());
    EXPECT_EQ(pic.at(0, 0), MakePel(100, 200, 0, 0)) << "not premultiplied";
    EXPECT_EQ(pic.info.Format, fmRGBA);
}

TEST(ApplyAlphaAndKey, KeepsConventionAndScalesOnlyAlpha)
{
    Pic pic(2, 1, fmBitmap);
    pic.at(0, 0) = MakePel(255, 10, 20, 30);
    pic.at(1, 0) = MakePel(255, 200, 100, 50);
    pic.info.UseColorKey = 1;
    pic.info.ColorKey = 0x001E140A;
    pic.info.GlobalAlpha = 128;
    TLogoInfo out;
    PixelBuffer outPx;
    ApplyAlphaAndKey(pic.info, pic.px.get(), out, outPx);
    // A bitmap source becomes fmTGA because its alpha now varies while its colours are still not
    // premultiplied.
    EXPECT_EQ(out.Format, fmTGA);
    EXPECT_EQ(out.GlobalAlpha, 255);
    EXPECT_EQ(out.UseColorKey, 0);
    EXPECT_EQ(outPx[0], 0u);
    // Alpha is 255 * 128 >> 8 = 127; scaling the colours too would have made red 100.
    EXPECT_EQ(outPx[1], MakePel(127, 200, 100, 50));
    EXPECT_EQ(pic.at(0, 0), MakePel(255, 10, 20, 30)) << "source untouched";

    // Premultiplied pictures are normalised
    Pic rgba(1, 1);
    rgba.info.GlobalAlpha = 128;
    ApplyAlphaAndKey(rgba.info, rgba.px.get(), out, outPx);
    EXPECT_EQ(out.Format, fmRGBA);
    EXPECT_EQ(out.GlobalAlpha, 255);
    // Here the colours are scaled along with alpha: the red of 1 becomes 1 * 128 >> 8 = 0.
    EXPECT_EQ(outPx[0], MakePel(127, 0, 0, 0));

    // Nothing to copy: size 0 x 0, no pixels
    ApplyAlphaAndKey(rgba.info, nullptr, out, outPx);
    // out and outPx still held the previous result, so a null source has to empty them as well.
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_FALSE(outPx);
}

TEST(ConvertLogoFormat, ToTGARaisesAlphaByExcessFirst)
{
    Pic pic(3, 1);
    pic.at(0, 0) = MakePel(100, 150, 0, 0); // bogus by 50
    pic.at(1, 0) = MakePel(240, 0, 0, 0);
    pic.at(2, 0) = MakePel(100, 50, 20, 0);
    pic.info.GlobalAlpha = 99;
    ConvertLogoFormat(pic.info, pic.px.get(), fmTGA);
    // The largest excess in the picture, 150 - 100 = 50, is added to each alpha before dividing.
    // Red is then 150 * 255 / 150 = 255.
    EXPECT_EQ(pic.at(0, 0), MakePel(150, 255, 0, 0));
    // 240 + 50 saturates at 255 instead of wrapping.
    EXPECT_EQ(pic.at(1, 0), MakePel(255, 0, 0, 0));
    // This pixel has no excess of its own but is raised with the rest: 50 * 255 / 150 = 85 and 20
    // * 255 / 150 = 34. Without the raise, red would be 127.
    EXPECT_EQ(pic.at(2, 0), MakePel(150, 85, 34, 0));
    EXPECT_EQ(pic.info.Format, fmTGA);
    EXPECT_EQ(pic.info.GlobalAlpha, 99) << "stays unapplied";
}

TEST(ConvertLogoFormat, OtherDirections)
{
    Pic pic(1, 1, fmTGA);
    pic.at(0, 0) = MakePel(128, 200, 0, 0);
    ConvertLogoFormat(pic.info, pic.px.get(), fmRGBA);
    EXPECT_EQ(pic.at(0, 0), MakePel(128, 100, 0, 0));
    ConvertLogoFormat(pic.info, pic.px.get(), fmBitmap);
    // Going to fmBitmap sets alpha to 255 and keeps the premultiplied colour; dividing it back
    // would have given 100 * 255 / 128 = 199.
    EXPECT_EQ(pic.at(0, 0), MakePel(255, 100, 0, 0));
    pic.at(0, 0) = MakePel(3, 100, 0, 0);
    ConvertLogoFormat(pic.info, pic.px.get(), fmTGA);
    EXPECT_EQ(pic.at(0, 0), MakePel(255, 100, 0, 0)) << "from fmBitmap every alpha becomes 255";
    EXPECT_EQ(pic.info.Format, fmTGA);
}

TEST(CropLogo, ExtendsWithWhiteForBitmapsAndClearElsewhere)
{
    for (uint8_t format : {fmBitmap, fmRGBA}) {
        Pic pic(3, 2, format);
        TLogoInfo out;
        PixelBuffer px;
        // Right and bottom are exclusive, so the result is 5 - 1 = 4 wide and 2 - (-1) = 3 high.
        // Source pixel (x, y) lands at (x - 1, y + 1).
        ASSERT_TRUE(CropLogo(pic.info, pic.px.get(), out, TRect{1, -1, 5, 2}, px));
        EXPECT_EQ(out.Width, 4);
        EXPECT_EQ(out.Height, 3);
        EXPECT_EQ(out.Format, format);
        const uint32_t fill = format == fmBitmap ? 0xFFFFFFFFu : 0u;
        EXPECT_EQ(px[0], fill);                    // row -1
        EXPECT_EQ(px[4], pic.at(1, 0));            // (1, 0) lands at (0, 1)
        EXPECT_EQ(px[5], pic.at(2, 0));
        EXPECT_EQ(px[6], fill);                    // column 3 is outside
        // (2, 1) lands at (1, 2), which is index 2 * 4 + 1 in the new width.
        EXPECT_EQ(px[8 + 1], pic.at(2, 1));
    }
}

TEST(CropLogo, EmptyCasesAndWholeCopy)
{
    Pic pic(2, 2);
    TLogoInfo out;
    PixelBuffer px;
    // Left equals right, so the rectangle has no columns whatever its height.
    EXPECT_FALSE(CropLogo(pic.info, pic.px.get(), out, TRect{1, 1, 1, 5}, px));
    EXPECT_FALSE(px);
    EXPECT_FALSE(CropLogo(NewLogoInfo(0, 3), pic.px.get(), out, TRect{0, 0, 1, 1}, px));
    ASSERT_TRUE(CropLogo(pic.info, pic.px.get(), out, TRect{0, 0, 2, 2}, px));
    EXPECT_EQ(0, std::memcmp(px.get(), pic.px.get(), 16));
    // wholly outside: only fill
    ASSERT_TRUE(CropLogo(pic.info, pic.px.get(), out, TRect{10, 10, 12, 11}, px));
    // The rectangle is 2 x 1, so the result has just these two pixels.
    EXPECT_EQ(px[0], 0u);
    EXPECT_EQ(px[1], 0u);
    // a canvas the descriptor cannot describe is refused
    EXPECT_THROW(CropLogo(pic.info, pic.px.get(), out, TRect{0, 0, 70000, 1}, px), Exception);
}

TEST(AllocLogo, ReusesSameSizeAndResetsDescriptor)
{
    Pic pic(2, 3);
    pic.info.GlobalAlpha = 5;
    pic.info.MixModeDisabled = 1;
    const uint32_t* before = pic.px.get();
    AllocLogo(pic.info, pic.px, 3, 2);
    // 2 x 3 and 3 x 2 both need 6 pixels, so the buffer fits and only has to be cleared.
    EXPECT_EQ(pic.px.get(), before) << "same pixel count: kept";
    EXPECT_EQ(pic.px[5], 0u);
    EXPECT_EQ(pic.info, NewLogoInfo(3, 2));
    AllocLogo(pic.info, pic.px, -4, 2);
    EXPECT_FALSE(pic.px);
    // A negative width counts as 0 while the height is kept; with no area there is no buffer.
    EXPECT_EQ(pic.info, NewLogoInfo(0, 2));
    AllocLogo(pic.info, pic.px, 4, 4);
    ASSERT_TRUE(pic.px);
    EXPECT_EQ(pic.px[15], 0u);
}

TEST(FlipAndInvert, RowsReversedAlphaInverted)
{
    Pic pic(2, 3);
    FlipLogo(pic.info, pic.px.get());
    // Row 2 is now on top: 1 + 10 * 2 + 1 = 22. The middle row of three stays in place.
    EXPECT_EQ(RedAt(pic.info, pic.px.get(), 1, 0), 22);
    EXPECT_EQ(RedAt(pic.info, pic.px.get(), 0, 1), 11);
    EXPECT_EQ(RedAt(pic.info, pic.px.get(), 0, 2), 1);
    InvertLogoAlpha(pic.info, pic.px.get());
    EXPECT_EQ(PelA(pic.at(0, 0)), 0);
}

TEST(CompositeLogo, BlendsOverTheOverlap)
{
    Pic dst(2, 1);
    dst.at(0, 0) = MakePel(255, 200, 0, 0);
    dst.at(1, 0) = MakePel(0, 0, 0, 0);
    Pic src(3, 1);
    src.at(0, 0) = MakePel(0, 0, 0, 0);       // outside (x = -1)
    src.at(1, 0) = MakePel(128, 100, 0, 0);   // over dst (0, 0)
    src.at(2, 0) = MakePel(200, 180, 255, 0); // over dst (1, 0), transparent
    // Source x lands at x - 1, so source pixel 0 falls off the left edge. F below is 255 minus the
    // source alpha.
    CompositeLogo(dst.info, dst.px, src.info, src.px.get(), -1, 0, false);
    // F = 127: alpha 255 - (0 * 127 >> 8) = 255; red 100 + (200 * 127 >> 8) = 199
    EXPECT_EQ(dst.at(0, 0), MakePel(255, 199, 0, 0));
    // over transparent black: alpha 255 - (255 * 55 >> 8) = 201; colours copied
    EXPECT_EQ(dst.at(1, 0), MakePel(201, 180, 255, 0));
    // Without extend the destination keeps its size even though the source sticks out.
    EXPECT_EQ(dst.info.Width, 2);
}

TEST(CompositeLogo, MixModeDisabledCopiesTransparentPixels)
{
    Pic dst(2, 2);
    Pic src(1, 1);
    src.at(0, 0) = 0;
    src.info.MixModeDisabled = 1;
    CompositeLogo(dst.info, dst.px, src.info, src.px.get(), 1, 1, false);
    // Blending a zero pixel would have left the destination visible; with mixing disabled the zero
    // replaces it.
    EXPECT_EQ(dst.at(1, 1), 0u);
    EXPECT_EQ(dst.at(0, 0), MakePel(255, 1, 0, 0));
}

TEST(CompositeLogo, ExtendGrowsToTheUnion)
{
    Pic dst(2, 2);
    Pic src(1, 1);
    src.at(0, 0) = MakePel(255, 99, 0, 0);
    CompositeLogo(dst.info, dst.px, src.info, src.px.get(), 3, -1, true);
    // The destination covers x 0 to 2 and y 0 to 2, the source x 3 to 4 and y -1 to 0, ends
    // exclusive. The union is 4 wide and 3 high.
    ASSERT_EQ(dst.info.Width, 4);
    ASSERT_EQ(dst.info.Height, 3);
    EXPECT_EQ(dst.at(3, 0), MakePel(255, 99, 0, 0));
    EXPECT_EQ(dst.at(0, 1), MakePel(255, 1, 0, 0)) << "old picture moved down one row";
    EXPECT_EQ(dst.at(1, 2), MakePel(255, 12, 0, 0));
    EXPECT_EQ(dst.at(0, 0), 0u);
    // Column 2 belongs to neither picture and is filled with clear pixels.
    EXPECT_EQ(dst.at(2, 1), 0u);

    // An empty destination with extend becomes the source
    TLogoInfo emptyInfo = NewLogoInfo(0, 0);
    PixelBuffer none;
    CompositeLogo(emptyInfo, none, src.info, src.px.get(), 5, 5, true);
    // The offset (5, 5) adds no border when there is no old picture to unite with.
    EXPECT_EQ(emptyInfo.Width, 1);
    ASSERT_TRUE(none);
    EXPECT_EQ(none[0], MakePel(255, 99, 0, 0));
}

TEST(CompositeLogo, NothingWithoutOverlapOrPixels)
{
    Pic dst(2, 2);
    Pic src(1, 1);
    src.at(0, 0) = 0x12345678;
    // x = 2 is the first column past the right edge, so the pictures touch without overlapping.
    CompositeLogo(dst.info, dst.px, src.info, src.px.get(), 2, 0, false);
    CompositeLogo(dst.info, dst.px, src.info, nullptr, 0, 0, false);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(RedAt(dst.info, dst.px.get(), x, y), x + 10 * y + 1);
}

TEST(CompositeLogo, SourceWithPendingFormatIsLeftAsGiven)
{
    Pic dst(1, 1);
    dst.at(0, 0) = 0;
    Pic src(1, 1, fmTGA);
    src.at(0, 0) = MakePel(128, 200, 0, 0);
    CompositeLogo(dst.info, dst.px, src.info, src.px.get(), 0, 0, false);
    EXPECT_EQ(src.at(0, 0), MakePel(128, 200, 0, 0)) << "caller's source unchanged";
    // premultiplied to 100 and blended over transparent black: alpha 255 - (255 * 127 >> 8) = 129
    EXPECT_EQ(dst.at(0, 0), MakePel(129, 100, 0, 0));
}
