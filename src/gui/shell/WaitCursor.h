#pragma once
// The hourglass for the length of a scope: shown on creation, the previous cursor back on every
// way out, exceptions included.
#include <QApplication>

namespace gs::gui {

class TWaitCursor {
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

} // namespace gs::gui
