/*
 * Runs the program from start to exit. RunGlyphsmith sets up the application and a TfmMain that is
 * never shown, then enters the event loop. The first TimerTimer opens an editor, with the font
 * from the command line if it can be read; later ticks tell the editors when a picture comes to or
 * leaves the clipboard. Closing the last editor ends the loop unless automation started the
 * program or still holds objects. The automation callbacks sit in one static state and must be set
 * before the first tick to affect start-up.
 */
#include "app/Main.h"

#include "app/UiFonts.h"
#include "base/Stream.h"
#include "editor/FontEditor.h"
#include "editor/FontEditors.h"
#include "fonts/MachineFont.h"
#include "lyric/LyricEditorOps.h"
#include "lyric/LyricSettings.h"
#include "pictures/PictureTransfer.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QKeyEvent>

#include <filesystem>

namespace gs::gui {

namespace {

struct TAutomationState {
    std::function<bool()> startedByAutomation;
    std::function<int()> liveObjects;
    std::function<bool()> dragActive;
};

// Built on first use, so the static setters work even before a TfmMain exists.
TAutomationState& Automation()
{
    static TAutomationState state;
    return state;
}

// Without callbacks the answers are false and 0, which makes the run a standalone one.
bool StartedByAutomation() { return Automation().startedByAutomation && Automation().startedByAutomation(); }
int LiveAutomationObjects() { return Automation().liveObjects ? Automation().liveObjects() : 0; }

} // namespace

void SaveSettingsAtExit()
{
    try {
        // This runs from a Qt signal, and exceptions must not travel through Qt's event loop.
        SaveWorkingLyricSettings();
    } catch (...) {
    }
}

void TfmMain::SetAutomationState(std::function<bool()> startedByAutomation, std::function<int()> liveObjects)
{
    Automation().startedByAutomation = std::move(startedByAutomation);
    Automation().liveObjects = std::move(liveObjects);
}

void TfmMain::SetDragActiveTest(std::function<bool()> test) { Automation().dragActive = std::move(test); }

TfmMain::TfmMain(const QString& fontArgument) : QWidget(nullptr), fontArgument_(fontArgument)
{
    setWindowTitle(QStringLiteral("MainForm"));
    try {
        LoadWorkingLyricSettings();
    } catch (...) {
    }
    InstallLyricSupport();
    SetLastEditorClosedHandler([this] { LastEditorClosed(); });
    timer_.setInterval(100);
    connect(&timer_, &QTimer::timeout, this, &TfmMain::TimerTimer);
    timer_.start();
    // The start-up work runs as soon as the event loop does, not a whole interval later; the
    // timer's own ticks then only watch the clipboard.
    QTimer::singleShot(0, this, [this] {
        if (!started_)
            TimerTimer();
    });
    // Installed on the application, so eventFilter sees key events bound for any widget.
    qApp->installEventFilter(this);
}

TfmMain::~TfmMain()
{
    // The handler captured this in the constructor and must not be called once the object is gone.
    SetLastEditorClosedHandler({});
}

void TfmMain::TimerTimer()
{
    if (!started_) {
        // Set before the work, so that a tick arriving from a nested event loop cannot open a
        // second editor.
        started_ = true;
        // Static, so the connection is made once per process. Its receiver is qApp, so it does not
        // end with this window.
        static bool exitRegistered = false;
        if (!exitRegistered) {
            exitRegistered = true;
            connect(qApp, &QCoreApplication::aboutToQuit, qApp, &SaveSettingsAtExit);
        }
        // An automated run gets no editor here and does not emit firstEditorOpened.
        if (StartedByAutomation())
            return;
        std::unique_ptr<TMachineFont> font;
        std::error_code ec;
        const std::filesystem::path path = fontArgument_.toStdString();
        if (!fontArgument_.isEmpty() && std::filesystem::is_regular_file(path, ec)) {
            try {
                TFileStream stream(path, FileMode::OpenRead);
                QApplication::setOverrideCursor(Qt::WaitCursor);
                font = std::make_unique<TMachineFont>();
                // Override cursors stack, so the one set above must be restored on the failing
                // path too before the outer handler drops the font.
                try {
                    font->LoadFromStream(stream);
                } catch (...) {
                    QApplication::restoreOverrideCursor();
                    throw;
                }
                QApplication::restoreOverrideCursor();
            } catch (...) {
                // A font that cannot be read is dropped without a word: the run goes on blank.
                font.reset();
            }
        }
        CreateEditor(std::move(font))->show();
        emit firstEditorOpened();
        return;
    }
    // Only a change matters. The remembered state starts as false, so a picture already present at
    // start-up counts as a change on the second tick.
    const bool picture = ClipboardHasPicture();
    if (picture == clipboardHadPicture_)
        return;
    for (TfmFontEditor* e : TFontEditors::Instance().List()) {
        try {
            e->UpdateClipboardCommands();
        } catch (...) {
            break;
        }
    }
    // Stored even after a break, so an editor that throws is not tried again every 100 ms.
    clipboardHadPicture_ = picture;
}

void TfmMain::LastEditorClosed()
{
    if (!StartedByAutomation() && LiveAutomationObjects() == 0) {
        close();
        // Needed explicitly, since RunGlyphsmith turns off quitting on the last closed window.
        QCoreApplication::quit();
    }
}

bool TfmMain::eventFilter(QObject* watched, QEvent* event)
{
    // During a picture or colour drag a modifier key changes the drop effect: let the target
    // re-evaluate at once, as if the mouse had moved.
    const auto type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && Automation().dragActive &&
        Automation().dragActive()) {
        if (QWidget* grabber = QWidget::mouseGrabber()) {
            const QPoint global = QCursor::pos();
            // No button changes, the left one counts as held, and the modifiers come from the key
            // event. sendEvent delivers at once, so an event on the stack will do.
            QMouseEvent move(QEvent::MouseMove, grabber->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton,
                             static_cast<QKeyEvent*>(event)->modifiers());
            QCoreApplication::sendEvent(grabber, &move);
        }
    }
    // The key event itself is not consumed and goes on to its own receiver.
    return QWidget::eventFilter(watched, event);
}

int RunGlyphsmith(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("glyphsmith"));
    QApplication::setApplicationDisplayName(QStringLiteral("Glyphsmith"));
    QApplication::setApplicationVersion(QStringLiteral("1.6"));
    // The run ends when the last editor is gone (or automation lets go), not when a window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    // Tahoma, or the font installed in its place.
    QApplication::setFont(UiFont(QStringLiteral("Tahoma"), QApplication::font().pointSize()));

    bool quitAfterFirstPaint = false;
    QString fontArgument;
    bool haveArgument = false;
    const QStringList args = QApplication::arguments();
    // The first argument other than the switch is the font and later ones are ignored: "a
    // --quit-after-first-paint b" opens a.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--quit-after-first-paint"))
            quitAfterFirstPaint = true;
        else if (!haveArgument) {
            fontArgument = args[i];
            haveArgument = true;
        }
    }

    TfmMain main(fontArgument);
    if (quitAfterFirstPaint) {
        // Connected before exec, because the signal comes from the first tick inside the loop.
        // With no editor there will be no paint to wait for, so the run ends at once.
        QObject::connect(&main, &TfmMain::firstEditorOpened, &main, [] {
            if (TfmFontEditor* e = TFontEditors::Instance().Items(0))
                QObject::connect(e, &TfmFontEditor::gridPainted, qApp, [] { QCoreApplication::exit(0); });
            else
                QCoreApplication::exit(0);
        });
    }
    // The editors are deleted while app still exists, as widgets need it. The loop walks a copy,
    // so the list itself may change meanwhile.
    const int status = app.exec();
    // Editors still open at the end go with the application.
    for (TfmFontEditor* e : std::vector<TfmFontEditor*>(TFontEditors::Instance().List()))
        delete e;
    return status;
}

} // namespace gs::gui
