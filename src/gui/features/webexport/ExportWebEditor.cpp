// The editor's File -> "Export for Web and Graphics..." command.
#include "features/webexport/ExportWebEditor.h"

#include <QFileInfo>

#include "editor/FontEditor.h"
#include "features/webexport/ExportWebDialog.h"
#include "fonts/MachineFont.h"

namespace gs::gui {

void ExportEditorFontForWeb(TfmFontEditor& editor)
{
    if (!editor.Font())
        return;
    QString base = QFileInfo(editor.Document()->Target().FileName).completeBaseName();
    if (base.isEmpty())
        base = QFileInfo(editor.UntitledName()).completeBaseName();
    if (base.isEmpty())
        base = QStringLiteral("font");
    const TSubPalette palette = editor.CharPalette();
    ExportFontForWeb(&editor, *editor.Font(), &palette, base, DefaultExportWebHooks(&editor));
}

} // namespace gs::gui
