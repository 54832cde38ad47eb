#pragma once
// Section "TextPreview": the text preview window's line, zoom and background.
#include "features/outline/TextLineView.h"
#include "shell/AppSettings.h"

namespace gs::gui {

struct TTextPreviewKeys {
    static inline const QString Section = QStringLiteral("TextPreview");
    static inline const TTextKey Text{.Name = "Text", .Default = "Text Preview 123"};
    static inline const TIntKey Zoom{.Name = "Zoom", .Default = 1, .Min = 1, .Max = 8};
    static inline const TIntKey Background{.Name = "Background", .Default = pbChessboard, .Min = 0, .Max = pbColor};
    // 0xRRGGBB of the colour background
    static inline const TIntKey Color{.Name = "Color", .Default = 0x000080, .Min = 0, .Max = 0xFFFFFF};
};

} // namespace gs::gui
