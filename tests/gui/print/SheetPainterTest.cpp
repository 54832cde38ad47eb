// Drawing character boxes and pages: the information line threshold, glyph scaling, the
// chessboard under transparent pictures, the empty box and the counts of a page.
#include "chyron/KeyMaps.h"
#include "render/SheetPainter.h"
#include "SheetFixtures.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace gs;
using namespace gs::gui;

namespace {

constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kWhite = 0xFFFFFFFF;

TSheetPlan BoxPlan(int w, int h, int infoHeight, double glyphScale)
{
    TSheetPlan p;
    p.BoxWidth = w;
    p.BoxHeight = h;
    p.InfoHeight = infoHeight;
    p.GlyphScale = glyphScale;
    return p;
}

class SheetPainterTest : public ::testing::Test {
protected:
    SheetPainterTest() : font_(test::MakeSheetFont())
    {
        source_.Font = font_.get();
        source_.Title = "sheet.fnt";
    }
    // Columns of the row where the picture's colour is.
    static std::vector<int> Columns(const QImage& box, int y, QRgb colour)
    {
        std::vector<int> xs;
        for (int x = 0; x < box.width(); ++x)
            if (box.pixel(x, y) == colour)
                xs.push_back(x);
        return xs;
    }
    std::unique_ptr<TMachineFont> font_;
    TSheetSource source_;
};

TEST_F(SheetPainterTest, InformationLineNeedsTenPixelsMoreThanItsHeight)
{
    TSheetOptions o;
    o.BoxColour = 0x00FF00;
    const int L = 11;
    // 21 = L + 10: the line takes the bottom 11 pixels inside the frame (rows 8-18), white.
    const QImage with = RenderCharBox(source_, o, BoxPlan(60, 21, L, 1), 65);
    ASSERT_FALSE(with.isNull());
    EXPECT_EQ(with.pixel(10, 8), kWhite);
    // 20 pixels: no line even with "Include Char. Info" on; the box colour shows there.
    const QImage without = RenderCharBox(source_, o, BoxPlan(60, 20, L, 1), 65);
    EXPECT_EQ(without.pixel(10, 8), 0xFF00FF00);
    o.CharInfo = false;
    EXPECT_EQ(RenderCharBox(source_, o, BoxPlan(60, 21, L, 1), 65).pixel(10, 8), 0xFF00FF00);
}

TEST_F(SheetPainterTest, GlyphsScaleOnlyWhenAskedOrNeeded)
{
    TSheetOptions o;
    o.CharInfo = false;
    // "if necessary": natural size at the glyph scale, never enlarged to the box.
    QImage box = RenderCharBox(source_, o, BoxPlan(100, 100, 0, 1), 65);
    EXPECT_EQ(Columns(box, 50, kRed).size(), 10u);
    box = RenderCharBox(source_, o, BoxPlan(100, 100, 0, 2), 65);
    auto xs = Columns(box, 50, kRed);
    ASSERT_EQ(xs.size(), 20u);
    EXPECT_EQ(xs.front(), 2 + (96 - 20) / 2);
    // "Always": enlarged until the limiting side (the width here) fills the picture area.
    o.ScaleAlways = true;
    box = RenderCharBox(source_, o, BoxPlan(100, 100, 0, 2), 65);
    xs = Columns(box, 50, kRed);
    ASSERT_EQ(xs.size(), 96u);
    EXPECT_EQ(xs.front(), 2);
    EXPECT_EQ(box.pixel(50, 2 + (96 - 77) / 2), kRed); // 8 x 9.6 = 76.8 rows
    EXPECT_NE(box.pixel(50, 2 + (96 - 77) / 2 - 1), kRed);
    // A picture too large for its box shrinks in either mode.
    o.ScaleAlways = false;
    box = RenderCharBox(source_, o, BoxPlan(24, 24, 0, 1), 66); // 40 x 30 into 20 x 20
    EXPECT_EQ(Columns(box, 12, 0xFF00FF00).size(), 20u);
}

TEST_F(SheetPainterTest, ChessboardOnlyUnderThePictureAlignedToTheBoxCorner)
{
    test::SetSolidChar(*font_, 70, 8, 8, 0, 0, 0, 0); // fully transparent
    TSheetOptions o;
    o.CharInfo = false;
    o.BoxColour = 0x123456;
    // Blending a clear pixel keeps the colour below it (within the blend's rounding of one step).
    auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 1 && std::abs(qGreen(a) - qGreen(b)) <= 1 &&
               std::abs(qBlue(a) - qBlue(b)) <= 1;
    };
    QImage box = RenderCharBox(source_, o, BoxPlan(40, 40, 0, 1), 70);
    EXPECT_TRUE(near(box.pixel(16, 16), 0xFF123456));
    o.Chess = true;
    box = RenderCharBox(source_, o, BoxPlan(40, 40, 0, 1), 70);
    // The picture covers 16-23; squares of 4 counted from the box's corner.
    EXPECT_TRUE(near(box.pixel(16, 16), 0xFFFFFFFF));
    EXPECT_TRUE(near(box.pixel(20, 16), 0xFFCCCCCC));
    EXPECT_TRUE(near(box.pixel(16, 20), 0xFFCCCCCC));
    EXPECT_TRUE(near(box.pixel(20, 20), 0xFFFFFFFF));
    EXPECT_TRUE(near(box.pixel(23, 23), 0xFFFFFFFF));
    EXPECT_EQ(box.pixel(15, 16), 0xFF123456);
    EXPECT_EQ(box.pixel(24, 23), 0xFF123456);
}

TEST_F(SheetPainterTest, EmptyBoxAndFrame)
{
    const QImage empty = RenderEmptyBox(20, 20);
    EXPECT_EQ(empty.pixel(0, 0), 0xFF000000);
    EXPECT_EQ(empty.pixel(2, 2), 0xFF000000);
    EXPECT_EQ(empty.pixel(3, 3), 0xFFC0C0C0);
    EXPECT_EQ(empty.pixel(16, 16), 0xFFC0C0C0);
    EXPECT_EQ(empty.pixel(17, 17), 0xFF000000);

    TSheetOptions o;
    o.CharInfo = false;
    const QImage box = RenderCharBox(source_, o, BoxPlan(40, 40, 0, 1), 65);
    // Raised outer edge, sunken inner edge.
    EXPECT_EQ(box.pixel(0, 0), 0xFFE3E3E3);
    EXPECT_EQ(box.pixel(39, 39), 0xFF696969);
    EXPECT_EQ(box.pixel(1, 1), 0xFF696969);
    EXPECT_EQ(box.pixel(38, 38), 0xFFE3E3E3);
    EXPECT_EQ(box.pixel(2, 2), kWhite);
}

TEST_F(SheetPainterTest, PageCountsBoxesAndEmptyBoxes)
{
    TMaxKbd keyboard;
    const TSheetMetrics m = A4Metrics(72, false);
    struct Case {
        TSheetLayout layout;
        TSheetContent content;
        TSheetLayer layer;
        int boxes, empty;
    } cases[] = {
        {TSheetLayout::Flat, TSheetContent::All, TSheetLayer::All, 4, 188},
        {TSheetLayout::Flat, TSheetContent::RGBMap, TSheetLayer::All, 3, 189},
        {TSheetLayout::Flat, TSheetContent::RGBOnly, TSheetLayer::All, 3, 0},
        {TSheetLayout::Keyboard, TSheetContent::All, TSheetLayer::All, 4, 181},
        {TSheetLayout::Keyboard, TSheetContent::All, TSheetLayer::Plain, 2, 45},
        {TSheetLayout::Keyboard, TSheetContent::All, TSheetLayer::ShiftAlt, 0, 46},
    };
    for (const Case& c : cases) {
        TSheetOptions o;
        o.Layout = c.layout;
        o.Content = c.content;
        o.Layer = c.layer;
        TSheetCounts counts;
        const QImage page = RenderSheetImage(source_, o, PlanSheet(font_.get(), keyboard, o, m, PrintScale(m)), &counts);
        EXPECT_EQ(page.size(), QSize(m.PageWidth, m.PageHeight));
        EXPECT_EQ(counts.Boxes, c.boxes) << int(c.layout) << int(c.content) << int(c.layer);
        EXPECT_EQ(counts.EmptyBoxes, c.empty) << int(c.layout) << int(c.content) << int(c.layer);
    }
}

TEST_F(SheetPainterTest, UndecodableCharacterPrintsAsAnEmptySlot)
{
    // The reader refuses such fonts, so the fault is made after reading: the header's size of the
    // encoded data no longer reaches the second character.
    test::FontBuilder builder;
    builder.AddRGBA(65, 4, 4);
    builder.AddRGBA(66, 4, 4);
    const std::vector<uint8_t> bytes = builder.Build();
    TMemoryStream stream;
    stream.Write(bytes.data(), int64_t(bytes.size()));
    stream.SetPosition(0);
    TMachineFont broken;
    broken.LoadFromStream(stream);
    broken.MutableHeader().EncodedSize = 0;
    ASSERT_TRUE(broken.HasPicture(66));
    ASSERT_ANY_THROW(broken.CreateLetter(66, nullptr));

    TSheetSource source;
    source.Font = &broken;
    TMaxKbd keyboard;
    TSheetOptions o;
    o.Layout = TSheetLayout::Flat;
    const TSheetMetrics m = A4Metrics(72, false);
    TSheetCounts counts;
    RenderSheetImage(source, o, PlanSheet(&broken, keyboard, o, m, PrintScale(m)), &counts);
    EXPECT_EQ(counts.Boxes + counts.EmptyBoxes, 192);
    EXPECT_EQ(counts.Boxes, 1);
}

} // namespace
