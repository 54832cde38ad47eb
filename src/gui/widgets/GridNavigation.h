#pragma once
// Moving the current cell of a grid of equal cells with the arrow and page keys: Left and Right
// step through the cells in reading order; Up and Down go to the nearest row above or below, and
// within it to the cell nearest in left position; Page Up and Page Down to the cell whose top is
// nearest to the current top moved by a page, and among equals the nearest in left position.
#include <QRect>

#include <functional>

namespace gs::gui {

enum class TGridMove { Left, Right, Up, Down, PageUp, PageDown };

// Cells 0 .. count - 1 in reading order, each with its rectangle; the cell to go to, or -1.
int GridNavigationTarget(int count, const std::function<QRect(int)>& rectOf, int current, TGridMove move,
                         int pageDistance);

} // namespace gs::gui
