#pragma once
// Section "OutlineFont": the last choices of the "New Font from Outline Font" dialog. Style
// defaults are those of a fresh TOutlineStyle; colours are 0xRRGGBB.
#include "features/outline/TextLineView.h"
#include "outline/OutlineRenderer.h"
#include "shell/AppSettings.h"

namespace gs::gui {

struct TOutlineFontKeys {
    static inline const TOutlineStyle kFresh;
    static inline const QString Section = QStringLiteral("OutlineFont");

    // The face: its file, its index in the file and its named instance.
    static inline const TTextKey File{.Name = "File"};
    static inline const TIntKey FaceIndex{.Name = "FaceIndex", .Default = 0, .Min = 0, .Max = 65535};
    static inline const TIntKey Instance{.Name = "Instance", .Default = 0, .Min = 0, .Max = 65535};

    static inline const TIntKey Size{.Name = "Size", .Default = kFresh.PixelSize, .Min = 4, .Max = 4096};
    static inline const TIntKey Color{.Name = "Color", .Default = int(kFresh.Color), .Min = 0, .Max = 0xFFFFFF};
    static inline const TIntKey Gradient{.Name = "Gradient", .Default = 0, .Min = 0, .Max = 1};
    static inline const TIntKey GradientColor{.Name = "GradientColor", .Default = 0x808080, .Min = 0, .Max = 0xFFFFFF};
    static inline const TIntKey Edge{.Name = "Edge", .Default = kFresh.Edge, .Min = 0, .Max = oeCombined};
    static inline const TIntKey EdgeColor{
        .Name = "EdgeColor", .Default = int(kFresh.EdgeColor), .Min = 0, .Max = 0xFFFFFF};
    static inline const TIntKey ShadowColor{
        .Name = "ShadowColor", .Default = int(kFresh.ShadowColor), .Min = 0, .Max = 0xFFFFFF};
    static inline const TIntKey EdgeSize{.Name = "EdgeSize", .Default = kFresh.EdgeSize, .Min = 0, .Max = 64};
    static inline const TIntKey ShadowX{.Name = "ShadowX", .Default = kFresh.ShadowX, .Min = -64, .Max = 64};
    static inline const TIntKey ShadowY{.Name = "ShadowY", .Default = kFresh.ShadowY, .Min = -64, .Max = 64};
    static inline const TIntKey Softness{.Name = "Softness", .Default = kFresh.Softness, .Min = 0, .Max = 32};
    static inline const TIntKey Hinting{.Name = "Hinting", .Default = kFresh.Hinting, .Min = 0, .Max = ohFull};
    static inline const TIntKey ClipToAdvance{.Name = "ClipToAdvance", .Default = 0, .Min = 0, .Max = 1};

    static inline const TIntKey Number{.Name = "Number", .Default = 1000, .Min = 0, .Max = 9999};
    // The preview's background; the default white fill shows best on black.
    static inline const TIntKey Background{.Name = "Background", .Default = pbBlack, .Min = 0, .Max = 2};
    // Empty: the default code map.
    static inline const TTextKey MapFile{.Name = "MapFile"};
    static inline const TTextKey Sample{.Name = "Sample", .Default = "The quick brown fox 0123"};
};

} // namespace gs::gui
