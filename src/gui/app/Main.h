#pragma once
// The program's spine: the hidden main window with its 100 ms timer (start-up work on the first
// tick, clipboard watching afterwards), the end of the run when the last editor closes, and the
// entry sequence.
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace gs::gui {

class TfmMain : public QWidget {
    Q_OBJECT
public:
    // fontArgument: the machine font named on the command line (may be empty).
    explicit TfmMain(const QString& fontArgument = QString());
    ~TfmMain() override;

    bool Started() const { return started_; }
    bool ClipboardHadPicture() const { return clipboardHadPicture_; }
    // One timer tick (the timer calls it every 100 ms).
    void TimerTimer();
    // The last editor is gone: ends a standalone run.
    void LastEditorClosed();

    // Automation hooks: whether automation started the program, and how many automation objects
    // are alive. Until automation is wired in, neither is ever true.
    static void SetAutomationState(std::function<bool()> startedByAutomation, std::function<int()> liveObjects);
    // Whether a picture or colour drag is in progress; key presses then refresh the drop target.
    static void SetDragActiveTest(std::function<bool()> test);

signals:
    void firstEditorOpened();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTimer timer_;
    QString fontArgument_;
    bool started_ = false;
    bool clipboardHadPicture_ = false;
};

// Saves the shared Lyric settings to "default.lfs"; failures are swallowed.
void SaveSettingsAtExit();

// The whole program: entry sequence and message loop. Options: --quit-after-first-paint ends the
// run with status 0 as soon as the first editor's grid has painted.
int RunGlyphsmith(int argc, char** argv);

} // namespace gs::gui
