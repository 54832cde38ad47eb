#pragma once
// Section "iNFiNiT!_Machine_Font_Browser": the font browser's columns, panels, list options and
// folders, and its window placement (the keys of app/WindowPlacement.h).
#include "features/browser/BrowseModel.h"
#include "shell/AppSettings.h"

namespace gs::gui {

struct TFontBrowserKeys {
    static inline const QString Section = QStringLiteral("iNFiNiT!_Machine_Font_Browser");
    static constexpr int kSplitterMinimum = 60;

    // "Column_<caption>_Width": the column's default width; accepted below the window's client
    // width, which only the reader knows.
    static TIntKey ColumnWidth(int kind)
    {
        const TColumnDefault& column = ColumnDefault(kind);
        return {.Name = QStringLiteral("Column_%1_Width").arg(QLatin1String(column.caption)),
                .Default = column.width,
                .Min = 1};
    }
    // "Column_<caption>_Order": the column's position; the default is where the column is.
    static TIntKey ColumnOrder(int kind)
    {
        return {.Name = QStringLiteral("Column_%1_Order").arg(QLatin1String(ColumnDefault(kind).caption)),
                .Default = kind,
                .Min = 0,
                .Max = fcCount - 1};
    }
    // The tree panel's width; at most the client width less the minimum.
    static inline const TIntKey SplitPos{.Name = "Split_Pos", .Default = 225, .Min = kSplitterMinimum};
    static inline const TIntKey ThumbnailSize{.Name = "Thumbnail_Size", .Default = 0, .Min = 0, .Max = 2};
    static inline const TIntKey ListOrder{.Name = "List_Order", .Default = 0, .Min = 0, .Max = 3};
    static inline const TBoolKey ListReverseOrder{.Name = "List_Reverse_Order", .Default = false};
    static inline const TTextKey DestinationPath{.Name = "Destination_Path"};
    static inline const TTextKey LastPath{.Name = "Last_Path"};
};

} // namespace gs::gui
