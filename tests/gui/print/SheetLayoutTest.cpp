// The arithmetic of font sheets: page metrics, area, grid, cells and boxes, the RGB-only grid,
// the preview scale and the title lines. Expected numbers are worked out by hand from the rules
// (integer division toward zero, round half to even).
#include "chyron/KeyMaps.h"
#include "render/SheetLayout.h"
#include "SheetFixtures.h"

#include <gtest/gtest.h>

using namespace gs;
using namespace gs::gui;

namespace {

TEST(SheetLayout, RoundingSendsHalvesToEven)
{
    struct Case {
        double x;
        int expected;
    } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {47.5, 48}, {2.4999, 2}, {2.5001, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(RoundHalfEven(c.x), c.expected) << c.x;
    EXPECT_EQ(RoundRatio(5, 2), 2);
    EXPECT_EQ(RoundRatio(7, 2), 4);
    EXPECT_EQ(RoundRatio(53 * 90, 100), 48); // 47.7
    EXPECT_EQ(RoundRatio(-7, 2), -4);
}

TEST(SheetLayout, A4PagesAtAResolution)
{
    struct Case {
        int dpi;
        bool landscape;
        int width, height, info;
        double paperPerScreen;
    } cases[] = {
        {150, false, 1240, 1754, 18, 1.5625}, // 3 x 1754 / 297 = 17.72
        {150, true, 1754, 1240, 18, 1.5625},  // 3 x 1240 / 210 = 17.71
        {96, false, 794, 1123, 11, 1.0},      // 11.34
        {300, false, 2480, 3508, 35, 3.125},  // 35.43
        {1, false, 8, 12, 0, 1.0 / 96},
    };
    for (const Case& c : cases) {
        const TSheetMetrics m = A4Metrics(c.dpi, c.landscape);
        EXPECT_EQ(m.PageWidth, c.width) << c.dpi;
        EXPECT_EQ(m.PageHeight, c.height) << c.dpi;
        EXPECT_EQ(m.InfoHeight(), c.info) << c.dpi;
        EXPECT_DOUBLE_EQ(m.PaperPerScreen(), c.paperPerScreen) << c.dpi;
    }
}

TEST(SheetLayout, AreaGridCellsAndBoxesOfEachLayout)
{
    struct Case {
        const char* name;
        bool landscape;
        TSheetLayout layout;
        TSheetLayer layer;
        TRect area, grid;
        int columns, rows, cellW, cellH, boxW, boxH;
    } cases[] = {
        // 1240 x 1754: W90 1116, H90 1578; the whole horizontal margin on the left, 5 % top and bottom.
        {"flat portrait", false, TSheetLayout::Flat, TSheetLayer::All, {124, 88, 1240, 1666}, {124, 133, 1240, 1621},
         12, 16, 93, 93, 84, 84},
        {"keyboard portrait", false, TSheetLayout::Keyboard, TSheetLayer::All, {124, 88, 1240, 1666},
         {142, 88, 1222, 1666}, 13, 19, 83, 83, 75, 75},
        {"one layer portrait", false, TSheetLayout::Keyboard, TSheetLayer::Shift, {124, 88, 1240, 1666},
         {124, 705, 1240, 1048}, 13, 4, 85, 85, 76, 76},
        // 1754 x 1240: W90 1578, H90 1116.
        {"flat landscape", true, TSheetLayout::Flat, TSheetLayer::All, {176, 62, 1754, 1178}, {546, 62, 1383, 1178},
         12, 16, 69, 69, 62, 62},
        {"keyboard landscape", true, TSheetLayout::Keyboard, TSheetLayer::All, {176, 62, 1754, 1178},
         {583, 62, 1347, 1178}, 13, 19, 58, 58, 52, 52},
        {"one layer landscape", true, TSheetLayout::Keyboard, TSheetLayer::Plain, {176, 62, 1754, 1178},
         {176, 377, 1754, 863}, 13, 4, 121, 121, 109, 109},
    };
    TMaxKbd keyboard;
    for (const Case& c : cases) {
        TSheetOptions o;
        o.Layout = c.layout;
        o.Layer = c.layer;
        const TSheetMetrics m = A4Metrics(150, c.landscape);
        const TSheetPlan p = PlanSheet(nullptr, keyboard, o, m, PrintScale(m));
        EXPECT_EQ(p.Area, c.area) << c.name;
        EXPECT_EQ(p.Grid, c.grid) << c.name;
        EXPECT_EQ(p.Columns, c.columns) << c.name;
        EXPECT_EQ(p.Rows, c.rows) << c.name;
        EXPECT_EQ(p.CellWidth, c.cellW) << c.name;
        EXPECT_EQ(p.CellHeight, c.cellH) << c.name;
        EXPECT_EQ(p.BoxWidth, c.boxW) << c.name;
        EXPECT_EQ(p.BoxHeight, c.boxH) << c.name;
        EXPECT_EQ(p.InfoHeight, 18) << c.name;
        EXPECT_EQ(p.TitleHeight(), 24) << c.name;
    }
}

TEST(SheetLayout, BoxesOfTheFlatContents)
{
    const auto font = test::MakeSheetFont();
    TMaxKbd keyboard;
    const TSheetMetrics m = A4Metrics(150, false);
    TSheetOptions o;
    o.Layout = TSheetLayout::Flat;

    const TSheetPlan all = PlanSheet(font.get(), keyboard, o, m, PrintScale(m));
    ASSERT_EQ(all.Boxes.size(), 192u);
    // Code 65 sits in column 5 of row 5, its box centred in the cell.
    EXPECT_EQ(all.Boxes[65].Code, 65);
    EXPECT_EQ(all.Boxes[65].X, 124 + 5 * 93 + 4);
    EXPECT_EQ(all.Boxes[65].Y, 133 + 5 * 93 + 4);
    int filled = 0;
    for (const TSheetBox& b : all.Boxes)
        filled += !b.Empty;
    EXPECT_EQ(filled, 4); // the run-length character counts in "All Characters"
    EXPECT_FALSE(all.Boxes[49].Empty);

    o.Content = TSheetContent::RGBMap;
    const TSheetPlan rgbMap = PlanSheet(font.get(), keyboard, o, m, PrintScale(m));
    ASSERT_EQ(rgbMap.Boxes.size(), 192u);
    EXPECT_TRUE(rgbMap.Boxes[49].Empty); // exists, but is not an RGB picture
    EXPECT_FALSE(rgbMap.Boxes[191].Empty);

    // RGB only: 3 characters on the whole area, ceiling(sqrt(3 x 1116 / 1578)) = 2 columns, 2 rows.
    o.Content = TSheetContent::RGBOnly;
    const TSheetPlan rgbOnly = PlanSheet(font.get(), keyboard, o, m, PrintScale(m));
    EXPECT_EQ(rgbOnly.Grid, rgbOnly.Area);
    EXPECT_EQ(rgbOnly.Columns, 2);
    EXPECT_EQ(rgbOnly.Rows, 2);
    ASSERT_EQ(rgbOnly.Boxes.size(), 3u);
    EXPECT_EQ(rgbOnly.Boxes[0].Code, 65);
    EXPECT_EQ(rgbOnly.Boxes[2].Code, 191);
    EXPECT_EQ(rgbOnly.Boxes[2].X, 124 + (558 - 502) / 2); // cell 558 wide, box 502
    EXPECT_EQ(rgbOnly.Boxes[2].Y, 88 + 789 + (789 - 710) / 2);

    // No RGB character: nothing is placed, the titles stay.
    TMachineFont blank;
    blank.NewFont(1000);
    const TSheetPlan none = PlanSheet(&blank, keyboard, o, m, PrintScale(m));
    EXPECT_TRUE(none.Boxes.empty());
    EXPECT_EQ(none.Columns, 0);
}

TEST(SheetLayout, RGBOnlyColumnCount)
{
    struct Case {
        int n, w, h, columns, rows;
    } cases[] = {
        {0, 1116, 1578, 0, 0}, {1, 1116, 1578, 1, 1},   {3, 1116, 1578, 2, 2},   {5, 1116, 1578, 2, 3},
        {4, 100, 100, 2, 2}, // exactly a square: no extra column
        {9, 100, 100, 3, 3},   {10, 100, 100, 4, 3},    {192, 1116, 1578, 12, 16}, {192, 1578, 1116, 17, 12},
    };
    for (const Case& c : cases) {
        const auto [columns, rows] = RGBOnlyGrid(c.n, c.w, c.h);
        EXPECT_EQ(columns, c.columns) << c.n << " on " << c.w << "x" << c.h;
        EXPECT_EQ(rows, c.rows) << c.n << " on " << c.w << "x" << c.h;
    }
}

TEST(SheetLayout, KeyboardBoxesAndLayerLabels)
{
    const auto font = test::MakeSheetFont();
    TMaxKbd keyboard;
    const TSheetMetrics m = A4Metrics(150, false);
    TSheetOptions o;
    o.Layout = TSheetLayout::Keyboard;
    const TSheetPlan all = PlanSheet(font.get(), keyboard, o, m, PrintScale(m));
    // 47 keys in four layers, less the three missing codes of "Z+1".
    EXPECT_EQ(all.Boxes.size(), 185u);
    ASSERT_EQ(all.Labels.size(), 4u);
    EXPECT_EQ(all.Labels[0].Lines, QStringList{"[Plain]"});
    EXPECT_EQ(all.Labels[1].Lines, QStringList{"[SHIFT]"});
    EXPECT_EQ(all.Labels[2].Lines, QStringList{"[Alt]"});
    EXPECT_EQ(all.Labels[3].Lines, (QStringList{"[Alt]", "[SHIFT]"}));
    EXPECT_EQ(all.Labels[0].FontHeight, 75 / 3);
    EXPECT_EQ(all.Labels[0].X, 142 + 4);
    // Key "A" (X 2, Y 4) in the shift layer (offset 10): code 65.
    bool found = false;
    for (const TSheetBox& b : all.Boxes)
        if (b.Code == 65) {
            found = true;
            EXPECT_EQ(b.X, 142 + (2 * 83) / 2 + 4);
            EXPECT_EQ(b.Y, 88 + ((4 + 10) * 83) / 2 + 4);
            EXPECT_FALSE(b.Empty);
        }
    EXPECT_TRUE(found);

    o.Layer = TSheetLayer::Shift;
    const TSheetPlan shift = PlanSheet(font.get(), keyboard, o, m, PrintScale(m));
    EXPECT_EQ(shift.Boxes.size(), 46u); // "Z+1" has no shifted code
    ASSERT_EQ(shift.Labels.size(), 1u);
    EXPECT_EQ(shift.Labels[0].Lines, QStringList{"[SHIFT]"});

    // A swap map moves characters between keys.
    TMaxKbdSW map;
    map.SetText("49 65 one shows A\n");
    keyboard.BuildKeys(&map);
    o.Layer = TSheetLayer::Plain;
    const TSheetPlan swapped = PlanSheet(font.get(), keyboard, o, m, PrintScale(m));
    EXPECT_EQ(swapped.Boxes.front().Code, 65);
}

TEST(SheetLayout, PreviewScaleAndMapping)
{
    TSheetMetrics m = A4Metrics(300, false); // 2480 x 3508, 3.125 device pixels per screen pixel
    const TSheetScale height = PreviewScale(TSheetZoom::PageHeight, 400, 877, m);
    EXPECT_DOUBLE_EQ(height.Zoom, 0.25);
    EXPECT_DOUBLE_EQ(height.GlyphScale, 0.25 * 3.125);
    const TSheetScale width = PreviewScale(TSheetZoom::PageWidth, 620, 100, m);
    EXPECT_DOUBLE_EQ(width.Zoom, 0.25);
    // Percentages show the page at its true size: Zoom = P / c, and a character pixel is P screen pixels.
    struct Case {
        TSheetZoom zoom;
        double p;
    } cases[] = {{TSheetZoom::P250, 2.5}, {TSheetZoom::P200, 2}, {TSheetZoom::P150, 1.5}, {TSheetZoom::P100, 1},
                 {TSheetZoom::P75, 0.75}, {TSheetZoom::P66, 0.66}, {TSheetZoom::P50, 0.5}};
    for (const Case& c : cases) {
        const TSheetScale s = PreviewScale(c.zoom, 0, 0, m);
        EXPECT_EQ(s.GlyphScale, c.p);
        EXPECT_DOUBLE_EQ(s.Zoom, c.p / 3.125);
    }

    // Area and grid map to the preview with left/top rounded and widths rounded on their own.
    TMaxKbd keyboard;
    TSheetOptions o;
    o.Layout = TSheetLayout::Flat;
    m = A4Metrics(150, false);
    const TSheetPlan p = PlanSheet(nullptr, keyboard, o, m, TSheetScale{0.5, 0.78125});
    EXPECT_EQ(p.PageWidth, 620);
    EXPECT_EQ(p.PageHeight, 877);
    EXPECT_EQ(p.Area, (TRect{62, 44, 62 + 558, 44 + 789}));
    EXPECT_EQ(p.Grid, (TRect{62, 66, 62 + 558, 66 + 744})); // 133 x 0.5 = 66.5 -> 66
    EXPECT_EQ(p.InfoHeight, 9);
    EXPECT_EQ(p.CellWidth, 46);
    EXPECT_EQ(p.BoxWidth, 41); // 41.4
    EXPECT_DOUBLE_EQ(p.GlyphScale, 0.78125);
}

TEST(SheetLayout, HeaderAndFooterLines)
{
    const auto font = test::MakeSheetFont();
    TSheetOptions o;
    EXPECT_EQ(SheetHeaderLine(font.get(), o), "Sheet Font");
    o.Header = true;
    o.HeaderText = "Check";
    EXPECT_EQ(SheetHeaderLine(font.get(), o), "Sheet Font.     Check");

    const QString hundred = QString(100, QLatin1Char('x'));
    o.Footer = true;
    o.FooterText = hundred;
    EXPECT_EQ(SheetFooterLine("font.fnt", o), "font.fnt.     " + hundred.left(64));
    o.FileName = false;
    EXPECT_EQ(SheetFooterLine("font.fnt", o), hundred);
    o.FooterText = QString(200, QLatin1Char('y'));
    EXPECT_EQ(SheetFooterLine("font.fnt", o).size(), 128);
    o.Footer = false;
    EXPECT_EQ(SheetFooterLine("font.fnt", o), "");
    o.FileName = true;
    EXPECT_EQ(SheetFooterLine("font.fnt", o), "font.fnt");
}

} // namespace
