// Colour arithmetic, the designer's names for palette entries, and hit-testing the palette list.
#include "features/palette/PaletteArithmetic.h"
#include "features/palette/PaletteEntries.h"
#include "features/palette/PaletteLists.h"
#include "PaletteTestSupport.h"
#include "pictures/Palette.h"

using namespace gs;
using namespace gs::gui;
using gs::test::Rgb;

namespace {

// Checks colour averages and gradients, the names and colours of palette rows, and which swatch
// lies under a point. Averages and gradients treat red, green and blue apart and share one
// rounding rule, with ties going to the even number. Rows reach their sub-palettes through a
// mapping, so a row number cannot be used as a sub-palette number. The tables hold the edge cases,
// and each entry is traced so that a failure names its input.
TEST(PaletteArithmetic, AverageRoundsEachPartHalfToEven)
{
    struct Case {
        std::vector<uint32_t> colors;
        uint32_t expected;
    } cases[] = {
        {{Rgb(1, 0, 0), Rgb(2, 0, 0)}, Rgb(2, 0, 0)},             // 1.5 -> 2
        {{Rgb(2, 0, 0), Rgb(3, 0, 0)}, Rgb(2, 0, 0)},             // 2.5 -> 2
        {{Rgb(0, 0, 0), Rgb(255, 255, 255)}, Rgb(128, 128, 128)}, // 127.5 -> 128
        {{Rgb(10, 1, 200), Rgb(20, 4, 100), Rgb(31, 9, 0)}, Rgb(20, 5, 100)}, // 20.33, 4.67, 100
        {{Rgb(7, 8, 9)}, Rgb(7, 8, 9)},
        {{Rgb(0, 3, 0), Rgb(0, 4, 0), Rgb(0, 4, 0), Rgb(0, 5, 1)}, Rgb(0, 4, 0)}, // blue 0.25 -> 0
        {{}, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.colors));
        EXPECT_EQ(AverageColor(c.colors), c.expected);
    }
}

TEST(PaletteArithmetic, GradateKeepsTheEndsAndRoundsHalfToEven)
{
    // Only the first and last colours matter; those between are overwritten. In the second case 77
    // is dropped and red becomes 255 / 2 = 127.5, rounded to 128, while green is (10 + 20) / 2 =
    // 15.
    struct Case {
        std::vector<uint32_t> colors;
        std::vector<uint32_t> expected;
    } cases[] = {
        // Fewer than three: nothing to do.
        {{Rgb(0, 0, 0), Rgb(9, 9, 9)}, {Rgb(0, 0, 0), Rgb(9, 9, 9)}},
        // The middle of three is the mean of the ends, whatever it was.
        {{Rgb(0, 10, 255), Rgb(77, 77, 77), Rgb(255, 20, 0)}, {Rgb(0, 10, 255), Rgb(128, 15, 128), Rgb(255, 20, 0)}},
        // 0, 0.5, 1, 1.5, 2 -> 0, 0, 1, 2, 2
        {{Rgb(0, 0, 0), 0, 0, 0, Rgb(2, 0, 0)}, {Rgb(0, 0, 0), Rgb(0, 0, 0), Rgb(1, 0, 0), Rgb(2, 0, 0), Rgb(2, 0, 0)}},
        // Falling: 10, 7.5, 5, 2.5, 0 -> 10, 8, 5, 2, 0
        {{Rgb(0, 10, 0), 0, 0, 0, Rgb(0, 0, 0)}, {Rgb(0, 10, 0), Rgb(0, 8, 0), Rgb(0, 5, 0), Rgb(0, 2, 0), Rgb(0, 0, 0)}},
        // Thirds: 0, 85, 170, 255
        {{0, 1, 2, Rgb(0, 0, 255)}, {0, Rgb(0, 0, 85), Rgb(0, 0, 170), Rgb(0, 0, 255)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.colors));
        EXPECT_EQ(GradateColors(c.colors), c.expected);
    }
}

TEST(PaletteEntries, RowsShowTheirSubPalettesUnderTheirNames)
{
    TMaxPalette palette;
    // Row 0 ("1 - Red") is sub-palette 5: red body, dark red edge, colour 1 = (255, 8, 0).
    EXPECT_EQ(SubPaletteNumberOfRow(0), 5);
    EXPECT_EQ(SubPaletteNumberOfRow(7), 1);
    EXPECT_EQ(SwatchColor(palette, 0, TSwatch::Body), Rgb(191, 0, 0));
    EXPECT_EQ(SwatchColor(palette, 0, TSwatch::Edge), Rgb(128, 0, 0));
    EXPECT_EQ(SwatchColor(palette, 0, TSwatch::Bkgnd), Rgb(255, 8, 0));
    // Sub-item 0 and the Bkgnd swatch are the same stored value, colour 1 of the sub-palette.
    EXPECT_EQ(SubItemColor(palette, 0, 0), Rgb(255, 8, 0));
    EXPECT_EQ(SubItemColor(palette, 7, 28), Rgb(232, 232, 232));

    SetSwatchColor(palette, 3, TSwatch::Bkgnd, Rgb(1, 2, 3));
    EXPECT_EQ(palette.GetSubColor(4, 1), Rgb(1, 2, 3));
    // Sub-items count from 0 and sub-palette colours from 1, so item 5 is written to colour 6.
    SetSubItemColor(palette, 3, 5, Rgb(4, 5, 6));
    EXPECT_EQ(palette.GetSubColor(4, 6), Rgb(4, 5, 6));

    // The naming functions take the entry number counted from 1, unlike the colour functions
    // above, which take the row counted from 0.
    EXPECT_EQ(SwatchName(1, TSwatch::Body), "Palette Entry 1 - Body");
    EXPECT_EQ(SwatchName(8, TSwatch::Edge), "Palette Entry 8 - Edge");
    EXPECT_EQ(SwatchName(3, TSwatch::Bkgnd), "Palette Entry 3 - Bkgnd");
    EXPECT_EQ(SubItemName(5, 0), "Palette Entry 5 - Bkgnd");
    EXPECT_EQ(SubItemName(1, 3), "Palette Entry 1, Sub 4");
}

TEST(PaletteEntries, SwatchesOfThePaletteListAreHitOnlyInsideTheirRectangles)
{
    // Rows are 43 pixels high. In row 0 the body swatch covers x 72 to 105 and y 9 to 33, both
    // ends included, so 106 and 34 miss. Row 1 starts its swatches at y = 43 + 9 = 52.
    struct Case {
        QPoint point;
        TSwatch swatch;
        int row;
    } cases[] = {
        {{72, 9}, TSwatch::Body, 0},       {{105, 33}, TSwatch::Body, 0},      {{106, 9}, TSwatch::None, -1},
        {{71, 9}, TSwatch::None, -1},      {{72, 8}, TSwatch::None, -1},       {{72, 34}, TSwatch::None, -1},
        {{114, 43 + 9}, TSwatch::Edge, 1}, {{189, 7 * 43 + 33}, TSwatch::Bkgnd, 7},
        {{156, 8 * 43 + 9}, TSwatch::None, -1}, // beyond the eighth row
        {{10, 20}, TSwatch::None, -1},     {{-1, -1}, TSwatch::None, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        // Starting at -1 lets a miss pass whether the function writes -1 or leaves the row alone.
        int row = -1;
        EXPECT_EQ(PaletteSwatchAt(c.point, &row), c.swatch);
        EXPECT_EQ(row, c.row);
    }
}

} // namespace
