#include "shell/WindowPlacement.h"

#include "shell/AppSettings.h"
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <climits>

namespace gs::gui {

namespace {

// The screen whose area meets the rectangle most, else the one nearest to its centre.
QScreen* NearestScreen(const QRect& rect)
{
    QScreen* best = nullptr;
    long long bestDistance = LLONG_MAX;
    for (QScreen* s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        if (g.intersects(rect))
            return s;
        const QPoint c = rect.center();
        const long long dx = c.x() < g.left() ? g.left() - c.x() : (c.x() > g.right() ? c.x() - g.right() : 0);
        const long long dy = c.y() < g.top() ? g.top() - c.y() : (c.y() > g.bottom() ? c.y() - g.bottom() : 0);
        if (dx * dx + dy * dy < bestDistance) {
            bestDistance = dx * dx + dy * dy;
            best = s;
        }
    }
    return best ? best : QGuiApplication::primaryScreen();
}

} // namespace

QRect VisiblePlacement(const QRect& rect)
{
    QScreen* screen = NearestScreen(rect);
    if (!screen)
        return rect;
    QRect work = screen->availableGeometry();
    if (work.intersects(rect))
        return rect;
    if (work.width() >= 2 * work.height())
        work.setWidth(work.width() / 2);
    QRect moved = rect;
    moved.moveCenter(work.center());
    return moved;
}

std::optional<TStoredPlacement> ReadWindowPlacement(const TSettingsSection& section)
{
    using K = TPlacementKeys;
    const auto left = section.Find(K::Left);
    const auto top = section.Find(K::Top);
    const auto width = section.Find(K::Width);
    const auto height = section.Find(K::Height);
    if (!left || !top || !width || !height)
        return std::nullopt;
    return TStoredPlacement{QRect(*left, *top, *width, *height), section.Get(K::State) == 2};
}

bool RestoreWindowPlacement(QWidget& window, const TSettingsSection& section)
{
    const auto stored = ReadWindowPlacement(section);
    if (!stored)
        return false;
    // The inside was saved: placed as the inside, or a window manager's frame would move it
    // down by its caption each time.
    window.setGeometry(VisiblePlacement(stored->Rect));
    // A window that has its native window already (one shown before and hidden) would otherwise
    // go to the window manager without a position of its own, and be placed anew.
    if (QWindow* handle = window.windowHandle())
        handle->setGeometry(window.geometry());
    if (stored->Maximized)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    return true;
}

void SaveWindowPlacement(const QWidget& window, TSettingsSection& section)
{
    using K = TPlacementKeys;
    const QRect r = window.normalGeometry().isValid() ? window.normalGeometry() : window.geometry();
    section.Set(K::Left, r.x());
    section.Set(K::Top, r.y());
    section.Set(K::Width, r.width());
    section.Set(K::Height, r.height());
    const Qt::WindowStates state = window.windowState();
    section.Set(K::State, state & Qt::WindowMaximized ? 2 : (state & Qt::WindowMinimized ? 1 : 0));
}

bool RestoreWindowPlacement(QWidget& window, const QString& section)
{
    return RestoreWindowPlacement(window, TSettingsSection(section));
}

void SaveWindowPlacement(const QWidget& window, const QString& section)
{
    TSettingsSection settings(section);
    SaveWindowPlacement(window, settings);
}

} // namespace gs::gui
