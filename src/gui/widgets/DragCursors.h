#pragma once
// The cursors of the program's own drags, drawn by the program: a 48 x 48 picture whose centre is
// the arrow's tip (a cursor made from a picture takes its centre as hot spot), with a sign beside
// the arrow telling what a drop would do.
#include <QPixmap>

class QPainter;

namespace gs::gui {

inline constexpr int kDragCursorSize = 48;
inline constexpr int kDragCursorTip = kDragCursorSize / 2;

// The white arrow with its tip at the centre.
void DrawDragArrow(QPainter& p);
// The red no-entry sign below and right of the tip.
void DrawRejectSign(QPainter& p);

// The picture drag's cursors: over a target that takes the picture (Accept), one that refuses
// it (Reject), a character cell that the drop replaces (LateralCopy) and one that also takes the
// picture's file name (LateralLink).
enum class TPictureCursor { Accept, Reject, LateralCopy, LateralLink };
QPixmap PictureDragCursor(TPictureCursor kind);

} // namespace gs::gui
