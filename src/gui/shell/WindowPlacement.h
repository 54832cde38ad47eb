#pragma once
// A window's placement in its settings section: "Left", "Top", "Width", "Height" (the inside
// rectangle) and "Window State" (0 normal, 1 minimised, 2 maximised). Every window that
// remembers where it was uses these functions.
#include "shell/AppSettings.h"

#include <QRect>

#include <optional>

class QWidget;

namespace gs::gui {

struct TPlacementKeys {
    static inline const TIntKey Left{.Name = "Left"};
    static inline const TIntKey Top{.Name = "Top"};
    static inline const TIntKey Width{.Name = "Width", .Min = 1};
    static inline const TIntKey Height{.Name = "Height", .Min = 1};
    static inline const TIntKey State{.Name = "Window State", .Min = 0, .Max = 2};
};

struct TStoredPlacement {
    QRect Rect;
    bool Maximized = false;
};

// What the section holds; none unless all four numbers are there and the size is not empty.
std::optional<TStoredPlacement> ReadWindowPlacement(const TSettingsSection& section);

// Applies the stored placement, if any. A rectangle that does not meet the work area of the
// screen nearest to it moves to the centre of that work area (of its left half when the work
// area is at least twice as wide as high). Returns whether a placement was stored.
bool RestoreWindowPlacement(QWidget& window, const TSettingsSection& section);
void SaveWindowPlacement(const QWidget& window, TSettingsSection& section);
// The same in a section of the settings file of its own.
bool RestoreWindowPlacement(QWidget& window, const QString& section);
void SaveWindowPlacement(const QWidget& window, const QString& section);

// The rule above for one rectangle.
QRect VisiblePlacement(const QRect& rect);

} // namespace gs::gui
