// The editor window itself: building it, its state, status bar, caption, Window menu, colour
// number and the reactions to window events and to changes of the font.
#include "editor/FontEditor.h"

#include "base/Exceptions.h"
#include "editor/ColorNoBox.h"
#include "editor/FontDocument.h"
#include "editor/FontUndoStack.h"
#include "editor/SelectEditor.h"
#include "fonts/MachineFont.h"
#include "lyric/ConnectionString.h"
#include "clipboard/LogoClipboard.h"
#include "render/UiFonts.h"
#include "shell/CommandRunner.h"
#include "shell/DialogFocus.h"
#include "widgets/EditorPalette.h"
#include "widgets/LogoClipViewer.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>

namespace gs::gui {

namespace {

constexpr const char* kCaption = "Custom Font Editor";

} // namespace

TfmFontEditor::TfmFontEditor(std::unique_ptr<TMachineFont> font) : QMainWindow(nullptr)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // Untitled, to be saved as a Lyric font, with the program's last database and pictures
    // options.
    TFontTarget target;
    target.Connection = LastLyricConnectionString();
    target.Pictures = CurrentPicturesOptions();
    doc_ = new TFontDocument(std::move(font), target, this);
    // Arial 8 pt (11 pixels), or the metric-compatible font installed in its place.
    setFont(UiFont(QStringLiteral("Arial"), -1, 11));

    TFontEditors::Instance().Add(this, this);

    grid_ = new TCharGrid(this);
    grid_->setObjectName(QStringLiteral("sbox"));
    grid_->SetFont(doc_->Font());
    grid_->SetFileFormat(doc_->Format());
    grid_->SetPaletteProvider([](int colorNumber, TSubPalette& palette) {
        palette = EditorSubPalette(colorNumber);
        return true;
    });
    grid_->SetSampleCharProvider([this] { return doc_->SampleChar(); });
    // Box-filtered thumbnails: averaged like the filtered ones at a fraction of the cost, which
    // keeps the first paint of a large font quick.
    grid_->SetThumbnailProvider([this](int code) -> const TLogo* { return Font()->GetThumbnail(code, false); });
    grid_->SetLogoClipboardTest([] { return HasCurrentClip(); });
    setCentralWidget(grid_);
    if (QWidget* canvas = grid_->widget())
        canvas->installEventFilter(this);
    grid_->viewport()->installEventFilter(this);
    grid_->installEventFilter(this);

    connect(doc_, &TFontDocument::modifiedChanged, this, &TfmFontEditor::ModifiedChanged);
    connect(doc_, &TFontDocument::targetChanged, this, &TfmFontEditor::TargetChanged);
    connect(doc_, &TFontDocument::changed, this, &TfmFontEditor::FontChanged);
    connect(doc_, &TFontDocument::fontReplaced, this, [this] { grid_->SetFont(doc_->Font()); });
    connect(grid_, &TCharGrid::statusUpdateRequested, this, &TfmFontEditor::UpdateStatus);
    connect(grid_, &TCharGrid::contextMenuRequested, this, [this](int, const QPoint& pos) {
        PrepareLetterMenu();
        pmLetter_->popup(pos);
    });
    connect(grid_, &TCharGrid::editorKeyPressed, this, [this](TCharGrid::EditorKey key) {
        RunCommand([this, key] { EditorKey(key); });
    });
    WireDrags();

    BuildActions();
    BuildLetterMenu();
    BuildMenus();
    BuildToolBar();
    BuildStatusBar();

    // Size and place: centred on the screen.
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                           : QRect(0, 0, 1024, 768);
    const int w = screen.width() <= 640 ? 640 : 745;
    const int h = 480;
    resize(w, h);
    move(screen.left() + (screen.width() - w) / 2, screen.top() + (screen.height() - h) / 2);
    setMinimumSize(300, 250);

    grid_->RebuildGrid();
    ChooseUntitledName();
    UpdateCaption();
}

TfmFontEditor::~TfmFontEditor()
{
    TFontEditors::Instance().Remove(this);
    grid_->SetFont(nullptr);
    delete doc_;
    doc_ = nullptr;
    if (!QCoreApplication::closingDown() && TFontEditors::Instance().Count() == 0)
        NotifyLastEditorClosed();
}

TfmFontEditor* CreateEditor(std::unique_ptr<TMachineFont> font)
{
    return new TfmFontEditor(std::move(font));
}

TMachineFont* TfmFontEditor::Font() const { return doc_ ? doc_->Font() : nullptr; }

void TfmFontEditor::ModifiedChanged()
{
    UpdateCaption();
    UpdateStatus();
}

void TfmFontEditor::TargetChanged()
{
    grid_->SetFileFormat(doc_->Format());
    // Target file names shown in the cells follow the record and its pictures folder.
    grid_->RepaintAll();
    UpdateCaption();
    UpdateStatus();
}

void TfmFontEditor::BuildStatusBar()
{
    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("sbar"));
    setStatusBar(bar);
    const int widths[3] = {420, 72, 50};
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(bar);
        panels_[i]->setObjectName(QStringLiteral("sbarPanel%1").arg(i));
        panels_[i]->setMinimumWidth(widths[i]);
        panels_[i]->setFrameShape(QFrame::Panel);
        panels_[i]->setFrameShadow(QFrame::Sunken);
        if (i == 1)
            panels_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (i < 2)
            panels_[i]->setFixedWidth(widths[i]);
        // Permanent: a passing message never hides the panels.
        bar->addPermanentWidget(panels_[i], i == 2 ? 1 : 0);
    }
    modifiedPanel_ = new QLabel(bar);
    modifiedPanel_->setObjectName(QStringLiteral("sbarModified"));
    modifiedPanel_->setFrameShape(QFrame::Panel);
    modifiedPanel_->setFrameShadow(QFrame::Sunken);
    modifiedPanel_->setAlignment(Qt::AlignCenter);
    modifiedPanel_->setFixedWidth(modifiedPanel_->fontMetrics().horizontalAdvance(QStringLiteral("Modified")) + 12);
    bar->addPermanentWidget(modifiedPanel_);
}

QAction* TfmFontEditor::MakeAction(const QString& name, const QString& caption, const QString& hint,
                                   const QIcon& icon, std::function<void()> run)
{
    auto* action = new QAction(icon, caption, this);
    action->setObjectName(name);
    // The hint shows as a tool tip; the status bar keeps its three panels.
    action->setToolTip(hint);
    if (run)
        connect(action, &QAction::triggered, this, [this, run] { RunCommand(run); });
    actions_.insert(name, action);
    addAction(action); // shortcuts work whether or not the action sits in a visible menu
    return action;
}

QAction* TfmFontEditor::Action(const QString& name) const { return actions_.value(name, nullptr); }

void TfmFontEditor::RunCommand(const std::function<void()>& command)
{
    RunReported(this, command);
}

void TfmFontEditor::FontChanged(const TFontEdit& edit)
{
    if (edit.Change.IsWholeFont()) {
        grid_->RebuildGrid();
    } else {
        for (int code = 0; code < kGridCodes; ++code)
            if (edit.Change.Codes()[size_t(code)])
                grid_->InvalidateChar(code);
    }
    // The sample frame moves with the sample character.
    grid_->InvalidateChar(edit.SampleBefore);
    grid_->InvalidateChar(edit.SampleAfter);
    // Undoing a new name shows the old one in the caption again.
    UpdateCaption();
    UpdateStatus();
}

// ---- status and caption ----

QString TfmFontEditor::StatusText(int panel) const
{
    if (panel == 3)
        return modifiedPanel_->text();
    return panel >= 0 && panel < 3 ? panels_[panel]->text() : QString();
}

void TfmFontEditor::ShowStatusNote(const QString& note)
{
    statusNote_ = note;
    statusNoteChar_ = grid_->CurrentChar();
    panels_[0]->setToolTip(note);
    UpdateStatus();
}

void TfmFontEditor::UpdateStatus()
{
    if (!panels_[0] || !doc_)
        return; // the grid may ask before the status bar exists
    const TMachineFont* font = Font();
    const int code = grid_->CurrentChar();
    QString text;
    if (code >= 0 && code < kMachineFontChars) {
        const TCharDirEntry e = font->GetCharInfo(code);
        const bool own = !font->FileNames[size_t(code)].empty();
        if (e.Flags & cfDefined) {
            const QString target = TargetFileName(code);
            if (!target.isEmpty()) {
                text = QString::asprintf(own ? "TargetFile: %s, %d x %d" : "GoTo: %s, %d x %d",
                                         ShortenPath(target).toUtf8().constData(), e.Width, e.Height);
            } else {
                QString kind;
                if (e.Flags & cfSpecial)
                    kind = QStringLiteral("Special ");
                if (e.Flags & cfScribe)
                    kind = QStringLiteral("Scribe Camera (not handled)");
                const QString tail = (e.Flags & cfRGBA) ? QStringLiteral("RGBA") : QStringLiteral("iNFiNiT!");
                if (!kind.isEmpty() && !kind.endsWith(' '))
                    kind += QStringLiteral(", ");
                kind += tail;
                if (e.Width && e.Height)
                    text = QStringLiteral("Char: %1, %2").arg(QString::asprintf("%d x %d", e.Width, e.Height), kind);
                else
                    text = kind;
            }
        } else if (own) {
            text = QStringLiteral("No Picture: ") + ShortenPath(QString::fromStdString(font->FileNames[size_t(code)]));
        } else {
            text = QStringLiteral("Empty Char");
        }
    }
    if (!statusNote_.isEmpty() && (code != statusNoteChar_ || doc_->IsModified())) {
        statusNote_.clear();
        panels_[0]->setToolTip(QString());
    }
    if (!statusNote_.isEmpty())
        text = panels_[0]->fontMetrics().elidedText(statusNote_, Qt::ElideMiddle, panels_[0]->width() - 8);
    panels_[0]->setText(text);
    panels_[1]->setText(SizeKBText(font->FileSize()));
    panels_[2]->setText(QStringLiteral(" ") + QString::fromStdString(font->DisplayName()));
    modifiedPanel_->setText(doc_->IsModified() ? QStringLiteral("Modified") : QString());
    UpdateActions();
}

QString TfmFontEditor::DisplayName() const
{
    const TFontTarget& target = doc_->Target();
    if (!target.Saved)
        return untitledName_;
    if (target.Format == ffLyric) {
        const QString db = QFileInfo(QString::fromStdString(ConnectionDatabaseFile(target.Connection.toStdString()))).fileName();
        return db.isEmpty() ? QStringLiteral("<ADO>") : db;
    }
    return QFileInfo(target.FileName).fileName();
}

void TfmFontEditor::UpdateCaption()
{
    if (!doc_)
        return;
    const TFontTarget& target = doc_->Target();
    QString caption;
    if (!target.Saved)
        caption = QStringLiteral("%1 - %2").arg(kCaption, DisplayName());
    else if (target.Format == ffLyric)
        caption = QStringLiteral("%1 - Lyric %2  - #%3").arg(kCaption, DisplayName()).arg(target.RecordNumber);
    else
        caption = QStringLiteral("%1 - iNFiNiT! %2 [%3]")
                      .arg(kCaption, DisplayName(), QString::fromStdString(Font()->FontHeaderName()));
    // Changes not saved yet are marked as desktop programs do.
    if (doc_->IsModified())
        caption += QStringLiteral(" *");
    setWindowTitle(caption);
}

void TfmFontEditor::ChooseUntitledName()
{
    QStringList taken;
    for (TfmFontEditor* e : TFontEditors::Instance().List())
        if (e != this)
            taken << e->untitledName_;
    for (int n = 1;; ++n) {
        const QString candidate = n == 1 ? QStringLiteral("Untitled") : QStringLiteral("Untitled%1").arg(n);
        if (!taken.contains(candidate)) {
            untitledName_ = candidate;
            break;
        }
    }
    UpdateCaption();
}

// ---- window menu ----

void TfmFontEditor::RebuildWindowMenu()
{
    const QList<QAction*> all = windowMenu_->actions();
    const int fixed = int(all.indexOf(windowMenuFixedEnd_));
    for (int i = fixed + 1; i < all.size(); ++i) {
        windowMenu_->removeAction(all[i]);
        all[i]->deleteLater();
    }
    delete windowGroup_;
    auto* group = windowGroup_ = new QActionGroup(windowMenu_);
    const auto& list = TFontEditors::Instance().List();
    for (int i = 0; i < int(list.size()) && i <= 9; ++i) {
        QPointer<TfmFontEditor> target = list[size_t(i)];
        QAction* a = windowMenu_->addAction(QStringLiteral("&%1 %2").arg(i).arg(target->DisplayName()));
        a->setCheckable(true);
        a->setChecked(target == this);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [target] {
            if (target)
                target->BringToFront();
        });
    }
    if (list.size() >= 10) {
        QAction* more = windowMenu_->addAction(QStringLiteral("&More Windows..."));
        connect(more, &QAction::triggered, this, [this] { ShowEditorChooser(); });
    }
}

void TfmFontEditor::ShowEditorChooser()
{
    TfmSelectEditor dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    TfmFontEditor* chosen = TFontEditors::Instance().Items(dialog.ChosenIndex());
    if (chosen && chosen != this)
        chosen->BringToFront();
}

void TfmFontEditor::BringToFront()
{
    CancelDialogFocusReturn();
    // Out of the minimised state only: a maximised editor stays maximised.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

// ---- colour ----

void TfmFontEditor::ApplyColor()
{
    if (cbColorNo_->currentIndex() < 0)
        cbColorNo_->setCurrentIndex(colorIndex_);
    colorIndex_ = cbColorNo_->currentIndex();
    grid_->SetColorIndex(colorIndex_);
    grid_->RebuildGrid();
}

// ---- window events ----

void TfmFontEditor::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return;
    UpdateStatus();
    if (cbColorNo_->currentIndex() < 0)
        ApplyColor();
    // Cascade: never sit exactly on another editor. A shown editor's pos() is the frame the
    // window manager added, a new one's the place it asked for: compare with the places the
    // editors asked for, and with where they are now (inside and frame).
    const auto onTopOf = [](const TfmFontEditor& other, const QPoint& at) {
        return other.placedAt_ == at || other.pos() == at || other.geometry().topLeft() == at;
    };
    for (bool moved = true; moved;) {
        moved = false;
        for (TfmFontEditor* e : TFontEditors::Instance().List()) {
            if (e != this && e->isVisible() && onTopOf(*e, pos())) {
                move(pos() + QPoint(24, 24));
                moved = true;
            }
        }
    }
    placedAt_ = pos();
    grid_->RebuildGrid();
    grid_->setFocus();
}

void TfmFontEditor::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        grid_->setFocus();
        EnableLogoClipViewer();
    }
}

bool TfmFontEditor::event(QEvent* event)
{
    // Hints of tool buttons and menu entries are tool tips here; the status bar shows only its
    // panels.
    if (event->type() == QEvent::StatusTip)
        return true;
    return QMainWindow::event(event);
}

bool TfmFontEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && !gridPainted_ && (watched == grid_->widget() || watched == grid_->viewport())) {
        gridPainted_ = true;
        QTimer::singleShot(0, this, [this] { emit gridPainted(); });
    }
    // A shortcut runs only when its command is enabled, else the key goes on to the grid's editor
    // keys: decide with the state of this moment, not of the last idle time.
    if (event->type() == QEvent::ShortcutOverride && watched == grid_)
        UpdateActions();
    return QMainWindow::eventFilter(watched, event);
}

} // namespace gs::gui
