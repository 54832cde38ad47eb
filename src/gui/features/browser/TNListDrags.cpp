// Drags in and out of the thumbnail list: the selected fonts dragged out as files, files dropped
// into the shown folder, scrolling near the edges and bringing the window forward.
#include "features/browser/TNListView.h"

#include "features/browser/BrowserCommands.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QUrl>

#include <algorithm>

namespace gs::gui {

namespace {

// The local files a drag names; empty when it names none.
QStringList DroppedFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files << QFileInfo(url.toLocalFile()).absoluteFilePath();
    return files;
}

// Whether a drag names any local file, without building the list (asked on every move).
bool NamesLocalFiles(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

} // namespace

Qt::DropAction PreferredDropEffect(Qt::DropActions offered, Qt::KeyboardModifiers modifiers,
                                   Qt::DropAction defaultEffect)
{
    const bool ctrl = modifiers & Qt::ControlModifier, shift = modifiers & Qt::ShiftModifier;
    static const Qt::DropAction copyFirst[] = {Qt::CopyAction, Qt::MoveAction, Qt::LinkAction};
    static const Qt::DropAction moveFirst[] = {Qt::MoveAction, Qt::CopyAction, Qt::LinkAction};
    static const Qt::DropAction linkFirst[] = {Qt::LinkAction, Qt::MoveAction, Qt::CopyAction};
    const Qt::DropAction* order = moveFirst;
    if (ctrl && !shift)
        order = copyFirst;
    else if (shift && ctrl)
        order = linkFirst;
    else if (!shift)
        order = defaultEffect == Qt::CopyAction ? copyFirst : defaultEffect == Qt::LinkAction ? linkFirst : moveFirst;
    for (int i = 0; i < 3; ++i)
        if (offered & order[i])
            return order[i];
    return Qt::IgnoreAction;
}

qint64 TTNListView::DragNow() const { return Now ? Now() : clock_.elapsed(); }

// ---- dragging the selected fonts out ----

void TTNListView::startDrag(Qt::DropActions)
{
    if (!OleAutoDragFiles)
        return;
    QList<QUrl> urls;
    for (int row : SelectedRows())
        if (const TBrowseData* e = Entry(row))
            urls << QUrl::fromLocalFile(e->FileName);
    if (urls.isEmpty())
        return;
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setUrls(urls);
    drag->setMimeData(data);
    const QPointer<QDrag> guard(drag);
    draggingOut_ = true;
    struct TEnd {
        bool& flag;
        ~TEnd() { flag = false; }
    } end{draggingOut_};
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    // Qt frees a drag it ran itself, on X11 only after the target took the data.
    const Qt::DropAction action = DragRunner ? DragRunner(*drag, offered) : drag->exec(offered, Qt::CopyAction);
    if (guard && DragRunner)
        guard->deleteLater();
    // Files moved elsewhere leave the list at once; the folder monitor would notice later.
    if (action == Qt::MoveAction)
        Reconcile();
}

// ---- files dropped on the list ----

Qt::DropAction TTNListView::DropEffect(const QDropEvent* event) const
{
    if (!OleAutoDropFiles || folder_.isEmpty() || !NamesLocalFiles(event->mimeData()))
        return Qt::IgnoreAction;
    Qt::DropActions offered = event->possibleActions();
    if (draggingOut_) {
        // The list's own files back on it: never moved, and copied only on purpose (Ctrl).
        if (!(event->modifiers() & Qt::ControlModifier))
            return Qt::IgnoreAction;
        offered &= Qt::CopyAction;
    }
    return PreferredDropEffect(offered, event->modifiers(), DefaultDropEffect);
}

void TTNListView::dragEnterEvent(QDragEnterEvent* event)
{
    enterTick_ = scrollTick_ = DragNow();
    bringPending_ = true;
    dragPos_ = event->position().toPoint();
    dragTimer_.start();
    dragMoveEvent(event);
    // The drag stays ours while it is over the list, so that it scrolls and a key held later
    // can still make a drop possible.
    if (!event->isAccepted()) {
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
    }
}

void TTNListView::dragMoveEvent(QDragMoveEvent* event)
{
    dragPos_ = event->position().toPoint();
    DragTick(dragPos_);
    const Qt::DropAction effect = DropEffect(event);
    if (effect == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(effect);
    event->accept();
}

void TTNListView::dragLeaveEvent(QDragLeaveEvent* event)
{
    bringPending_ = false;
    dragTimer_.stop();
    event->accept();
}

void TTNListView::dropEvent(QDropEvent* event)
{
    bringPending_ = false;
    dragTimer_.stop();
    const Qt::DropAction effect = DropEffect(event);
    if (effect == Qt::IgnoreAction) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return;
    }
    DropFiles(DroppedFiles(event->mimeData()), effect, event);
}

void TTNListView::DropFiles(const QStringList& files, Qt::DropAction effect, QDropEvent* event)
{
    TFileOpResult result;
    QStringList existing;
    QStringList sources;
    for (const QString& file : files) {
        if (QFileInfo(file).isDir()) {
            result.Note(file, false, QStringLiteral("\"%1\" is a folder; only files can be dropped here.").arg(file));
            continue;
        }
        sources << file;
    }
    TFileOpResult done;
    switch (effect) {
    case Qt::MoveAction:
        // No question in the middle of a drop: a file of the same name stays as it is.
        done = MoveFiles(sources, folder_, [&existing](const QString& target) {
            existing << target;
            return TCollision::Skip;
        });
        break;
    case Qt::LinkAction: done = LinkFiles(sources, folder_); break;
    default: done = CopyFiles(sources, folder_); break;
    }
    result.done << done.done;
    result.failed << done.failed;
    if (result.firstError.isEmpty())
        result.firstError = done.firstError;
    if (result.firstError.isEmpty() && !existing.isEmpty())
        result.firstError = QStringLiteral("\"%1\" already exists in \"%2\"; the file dropped was left where it was.")
                                .arg(QFileInfo(existing.first()).fileName(), folder_);
    Reconcile();
    // The drag's source hears of a move only when every file moved, so that it never deletes
    // what is still in its place.
    Qt::DropAction reported = effect;
    if (result.done.isEmpty())
        reported = Qt::IgnoreAction;
    else if (effect == Qt::MoveAction && !result.failed.isEmpty())
        reported = Qt::CopyAction;
    if (reported == Qt::IgnoreAction) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    } else {
        event->setDropAction(reported);
        event->accept();
    }
    if (!result.firstError.isEmpty()) {
        // Not inside the drop: the program that dragged waits for the drop to end.
        const QPointer<TTNListView> self(this);
        const QString message = result.firstError;
        QTimer::singleShot(0, this, [self, message] {
            if (self)
                QMessageBox::warning(self->window(), QApplication::applicationDisplayName(), message);
        });
    }
}

// ---- scrolling and coming forward during a drag ----

QPoint TTNListView::ScrollDirection(const QPoint& pos) const
{
    const QRect r = viewport()->rect();
    const int w = OleScrollBorderWidth < 1 ? 32 : OleScrollBorderWidth;
    const int h = OleScrollBorderHeight < 1 ? 32 : OleScrollBorderHeight;
    if (!r.contains(pos))
        return {};
    QPoint direction;
    if (pos.x() - r.left() < w || r.right() - pos.x() < w)
        direction.setX(2 * pos.x() < r.left() + r.right() ? -1 : 1);
    if (pos.y() - r.top() < h || r.bottom() - pos.y() < h)
        direction.setY(2 * pos.y() < r.top() + r.bottom() ? -1 : 1);
    return direction;
}

bool TTNListView::DragTick(const QPoint& pos)
{
    const qint64 now = DragNow();
    if (OleBringToFrontDelay >= 0 && bringPending_ && now - enterTick_ > OleBringToFrontDelay) {
        bringPending_ = false;
        QWidget* form = window();
        if (!(OnBringToFront && OnBringToFront(form)) && form) {
            form->raise();
            form->activateWindow();
            setFocus(Qt::OtherFocusReason);
        }
    }
    if (!isVisible() || !isEnabled())
        return false;
    const QPoint direction = ScrollDirection(pos);
    if (direction.isNull()) {
        scrollTick_ = now;
        return false;
    }
    if (OleAutoScroll && now - scrollTick_ <= OleScrollInterval)
        return false;
    if (direction.x() != 0)
        horizontalScrollBar()->triggerAction(direction.x() < 0 ? QAbstractSlider::SliderSingleStepSub
                                                                : QAbstractSlider::SliderSingleStepAdd);
    if (direction.y() != 0)
        verticalScrollBar()->triggerAction(direction.y() < 0 ? QAbstractSlider::SliderSingleStepSub
                                                             : QAbstractSlider::SliderSingleStepAdd);
    scrollTick_ = now;
    return true;
}

} // namespace gs::gui
