#pragma once
// How a window runs a command: the work throws, the window reports. An abort (the user cancelled
// somewhere inside) ends the command quietly; any other failure is shown over the window.
#include <functional>

class QWidget;

namespace gs::gui {

// True when the command ran to its end.
bool RunReported(QWidget* window, const std::function<void()>& command);
// The failure message box of a window.
void ReportFailure(QWidget* window, const char* what);

} // namespace gs::gui
