/*
 * Lets a drag change a window's state by resting on its caption. While the timer runs, each tick
 * looks for the first watched window whose caption is under the mouse, brings it forward and feeds
 * the hover state; when that reports a completed rest, CaptionHoverFired acts on the window. Times
 * are milliseconds on the clock that StartCaptionHover restarts, and all calls share one static
 * watch.
 */
#include "widgets/DragHover.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <utility>
#include <vector>

namespace gs::gui {

namespace {

constexpr qint64 kRestartAfter = 350;
constexpr qint64 kFireAfter = 300;
constexpr int kPollInterval = 25; // often enough to look inside the 50 ms in which a hover fires

struct TWatched {
    QPointer<QWidget> window;
    std::function<bool()> startedHere;
};

// The hovered pointer is only compared, never followed, so it may outlast its window.
struct THoverWatch {
    std::vector<TWatched> windows;
    THoverState state;
    QWidget* hovered = nullptr;
    QTimer* timer = nullptr;
    QElapsedTimer clock;
};

THoverWatch& Watch()
{
    static THoverWatch watch;
    return watch;
}

bool OverCaption(const QWidget& window, const QPoint& pos)
{
    // Between the frame's top edge and the client area: the caption the window manager draws.
    return window.isVisible() && !window.isMinimized() && window.frameGeometry().contains(pos) &&
           pos.y() < window.geometry().top();
}

} // namespace

// Returns true once the same code and position have held for more than 300 and at most 350 ms.
// With ticks at 0, 25, 50 and so on, 300 is not yet enough and 325 fires.
bool THoverState::Feed(int code, qint64 now, const QPoint& pos)
{
    if (code == 0) {
        Reset(now);
        return false;
    }
    if (code != code_) {
        code_ = code;
        start_ = now;
        point_ = pos;
        return false;
    }
    // Tested before firing, so a moved mouse or a tick that comes too late, say at 360, begins a
    // new rest instead.
    if (now - start_ > kRestartAfter || pos != point_) {
        start_ = now;
        point_ = pos;
        return false;
    }
    if (now - start_ > kFireAfter) {
        Reset(now);
        return true;
    }
    return false;
}

void THoverState::Reset(qint64 now)
{
    // A code that differs from the caption's makes the next feed start a fresh count, also right
    // after a hover has fired.
    code_ = -2;
    point_ = QPoint(-1, -1);
    start_ = now;
}

void WatchCaptionDuringDrags(QWidget* window, std::function<bool()> startedHere)
{
    if (window)
        Watch().windows.push_back({window, std::move(startedHere)});
}

void StartCaptionHover()
{
    THoverWatch& watch = Watch();
    watch.clock.start();
    watch.state.Reset(0);
    watch.hovered = nullptr;
    if (!watch.timer) {
        watch.timer = new QTimer;
        watch.timer->setInterval(kPollInterval);
        QObject::connect(watch.timer, &QTimer::timeout,
                         [] { CaptionHoverTick(QCursor::pos(), Watch().clock.elapsed()); });
    }
    watch.timer->start();
}

void StopCaptionHover()
{
    THoverWatch& watch = Watch();
    if (watch.timer)
        watch.timer->stop();
    watch.state.Reset(0);
    watch.hovered = nullptr;
}

void CaptionHoverTick(const QPoint& pos, qint64 now)
{
    THoverWatch& watch = Watch();
    // Windows deleted since the last tick go first, because the loop below dereferences each
    // entry.
    std::erase_if(watch.windows, [](const TWatched& w) { return w.window.isNull(); });
    const TWatched* over = nullptr;
    for (const TWatched& w : watch.windows)
        if (OverCaption(*w.window, pos)) {
            over = &w;
            break;
        }
    // Another window's caption is another hover.
    if (!over || over->window != watch.hovered)
        watch.state.Reset(now);
    watch.hovered = over ? over->window.data() : nullptr;
    if (!over) {
        watch.state.Feed(0, now, pos);
        return;
    }
    QWidget& window = *over->window;
    if (!window.isActiveWindow()) {
        window.raise();
        window.activateWindow();
    }
    if (watch.state.Feed(kHitCaption, now, pos))
        CaptionHoverFired(window, over->startedHere && over->startedHere());
}

// A minimised or maximised window returns to normal. Otherwise the window the drag came from is
// minimised, and another one is maximised.
void CaptionHoverFired(QWidget& window, bool startedHere)
{
    if (window.isMinimized() || window.isMaximized()) {
        if (window.isMaximized())
            window.raise();
        window.showNormal();
        return;
    }
    if (startedHere)
        window.showMinimized();
    else
        window.showMaximized();
}

} // namespace gs::gui
