#pragma once
// The way into the font browser for the rest of the program: one browser window per run,
// created on the first request.
#include <QObject>
#include <QString>

namespace gs::gui {

// Creates the browser on the first call, then shows it and brings it forward. A folder, when
// given, is shown in place of the last one.
void ShowFontBrowser(const QString& folder = QString());
// Whether the browser exists and is shown.
bool FontBrowserVisible();
// Saves the browser's settings and destroys it (at the end of the run).
void DestroyFontBrowser();
// Gives the editors' "View Custom Font Browser" its work.
void RegisterBrowserCommands();
// What the browser announces to the rest of the program.
class TFontBrowserSignals : public QObject {
    Q_OBJECT

signals:
    // The user has closed the browser (queued).
    void closed();
};
TFontBrowserSignals& FontBrowserSignals();

} // namespace gs::gui
