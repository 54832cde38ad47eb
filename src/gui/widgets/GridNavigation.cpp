/*
 * Finds the target of a key by one scan over the cell rectangles, so it needs no column count.
 * Left and Right are answered from the index alone.
 */
#include "widgets/GridNavigation.h"

#include <climits>
#include <cstdlib>

namespace gs::gui {

int GridNavigationTarget(int count, const std::function<QRect(int)>& rectOf, int current, TGridMove move,
                         int pageDistance)
{
    if (current < 0 || current >= count)
        return -1;
    switch (move) {
    case TGridMove::Left: return current > 0 ? current - 1 : -1;
    case TGridMove::Right: return current < count - 1 ? current + 1 : -1;
    default: break;
    }
    const QRect here = rectOf(current);
    const bool upward = move == TGridMove::Up || move == TGridMove::PageUp;
    int best = -1;
    long bestPrimary = LONG_MAX, bestLeft = LONG_MAX;
    for (int j = 0; j < count; ++j) {
        const QRect r = rectOf(j);
        // Cells of the current row drop out here, the current one included, so Up in the first row
        // finds nothing and returns -1.
        if (upward ? r.top() >= here.top() : r.top() <= here.top())
            continue;
        long primary;
        switch (move) {
        case TGridMove::Up: primary = here.top() - r.top(); break;   // the row just above
        case TGridMove::Down: primary = r.top() - here.top(); break; // the row just below
        // From top 300 with a page of 200 the aim is 100: a row at 93 is 7 away and beats one at
        // 124, which is 24 away.
        case TGridMove::PageUp: primary = std::labs(long(r.top()) - (here.top() - pageDistance)); break;
        default: primary = std::labs(long(r.top()) - (here.top() + pageDistance)); break;
        }
        const long left = std::labs(long(r.left()) - here.left());
        if (primary < bestPrimary || (primary == bestPrimary && left < bestLeft)) {
            best = j;
            bestPrimary = primary;
            bestLeft = left;
        }
    }
    return best;
}

} // namespace gs::gui
