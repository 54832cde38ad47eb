/*
 * Checks drawing and conversion of pictures on bitmaps small enough to work out pixels by hand. A
 * test builds a picture with Pic, draws it onto a Bitmap24 or converts it, and reads single pixels
 * back. Pictures carry alpha, with colour premultiplied unless their Format says otherwise, while
 * Bitmap24 has rows of B, G, R bytes and no alpha. Scaling truncates to whole numbers, so the
 * expected values are exact.
 */
#include <gtest/gtest.h>

#include "pictures/Bitmaps.h"
#include "pictures/LogoTypes.h"

using namespace gs;

namespace {

struct Pic {
    TLogoInfo info;
    PixelBuffer px;
    Pic(int w, int h) : info(NewLogoInfo(w, h)), px(AllocZeroPixels(size_t(w) * h)) {}
    uint32_t& at(int x, int y) { return px[size_t(y) * info.Width + x]; }
};

constexpr uint32_t kWhite = 0xFFFFFF, kGrey = 0xCCCCCC;

} // namespace

TEST(Bitmap24, RowsArePaddedToFourBytes)
{
    // Five pixels take 15 bytes, rounded up to 16; pixel 4 begins at byte 12.
    Bitmap24 bmp(5, 2);
    EXPECT_EQ(bmp.Stride(), 16u);
    EXPECT_EQ(bmp.Data().size(), 32u);
    bmp.SetPixelRGB(4, 1, 0x123456);
    EXPECT_EQ(bmp.Row(1)[12], 0x56) << "blue first";
    EXPECT_EQ(bmp.Row(1)[14], 0x12);
}

TEST(DrawLogo, BlendsWithoutSkippingTransparentPixels)
{
    Bitmap24 bmp(3, 1);
    bmp.Fill(kWhite);
    bmp.SetPixelRGB(2, 0, 0x010101);
    Pic pic(3, 1);
    // Alpha 0 still goes through the blend: white is scaled to (255 * 255) >> 8 = 254, and 1 to 0.
    // Skipping such pixels would leave the bitmap as it was.
    pic.at(0, 0) = 0;                         // transparent black
    pic.at(1, 0) = MakePel(255, 10, 20, 30);  // opaque
    pic.at(2, 0) = 0;
    DrawLogoAt(&bmp, pic.info, pic.px.get(), 0, 0);
    EXPECT_EQ(bmp.PixelRGB(0, 0), 0xFEFEFEu);
    EXPECT_EQ(bmp.PixelRGB(1, 0), 0x0A141Eu);
    EXPECT_EQ(bmp.PixelRGB(2, 0), 0u) << "1 becomes 0";
}

TEST(DrawLogo, ClipsBothSidesAndNormalisesPendingFormat)
{
    Bitmap24 bmp(2, 2);
    Pic pic(3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            pic.at(x, y) = MakePel(128, uint8_t(200 + x + 3 * y), 0, 0);
    pic.info.Format = fmTGA;
    DrawLogo(&bmp, TRect{0, 0, 3, 3}, pic.info, pic.px.get(), -1, -1);
    // (1, 1) of the picture lands at (0, 0): 204 premultiplied by 128 gives 102
    EXPECT_EQ(bmp.PixelRGB(0, 0), 102u << 16);
    EXPECT_EQ(bmp.PixelRGB(1, 1), uint32_t((208 * 128) >> 8) << 16);
    EXPECT_EQ(pic.at(1, 1), MakePel(128, 204, 0, 0)) << "picture itself untouched";

    // a source rectangle partly outside the picture: only the present part is drawn
    Bitmap24 other(3, 3);
    pic.info.Format = fmRGBA;
    // Of the 3 x 3 source rectangle only picture pixel (2, 2) exists. As fmRGBA it counts as
    // already premultiplied, so 208 is not scaled, and its neighbours stay black.
    DrawLogo(&other, TRect{2, 2, 5, 5}, pic.info, pic.px.get(), 0, 0);
    EXPECT_EQ(other.PixelRGB(0, 0), 208u << 16);
    EXPECT_EQ(other.PixelRGB(1, 0), 0u);
    EXPECT_EQ(other.PixelRGB(0, 1), 0u);
}

TEST(StretchDrawLogo, NearestNeighbourAtPixelCentres)
{
    Pic pic(2, 2);
    pic.at(0, 0) = MakePel(255, 1, 0, 0);
    pic.at(1, 0) = MakePel(255, 2, 0, 0);
    pic.at(0, 1) = MakePel(255, 3, 0, 0);
    pic.at(1, 1) = MakePel(255, 4, 0, 0);
    Bitmap24 big(4, 4);
    // A target pixel takes the source pixel under its centre: column 1 maps to 1.5 * 2 / 4 = 0.75,
    // source column 0, and column 2 to 1.25, source column 1.
    StretchDrawLogo(&big, pic.info, pic.px.get(), TRect{0, 0, 4, 4}, TRect{0, 0, 2, 2});
    const uint8_t expected[4][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(big.PixelRGB(x, y) >> 16, expected[y][x]) << x << "," << y;

    // Zoomed so that only the bottom-right quarter reaches the bitmap
    Bitmap24 small(2, 2);
    // Bitmap column 0 is column 2 of the target rectangle, so its centre maps to 1.25, source
    // column 1.
    StretchDrawLogo(&small, pic.info, pic.px.get(), TRect{-2, -2, 2, 2}, TRect{0, 0, 2, 2});
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(small.PixelRGB(x, y) >> 16, 4u);

    // Shrinking samples the centres of 2 x 2 blocks
    Pic four(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            four.at(x, y) = MakePel(255, uint8_t(x + 4 * y), 0, 0);
    Bitmap24 half(2, 2);
    // Centre 0.5 * 4 / 2 = 1 picks source column 1 and 1.5 * 2 = 3 picks column 3, giving 1 + 4 =
    // 5 and 3 + 12 = 15.
    StretchDrawLogo(&half, four.info, four.px.get(), TRect{0, 0, 2, 2}, TRect{0, 0, 4, 4});
    EXPECT_EQ(half.PixelRGB(0, 0) >> 16, 5u);
    EXPECT_EQ(half.PixelRGB(1, 1) >> 16, 15u);
}

TEST(DrawChessboard, FourByFourSquares)
{
    Bitmap24 bmp(9, 9);
    // The rectangle is clipped to the bitmap. Squares are not counted from its corner at -5, or
    // columns 0 to 3 would not share one colour.
    DrawChessboard(&bmp, TRect{-5, -5, 100, 100}, 0, 0);
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(bmp.PixelRGB(x, 0), kWhite);
        EXPECT_EQ(bmp.PixelRGB(x + 4, 0), kGrey);
        EXPECT_EQ(bmp.PixelRGB(x, 4), kGrey);
        EXPECT_EQ(bmp.PixelRGB(x + 4, 4), kWhite);
    }
    EXPECT_EQ(bmp.PixelRGB(8, 8), kWhite);
    DrawChessboard(&bmp, TRect{0, 0, 1, 1}, 4, 0);
    EXPECT_EQ(bmp.PixelRGB(0, 0), kGrey) << "offset shifts the pattern";
}

TEST(BitmapConversions, ToAndFromPictures)
{
    Bitmap24 bmp(2, 1);
    bmp.SetPixelRGB(0, 0, 0xA0B0C0);
    TLogoInfo info;
    PixelBuffer px;
    BitmapToLogo(&bmp, info, px);
    EXPECT_EQ(info.Format, fmBitmap);
    EXPECT_EQ(info.Width, 2);
    EXPECT_EQ(px[0], MakePel(255, 0xA0, 0xB0, 0xC0));
    EXPECT_EQ(px[1], MakePel(255, 0, 0, 0));

    Bitmap32 withAlpha(1, 1);
    withAlpha.Row(0)[0] = 1; // B, G, R, A
    withAlpha.Row(0)[2] = 3;
    withAlpha.Row(0)[3] = 9;
    BitmapToLogo(&withAlpha, info, px);
    EXPECT_EQ(info.Format, fmBitmap);
    EXPECT_EQ(px[0], MakePel(255, 3, 0, 1)) << "opaque whatever the alpha bytes";

    // info and px still hold the previous picture, so converting an empty bitmap has to clear
    // them.
    Bitmap24 none;
    BitmapToLogo(&none, info, px);
    EXPECT_EQ(info.Format, fmBitmap);
    EXPECT_TRUE(info.IsEmpty());
    EXPECT_FALSE(px);

    Pic pic(2, 1);
    pic.at(0, 0) = MakePel(7, 1, 2, 3);
    auto back = LogoToBitmap(pic.info, pic.px.get());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->PixelRGB(0, 0), 0x010203u) << "alpha ignored";
    auto alpha = AlphaToBitmap(pic.info, pic.px.get());
    ASSERT_TRUE(alpha);
    EXPECT_EQ(alpha->Row(0)[0], 7);
    // Entry 200 is grey 200, so an alpha stored as a palette index shows as that brightness.
    EXPECT_EQ(alpha->Palette[200], (TPaletteEntry{200, 200, 200, 1}));
    EXPECT_EQ(LogoToBitmap(NewLogoInfo(0, 1), pic.px.get()), nullptr);
    EXPECT_EQ(AlphaToBitmap(pic.info, nullptr), nullptr);
}

TEST(BitmapConversions, Bitmap32IsUnassociatedBGRA)
{
    Pic pic(2, 1);
    pic.at(0, 0) = MakePel(128, 64, 0, 0);
    pic.at(1, 0) = MakePel(255, 200, 0, 0);
    auto bmp = LogoToBitmap32(pic.info, pic.px.get());
    ASSERT_TRUE(bmp);
    const uint8_t* row = bmp->Row(0);
    EXPECT_EQ(row[2], 127); // 64 * 255 / 128
    EXPECT_EQ(row[3], 128);
    EXPECT_EQ(row[6], 200);
    EXPECT_EQ(row[7], 255);

    pic.info.GlobalAlpha = 128; // applied first: alpha 127, red 100, then unpremultiplied to 200
    bmp = LogoToBitmap32(pic.info, pic.px.get());
    // 100 * 255 / 127 = 200.8, truncated to 200.
    EXPECT_EQ(bmp->Row(0)[6], 200);
    EXPECT_EQ(bmp->Row(0)[7], 127);
    EXPECT_EQ(pic.at(1, 0), MakePel(255, 200, 0, 0)) << "picture untouched";
}

TEST(DrawLogoMarker, CornersAndTransparency)
{
    Bitmap24 marker(2, 2);
    marker.Fill(0x00FF00);                // the transparent colour (bottom-left pixel)
    marker.SetPixelRGB(0, 0, 0x0000FF);
    Bitmap24 cell(20, 20);
    // The cell starts black, so a green marker pixel would show if copied. Marker pixel (0, 0)
    // lands at (4, 4), which puts the transparent (1, 0) at (5, 4).
    DrawLogoMarker(lmMedal, &cell, &marker, true, false, 0, 0);
    EXPECT_EQ(cell.PixelRGB(4, 4), 0x0000FFu);
    EXPECT_EQ(cell.PixelRGB(5, 4), 0u) << "transparent pixels leave the cell";
    DrawLogoMarker(lmNoMix, &cell, &marker, false, true, 1, 2);
    // left 20 - 2 - 8 - 2 = 8, top 20 - 2 - 6 - 1 = 11
    EXPECT_EQ(cell.PixelRGB(8, 11), 0x0000FFu);
    DrawLogoMarker(lmNoMix, &cell, nullptr, false, true, 1, 2); // no marker: nothing
}
