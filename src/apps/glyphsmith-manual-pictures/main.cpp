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
#include <QAbstractProxyModel>
#include <QComboBox>
#include <QFile>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QTextEdit>
#include <QTextStream>
#include <QTableView>
#include <QTreeView>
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
#include <QRegularExpression>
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
QString TextsFile;
bool Failed = false; // a step could not do its part: the run ends with status 1

// Appends one picture's texts to the list help.images reads: "== NAME.png", then a line a text.
void WriteTexts(const QString& name, const QStringList& texts)
{
    QFile f(TextsFile);
    if (!f.open(QIODevice::Append | QIODevice::Text)) {
        std::fprintf(stderr, "manual-pictures: cannot write %s\n", qPrintable(TextsFile));
        return;
    }
    QTextStream out(&f);
    out << "== " << name << ".png\n";
    // The same rule as help.images: a path no word character, dot or tilde leads must be the
    // demonstration's home or lie in it. Told at once, so the run fails where it happened.
    static const QRegularExpression path(QStringLiteral("(?<![\\w.~/-])/+[\\w.][^\\s\"';,)<>]*"));
    for (const QString& t : texts) {
        out << t << '\n';
        for (auto it = path.globalMatch(t); it.hasNext();) {
            const QString p = it.next().captured();
            if (p != DemoDir && !p.startsWith(DemoDir + QLatin1Char('/'))) {
                std::fprintf(stderr, "manual-pictures: %s shows %s, outside %s\n", qPrintable(name), qPrintable(p),
                             qPrintable(DemoDir));
                Failed = true;
            }
        }
    }
}

TfmFontEditor* Editor() { return TFontEditors::Instance().Count() ? TFontEditors::Instance().Items(0) : nullptr; }

// A widget a step sets up is not there (renamed?): the picture would not show what the manual
// says, so the run fails.
void Missing(const char* what)
{
    std::fprintf(stderr, "manual-pictures: %s is not there\n", what);
    Failed = true;
}

// Runs an entry of the character menu's "Current Char" sub-menu, found by its job. A job that is
// not there fails the run: the picture would lack what the manual says it shows.
void CurrentCharJob(TLetterJob job)
{
    QMenu* scope = Editor()->findChild<QMenu*>(QStringLiteral("pmScope%1").arg(int(TLetterScope::Current)));
    if (scope)
        for (QAction* a : scope->findChildren<QAction*>())
            if (a->menu() == nullptr && a->data().toInt() == int(job)) {
                a->trigger();
                return;
            }
    std::fprintf(stderr, "manual-pictures: the character menu has no job %d\n", int(job));
    Failed = true;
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

// Runs a small X tool and gives its output ("" when it fails).
QString XTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(3000) || p.exitCode() != 0)
        return {};
    return QString::fromLatin1(p.readAllStandardOutput());
}

// Where the window and its frame are on the screen, as the X server has them. Qt's own idea of
// the geometry lags behind now and then while the window manager moves, frames or resizes a
// window it has just mapped; a picture taken from it is cut wrongly (a caption missing, cells of
// the window below at its foot). False while the window manager has not framed the window yet.
bool XGeometry(QWidget* w, QRect& inside, QRect& frame)
{
    const QString id = QString::number(w->winId());
    const QString info = XTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    auto field = [&info](const char* name) {
        const int at = info.indexOf(QLatin1String(name));
        if (at < 0)
            return -1;
        bool ok = false;
        const int v = info.mid(at + int(qstrlen(name))).section(QLatin1Char('\n'), 0, 0).trimmed().toInt(&ok);
        return ok ? v : -1;
    };
    const int x = field("Absolute upper-left X:"), y = field("Absolute upper-left Y:");
    const int width = field("Width:"), height = field("Height:");
    if (x < 0 || y < 0 || width <= 0 || height <= 0)
        return false;
    inside = QRect(x, y, width, height);
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
    const QString extents = XTool(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")});
    const QStringList parts = extents.section(QLatin1Char('='), 1).split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    const int left = parts[0].trimmed().toInt(), right = parts[1].trimmed().toInt();
    const int top = parts[2].trimmed().toInt(), bottom = parts[3].trimmed().toInt();
    if (top <= 0)
        return false;
    frame = inside.adjusted(-left, -top, right, bottom);
    return true;
}

// Whether the window is the top one of the window manager's stack.
bool OnTop(QWidget* w)
{
    // "_NET_CLIENT_LIST_STACKING(WINDOW): window id # 0x400007, 0x600003" (bottom to top)
    const QString list = XTool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    bool ok = false;
    const qulonglong top = list.section(QLatin1Char(','), -1).section(QLatin1Char('#'), -1).trimmed().toULongLong(&ok, 16);
    return ok && top == qulonglong(w->winId());
}

// Every text a window shows, for the check that no picture shows a place outside the
// demonstration's home: captions, labels, fields, buttons, lists (with the file each row of a
// folder view stands for, since a tree names folders by their last part only).
QStringList ShownTexts(QWidget* window)
{
    QStringList texts;
    auto add = [&texts](const QString& t) {
        QString line = t.simplified();
        if (!line.isEmpty())
            texts << line;
    };
    add(window->windowTitle());
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        if (!w->isVisible())
            continue;
        if (auto* l = qobject_cast<QLabel*>(w))
            add(l->text());
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            add(b->text());
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            add(e->text());
        else if (auto* c = qobject_cast<QComboBox*>(w)) {
            add(c->currentText());
            for (int i = 0; i < c->count(); ++i)
                add(c->itemText(i));
        } else if (auto* g = qobject_cast<QGroupBox*>(w))
            add(g->title());
        else if (auto* te = qobject_cast<QTextEdit*>(w))
            add(te->toPlainText());
        else if (auto* pe = qobject_cast<QPlainTextEdit*>(w))
            add(pe->toPlainText());
        else if (auto* sb = qobject_cast<QStatusBar*>(w))
            add(sb->currentMessage());
        else if (auto* tb = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tb->count(); ++i)
                add(tb->tabText(i));
        } else if (auto* m = qobject_cast<QMenu*>(w)) {
            for (QAction* a : m->actions())
                add(a->text());
        } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            QAbstractItemModel* model = view->model();
            if (!model)
                continue;
            auto* tree = qobject_cast<QTreeView*>(view);
            auto* table = qobject_cast<QTableView*>(view);
            int budget = 3000;
            std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
                for (int r = 0; r < model->rowCount(parent) && budget > 0; ++r, --budget) {
                    for (int c = 0; c < model->columnCount(parent); ++c)
                        if (!(tree && tree->isColumnHidden(c)) && !(table && table->isColumnHidden(c)))
                            add(model->index(r, c, parent).data(Qt::DisplayRole).toString());
                    QModelIndex i = model->index(r, 0, parent);
                    QModelIndex source = i;
                    while (auto* proxy = qobject_cast<const QAbstractProxyModel*>(source.model()))
                        source = proxy->mapToSource(source);
                    if (auto* fs = qobject_cast<const QFileSystemModel*>(source.model()))
                        add(fs->filePath(source));
                    if (tree && tree->isExpanded(i))
                        walk(i);
                }
            };
            walk(view->rootIndex());
        }
    }
    texts.removeDuplicates();
    return texts;
}

// A step that opens a window with an editor action and photographs whatever window it brings.
// PREPARE sets the window up; it runs each time the window is looked for until it says it is done
// (a dialog may undo a first try while it is still setting itself up).
TStep ActionStep(const QString& name, const QString& action, std::function<bool(QWidget*)> prepare = nullptr)
{
    auto known = std::make_shared<QSet<QWidget*>>();
    auto prepared = std::make_shared<bool>(false);
    return {name,
            [known, prepared, action] {
                *known = VisibleWindows();
                *prepared = false;
                Editor()->Action(action)->trigger();
            },
            [known, prepare, prepared]() -> QWidget* {
                QWidget* w = ActiveWindowOtherThan(*known);
                if (w && prepare && !*prepared) {
                    *prepared = prepare(w);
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
            QCoreApplication::exit(failed_ || Failed ? 1 : 0);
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
            raised_ = 0;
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
        QRect inside = w->geometry(), frame = inside;
        if (w->windowType() != Qt::Popup && !OnTop(w)) {
            // The window manager keeps a window the program opened by itself under the active
            // one (the editor, whose cells would show in the frame): activate it as a pager
            // does, now and then until it is on top.
            if (raised_++ % 10 == 0)
                XTool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QString::number(w->winId())});
            return;
        }
        if (w->windowType() != Qt::Popup) {
            // A window with a caption is taken only once the window manager has framed it, and
            // only where the X server has it, at the size Qt paints it.
            if (!XGeometry(w, inside, frame) || inside.size() != w->size())
                return;
        }
        if (qEnvironmentVariableIsSet("GLYPHSMITH_MANUAL_VERBOSE") && waited_ % 20 == 0)
            std::fprintf(stderr, "manual-pictures: %s: frame %dx%d+%d+%d, inside %dx%d, same %d\n", qPrintable(step.name),
                         frame.width(), frame.height(), frame.x(), frame.y(), w->width(), w->height(), same_);
        // The frame as the window manager draws it, the inside as the window paints itself: a
        // window that has not been drawn on the screen yet cannot leave what lay under it.
        QImage shot = w->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
        if (shot.size() != frame.size())
            return; // the screen did not give the whole window: try again
        {
            QPainter painter(&shot);
            painter.drawPixmap(inside.topLeft() - frame.topLeft(), w->grab());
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
            WriteTexts(step.name, ShownTexts(w));
        }
        if (qEnvironmentVariableIsSet("GLYPHSMITH_MANUAL_VERBOSE"))
            std::fprintf(stderr, "manual-pictures: %s %d,%d %dx%d\n", qPrintable(step.name), frame.x(), frame.y(),
                         frame.width(), frame.height());
        // For a wrong crop: the whole screen as it was when the picture was taken.
        if (const QString dir = qEnvironmentVariable("GLYPHSMITH_MANUAL_SCREENS"); !dir.isEmpty())
            w->screen()->grabWindow(0).save(dir + QLatin1Char('/') + step.name + QStringLiteral("-screen.png"));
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
    int raised_ = 0;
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
                             CurrentCharJob(TLetterJob::ToggleMarker);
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
                             CurrentCharJob(TLetterJob::SendToLogoClipboard);
                         }
                         ShowLogoClipViewer();
                     },
                     [] { return LogoClipViewerExists() && LogoClipViewer().isVisible() ? static_cast<QWidget*>(&LogoClipViewer()) : nullptr; },
                     [](QWidget* w) { w->hide(); }});
    steps.push_back(ActionStep(QStringLiteral("picture-open-dialog"), QStringLiteral("cm_AddPictureLocalFile"), [](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        if (!d)
            return true;
        const QString folder = DemoDir + QStringLiteral("/pictures");
        if (d->directory().absolutePath() != folder)
            d->setDirectory(folder);
        auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name) {
            Missing("the file dialog's fileNameEdit");
            return true;
        }
        if (name->text() == QStringLiteral("star.tga"))
            return true;
        d->selectFile(QStringLiteral("star.tga"));
        // The dialog leaves the name alone while its field has the focus: type it there.
        if (name->text().isEmpty())
            name->setText(QStringLiteral("star.tga"));
        return false;
    }));
    steps.push_back(ActionStep(QStringLiteral("palette-designer"), QStringLiteral("cm_EditPalette")));
    steps.push_back(ActionStep(QStringLiteral("print-flat"), QStringLiteral("cm_PrintFont"), [](QWidget* w) {
        if (auto* rb = w->findChild<QAbstractButton*>(QStringLiteral("rbFlat")))
            rb->click();
        else
            Missing("the print dialog's rbFlat");
        return true;
    }));
    steps.back().close = nullptr;
    steps.push_back({QStringLiteral("print-keyboard"),
                     [] {
                         QWidget* d = QApplication::activeModalWidget();
                         if (auto* rb = d ? d->findChild<QAbstractButton*>(QStringLiteral("rbKeyboard")) : nullptr)
                             rb->click();
                         else
                             Missing("the print dialog's rbKeyboard");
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
                             if (w->objectName() == QStringLiteral("fmFontBrowser") && w->isVisible()) {
                                 // The tree from the demonstration's home, not the machine's own folders.
                                 auto* tree = w->findChild<QTreeView*>(QStringLiteral("Tree"));
                                 auto* fs = tree ? qobject_cast<QFileSystemModel*>(tree->model()) : nullptr;
                                 if (fs) {
                                     const QModelIndex home = fs->index(DemoDir);
                                     if (home.isValid() && tree->rootIndex() != home)
                                         tree->setRootIndex(home);
                                 } else if (tree == nullptr || !tree->property("reported").toBool()) {
                                     Missing("the browser's folder tree");
                                     if (tree)
                                         tree->setProperty("reported", true);
                                 }
                                 return w;
                             }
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
    if (argc != 5) {
        std::fprintf(stderr, "usage: glyphsmith-manual-pictures DEMO_DIR FONT.fnt OUT_DIR TEXTS_FILE\n");
        return 2;
    }
    DemoDir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    OutDir = QDir(QString::fromLocal8Bit(argv[3])).absolutePath();
    TextsFile = QString::fromLocal8Bit(argv[4]);
    QFile::remove(TextsFile);
    char* programArgs[] = {argv[0], argv[2], nullptr};
    return RunGlyphsmith(2, programArgs);
}
