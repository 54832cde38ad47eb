/*
 * Supplies the palettes characters are drawn with and reads single colours back out of them. A
 * colour number goes to the installed source if there is one; otherwise it is translated to a
 * sub-palette number, and the built-in palette for that number is computed. The source is one
 * shared function, so installing another affects later requests only, not palettes already
 * returned.
 */
#include "editor/EditorPalette.h"

namespace gs::gui {

namespace {

std::function<TSubPalette(int)>& Source()
{
    static std::function<TSubPalette(int)> source;
    return source;
}

void SetEntry(TSubPalette& p, int entry, int r, int g, int b)
{
    // Each entry takes four bytes, stored green, blue, zero, red: entry 2 fills bytes 8 to 11.
    p[size_t(entry) * 4 + 0] = uint8_t(g);
    p[size_t(entry) * 4 + 1] = uint8_t(b);
    p[size_t(entry) * 4 + 2] = 0;
    p[size_t(entry) * 4 + 3] = uint8_t(r);
}

QColor EntryColor(const TSubPalette& p, int entry)
{
    return QColor(PaletteRed(p, entry), PaletteGreen(p, entry), PaletteBlue(p, entry));
}

} // namespace

int PaletteNumberOfColor(int colorNumber)
{
    // Indexed by colour number minus 1: colour number 1 shows sub-palette 5, colour number 8 shows
    // sub-palette 1.
    static const int numbers[8] = {5, 7, 3, 4, 6, 2, 8, 1};
    if (colorNumber < 1 || colorNumber > 8)
        return -1;
    return numbers[colorNumber - 1];
}

TSubPalette DefaultSubPalette(int n)
{
    TSubPalette p{};
    struct Row { int body[3]; int edge[3]; };
    static const Row rows[8] = {
        {{0, 0, 0}, {128, 128, 128}},     {{0, 191, 0}, {0, 128, 0}},   {{0, 0, 191}, {0, 0, 128}},
        {{0, 191, 191}, {0, 128, 128}},   {{191, 0, 0}, {128, 0, 0}},   {{191, 191, 0}, {128, 128, 0}},
        {{191, 0, 191}, {128, 0, 128}},   {{217, 217, 217}, {128, 128, 128}},
    };
    if (n < 1 || n > 8)
        return p;
    const Row& r = rows[n - 1];
    SetEntry(p, 1, r.body[0], r.body[1], r.body[2]);
    SetEntry(p, 2, r.edge[0], r.edge[1], r.edge[2]);
    // The ramp fills entries 3 to 31, while entry 0 keeps its zeros. v runs from 8 to 232, so
    // sub-palette 5 goes from (255, 8, 0) to (255, 232, 0).
    for (int c = 1; c <= 29; ++c) {
        const int v = 8 * c;
        int rgb[3] = {0, 0, 0};
        switch (n) {
        case 1: rgb[0] = rgb[1] = rgb[2] = v; break;
        case 2: rgb[0] = 0; rgb[1] = 255; rgb[2] = v; break;
        case 3: rgb[0] = v; rgb[1] = 0; rgb[2] = 255; break;
        case 4: rgb[0] = v; rgb[1] = 255; rgb[2] = 255; break;
        case 5: rgb[0] = 255; rgb[1] = v; rgb[2] = 0; break;
        case 6: rgb[0] = 255; rgb[1] = 255; rgb[2] = v; break;
        case 7: rgb[0] = 255; rgb[1] = v; rgb[2] = 255; break;
        case 8: rgb[0] = rgb[1] = rgb[2] = 256 - v; break;
        }
        SetEntry(p, c + 2, rgb[0], rgb[1], rgb[2]);
    }
    return p;
}

TSubPalette EditorSubPalette(int colorNumber)
{
    if (colorNumber < 1 || colorNumber > 8)
        colorNumber = 1;
    // The source receives the colour number itself; only the built-in set goes through
    // PaletteNumberOfColor.
    if (Source())
        return Source()(colorNumber);
    return DefaultSubPalette(PaletteNumberOfColor(colorNumber));
}

QColor PaletteBodyColor(const TSubPalette& p) { return EntryColor(p, 1); }
QColor PaletteEdgeColor(const TSubPalette& p) { return EntryColor(p, 2); }
QColor PaletteSubColor(const TSubPalette& p, int c) { return EntryColor(p, c + 2); }

void SetEditorPaletteSource(std::function<TSubPalette(int)> source) { Source() = std::move(source); }

} // namespace gs::gui
