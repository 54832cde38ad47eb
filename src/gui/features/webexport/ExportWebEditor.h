#pragma once
// The editor's File -> "Export for Web and Graphics..." command, wired by the program.
namespace gs::gui {

class TfmFontEditor;

// Exports the editor's font (run-length characters in the editor's colour), its files named after
// the font file, or after the untitled name.
void ExportEditorFontForWeb(TfmFontEditor& editor);

} // namespace gs::gui
