/*
 * Lets the user edit a palette set in a dialog and takes the result over only when it was accepted
 * and differs. The command applies this to the program-wide set, which it first makes the editors'
 * colour source. After a change it has the editors apply their colours again and then repaints
 * their colour boxes.
 */
#include "features/palette/EditPalette.h"

#include "editor/ColorNoBox.h"
#include "editor/EditorFeatures.h"
#include "editor/FontEditor.h"
#include "editor/FontEditors.h"
#include "features/palette/PaletteMgr.h"
#include "pictures/Palette.h"
#include "widgets/EditorPalette.h"

namespace gs::gui {

void InstallPaletteSupport()
{
    // The set is looked up at each call, so later edits show without installing again.
    SetEditorPaletteSource([](int colorNumber) { return *ProgramPalette().SubPalette(colorNumber); });
}

bool EditPalette(QWidget* owner, TMaxPalette& palette, int colorBoxIndex)
{
    TfmPaletteMgr window(owner);
    window.SetPalette(palette);
    if (colorBoxIndex >= 1 && colorBoxIndex <= 7)
        window.SelectRow(colorBoxIndex);
    if (window.exec() != QDialog::Accepted || window.Working().SameAs(palette))
        return false;
    palette.Assign(window.Working());
    return true;
}

void EditPaletteCommand(TfmFontEditor& editor)
{
    InstallPaletteSupport();
    if (!EditPalette(&editor, ProgramPalette(), editor.ColorBox()->currentIndex()))
        return;
    TFontEditors::Instance().ReapplyColors();
    for (TfmFontEditor* e : TFontEditors::Instance().List())
        e->ColorBox()->update();
}

void RegisterPaletteCommands()
{
    RegisterFeatureCommand({QStringLiteral("cm_EditPalette"), {}, {}, emOwnPlace, &EditPaletteCommand});
}

} // namespace gs::gui
