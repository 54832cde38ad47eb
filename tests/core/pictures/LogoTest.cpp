/*
 * Checks the TLogo object, which owns a descriptor, pixels, a name and a file name, and
 * TThumbnail, which adds size limits. Fill hands a numbered picture to the object and Red reads it
 * back, so a test can tell which source pixel ended up where. Besides the pixels, the tests pin
 * down which calls keep the name, which clear it, and what happens when a source is the object's
 * own buffer.
 */
#include <gtest/gtest.h>

#include "pictures/Bitmaps.h"
#include "pictures/LogoOps.h"
#include "pictures/LogoTypes.h"

using namespace gs;

namespace {

// w x h opaque picture with red = x + 10 y + 1.
void Fill(TLogo& logo, int w, int h, uint8_t format = fmRGBA)
{
    TLogoInfo info = NewLogoInfo(w, h);
    info.Format = format;
    PixelBuffer px = AllocPixels(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[size_t(y) * w + x] = MakePel(255, uint8_t(x + 10 * y + 1), 0, 0);
    // The local descriptor and buffer are given to the logo rather than copied by hand.
    logo.ExchangeImage(info, px);
}

// Rows follow each other without padding, so the stride is the logo's current width.
uint8_t Red(const TLogo& logo, int x, int y) { return PelR(logo.Pixels()[size_t(y) * logo.GetWidth() + x]); }

} // namespace

TEST(Logo, AssignCopiesOrEmpties)
{
    TLogo a;
    Fill(a, 2, 2);
    a.SetName("n");
    a.SetFileName("f");
    TLogo b;
    b.Assign(a);
    EXPECT_NE(b.Pixels(), a.Pixels()) << "a copy, not shared";
    EXPECT_EQ(Red(b, 1, 1), 12);
    EXPECT_EQ(b.Name(), "n");
    EXPECT_EQ(b.FileName(), "f");

    // These values differ from the defaults, so the comparison below proves that assigning null
    // resets the whole descriptor and not just the size.
    TLogoInfo odd = b.Info();
    odd.GlobalAlpha = 3;
    odd.Format = fmTGA;
    b.SetInfo(odd);
    b.Assign(nullptr);
    EXPECT_EQ(b.Info(), NewLogoInfo(0, 0));
    EXPECT_EQ(b.Pixels(), nullptr);
    EXPECT_TRUE(b.Name().empty());
    EXPECT_TRUE(b.IsEmpty());
}

TEST(Logo, SetCanvasSizeAnchors)
{
    struct Case { int anchor; int w, h; int keptLeft, keptTop; };
    // Anchors 0 to 8 run left to right and from the bottom row up: anchor % 3 picks the column and
    // anchor / 3 the row. Anchor 5 is middle right: left is 10 - 3 = 7 and top is (10 - 5) / 2 =
    // 2.
    const Case cases[] = {
        {4, 4, 4, 3, 3}, // centre keeps (3, 3, 7, 7)
        {0, 4, 4, 0, 6}, // bottom-left keeps (0, 6, 4, 10)
        {2, 4, 4, 6, 6},
        {7, 4, 4, 3, 0},
        {6, 4, 4, 0, 0},
        {42, 4, 4, 0, 0}, // unknown anchors keep the top-left
        {5, 3, 5, 7, 2},  // half of an odd difference truncates
    };
    for (const auto& c : cases) {
        TLogo logo;
        Fill(logo, 10, 10);
        logo.SetCanvasSize(c.w, c.h, c.anchor);
        ASSERT_EQ(logo.GetWidth(), c.w) << c.anchor;
        ASSERT_EQ(logo.GetHeight(), c.h) << c.anchor;
        // The new top-left pixel tells which source pixel was kept: for the centre case, 3 + 10 *
        // 3 + 1 = 34.
        EXPECT_EQ(Red(logo, 0, 0), c.keptLeft + 10 * c.keptTop + 1) << "anchor " << c.anchor;
    }
}

TEST(Logo, SetCanvasSizeGrowsAroundCentreAndNormalises)
{
    TLogo logo;
    Fill(logo, 2, 2, fmTGA);
    logo.SetCanvasSize(4, 4, 4);
    ASSERT_EQ(logo.GetWidth(), 4);
    EXPECT_EQ(logo.Info().Format, fmRGBA);
    EXPECT_EQ(logo.Pixels()[0], 0u);
    // Two extra columns and rows put one of each before the picture, so old (0, 0) moves to (1,
    // 1).
    EXPECT_EQ(Red(logo, 1, 1), 1);
    EXPECT_EQ(Red(logo, 2, 2), 12);

    // nothing for non-positive or unchanged sizes
    logo.SetCanvasSize(0, 3, 4);
    logo.SetCanvasSize(4, 4, 0);
    EXPECT_EQ(logo.GetWidth(), 4);
    EXPECT_EQ(Red(logo, 1, 1), 1);
}

TEST(Logo, FixedCopyRemedies)
{
    TLogo logo;
    TLogoInfo info = NewLogoInfo(1, 1);
    PixelBuffer px = AllocPixels(1);
    px[0] = MakePel(100, 150, 0, 0); // red exceeds alpha by 50
    logo.ExchangeImage(info, px);
    EXPECT_EQ(logo.BogusExcess(), 50);

    std::unique_ptr<TLogo> copy;
    ASSERT_TRUE(logo.FixedCopy(bfRaiseAlpha, copy));
    // Raising alpha by the excess, 100 + 50 = 150, makes it just large enough for the red.
    EXPECT_EQ(copy->Pixels()[0], MakePel(150, 150, 0, 0));
    ASSERT_TRUE(logo.FixedCopy(bfLowerRGB, copy));
    // bfLowerRGB relabels the copy as not premultiplied and leaves the pixels alone; the colours
    // drop when Normalize premultiplies them.
    EXPECT_EQ(copy->Info().Format, fmTGA);
    EXPECT_EQ(copy->Pixels()[0], MakePel(100, 150, 0, 0));
    copy->Normalize();
    EXPECT_EQ(copy->Pixels()[0], MakePel(100, 58, 0, 0)) << "150 * 100 shr 8";
    ASSERT_TRUE(logo.FixedCopy(bfDiscardAlpha, copy));
    EXPECT_EQ(copy->Pixels()[0], MakePel(255, 150, 0, 0));
    EXPECT_EQ(logo.Pixels()[0], MakePel(100, 150, 0, 0)) << "original untouched";

    TLogo empty;
    // A non-null copy is passed in so that the failing call has something to release.
    copy.reset(new TLogo);
    EXPECT_FALSE(empty.FixedCopy(bfRaiseAlpha, copy));
    EXPECT_EQ(copy, nullptr);

    // A non-premultiplied picture has no excess to report
    TLogoInfo tga = logo.Info();
    tga.Format = fmTGA;
    logo.SetInfo(tga);
    EXPECT_EQ(logo.BogusExcess(), 0);
}

TEST(Logo, SetImageFromItsOwnPixelsAndExchange)
{
    TLogo a;
    Fill(a, 3, 1);
    a.SetName("keep?");
    // The source pointer belongs to the very buffer being replaced, so the pixels have to be
    // copied before the old buffer is let go.
    a.SetImage(a.Info(), a.Pixels());
    EXPECT_EQ(a.GetWidth(), 3);
    EXPECT_EQ(Red(a, 2, 0), 3);
    EXPECT_TRUE(a.Name().empty()) << "SetImage clears first";

    TLogo b;
    Fill(b, 1, 2);
    b.SetName("b");
    TLogo::ExchangeContents(a, b);
    EXPECT_EQ(a.GetHeight(), 2);
    EXPECT_EQ(b.GetWidth(), 3);
    EXPECT_EQ(b.Name(), "b") << "names stay";
}

TEST(Logo, AssignBitmapIsOpaque)
{
    Bitmap24 bmp(2, 1);
    // The RGB value has red in its high byte, the reverse of the colour key in a descriptor.
    bmp.SetPixelRGB(1, 0, 0x102030);
    TLogo logo;
    logo.SetName("x");
    logo.AssignBitmap(bmp);
    EXPECT_EQ(logo.Info().Format, fmBitmap);
    EXPECT_EQ(logo.Pixels()[1], MakePel(255, 0x10, 0x20, 0x30));
    EXPECT_TRUE(logo.Name().empty());
}

TEST(Logo, LoadFittedFromOtherOrOwnPixels)
{
    TLogo source;
    Fill(source, 40, 20, fmTGA);
    TLogo logo;
    logo.SetName("name");
    logo.LoadFitted(source.Info(), source.Pixels(), false, 10, 10);
    // 40 x 20 is limited by the width: 10 wide leaves 20 * 10 / 40 = 5 high.
    EXPECT_EQ(logo.GetWidth(), 10);
    EXPECT_EQ(logo.GetHeight(), 5);
    EXPECT_EQ(logo.Info().Format, fmRGBA) << "always canonical";
    EXPECT_EQ(logo.Name(), "name");

    // The last two arguments are maximum height, then maximum width. 10 x 5 within 4 wide and 3
    // high gives 4 x 2.
    logo.LoadFitted(logo.Info(), logo.Pixels(), true, 3, 4);
    EXPECT_EQ(logo.GetWidth(), 4);
    EXPECT_EQ(logo.GetHeight(), 2);

    // A maximum width of 0 leaves no room for a picture, so the logo is emptied, name included.
    logo.LoadFitted(source.Info(), source.Pixels(), false, 10, 0);
    EXPECT_TRUE(logo.IsEmpty());
    EXPECT_TRUE(logo.Name().empty()) << "Reset clears";

    TThumbnail thumb;
    Fill(thumb, 8, 8);
    thumb.LoadThumbnail(thumb.Info(), thumb.Pixels(), false, 4, 2);
    // Width 2 is the tighter limit for a square, so the allowed height of 4 is not used up.
    EXPECT_EQ(thumb.GetWidth(), 2);
    EXPECT_EQ(thumb.GetHeight(), 2);
    EXPECT_EQ(thumb.MaxWidth, 2);
    EXPECT_EQ(thumb.MaxHeight, 4);
}
