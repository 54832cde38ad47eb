// The editor's part in picture drags: dragging a character out of its cell, the rules of a drop
// onto a cell (from a cell of this or another editor, the logo clipboard viewer, or another
// program), and the picture viewer a double click opens.
#include "editor/FontEditor.h"

#include "editor/CharacterCommands.h"
#include "editor/DropCommands.h"
#include "editor/FontDocument.h"
#include "fonts/MachineFont.h"
#include "widgets/DragHover.h"
#include "widgets/LogoViewer.h"
#include "widgets/PictureDrag.h"
#include "widgets/PictureDrops.h"

#include <QApplication>
#include <QDropEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace gs::gui {

namespace {

// A drop also takes the picture's file name when exactly Shift and Ctrl are held.
bool LinkHeld(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) ==
           (Qt::ShiftModifier | Qt::ControlModifier);
}

// The drag cursor goes back to its plain form when the drag leaves the cells.
class TDragLeaveWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::DragLeave)
            if (TLogoDragObject* drag = CurrentPictureDrag())
                drag->SetCursorOverride(TPictureCursor::Accept);
        return QObject::eventFilter(watched, event);
    }
};

// The nearest code with data before (direction 1) or after (direction 0) code; -1 for none.
int NearestCharWithData(const TMachineFont& font, int code, int direction)
{
    const int step = direction == 1 ? -1 : 1;
    for (int c = code + step; c >= 0 && c < kGridCodes; c += step)
        if (CharHasData(font, c))
            return c;
    return -1;
}

} // namespace

void TfmFontEditor::WireDrags()
{
    grid_->SetDragHandlers([this](QDropEvent* event, int code) { return CellDragOver(event, code); },
                           [this](QDropEvent* event, int code) { CellDrop(event, code); });
    grid_->widget()->installEventFilter(new TDragLeaveWatch(this));
    connect(grid_, &TCharGrid::dragStartRequested, this,
            [this](int code) { RunCommand([this, code] { StartCharDrag(code); }); });
    connect(grid_, &TCharGrid::charActivated, this, [this] { RunCommand([this] { ShowCharPicture(); }); });
    WatchCaptionDuringDrags(this, [this] {
        const TLogoDragObject* drag = CurrentPictureDrag();
        return drag && drag->SourceBox() == grid_;
    });
}

void TfmFontEditor::ReportLater(const QString& message, bool warning)
{
    // Not inside the drop: the program that dragged waits for the drop to end.
    const QPointer<TfmFontEditor> self(this);
    QTimer::singleShot(0, this, [self, message, warning] {
        if (!self)
            return;
        if (warning)
            QMessageBox::warning(self, QApplication::applicationDisplayName(), message);
        else
            QMessageBox::information(self, QApplication::applicationDisplayName(), message);
    });
}

void TfmFontEditor::StartCharDrag(int code)
{
    if (code < 0 || code >= kGridCodes || !grid_->CharHasPicture(code))
        return;
    const TMachineFont& font = *Font();
    auto drag = std::make_unique<TLogoDragObject>(font, code, font.Palette(), CharClipName(code).toStdString(), grid_);
    RunPictureDrag(grid_->widget(), std::move(drag));
}

Qt::DropAction TfmFontEditor::CellDragOver(QDropEvent* event, int code)
{
    auto* move = static_cast<QDragMoveEvent*>(event);
    const TDropOffer offer = DropOfferOf(event->mimeData());
    if (offer == TDropOffer::PictureDrag) {
        // Never onto the very cell the drag started from.
        const TLogoDragObject* drag = PictureDragOf(event->mimeData());
        if (drag->SourceBox() == grid_ && drag->Clip().CharIndex == code) {
            AnswerPictureDrag(move, Qt::IgnoreAction, TPictureCursor::Reject);
            return Qt::IgnoreAction;
        }
    }
    if (offer == TDropOffer::None || Font()->IsEmpty()) {
        AnswerPictureDrag(move, Qt::IgnoreAction, TPictureCursor::Reject);
        return Qt::IgnoreAction;
    }
    if (event->type() == QEvent::DragEnter) {
        dragEntrySelection_ = grid_->Selected();
        if (!isActiveWindow()) {
            raise();
            activateWindow();
        }
    }
    const int count = offer == TDropOffer::Files ? int(event->mimeData()->urls().size()) : 1;
    if (count <= 1) {
        grid_->GoToChar(code);
    } else {
        // Several files: show the cells they would go to.
        const std::vector<int> targets = DropTargetCodes(dragEntrySelection_, code, count);
        TCodeFlags flags{};
        for (int c : targets)
            flags[size_t(c)] = true;
        grid_->SetSelection(flags);
        grid_->SetCurrentChar(code);
    }
    grid_->ScrollCharIntoView(code);
    const bool link = LinkHeld(event->modifiers());
    const Qt::DropAction action = link ? Qt::LinkAction : Qt::CopyAction;
    AnswerPictureDrag(move, action, link ? TPictureCursor::LateralLink : TPictureCursor::LateralCopy);
    return action;
}

void TfmFontEditor::CellDrop(QDropEvent* event, int code)
{
    // Never onto the very cell the drag started from (its grid takes the drag's enter there).
    if (const TLogoDragObject* drag = PictureDragOf(event->mimeData());
        drag && drag->SourceBox() == grid_ && drag->Clip().CharIndex == code) {
        event->ignore();
        return;
    }
    const bool link = LinkHeld(event->modifiers());
    std::vector<TDroppedPicture> pictures;
    QString error;
    if (!ReadDroppedPictures(event->mimeData(), pictures, error)) {
        event->ignore();
        ReportLater(error, true);
        return;
    }
    const std::vector<int> codes = pictures.size() == 1 ? std::vector<int>{code}
                                                        : DropTargetCodes(grid_->Selected(), code, int(pictures.size()));
    try {
        DropPictures(*doc_, codes, pictures, link);
    } catch (const std::exception& e) {
        event->ignore();
        ReportLater(QString::fromStdString(e.what()), true);
        return;
    }
    UpdateStatus();
    event->setDropAction(link ? Qt::LinkAction : Qt::CopyAction);
    event->accept();
    if (pictures.size() > codes.size())
        ReportLater(QStringLiteral("%1 pictures were dropped on %2 characters: the other pictures were left out.")
                        .arg(pictures.size())
                        .arg(codes.size()),
                    false);
}

void TfmFontEditor::ShowCharPicture()
{
    const int code = CurrentChar();
    const TMachineFont& font = *Font();
    if (code < 0 || code >= kGridCodes || !CharHasData(font, code))
        return;
    const TSubPalette palette = font.Palette();
    const std::unique_ptr<TLogoLetter> letter = font.CreateLetter(code, &palette);
    if (!letter || letter->IsEmpty())
        return;
    ShowLogo(letter->Info(), letter->Pixels(), CharCaption(code));
    const QPointer<TfmFontEditor> self(this);
    SetBrowseCallbacks(
        [self](TfmLogoViewer&, int direction) {
            if (!self)
                return;
            const int target = NearestCharWithData(*self->Font(), self->CurrentChar(), direction);
            if (target < 0)
                return;
            self->grid_->GoToChar(target);
            self->ShowCharPicture();
        },
        [self](TfmLogoViewer&, int direction) {
            return self && NearestCharWithData(*self->Font(), self->CurrentChar(), direction) >= 0;
        });
}

} // namespace gs::gui
