#pragma once
// Section "Keyboard_Maps": the folder the keyboard map open dialog starts in.
#include "shell/AppSettings.h"

namespace gs::gui {

struct TKeyboardMapKeys {
    static inline const QString Section = QStringLiteral("Keyboard_Maps");
    // By default the folder remembered in this run.
    static inline const TTextKey LastFolder{.Name = "Last_Folder"};
};

} // namespace gs::gui
