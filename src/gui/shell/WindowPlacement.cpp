#include "shell/WindowPlacement.h"

#include "shell/AppSettings.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include <climits>

namespace gs::gui {

namespace {

const QString kLeft = QStringLiteral("Left");
const QString kTop = QStringLiteral("Top");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");
const QString kState = QStringLiteral("Window State");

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

bool RestoreWindowPlacement(QWidget& window, QSettings& settings)
{
    if (!settings.contains(kWidth) || !settings.contains(kHeight))
        return false;
    bool ok[4] = {};
    const int left = settings.value(kLeft).toInt(&ok[0]);
    const int top = settings.value(kTop).toInt(&ok[1]);
    const int width = settings.value(kWidth).toInt(&ok[2]);
    const int height = settings.value(kHeight).toInt(&ok[3]);
    if (!ok[0] || !ok[1] || !ok[2] || !ok[3] || width <= 0 || height <= 0)
        return false;
    const QRect placed = VisiblePlacement(QRect(left, top, width, height));
    // The inside was saved: placed as the inside, or a window manager's frame would move it
    // down by its caption each time.
    window.setGeometry(placed);
    if (settings.value(kState).toInt() == 2)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    return true;
}

void SaveWindowPlacement(const QWidget& window, QSettings& settings)
{
    const QRect r = window.normalGeometry().isValid() ? window.normalGeometry() : window.geometry();
    settings.setValue(kLeft, r.x());
    settings.setValue(kTop, r.y());
    settings.setValue(kWidth, r.width());
    settings.setValue(kHeight, r.height());
    const Qt::WindowStates state = window.windowState();
    settings.setValue(kState, state & Qt::WindowMaximized ? 2 : (state & Qt::WindowMinimized ? 1 : 0));
}

bool RestoreWindowPlacement(QWidget& window, const QString& section)
{
    auto settings = OpenSettings();
    settings->beginGroup(section);
    return RestoreWindowPlacement(window, *settings);
}

void SaveWindowPlacement(const QWidget& window, const QString& section)
{
    auto settings = OpenSettings();
    settings->beginGroup(section);
    SaveWindowPlacement(window, *settings);
}

} // namespace gs::gui
