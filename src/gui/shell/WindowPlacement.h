#pragma once
// A window's placement in its settings section: "Left", "Top", "Width", "Height" and
// "Window State" (0 normal, 1 minimised, 2 maximised).
class QRect;
class QSettings;
class QString;
class QWidget;

namespace gs::gui {

// Applies the stored placement, if any, within the settings' current group. A rectangle that
// does not meet the work area of the screen nearest to it moves to the centre of that work area
// (of its left half when the work area is at least twice as wide as high). Returns whether a
// placement was stored.
bool RestoreWindowPlacement(QWidget& window, QSettings& settings);
void SaveWindowPlacement(const QWidget& window, QSettings& settings);
// The same in a section of the settings file of its own.
bool RestoreWindowPlacement(QWidget& window, const QString& section);
void SaveWindowPlacement(const QWidget& window, const QString& section);

// The rule above for one rectangle.
QRect VisiblePlacement(const QRect& rect);

} // namespace gs::gui
