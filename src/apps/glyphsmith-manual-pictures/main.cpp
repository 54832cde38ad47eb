// glyphsmith-manual-pictures: the pictures of the manual, taken from the program itself. It runs the
// program's own entry sequence on a font and, once the editor has painted, opens each window in
// turn, waits until it stops changing, saves the window with its frame as help/images/NAME.png
// and closes it. scripts/manual-pictures runs it under Xvfb with a window manager.
#include "editor/CharGrid.h"
#include "editor/FontEditor.h"
#include "editor/FontEditors.h"
#include "features/browser/ShowBrowser.h"
#include "features/lyric/LyricDialogs.h"
#include "glyphsmith/Main.h"
#include "lyric/LyricSettings.h"
#include "widgets/LogoClipViewer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace gs;
using namespace gs::gui;

namespace {

struct TStep {
    QString name;                        // picture file name without ".png"
    std::function<void()> open;          // runs from the event loop (a modal dialog may block in it)
    std::function<QWidget*()> find;      // the window to photograph, once it is there
    std::function<void(QWidget*)> close; // null: the window stays for the next step
    std::function<bool()> ready = nullptr; // when set, the step opens only once it holds
};

QString OutDir;
QString DemoDir;

TfmFontEditor* Editor() { return TFontEditors::Instance().Count() ? TFontEditors::Instance().Items(0) : nullptr; }

// Runs an entry of the character menu's "Current Char" sub-menu, found by its job tag.
void CurrentCharJob(int tag)
{
    QMenu* scope = Editor()->findChild<QMenu*>(QStringLiteral("pmScope0"));
    if (!scope)
        return;
    for (QAction* a : scope->findChildren<QAction*>())
        if (a->data().toInt() == tag) {
            a->trigger();
            return;
        }
}

QWidget* ActiveWindowOtherThan(const QSet<QWidget*>& known)
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && !known.contains(modal))
        return modal;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !known.contains(w) && w->windowType() != Qt::ToolTip && w->windowHandle() &&
            w->windowHandle()->isExposed())
            return w;
    return nullptr;
}

QSet<QWidget*> VisibleWindows()
{
    QSet<QWidget*> set;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            set.insert(w);
    return set;
}

// The frame as the window manager announces it (_NET_FRAME_EXTENTS). Qt reads the same property
// but now and then misses its change when the window is mapped: then this late look finds it.
QRect FrameFromWindowManager(QWidget* w)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(w->winId()), QStringLiteral("_NET_FRAME_EXTENTS")});
    if (!xprop.waitForFinished(3000))
        return w->frameGeometry();
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
    const QString text = QString::fromLatin1(xprop.readAllStandardOutput());
    const QStringList parts = text.section(QLatin1Char('='), 1).split(QLatin1Char(','));
    if (parts.size() != 4)
        return w->frameGeometry();
    const int left = parts[0].trimmed().toInt(), right = parts[1].trimmed().toInt();
    const int top = parts[2].trimmed().toInt(), bottom = parts[3].trimmed().toInt();
    return w->geometry().adjusted(-left, -top, right, bottom);
}

// A step that opens a window with an editor action and photographs whatever window it brings.
TStep ActionStep(const QString& name, const QString& action, std::function<void(QWidget*)> prepare = nullptr)
{
    auto known = std::make_shared<QSet<QWidget*>>();
    auto prepared = std::make_shared<bool>(false);
    return {name,
            [known, action] {
                *known = VisibleWindows();
                Editor()->Action(action)->trigger();
            },
            [known, prepare, prepared]() -> QWidget* {
                QWidget* w = ActiveWindowOtherThan(*known);
                if (w && prepare && !*prepared) {
                    *prepared = true;
                    prepare(w);
                }
                return w;
            },
            [](QWidget* w) {
                if (auto* d = qobject_cast<QDialog*>(w))
                    d->reject();
                else
                    w->close();
            },
            // Commands are enabled from an idle timer: after a dialog closed, wait for it.
            [action] {
                return !QApplication::activeModalWidget() && !QApplication::activePopupWidget() &&
                       Editor()->Action(action)->isEnabled();
            }};
}

class TTour : public QObject {
public:
    explicit TTour(std::vector<TStep> steps) : steps_(std::move(steps))
    {
        timer_.setInterval(100);
        connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
        timer_.start();
    }

private:
    void Tick()
    {
        if (busy_)
            return;
        busy_ = true;
        Advance();
        busy_ = false;
    }

    void Advance()
    {
        // Far from every window, so that nothing shows a hover highlight.
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight() - QPoint(2, 2));
        if (!started_) {
            // A steady text cursor: a blinking one would make two runs differ. (Once the
            // application is whole: the platform sets its own value while it starts.)
            QApplication::setCursorFlashTime(0);
            TfmFontEditor* e = Editor();
            if (!e || !e->HasPaintedGrid())
                return;
            started_ = true;
        }
        if (index_ >= steps_.size()) {
            timer_.stop();
            std::printf("manual-pictures: %zu pictures written to %s\n", written_, qPrintable(OutDir));
            QCoreApplication::exit(failed_ ? 1 : 0);
            return;
        }
        TStep& step = steps_[index_];
        if (!opened_) {
            // By default a step waits until the last one's window is gone.
            const bool ready = step.ready ? step.ready()
                                          : !QApplication::activeModalWidget() && !QApplication::activePopupWidget();
            if (!ready) {
                if (++waited_ > 200) {
                    std::fprintf(stderr, "manual-pictures: %s cannot be opened\n", qPrintable(step.name));
                    failed_ = true;
                    Next();
                }
                return;
            }
            opened_ = true;
            waited_ = 0;
            last_ = QImage();
            same_ = 0;
            // From the event loop: a modal dialog runs its own loop inside, and this timer goes on
            // ticking there.
            QTimer::singleShot(0, qApp, step.open);
            return;
        }
        if (++waited_ > 200) { // 20 s
            QWidget* w = step.find();
            std::fprintf(stderr, "manual-pictures: no window for %s (%s %s, same %d)\n", qPrintable(step.name),
                         w ? w->metaObject()->className() : "none", w && w->isVisible() ? "visible" : "hidden", same_);
            failed_ = true;
            Next();
            return;
        }
        QWidget* w = step.find();
        if (!w || !w->isVisible() || !w->windowHandle() || !w->windowHandle()->isExposed())
            return;
        QRect frame = w->frameGeometry();
        if (w->windowType() != Qt::Popup && frame.size() == w->size() && waited_ >= 10)
            frame = FrameFromWindowManager(w);
        if (qEnvironmentVariableIsSet("GLYPHSMITH_MANUAL_VERBOSE") && waited_ % 20 == 0)
            std::fprintf(stderr, "manual-pictures: %s: frame %dx%d+%d+%d, inside %dx%d, same %d\n", qPrintable(step.name),
                         frame.width(), frame.height(), frame.x(), frame.y(), w->width(), w->height(), same_);
        // A window with a caption is taken only once the window manager has framed it.
        if (w->windowType() != Qt::Popup && frame.size() == w->size())
            return;
        // The frame as the window manager draws it, the inside as the window paints itself: a
        // window that has not been drawn on the screen yet cannot leave what lay under it.
        QImage shot = w->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
        if (shot.size() != frame.size())
            return; // the screen did not give the whole window: try again
        {
            QPainter painter(&shot);
            painter.drawPixmap(w->geometry().topLeft() - frame.topLeft(), w->grab());
        }
        // Settled: the same picture and place five ticks running (thumbnails and previews load in the background).
        same_ = (!last_.isNull() && shot == last_ && frame == lastFrame_) ? same_ + 1 : 0;
        last_ = shot;
        lastFrame_ = frame;
        if (same_ < 5)
            return;
        const QString file = OutDir + QLatin1Char('/') + step.name + QStringLiteral(".png");
        if (!shot.convertToFormat(QImage::Format_RGB32).save(file)) {
            std::fprintf(stderr, "manual-pictures: cannot write %s\n", qPrintable(file));
            failed_ = true;
        } else {
            ++written_;
        }
        if (qEnvironmentVariableIsSet("GLYPHSMITH_MANUAL_VERBOSE"))
            std::fprintf(stderr, "manual-pictures: %s %d,%d %dx%d\n", qPrintable(step.name), frame.x(), frame.y(),
                         frame.width(), frame.height());
        TStep current = step;
        Next();
        if (current.close)
            current.close(w);
    }

    void Next()
    {
        ++index_;
        opened_ = false;
        waited_ = 0;
    }

    std::vector<TStep> steps_;
    QTimer timer_;
    size_t index_ = 0;
    size_t written_ = 0;
    int waited_ = 0;
    int same_ = 0;
    bool opened_ = false;
    bool started_ = false;
    bool busy_ = false;
    bool failed_ = false;
    QImage last_;
    QRect lastFrame_;
};

std::vector<TStep> Steps()
{
    std::vector<TStep> steps;
    const QString connection = QStringLiteral("Provider=SQLite;Data Source=%1/lyric/fonts.sqlite").arg(DemoDir);

    steps.push_back({QStringLiteral("editor"),
                     [] {
                         TfmFontEditor* e = Editor();
                         e->resize(820, 560);
                         // Markers on two characters, then the current one.
                         for (int code : {67, 68}) {
                             e->Grid()->SetCurrentChar(code);
                             CurrentCharJob(1003); // Current Char -> Edit Marker -> Toggle
                         }
                         e->Grid()->SetCurrentChar(65);
                     },
                     [] { return static_cast<QWidget*>(Editor()); }, nullptr});
    steps.push_back({QStringLiteral("character-menu"),
                     [] {
                         TCharGrid* grid = Editor()->Grid();
                         grid->SetCurrentChar(66);
                         const QRect cell = grid->CellRect(66);
                         emit grid->contextMenuRequested(66, grid->viewport()->mapToGlobal(cell.center()));
                     },
                     [] { return QApplication::activePopupWidget(); }, [](QWidget* w) { w->close(); }});
    steps.push_back({QStringLiteral("picture-viewer"),
                     [] {
                         TCharGrid* grid = Editor()->Grid();
                         grid->SetCurrentChar(65);
                         emit grid->charActivated(65); // what a double click on the cell does
                     },
                     [] {
                         for (QWidget* w : QApplication::topLevelWidgets())
                             if (w->inherits("gs::gui::TfmLogoViewer") && w->isVisible())
                                 return w;
                         return static_cast<QWidget*>(nullptr);
                     },
                     [](QWidget* w) { w->close(); }});
    steps.push_back({QStringLiteral("logo-clipboard-viewer"),
                     [] {
                         TfmFontEditor* e = Editor();
                         // Four characters on the logo clipboard, as "Send Pictures to Logo Clipboard" puts them.
                         for (int code : {65, 66, 67, 68}) {
                             e->Grid()->SetCurrentChar(code);
                             CurrentCharJob(1010); // Current Char -> Send Picture to -> Logo Clipboard
                         }
                         ShowLogoClipViewer();
                     },
                     [] { return LogoClipViewerExists() && LogoClipViewer().isVisible() ? static_cast<QWidget*>(&LogoClipViewer()) : nullptr; },
                     [](QWidget* w) { w->hide(); }});
    steps.push_back(ActionStep(QStringLiteral("picture-open-dialog"), QStringLiteral("cm_AddPictureLocalFile"), [](QWidget* w) {
        if (auto* d = qobject_cast<QFileDialog*>(w)) {
            d->setDirectory(DemoDir + QStringLiteral("/pictures"));
            d->selectFile(QStringLiteral("star.tga"));
        }
    }));
    steps.push_back(ActionStep(QStringLiteral("palette-designer"), QStringLiteral("cm_EditPalette")));
    steps.push_back(ActionStep(QStringLiteral("print-flat"), QStringLiteral("cm_PrintFont"), [](QWidget* w) {
        if (auto* rb = w->findChild<QAbstractButton*>(QStringLiteral("rbFlat")))
            rb->click();
    }));
    steps.back().close = nullptr;
    steps.push_back({QStringLiteral("print-keyboard"),
                     [] {
                         if (QWidget* d = QApplication::activeModalWidget())
                             if (auto* rb = d->findChild<QAbstractButton*>(QStringLiteral("rbKeyboard")))
                                 rb->click();
                     },
                     [] { return QApplication::activeModalWidget(); },
                     [](QWidget* w) { static_cast<QDialog*>(w)->reject(); },
                     [] { return QApplication::activeModalWidget() != nullptr; }});
    steps.push_back(ActionStep(QStringLiteral("font-name-editor"), QStringLiteral("cm_EditFontName")));
    steps.push_back(ActionStep(QStringLiteral("save-font-pictures"), QStringLiteral("cm_SaveFontPictures")));
    steps.push_back(ActionStep(QStringLiteral("lyric-settings"), QStringLiteral("cm_EditLyricSettings")));
    steps.push_back({QStringLiteral("lyric-open"),
                     [connection] {
                         QString c = connection;
                         int record = 0;
                         OpenLyricFontDialog(Editor(), c, record);
                     },
                     [] { return QApplication::activeModalWidget(); },
                     [](QWidget* w) { static_cast<QDialog*>(w)->reject(); }});
    steps.push_back({QStringLiteral("lyric-connection"),
                     [connection] {
                         QString c = connection;
                         ConnectionDialog(Editor(), c);
                     },
                     [] { return QApplication::activeModalWidget(); },
                     [](QWidget* w) { static_cast<QDialog*>(w)->reject(); }});
    steps.push_back({QStringLiteral("font-browser"),
                     [] { ShowFontBrowser(DemoDir + QStringLiteral("/fonts")); },
                     [] {
                         for (QWidget* w : QApplication::topLevelWidgets())
                             if (w->objectName() == QStringLiteral("fmFontBrowser") && w->isVisible())
                                 return w;
                         return static_cast<QWidget*>(nullptr);
                     },
                     [](QWidget* w) { w->close(); }});
    steps.push_back(ActionStep(QStringLiteral("outline-font-dialog"), QStringLiteral("cm_NewFromOutline")));
    steps.push_back(ActionStep(QStringLiteral("text-preview"), QStringLiteral("cm_TextPreview")));
    steps.push_back(ActionStep(QStringLiteral("export-web-dialog"), QStringLiteral("cm_ExportWeb")));
    return steps;
}

void StartTour()
{
    auto* tour = new TTour(Steps());
    tour->setParent(qApp);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartTour)

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: glyphsmith-manual-pictures DEMO_DIR FONT.fnt OUT_DIR\n");
        return 2;
    }
    DemoDir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    OutDir = QDir(QString::fromLocal8Bit(argv[3])).absolutePath();
    char* programArgs[] = {argv[0], argv[2], nullptr};
    return RunGlyphsmith(2, programArgs);
}
