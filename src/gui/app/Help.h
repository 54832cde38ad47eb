#pragma once
// The program's manual: "help/glyphsmith.html" next to the program, else in its share folder.
#include <QString>

namespace gs::gui {

// The manual's path, or empty when there is none.
QString HelpFileName();
// Opens the manual in the desktop's browser; false when there is none or it cannot be opened.
bool ShowHelp();

} // namespace gs::gui
