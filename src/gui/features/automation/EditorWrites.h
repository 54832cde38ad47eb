#pragma once
// The changes automation makes to an editor: its font's name and its modified flag. Both pass
// through here and nowhere else, so they can follow the editor's own edit path in one place.
#include <QString>

namespace gs::gui {
class TfmFontEditor;
}

namespace gs::gui::automation {

// The font's name as automation reads it: the file header name.
QString EditorFontName(const TfmFontEditor& editor);
// Sets the file header name and the font header name (each cut to its field); Modified stays as
// it is. False, changing nothing, when the name already is that.
bool SetEditorFontName(TfmFontEditor& editor, const QString& name);
// Sets Modified (the editor shows it as its undo history announces the change); false, changing
// nothing, when it already is that.
bool SetEditorModified(TfmFontEditor& editor, bool modified);

} // namespace gs::gui::automation
