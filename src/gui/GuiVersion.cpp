// Placeholder translation unit so the GUI library exists before its first window does.
namespace gs::gui {
const char* GuiLibraryName() { return "glyphsmith-gui"; }
}
