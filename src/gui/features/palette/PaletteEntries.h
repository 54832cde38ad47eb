#pragma once
// The palette designer's view of a palette set: the eight rows of its palette list (row r shows
// the sub-palette at position r + 1), the three swatches of a row, the 29 items of a row's
// subpalette list (item i is colour i + 1; item 0 is the background), and the names under which
// colours go to the colour clipboard and into drags.
#include <QString>

#include <cstdint>
#include <vector>

namespace gs {
class TMaxPalette;
}

namespace gs::gui {

constexpr int kPaletteRows = 8;
constexpr int kSubItems = 29;

enum class TSwatch { None = 0, Body = 1, Edge = 2, Bkgnd = 3 };

// The sub-palette number of a row (0-7).
int SubPaletteNumberOfRow(int row);

// The colour of a swatch (background: colour 1) of a row's sub-palette; TSwatch::None gives 0.
uint32_t SwatchColor(const TMaxPalette& palette, int row, TSwatch swatch);
void SetSwatchColor(TMaxPalette& palette, int row, TSwatch swatch, uint32_t color);
// "Palette Entry %d - Body", "... - Edge", "... - Bkgnd" with the number given.
QString SwatchName(int number, TSwatch swatch);

// Item i (0-28) of a row's subpalette list: colour i + 1 of its sub-palette.
uint32_t SubItemColor(const TMaxPalette& palette, int row, int item);
void SetSubItemColor(TMaxPalette& palette, int row, int item, uint32_t color);
// "Palette Entry %d, Sub %d" (the number, item + 1), or "Palette Entry %d - Bkgnd" for item 0.
QString SubItemName(int number, int item);

// The colours of several items, in the order given.
std::vector<uint32_t> SubItemColors(const TMaxPalette& palette, int row, const std::vector<int>& items);

} // namespace gs::gui
