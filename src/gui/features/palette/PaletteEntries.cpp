/*
 * Translates the designer's zero-based rows and items into the palette set's own numbers, so that
 * its widgets need not know them. Both kinds of access go through the same row conversion. The
 * background swatch and item 0 are the same stored colour, so setting one changes the other.
 */
#include "features/palette/PaletteEntries.h"

#include "pictures/Palette.h"

namespace gs::gui {

int SubPaletteNumberOfRow(int row) { return TMaxPalette::PaletteNumberOf(row + 1); }

uint32_t SwatchColor(const TMaxPalette& palette, int row, TSwatch swatch)
{
    const int n = SubPaletteNumberOfRow(row);
    switch (swatch) {
    case TSwatch::Body: return palette.GetBodyColor(n);
    case TSwatch::Edge: return palette.GetEdgeColor(n);
    case TSwatch::Bkgnd: return palette.GetSubColor(n, 1);
    case TSwatch::None: break;
    }
    return 0;
}

// TSwatch::None changes nothing, just as reading it gives 0.
void SetSwatchColor(TMaxPalette& palette, int row, TSwatch swatch, uint32_t color)
{
    const int n = SubPaletteNumberOfRow(row);
    switch (swatch) {
    case TSwatch::Body: palette.SetBodyColor(n, color); break;
    case TSwatch::Edge: palette.SetEdgeColor(n, color); break;
    case TSwatch::Bkgnd: palette.SetSubColor(n, 1, color); break;
    case TSwatch::None: break;
    }
}

// number goes into the text as it is; no row is converted here, so the caller passes the number to
// show.
QString SwatchName(int number, TSwatch swatch)
{
    switch (swatch) {
    case TSwatch::Body: return QStringLiteral("Palette Entry %1 - Body").arg(number);
    case TSwatch::Edge: return QStringLiteral("Palette Entry %1 - Edge").arg(number);
    case TSwatch::Bkgnd: return QStringLiteral("Palette Entry %1 - Bkgnd").arg(number);
    case TSwatch::None: break;
    }
    return QString();
}

uint32_t SubItemColor(const TMaxPalette& palette, int row, int item)
{
    return palette.GetSubColor(SubPaletteNumberOfRow(row), item + 1);
}

void SetSubItemColor(TMaxPalette& palette, int row, int item, uint32_t color)
{
    palette.SetSubColor(SubPaletteNumberOfRow(row), item + 1, color);
}

// Item 3 of number 2 gives "Palette Entry 2, Sub 4", the colour that SubItemColor reads for that
// item.
QString SubItemName(int number, int item)
{
    if (item == 0)
        return SwatchName(number, TSwatch::Bkgnd);
    return QStringLiteral("Palette Entry %1, Sub %2").arg(number).arg(item + 1);
}

std::vector<uint32_t> SubItemColors(const TMaxPalette& palette, int row, const std::vector<int>& items)
{
    std::vector<uint32_t> colors;
    colors.reserve(items.size());
    for (int item : items)
        colors.push_back(SubItemColor(palette, row, item));
    return colors;
}

} // namespace gs::gui
