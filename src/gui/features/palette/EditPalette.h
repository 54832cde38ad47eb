#pragma once
// Running the palette designer on a palette set, and the editor's "Edit Palette..." command.
class QWidget;

namespace gs {
class TMaxPalette;
}

namespace gs::gui {

class TfmFontEditor;

// Makes the editors render with the program-wide palette set.
void InstallPaletteSupport();

// Runs the designer, centred on owner, on a working copy of palette; colorBoxIndex 1-7 selects
// that row first (0 and -1 leave row 0). True when "Ok" closed it and the copy differed: palette
// then holds the copy. Cancel never changes palette.
bool EditPalette(QWidget* owner, TMaxPalette& palette, int colorBoxIndex);

// cm_EditPalette: the designer on the program-wide palette set; after a change every open editor
// re-applies its colour number, which re-renders its run-length characters.
void EditPaletteCommand(TfmFontEditor& editor);

// Gives the editors' "Edit Palette..." its work.
void RegisterPaletteCommands();

} // namespace gs::gui
