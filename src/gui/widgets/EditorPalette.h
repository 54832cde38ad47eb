#pragma once
// The palettes the editors render with, by colour number 1-8 (the order the colour box lists
// them): the program-wide palette set once the palette support installs itself with
// SetEditorPaletteSource, the default palette set until then (and in tests).
#include <cstddef>

#include "pictures/PaletteTypes.h"

#include <QColor>
#include <functional>

namespace gs::gui {

// The 32-entry palette of a colour number (1-8); colour number 1 for anything else.
TSubPalette EditorSubPalette(int colorNumber);

// The colours the colour box draws: entry 1 (body), entry 2 (edge), entry c + 2 (c = 1-29).
QColor PaletteBodyColor(const TSubPalette& p);
QColor PaletteEdgeColor(const TSubPalette& p);
QColor PaletteSubColor(const TSubPalette& p, int c);

// Replaces the source of EditorSubPalette (given a colour number 1-8); an empty function
// restores the default palette.
void SetEditorPaletteSource(std::function<TSubPalette(int colorNumber)> source);

} // namespace gs::gui
