#pragma once
// The way into the font browser for the rest of the program: one browser window per run,
// created on the first request.
#include <QString>
#include <functional>

namespace gs::gui {

// Creates the browser on the first call, then shows it and brings it forward. A folder, when
// given, is shown in place of the last one.
void ShowFontBrowser(const QString& folder = QString());
// Whether the browser exists and is shown.
bool FontBrowserVisible();
// Saves the browser's settings and destroys it (at the end of the run).
void DestroyFontBrowser();
// Runs (queued) after the browser has been closed by the user.
void SetBrowserClosedHandler(std::function<void()> handler);

} // namespace gs::gui
