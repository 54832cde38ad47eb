#include "features/automation/EditorWrites.h"

#include "editor/CharacterCommands.h"
#include "editor/FontDocument.h"
#include "editor/FontEditor.h"
#include "fonts/MachineFont.h"

namespace gs::gui::automation {

// Font names are 8-bit texts; they travel as Latin-1.
QString EditorFontName(const TfmFontEditor& editor)
{
    const TMachineFont* font = editor.Font();
    if (!font)
        return {};
    const std::string name = font->FileHeaderName();
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

bool SetEditorFontName(TfmFontEditor& editor, const QString& name)
{
    TMachineFont* font = editor.Font();
    if (!font || name == EditorFontName(editor))
        return false;
    // Through the editor's edit path, like the font name dialog (so the user can undo it), but a
    // client's rename leaves Modified as it was.
    const std::string text = name.toLatin1().toStdString();
    const bool changed = SetFontNames(*editor.Document(), {text, text, font->EffectName()}, false,
                                      QStringLiteral("Rename by Automation"));
    return changed;
}

bool SetEditorModified(TfmFontEditor& editor, bool modified)
{
    TFontDocument& doc = *editor.Document();
    if (doc.IsModified() == modified)
        return false;
    doc.SetModified(modified);
    return true;
}

} // namespace gs::gui::automation
