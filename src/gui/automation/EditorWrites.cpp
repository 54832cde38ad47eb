/*
 * Reads and changes the name and the modified state of a font editor. Both setters report whether
 * anything changed, and refresh the editor's caption or status only in that case.
 */
#include "automation/EditorWrites.h"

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
    // Setting the name the font already has writes nothing and returns false.
    if (!font || name == EditorFontName(editor))
        return false;
    // Latin-1 cannot hold every QString character; those outside it do not survive this
    // conversion.
    const std::string text = name.toLatin1().toStdString();
    font->SetFileHeaderName(text);
    font->SetFontHeaderName(text);
    editor.UpdateCaption();
    return true;
}

bool SetEditorModified(TfmFontEditor& editor, bool modified)
{
    if (editor.Modified == modified)
        return false;
    editor.Modified = modified;
    editor.UpdateStatus();
    return true;
}

} // namespace gs::gui::automation
