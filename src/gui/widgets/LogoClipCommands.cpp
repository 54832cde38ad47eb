// The logo clipboard viewer's commands, its mouse and its drags, and the canvas that shows the
// tiles.
#include "widgets/LogoClipViewer.h"

#include "base/Stream.h"
#include "clipboard/LogoClipboard.h"
#include "shell/WaitCursor.h"
#include "widgets/BogusFillDlg.h"
#include "widgets/LogoClipCanvas.h"
#include "widgets/LogoClipTiles.h"
#include "widgets/LogoViewer.h"
#include "widgets/OpenLogoDialog.h"
#include "widgets/OpenMFontDialog.h"
#include "widgets/PictureDrag.h"
#include "widgets/PictureTransfer.h"
#include "widgets/SaveLogoDialog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollArea>

#include <cstdlib>
#include <cstring>

namespace gs::gui {

namespace {

// Pixels the pointer must travel along one axis, with the button held, before a press becomes a
// drag.
constexpr int kDragDistance = 12;

using TViewerRule = bool (*)(const TLogoClipRec* current);

bool HasCurrent(const TLogoClipRec* current) { return current != nullptr; }

// The item is ignored: whether pasting is possible depends on the system clipboard alone.
bool HasClipboardPicture(const TLogoClipRec*) { return ClipboardHasPicture(); }

// The item commands: id, caption, key, enabling rule (null: always) and what runs.
struct TViewerCommand {
    // BuildCommands creates the action under this id, and PrepareItemMenu finds it again by it.
    // The clipboard watcher looks up "Paste" by name, so that id must not change on its own.
    const char* Id;
    const char* Caption;
    const char* Key;
    TViewerRule Enabled;
    // A plain function pointer, so the lambdas in the table capture nothing and get their viewer
    // as the argument.
    void (*Run)(TfmLogoClipViewer& viewer);
};

// BuildCommands and PrepareItemMenu both walk this table, so a new row gets its action, shortcut
// and enabling from here without further code.
const TViewerCommand kViewerCommands[] = {
    {"EditDescription", "Edit Description...", nullptr, HasCurrent, [](TfmLogoClipViewer& v) { v.EditDescription(); }},
    {"FixPictureRGB", "Fix Picture RGB...", nullptr,
     [](const TLogoClipRec* current) { return current && LogoBogusExcess(current->Info, current->Pixels.get()) > 0; },
     [](TfmLogoClipViewer& v) { v.FixPictureRGB(); }},
    {"SavePicture", "Save Picture...", "Ctrl+S", HasCurrent, [](TfmLogoClipViewer& v) { v.SaveCurrent(); }},
    {"RemoveSelected", "Remove Selected Picture", "Del", HasCurrent, [](TfmLogoClipViewer& v) { v.DeleteCurrent(); }},
    {"ClearClipboard", "Clear Clipboard", nullptr, HasCurrent, [](TfmLogoClipViewer& v) { v.ClearClipboard(); }},
    {"AddPicture", "Add Picture...", "Ins", nullptr, [](TfmLogoClipViewer& v) { v.AddPictureFile(); }},
    {"AddFromFont", "Add Pictures from Machine Font...", nullptr, nullptr, [](TfmLogoClipViewer& v) { v.AddFontFile(); }},
    {"Cut", "Cut to Windows Clipboard", "Ctrl+X", HasCurrent, [](TfmLogoClipViewer& v) { v.CutToClipboard(); }},
    {"Copy", "Copy to Windows Clipboard", "Ctrl+C", HasCurrent, [](TfmLogoClipViewer& v) { v.CopyToClipboard(); }},
    {"Paste", "Paste from Windows Clipboard", "Ctrl+V", HasClipboardPicture,
     [](TfmLogoClipViewer& v) { v.PasteFromClipboard(); }},
};

} // namespace

// ---- the canvas ----

TLogoClipCanvas::TLogoClipCanvas(TfmLogoClipViewer& viewer) : QWidget(nullptr), viewer_(viewer)
{
    setObjectName(QStringLiteral("Tiles"));
    // Qt does not clear the background for this widget, so paintEvent has to fill the whole
    // exposed area itself before it draws tiles.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The canvas takes no keyboard focus; presses and drags hand it to the scroll box instead.
    setFocusPolicy(Qt::NoFocus);
    setAcceptDrops(true);
}

void TLogoClipCanvas::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.fillRect(event->rect(), palette().color(QPalette::Button));
    for (int i = 0; i < int(viewer_.Arranged().size()); ++i) {
        const QRect r = viewer_.TileRect(i);
        if (r.intersects(event->rect()))
            p.drawImage(r.topLeft(), viewer_.RenderTile(i));
    }
}

void TLogoClipCanvas::mousePressEvent(QMouseEvent* event)
{
    const int position = viewer_.TileAt(event->position().toPoint());
    // A press beside the tiles leaves the current item as it is and only moves the focus.
    if (position < 0) {
        viewer_.ScrollBox()->setFocus(Qt::MouseFocusReason);
        return;
    }
    viewer_.TilePressed(position, event->position().toPoint(), event->button());
}

void TLogoClipCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        viewer_.TileMoved(event->position().toPoint(), event->modifiers());
}

void TLogoClipCanvas::mouseReleaseEvent(QMouseEvent*) { viewer_.TileReleased(); }

void TLogoClipCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int position = viewer_.TileAt(event->position().toPoint());
    if (position < 0 || event->button() != Qt::LeftButton)
        return;
    // Qt delivers the second press of a double click as this event and not as a press, so the tile
    // is made current here. The release follows at once to clear the pressed flag, or moving the
    // mouse while the picture is shown could start a drag.
    viewer_.TilePressed(position, event->position().toPoint(), event->button());
    viewer_.TileReleased();
    viewer_.RunCommand([this] { viewer_.ShowCurrentPicture(); });
}

void TLogoClipCanvas::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    // The enabled states are worked out at each opening, because the current item may have
    // changed. A right press on a tile has already made that tile current, so the commands act on
    // the tile that was clicked.
    viewer_.PrepareItemMenu();
    viewer_.ItemMenu()->popup(event->globalPos());
}

void TLogoClipCanvas::dragEnterEvent(QDragEnterEvent* event)
{
    viewer_.DragOver(event, event->position().toPoint());
}

void TLogoClipCanvas::dragMoveEvent(QDragMoveEvent* event) { viewer_.DragOver(event, event->position().toPoint()); }

void TLogoClipCanvas::dropEvent(QDropEvent* event) { viewer_.Drop(event); }

// ---- mouse ----

void TfmLogoClipViewer::TilePressed(int position, const QPoint& canvasPos, Qt::MouseButton button)
{
    if (position < 0 || position >= int(arranged_.size()))
        return;
    // Only the left button arms a drag. The right button just makes the tile current for the menu,
    // and other buttons do nothing.
    if (button == Qt::LeftButton) {
        pressPoint_ = canvasPos;
        pressed_ = true;
    } else if (button != Qt::RightButton) {
        return;
    }
    // A position counts tiles in their displayed order; arranged_ translates it to the clipboard's
    // own index.
    clipboard_.SetCurrentIndex(arranged_[size_t(position)]);
    scroll_->setFocus(Qt::MouseFocusReason);
    canvas_->update();
    UpdateStatus();
}

void TfmLogoClipViewer::TileReleased() { pressed_ = false; }

void TfmLogoClipViewer::TileMoved(const QPoint& canvasPos, Qt::KeyboardModifiers modifiers)
{
    if (!pressed_ || clipboard_.Count() == 0)
        return;
    const QPoint d = canvasPos - pressPoint_;
    // Either axis is enough: a move by (11, 11) still counts as a click, one by (12, 0) starts the
    // drag.
    if (std::abs(d.x()) < kDragDistance && std::abs(d.y()) < kDragDistance)
        return;
    const TLogoClipRec* item = clipboard_.Current();
    if (!item)
        return;
    if (modifiers & Qt::ControlModifier) {
        // The picture's file out to other programs, only for a picture that came from a file.
        if (item->FileName.empty())
            return;
        pressed_ = false;
        RunPictureFileDrag(canvas_, item->Info, item->Pixels.get(), item->Description, item->FileName);
        return;
    }
    // Disarmed before the drag runs, so that mouse moves arriving during or after it cannot start
    // a second one. The branch above does the same.
    pressed_ = false;
    // scroll_ goes along as the source box; DragOver and Drop compare it with their own to
    // recognise a drag that began in this viewer.
    RunPictureDrag(canvas_, std::make_unique<TLogoDragObject>(item->Info, item->Pixels.get(), item->Description,
                                                              item->FileName, scroll_));
}

// ---- drags onto the viewer ----

Qt::DropAction TfmLogoClipViewer::DragOver(QDragMoveEvent* event, const QPoint& canvasPos)
{
    const TLogoDragObject* drag = PictureDragOf(event->mimeData());
    // Only the program's own picture drags, and none that started here.
    if (!drag || drag->SourceBox() == scroll_) {
        AnswerPictureDrag(event, Qt::IgnoreAction, TPictureCursor::Accept);
        return Qt::IgnoreAction;
    }
    // Done on entry only, so that the moves that follow do not raise the window again and again.
    if (event->type() == QEvent::DragEnter && !isActiveWindow()) {
        raise();
        activateWindow();
    }
    scroll_->setFocus(Qt::OtherFocusReason);
    const int position = TileAt(canvasPos);
    // The tile under the pointer becomes current while the drag is still under way, before
    // anything is dropped. Between tiles the last one stays current.
    if (position >= 0)
        clipboard_.SetCurrentIndex(arranged_[size_t(position)]);
    AnswerPictureDrag(event, Qt::CopyAction, TPictureCursor::Accept);
    return Qt::CopyAction;
}

void TfmLogoClipViewer::Drop(QDropEvent* event)
{
    const TLogoDragObject* drag = PictureDragOf(event->mimeData());
    if (!drag || drag->SourceBox() == scroll_) {
        event->ignore();
        return;
    }
    const TLogoClip& clip = drag->Clip();
    // A drag without a usable picture adds nothing, yet the drop is still answered as a copy
    // below.
    if (clip.Info.Width > 0 && clip.Info.Height > 0 && clip.Pixels) {
        clipboard_.Add(clip.Info, clip.Pixels.get(), clip.FileName, clip.Name);
        ScrollCurrentIntoView();
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// ---- the picture viewer ----

void TfmLogoClipViewer::ShowCurrentPicture()
{
    const TLogoClipRec* item = clipboard_.Current();
    if (!item || !item->Pixels)
        return;
    ShowLogo(item->Info, item->Pixels.get(), QString::fromStdString(item->Description));
    // The first callback steps to a neighbour and the second tells whether there is one. Direction
    // 1 means one position back in the displayed order, any other value one forward.
    SetBrowseCallbacks(
        [this](TfmLogoViewer&, int direction) {
            // With five tiles and position 4 current, a step forward gives 5, which is out of
            // range, and the picture stays. When nothing is current, a result below 0 is caught
            // the same way.
            const int position = CurrentPosition() + (direction == 1 ? -1 : 1);
            if (position < 0 || position >= int(arranged_.size()))
                return;
            clipboard_.SetCurrentIndex(arranged_[size_t(position)]);
            ShowCurrentPicture();
            ScrollCurrentIntoView();
        },
        [this](TfmLogoViewer&, int direction) {
            // The same limits as in the step above, so a direction is offered just when it leads
            // to a tile.
            const int position = CurrentPosition();
            return position >= 0 && (direction == 1 ? position > 0 : position < int(arranged_.size()) - 1);
        });
}

// ---- commands ----

void TfmLogoClipViewer::BuildCommands()
{
    for (const TViewerCommand& c : kViewerCommands) {
        QAction* a = MakeAction(QString::fromLatin1(c.Id), QString::fromLatin1(c.Caption), [this, run = c.Run] { run(*this); });
        if (c.Key)
            a->setShortcut(QKeySequence(QString::fromLatin1(c.Key)));
        // The shortcuts belong to the viewer's keys, which also work when the menu last left an
        // entry disabled.
        a->setShortcutContext(Qt::WidgetShortcut);
    }
    // Paste follows the system clipboard as it changes.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this,
                [this] { Action(QStringLiteral("Paste"))->setEnabled(HasClipboardPicture(clipboard_.Current())); });
}

void TfmLogoClipViewer::PrepareItemMenu()
{
    const TLogoClipRec* item = clipboard_.Current();
    for (const TViewerCommand& c : kViewerCommands)
        Action(QString::fromLatin1(c.Id))->setEnabled(!c.Enabled || c.Enabled(item));
    // Staying on top applies only while the viewer is a window of its own, not when it sits inside
    // another widget.
    Action("StayOnTop")->setEnabled(isWindow());
    UpdateSizeButtons();
}

void TfmLogoClipViewer::AddPictureFile()
{
    std::unique_ptr<TLogo> picture;
    QString fileName;
    if (!OpenPictureFile(this, picture, fileName) || !picture || picture->IsEmpty())
        return;
    clipboard_.Add(picture->Info(), picture->Pixels(), fileName.toStdString(), picture->Name());
}

void TfmLogoClipViewer::AddFontFile()
{
    QString fileName;
    if (!ChooseMachineFontFile(this, QString(), fileName) || fileName.isEmpty())
        return;
    // Created after the dialog has closed, so that it covers just the opening and reading of the
    // file.
    TWaitCursor wait;
    TFileStream stream(fileName.toStdString(), FileMode::OpenRead);
    clipboard_.AddFontFile(stream);
}

void TfmLogoClipViewer::DeleteCurrent()
{
    if (clipboard_.HasCurrent())
        clipboard_.Delete(clipboard_.CurrentIndex());
}

void TfmLogoClipViewer::ClearClipboard() { clipboard_.Clear(); }

void TfmLogoClipViewer::SaveCurrent()
{
    TLogoClipRec* item = clipboard_.Current();
    if (!item || !item->Pixels)
        return;
    // Saving works on a temporary copy; the item itself changes only after the save has succeeded.
    TLogo picture;
    picture.SetImage(item->Info, item->Pixels.get());
    picture.SetName(item->Description);
    // Goes in as the suggested name: the file the picture came from, or its description when there
    // is none.
    QString name = QString::fromStdString(item->FileName.empty() ? item->Description : item->FileName);
    if (!SavePictureFile(this, picture, name))
        return;
    // The saved file becomes the item's source. From then on its tile carries the file dot, the
    // status line shows the path, and a Ctrl drag can hand the file to other programs, hence the
    // two updates.
    item->FileName = name.toStdString();
    UpdateStatus();
    canvas_->update();
}

void TfmLogoClipViewer::EditDescription()
{
    TLogoClipRec* item = clipboard_.Current();
    if (!item)
        return;
    bool ok = false;
    const QString old = QString::fromStdString(item->Description);
    const QString text = QInputDialog::getText(this, QStringLiteral("Edit Description"),
                                               QStringLiteral("New Description:"), QLineEdit::Normal, old, &ok);
    // Cancelling and confirming the old text both leave the item untouched.
    if (!ok || text == old)
        return;
    item->Description = text.toStdString();
    UpdateStatus();
}

void TfmLogoClipViewer::FixPictureRGB()
{
    TLogoClipRec* item = clipboard_.Current();
    if (!item || LogoBogusExcess(item->Info, item->Pixels.get()) == 0)
        return;
    // The fix is tried on a copy, so cancelling the dialog or a failed fix leaves the item as it
    // was.
    TLogo copy;
    copy.SetImage(item->Info, item->Pixels.get());
    int fix = bfRaiseAlpha;
    std::unique_ptr<TLogo> fixed;
    // The order of these tests matters: FixedCopy runs only once the dialog was confirmed, and
    // fixed is looked at only after FixedCopy succeeded. A result with other dimensions is turned
    // down.
    if (!AskBogusFix(this, copy, fix) || !copy.FixedCopy(fix, fixed) || !fixed || fixed->IsEmpty() ||
        fixed->GetWidth() != copy.GetWidth() || fixed->GetHeight() != copy.GetHeight())
        return;
    item->Info = fixed->Info();
    item->Pixels = AllocPixels(fixed->Info().PixelCount());
    // The fixed logo is destroyed when this function ends, so the item needs a buffer of its own.
    // A pixel takes four bytes: 5000 pixels are 20000 bytes.
    std::memcpy(item->Pixels.get(), fixed->Pixels(), fixed->Info().PixelCount() * 4);
    // The record was changed directly and not through the clipboard's own methods, so the
    // clipboard has to be told.
    clipboard_.Refresh(item);
    canvas_->update();
}

void TfmLogoClipViewer::CopyToClipboard()
{
    const TLogoClipRec* item = clipboard_.Current();
    if (item && item->Pixels)
        CopyLogoToClipboard(item->Info, item->Pixels.get(), item->Description, item->FileName);
}

void TfmLogoClipViewer::CutToClipboard()
{
    if (!clipboard_.HasCurrent())
        return;
    // The copy reads the current item's pixels and therefore has to come before the deletion.
    CopyToClipboard();
    DeleteCurrent();
}

void TfmLogoClipViewer::PasteFromClipboard()
{
    // Tested again although the menu entry follows the same rule, since the shortcut can get here
    // while the entry is disabled.
    if (!ClipboardHasPicture())
        return;
    TIncomingPicture incoming;
    QString error;
    if (!PasteLogoFromClipboard(incoming, error)) {
        // A paste that fails without an error text ends silently.
        if (!error.isEmpty())
            QMessageBox::warning(this, QApplication::applicationDisplayName(), error);
        return;
    }
    clipboard_.Add(incoming.Picture->Info(), incoming.Picture->Pixels(), incoming.FileName, incoming.Description);
}

void TfmLogoClipViewer::ToggleMixMode()
{
    clipboard_.ToggleMixMode();
    UpdateStatus();
}

} // namespace gs::gui
