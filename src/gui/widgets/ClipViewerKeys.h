#pragma once
// Section "Clipboard Viewer": the logo clipboard viewer's options; its window placement has a
// section of its own.
#include "shell/AppSettings.h"
#include "widgets/LogoClipTiles.h"

namespace gs::gui {

struct TClipViewerKeys {
    static inline const QString Section = QStringLiteral("Clipboard Viewer");
    static inline const QString PlacementSection = QStringLiteral("fmLogoClipViewer");
    static inline const TBoolKey StayOnTop{.Name = "Stay On Top", .Default = false};
    static inline const TBoolKey AutoArrange{.Name = "Auto Arrange", .Default = true};
    static inline const TIntKey ArrangeOrder{
        .Name = "Arrange Order", .Default = aoTimeStamp, .Min = 0, .Max = kArrangeOrders - 1};
    static inline const TBoolKey ReverseOrder{.Name = "Reverse Order", .Default = false};
    // Missing: the viewer keeps the size it has; stored but not accepted: this default.
    static inline const TIntKey PictureSize{
        .Name = "Picture_Size", .Default = kDefaultPictureSize, .Min = 0, .Max = kPictureSizes - 1};
};

} // namespace gs::gui
