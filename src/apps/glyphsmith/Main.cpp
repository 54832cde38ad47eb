#include "glyphsmith/Main.h"

#include "base/ConfigPaths.h"
#include "base/Stream.h"
#include "chyron/KeyMaps.h"
#include "editor/FontEditor.h"
#include "editor/FontEditors.h"
#include "features/automation/AutomationServer.h"
#include "features/browser/ShowBrowser.h"
#include "features/lyric/LyricEditorOps.h"
#include "features/outline/TextPreview.h"
#include "features/palette/ColorDrag.h"
#include "features/palette/EditPalette.h"
#include "features/webexport/ExportWebEditor.h"
#include "fonts/FontPreload.h"
#include "fonts/MachineFont.h"
#include "glyphsmith/AutomationStart.h"
#include "glyphsmith/EditorFeatureSet.h"
#include "glyphsmith/StartOptions.h"
#include "lyric/LyricSettings.h"
#include "render/UiFonts.h"
#include "shell/DialogFocus.h"
#include "shell/FileDialogColumns.h"
#include "widgets/DragFolder.h"
#include "widgets/LogoClipViewer.h"
#include "widgets/LogoViewer.h"
#include "widgets/PictureDrag.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <map>

namespace gs::gui {

namespace {

struct TAutomationState {
    std::function<bool()> startedByAutomation;
    std::function<int()> liveObjects;
    std::map<QString, std::function<bool()>> dragActive;
};

TAutomationState& Automation()
{
    static TAutomationState state;
    return state;
}

bool StartedByAutomation() { return Automation().startedByAutomation && Automation().startedByAutomation(); }
int LiveAutomationObjects() { return Automation().liveObjects ? Automation().liveObjects() : 0; }

// Opens a font named at start in an editor of its own; false, with the reason, when it cannot.
// Only a regular file is opened: a FIFO or a device would block the start or never end.
bool OpenStartFont(const QString& argument, QString& problem)
{
    const QString path = QFileInfo(argument).absoluteFilePath();
    const auto failed = [&problem, &argument](const QString& reason) {
        problem = QStringLiteral("Cannot open \"%1\": %2").arg(argument, reason);
        return false;
    };
    std::error_code ec;
    const auto status = std::filesystem::status(path.toStdString(), ec);
    if (status.type() == std::filesystem::file_type::not_found)
        return failed(QStringLiteral("No such file or directory"));
    if (ec)
        return failed(QString::fromStdString(ec.message()));
    if (std::filesystem::is_directory(status))
        return failed(QStringLiteral("it is a folder"));
    if (!std::filesystem::is_regular_file(status))
        return failed(QStringLiteral("it is not a regular file"));
    try {
        return TFontEditors::Instance().OpenInfinit(nullptr, path, true) != nullptr;
    } catch (const std::exception& e) {
        return failed(QString::fromStdString(e.what()));
    } catch (...) {
        return failed(QStringLiteral("it cannot be read"));
    }
}

} // namespace

void SaveSettingsAtExit() { SaveWorkingLyricSettings(); }

void TfmMain::SetAutomationState(std::function<bool()> startedByAutomation, std::function<int()> liveObjects)
{
    Automation().startedByAutomation = std::move(startedByAutomation);
    Automation().liveObjects = std::move(liveObjects);
}

void TfmMain::SetDragActiveTest(const QString& kind, std::function<bool()> test)
{
    if (test)
        Automation().dragActive[kind] = std::move(test);
    else
        Automation().dragActive.erase(kind);
}

bool TfmMain::DragActive()
{
    for (const auto& [kind, test] : Automation().dragActive)
        if (test())
            return true;
    return false;
}

TfmMain::TfmMain(const QString& fontArgument)
    : TfmMain(fontArgument.isEmpty() ? QStringList() : QStringList{fontArgument})
{
}

TfmMain::TfmMain(const QStringList& fontArguments) : QWidget(nullptr), fontArguments_(fontArguments)
{
    setWindowTitle(QStringLiteral("MainForm"));
    // Before any window: the key swap map of the last "Load Map" ("Cust_Kbd.map"), silently
    // empty when it cannot be read, and the keyboard built without it.
    InitKeyboardMaps(ConfigDir());
    LoadWorkingLyricSettings();
    InstallLyricSupport();
    InstallPaletteSupport();
    SetDragActiveTest(QStringLiteral("color"), &ColorDragActive);
    SetDragActiveTest(QStringLiteral("picture"), &PictureDragActive);
    connect(&TFontEditors::Instance().Signals(), &TEditorListSignals::lastEditorClosed, this,
            &TfmMain::LastEditorClosed);
    QTimer::singleShot(0, this, &TfmMain::TimerTimer);
    qApp->installEventFilter(this);
    InstallDialogFocusReturn();
    InstallFileDialogColumns();
}

TfmMain::~TfmMain() = default;

void TfmMain::TimerTimer()
{
    if (started_)
        return;
    started_ = true;
    static bool exitRegistered = false;
    if (!exitRegistered) {
        exitRegistered = true;
        connect(qApp, &QCoreApplication::aboutToQuit, qApp, &SaveSettingsAtExit);
    }
    if (StartedByAutomation() || !OpenEditorAtStart)
        return;
    // Each font named on the command line (a file manager's "open with") opens as that file in an
    // editor of its own, so that Save writes back to it. One that cannot be read gives a blank
    // font whose status bar says which file it was and why.
    for (const QString& argument : fontArguments_) {
        QString problem;
        if (!OpenStartFont(argument, problem)) {
            TfmFontEditor* blank = CreateEditor();
            blank->show();
            blank->ShowStatusNote(problem);
        }
    }
    if (fontArguments_.isEmpty())
        CreateEditor()->show();
    emit firstEditorOpened();
}

void TfmMain::LastEditorClosed()
{
    // The run goes on while the font browser is open; closing it ends the run then.
    if (FontBrowserVisible())
        return;
    if (!StartedByAutomation() && LiveAutomationObjects() == 0) {
        close();
        QCoreApplication::quit();
    }
}

bool TfmMain::eventFilter(QObject* watched, QEvent* event)
{
    // During a picture or colour drag a modifier key changes the drop effect: let the target
    // re-evaluate at once, as if the mouse had moved.
    const auto type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && DragActive()) {
        if (QWidget* grabber = QWidget::mouseGrabber()) {
            const QPoint global = QCursor::pos();
            QMouseEvent move(QEvent::MouseMove, grabber->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton,
                             static_cast<QKeyEvent*>(event)->modifiers());
            QCoreApplication::sendEvent(grabber, &move);
        }
    }
    return QWidget::eventFilter(watched, event);
}

int RunGlyphsmith(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const TStartOptions options = ParseStartOptions(arguments);
    // Help, version and registration need no window (and no display): they end the run at once.
    if (options.help) {
        std::fputs(StartHelpText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("glyphsmith %s\n", GLYPHSMITH_VERSION);
        return 0;
    }
    if (options.regServer || options.unregServer)
        return RunServerRegistration(options.unregServer);
    if (const QString problem = DisplayProblem(options); !problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", problem.toLocal8Bit().constData());
        return 1;
    }

    // The font named on the command line is read while Qt starts and the window is built.
    if (!options.automation && !options.browse && !options.fontArgument.isEmpty()) {
        const std::string path = QFileInfo(options.fontArgument).absoluteFilePath().toStdString();
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec))
            PreloadFont(path);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("glyphsmith"));
    QApplication::setApplicationDisplayName(QStringLiteral("Glyphsmith"));
    QApplication::setApplicationVersion(QStringLiteral(GLYPHSMITH_VERSION));
    // Wayland compositors find the windows' icon and name through the installed desktop file.
    QApplication::setDesktopFileName(QStringLiteral("org.glyphsmith.Glyphsmith"));
    // The run ends when the last editor is gone (or automation lets go), not when a window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    // Tahoma, or the font installed in its place.
    QApplication::setFont(UiFont(QStringLiteral("Tahoma"), QApplication::font().pointSize()));

    // Feature commands join the editors' menus before the first editor is made.
    AddEditorFeatures();
    RegisterOutlineCommands();
    RegisterWebExportCommand();
    TfmMain main(options.automation ? QStringList() : options.fontArguments);
    std::unique_ptr<automation::TAutomationServer> server;
    if (options.automation) {
        // Before the first tick, which must know whether the bus started the run.
        server = StartAutomation(true);
        if (!server)
            return 1;
    } else {
        // A run the user started offers automation once its first window has painted: reaching
        // the bus (Qt loads the D-Bus library then) is nothing the user waits to see.
        const auto startNow = [&server] {
            if (!server)
                server = StartAutomation(false);
        };
        const auto startSoon = [startNow] { QTimer::singleShot(0, qApp, startNow); };
        QObject::connect(&main, &TfmMain::firstEditorOpened, &main, [startSoon] {
            if (TfmFontEditor* e = TFontEditors::Instance().Items(0))
                QObject::connect(e, &TfmFontEditor::gridPainted, qApp, startSoon, Qt::SingleShotConnection);
            else
                startSoon();
        });
        if (options.browse)
            startSoon();
        // A window that is not painted for a while (opened minimised, on another desktop) does
        // not keep automation waiting.
        QTimer::singleShot(1000, qApp, startNow);
    }
    QObject::connect(&FontBrowserSignals(), &TFontBrowserSignals::closed, &main, [&main] {
        if (TFontEditors::Instance().Count() == 0)
            main.LastEditorClosed();
    });
    if (options.browse && !options.automation) {
        main.OpenEditorAtStart = false;
        ShowFontBrowser(options.browseFolder);
    }
    if (options.quitAfterFirstPaint) {
        QObject::connect(&main, &TfmMain::firstEditorOpened, &main, [] {
            if (TfmFontEditor* e = TFontEditors::Instance().Items(0))
                QObject::connect(e, &TfmFontEditor::gridPainted, qApp, [] { QCoreApplication::exit(0); });
            else
                QCoreApplication::exit(0);
        });
    }
    const int status = app.exec();
    DestroyFontBrowser();
    DestroyLogoViewer();
    DestroyLogoClipViewer();
    RemoveDragFolder();
    // Editors still open at the end go with the application, before the service that reports
    // their end.
    for (TfmFontEditor* e : std::vector<TfmFontEditor*>(TFontEditors::Instance().List()))
        delete e;
    server.reset();
    TfmMain::SetAutomationState({}, {});
    return status;
}

} // namespace gs::gui
