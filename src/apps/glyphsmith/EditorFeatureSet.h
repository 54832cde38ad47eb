#pragma once
// The features that do the work of commands the editor places in its own menus and tool bar:
// printing, the font browser, the palette editor and the Lyric settings.

namespace gs::gui {

// Registers them; before the first editor is made (the program's start, a test's main).
void AddEditorFeatures();

} // namespace gs::gui
