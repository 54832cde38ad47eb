#pragma once
// The program's manual: "help/glyphsmith.html" next to the program, else in its share folder.
#include <QString>

class QWidget;

namespace gs::gui {

// The manual's path, or empty when there is none.
QString HelpFileName();
// Opens the manual in the desktop's browser; when there is none or it cannot be opened, says so
// in a message over owner and gives false.
bool ShowHelp(QWidget* owner);

} // namespace gs::gui
