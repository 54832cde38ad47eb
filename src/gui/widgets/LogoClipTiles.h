#pragma once
// The tiles of the logo clipboard viewer: their sizes, the orders they are arranged in, how many
// fit a row, the texts of the status bar, and how one tile is painted. Nothing here needs the
// window.
#include <QFont>
#include <QImage>
#include <QPalette>
#include <QSize>
#include <QString>

#include <vector>

namespace gs {
class TLogoClipboard;
struct TLogoClipRec;
}

namespace gs::gui {

// Picture sizes 0-3: Small, Medium, Large, Extra Large.
inline constexpr int kPictureSizes = 4;
inline constexpr int kDefaultPictureSize = 2;
QSize TileSize(int pictureSize);
QString PictureSizeName(int pictureSize);

// Arrange orders 0-6, with the texts of their menu items.
enum TArrangeOrder : int {
    aoTimeStamp = 0, aoIndex = 1, aoDescription = 2, aoSize = 3, aoWidth = 4, aoHeight = 5, aoAspectRatio = 6,
};
inline constexpr int kArrangeOrders = 7;
QString ArrangeOrderText(int order);

// The clipboard's item indices in the order, reversed when asked.
std::vector<int> ArrangedItems(const TLogoClipboard& clipboard, int order, bool reverse);

// Columns of tiles: 8 for at most 8 items; otherwise as many as fit the client width (at least
// 3), counted again beside a vertical scroll bar when the rows would not fit the height.
int ArrangeColumns(int count, QSize tile, QSize client, int scrollBarWidth);

// The status bar of an item: left panel (its file, else its description) and right panel (size,
// format, global alpha, colour key).
QString ItemStatusLeft(const TLogoClipRec& item);
QString ItemStatusRight(const TLogoClipRec& item);

// One tile of an item, as the viewer paints it.
struct TTileLook {
    int pictureSize = kDefaultPictureSize;
    bool current = false;
    bool focused = false; // the current tile while the viewer's scroll box has the focus
    QPalette palette;
    QFont font;
};
QImage PaintTile(TLogoClipboard& clipboard, int index, const TTileLook& look);

} // namespace gs::gui
