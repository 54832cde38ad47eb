#pragma once
// The program's spine: the hidden main window with its start-up work, the end of the run when the
// last editor closes, and the entry sequence. (The editors' paste commands follow the clipboard
// on their own: FontEditors.cpp.)
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace gs::gui {

class TfmMain : public QWidget {
    Q_OBJECT
public:
    // fontArguments: the machine fonts named on the command line, each opened in an editor of its
    // own at the first tick (none: one editor on a blank font).
    explicit TfmMain(const QStringList& fontArguments);
    explicit TfmMain(const QString& fontArgument = QString());
    ~TfmMain() override;

    bool Started() const { return started_; }
    // False: the first tick opens no editor (the run starts with the font browser).
    bool OpenEditorAtStart = true;
    // The start-up work, once: it runs as soon as the event loop does; later calls do nothing.
    void TimerTimer();
    // The last editor is gone: ends a standalone run.
    void LastEditorClosed();

    // Automation hooks: whether the bus started the program, and how many automation clients
    // hold references (the service installs both).
    static void SetAutomationState(std::function<bool()> startedByAutomation, std::function<int()> liveObjects);
    // Whether a drag of some kind ("picture", "color") is in progress; key presses then refresh the
    // drop target. Each kind has its own test (setting a kind again replaces it, null removes it);
    // a drag is active when any test says so.
    static void SetDragActiveTest(const QString& kind, std::function<bool()> test);
    static bool DragActive();

signals:
    void firstEditorOpened();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStringList fontArguments_;
    bool started_ = false;
};

// Saves the shared Lyric settings to "default.lfs"; failures are swallowed.
void SaveSettingsAtExit();

// The whole program: entry sequence and message loop (options: glyphsmith/StartOptions.h).
int RunGlyphsmith(int argc, char** argv);

} // namespace gs::gui
