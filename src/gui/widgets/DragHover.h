#pragma once
// Hovering over a window's caption during a picture drag. Held still over the caption of one of
// the program's windows for a moment, the pointer changes the window's state: a normal window is
// maximised (minimised when the drag started in it, to uncover what lies below), a maximised one
// goes back to normal. The window system draws the captions and tells the program nothing about
// them during a drag, so the pointer is watched from a timer while the program's own picture
// drag runs; a minimised window has no caption on the screen, so bringing it back is left to the
// task bar.
#include <QPoint>
#include <QtGlobal>

#include <functional>

class QWidget;

namespace gs::gui {

// The hover timing: looks at one part of a window (code 0 is no part of interest) at a time.
class THoverState {
public:
    // One look at the pointer. A new code starts a hover; the same code starts it again when more
    // than 350 ms have passed or the pointer moved; otherwise it fires once more than 300 ms have
    // passed. True when it fires, which resets the state, as does code 0.
    bool Feed(int code, qint64 now, const QPoint& pos);
    void Reset(qint64 now);
    int Code() const { return code_; }

private:
    int code_ = -2;
    qint64 start_ = 0;
    QPoint point_{-1, -1};
};

// The part of a window the caption hover knows.
inline constexpr int kHitCaption = 2;

// Registers a top-level window whose caption reacts; startedHere answers whether the drag in
// progress began in it. The registration ends with the window.
void WatchCaptionDuringDrags(QWidget* window, std::function<bool()> startedHere);
// The picture drag calls these as it starts and ends.
void StartCaptionHover();
void StopCaptionHover();
// One look at the pointer at pos (screen coordinates) at the tick now; the timer calls it.
void CaptionHoverTick(const QPoint& pos, qint64 now);
// What a fired hover over the caption does to the window.
void CaptionHoverFired(QWidget& window, bool startedHere);

} // namespace gs::gui
