#pragma once
// The editor's File -> "Export for Web and Graphics..." command, registered by the program.
namespace gs::gui {

class TfmFontEditor;

// Exports the editor's font (run-length characters in the editor's colour), its files named after
// the font file, or after the untitled name.
void ExportEditorFontForWeb(TfmFontEditor& editor);

// Adds the command to the editors' File menu, after "Save As" (before the first editor is made).
void RegisterWebExportCommand();

} // namespace gs::gui
