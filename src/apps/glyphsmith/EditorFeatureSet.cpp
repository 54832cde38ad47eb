/*
 * Runs the registration functions of four features in turn; RunGlyphsmith calls it after creating
 * the QApplication and before constructing TfmMain.
 */
#include "glyphsmith/EditorFeatureSet.h"

#include "features/browser/ShowBrowser.h"
#include "features/lyric/LyricEditorOps.h"
#include "features/palette/EditPalette.h"
#include "features/print/Printing.h"

namespace gs::gui {

void AddEditorFeatures()
{
    RegisterPrintCommands();
    RegisterBrowserCommands();
    RegisterPaletteCommands();
    RegisterLyricCommands();
}

} // namespace gs::gui
