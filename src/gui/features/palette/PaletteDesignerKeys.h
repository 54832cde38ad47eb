#pragma once
// Section "Palette Designer": what a drag out of the palette designer carries.
#include "shell/AppSettings.h"

namespace gs::gui {

struct TPaletteDesignerKeys {
    static inline const QString Section = QStringLiteral("Palette Designer");
    static inline const TBoolKey DragPalette{.Name = "Drag Palette", .Default = true};
    static inline const TBoolKey DragColors{.Name = "Drag SubPalette Colors", .Default = true};
    static inline const TBoolKey DragNames{.Name = "Drag SubPalette Names", .Default = false};
};

} // namespace gs::gui
