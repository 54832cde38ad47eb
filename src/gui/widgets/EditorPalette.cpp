/*
 * Turns a colour number into a palette by asking the installed source or, while there is none, a
 * default-built palette set, and picks the colour box's colours out of such a palette.
 */
#include "widgets/EditorPalette.h"

#include "pictures/Palette.h"

namespace gs::gui {

namespace {

// Kept inside a function so that it is constructed on first use, whichever file's static
// initialisation asks first.
std::function<TSubPalette(int)>& Source()
{
    static std::function<TSubPalette(int)> source;
    return source;
}

QColor EntryColor(const TSubPalette& p, int entry)
{
    return QColor(PaletteRed(p, entry), PaletteGreen(p, entry), PaletteBlue(p, entry));
}

} // namespace

TSubPalette EditorSubPalette(int colorNumber)
{
    if (colorNumber < 1 || colorNumber > 8)
        colorNumber = 1;
    if (Source())
        return Source()(colorNumber);
    static const TMaxPalette defaults;
    return *defaults.SubPalette(colorNumber);
}

QColor PaletteBodyColor(const TSubPalette& p) { return EntryColor(p, 1); }
QColor PaletteEdgeColor(const TSubPalette& p) { return EntryColor(p, 2); }
QColor PaletteSubColor(const TSubPalette& p, int c) { return EntryColor(p, c + 2); }

void SetEditorPaletteSource(std::function<TSubPalette(int)> source) { Source() = std::move(source); }

} // namespace gs::gui
