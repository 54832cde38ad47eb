#pragma once
// Keyboard focus goes back to the window that opened a dialog when the dialog closes. Window
// managers pick a window of their own otherwise (openbox skips tool windows such as the logo
// clipboard viewer and activates an editor).

namespace gs::gui {

// Watches every dialog of the application from now on; once is enough.
void InstallDialogFocusReturn();
// A window the program brings forward itself right after a dialog keeps the focus.
void CancelDialogFocusReturn();

} // namespace gs::gui
