// The editor's File -> "Export for Web and Graphics..." command.
#include "features/webexport/ExportWebEditor.h"

#include <QFileInfo>

#include "editor/EditorFeatures.h"
#include "editor/FontEditor.h"
#include "features/webexport/ExportWebDialog.h"
#include "fonts/MachineFont.h"

namespace gs::gui {

void ExportEditorFontForWeb(TfmFontEditor& editor)
{
    // With no font in the editor the command does nothing.
    if (!editor.Font())
        return;
    // completeBaseName drops only the last extension, so "Big.v2.fnt" gives "Big.v2". A document
    // without a file name falls through to the untitled name, and then to "font".
    QString base = QFileInfo(editor.Document()->Target().FileName).completeBaseName();
    if (base.isEmpty())
        base = QFileInfo(editor.UntitledName()).completeBaseName();
    if (base.isEmpty())
        base = QStringLiteral("font");
    // A named local is needed because the export takes a pointer. It lives until the dialog has
    // closed.
    const TSubPalette palette = editor.CharPalette();
    ExportFontForWeb(&editor, *editor.Font(), &palette, base, DefaultExportWebHooks(&editor));
}

void RegisterWebExportCommand()
{
    RegisterFeatureCommand({QStringLiteral("cm_ExportWeb"), QStringLiteral("Export for Web and Graphics..."),
                            QStringLiteral("Export the Font for Web Pages and Graphics Engines"), emFileSave,
                            [](TfmFontEditor& editor) { ExportEditorFontForWeb(editor); }});
}

} // namespace gs::gui
