#pragma once
// Section "Print_Machine_Font": the print dialog's one remembered option and its window
// placement (the keys of app/WindowPlacement.h).
#include "shell/AppSettings.h"

namespace gs::gui {

struct TPrintSheetKeys {
    static inline const QString Section = QStringLiteral("Print_Machine_Font");
    static inline const TBoolKey UseCustomKeyboard{.Name = "Use_Custom_Kbd", .Default = false};
};

} // namespace gs::gui
