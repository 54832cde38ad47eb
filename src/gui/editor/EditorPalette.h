#pragma once
// The palettes the editors render with, by colour number 1-8 (the order the colour box lists
// them). Until the program-wide palette set is wired in, the default palette set stands in; a
// palette set installs itself with SetEditorPaletteSource.
#include <cstddef>

#include "pictures/PaletteTypes.h"

#include <QColor>
#include <functional>

namespace gs::gui {

// Sub-palette number shown at colour number 1-8; -1 outside that range.
int PaletteNumberOfColor(int colorNumber);

// The 32-entry palette of a colour number (1-8); colour number 1 for anything else.
TSubPalette EditorSubPalette(int colorNumber);

// The colours the colour box draws: entry 1 (body), entry 2 (edge), entry c + 2 (c = 1-29).
QColor PaletteBodyColor(const TSubPalette& p);
QColor PaletteEdgeColor(const TSubPalette& p);
QColor PaletteSubColor(const TSubPalette& p, int c);

// The default contents of a sub-palette number 1-8.
TSubPalette DefaultSubPalette(int paletteNumber);

// Replaces the source of EditorSubPalette (given a colour number 1-8); an empty function
// restores the default palette.
void SetEditorPaletteSource(std::function<TSubPalette(int colorNumber)> source);

} // namespace gs::gui
