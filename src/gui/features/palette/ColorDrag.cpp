/*
 * Runs a colour drag from start to end and supplies the data and cursors it needs. RunColorDrag
 * records the drag in one shared state, wraps the colour in a TColorMimeData and either executes
 * the QDrag or hands it to an installed runner. Targets recognise the data with ColorDragData and
 * reply through AnswerColorDrag.
 */
#include "features/palette/ColorDrag.h"

#include "features/palette/PaletteColors.h"
#include "widgets/DragCursors.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QPainter>

#include <memory>

namespace gs::gui {

namespace {

struct TDragState {
    std::unique_ptr<TColorDragObject> current;
    bool active = false;
    TColorDragRunner runner;
};

TDragState& State()
{
    static TDragState state;
    return state;
}

constexpr int kTip = kDragCursorTip;

} // namespace

const TColorDragObject* CurrentColorDrag() { return State().current.get(); }
bool ColorDragActive() { return State().active; }

// Besides its own colour and name, the object offers standard colour and text data, so targets
// that don't know this type can still take the colour.
TColorMimeData::TColorMimeData(uint32_t color, const QString& name) : color_(color & 0xFFFFFF), name_(name)
{
    setColorData(ToQColor(color_));
    setText(ToQColor(color_).name());
}

// The cast gives null for null and for foreign mime data, so callers can use the result as their
// test.
const TColorMimeData* ColorDragData(const QMimeData* data) { return qobject_cast<const TColorMimeData*>(data); }

void AnswerColorDrag(QDragMoveEvent* event, bool accept)
{
    if (accept) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

Qt::DropAction RunColorDrag(QWidget* source, uint32_t color, const QString& name, const std::function<void()>& started)
{
    TDragState& state = State();
    // This object stays after the drag, until the next one replaces it; only the active flag is
    // lowered at the end.
    state.current = std::make_unique<TColorDragObject>(color & 0xFFFFFF, name, source);
    state.active = true;
    // The flag goes down however the drag ends.
    struct TEnd {
        ~TEnd() { State().active = false; }
    } end;
    // Called once the state is set, so the callback can already read CurrentColorDrag and
    // ColorDragActive.
    if (started)
        started();
    auto* drag = new QDrag(source);
    drag->setMimeData(new TColorMimeData(color, name));
    // The cursor carries the colour; no picture follows it besides.
    QPixmap none(1, 1);
    none.fill(Qt::transparent);
    drag->setPixmap(none);
    drag->setDragCursor(ColorDragCursor(true, color), Qt::CopyAction);
    drag->setDragCursor(ColorDragCursor(false, color), Qt::IgnoreAction);
    if (!state.runner)
        // Qt frees the drag itself, on X11 only after the target took the data.
        return drag->exec(Qt::CopyAction, Qt::CopyAction);
    const Qt::DropAction action = state.runner(*drag);
    // A runner stands in for exec, so the drag is released here, and only after control returns to
    // the event loop.
    drag->deleteLater();
    return action;
}

void SetColorDragRunner(TColorDragRunner runner) { State().runner = std::move(runner); }

QPixmap ColorDragCursor(bool accept, uint32_t color)
{
    QPixmap pixmap(kDragCursorSize, kDragCursorSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, !accept);
    DrawDragArrow(p);
    if (accept) {
        // Three fills make the framed swatch: white 15 x 15, black 13 x 13, then the colour 11 x
        // 11, so it stands out on light and dark backgrounds.
        const QRect swatch(kTip + 9, kTip + 9, 13, 13);
        p.fillRect(swatch.adjusted(-1, -1, 1, 1), Qt::white);
        p.fillRect(swatch, Qt::black);
        p.fillRect(swatch.adjusted(1, 1, -1, -1), ToQColor(color));
    } else {
        DrawRejectSign(p);
    }
    return pixmap;
}

} // namespace gs::gui
