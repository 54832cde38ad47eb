/*
 * Decides how the tiles of the logo clipboard are ordered, laid out, described and drawn.
 * ArrangedItems yields clipboard indices in display order, ArrangeColumns the number of tiles in a
 * row, and PaintTile draws the tile of one such index into an image of the size TileSize gives.
 * Apart from constant tables nothing is kept between calls, so whoever calls has to ask again when
 * the clipboard, the order or the window size changes.
 */
#include "widgets/LogoClipTiles.h"

#include "base/Rounding.h"
#include "pictures/Bitmaps.h"
#include "clipboard/LogoClipboard.h"
#include "render/BitmapImages.h"
#include "widgets/Markers.h"
#include "widgets/PaintEdges.h"

#include <QCollator>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace gs::gui {

namespace {

// A path of more than 48 characters is shown as three dots and its last 45, which makes 48 again.
// The tail is kept because the file name is there.
constexpr int kMaxShownPath = 48;
constexpr int kShownPathTail = 45;

// From size 2 on, tiles have a strip below the picture for its dimensions.
bool Large(int pictureSize) { return pictureSize >= 2; }

} // namespace

QSize TileSize(int pictureSize)
{
    static const QSize sizes[kPictureSizes] = {{28, 31}, {42, 46}, {56, 62}, {84, 93}};
    // A size outside the table takes the nearest end: -1 gives 28 x 31.
    return sizes[std::clamp(pictureSize, 0, kPictureSizes - 1)];
}

QString PictureSizeName(int pictureSize)
{
    static const char* const names[kPictureSizes] = {"Small", "Medium", "Large", "Extra Large"};
    return QString::fromLatin1(names[std::clamp(pictureSize, 0, kPictureSizes - 1)]);
}

QString ArrangeOrderText(int order)
{
    static const char* const texts[kArrangeOrders] = {
        "by &TimeStamp", "by &Index", "by &Description", "by &Size ( W x H )", "by &Width", "by &Height",
        "by Aspect &Ratio ( W / H )"};
    return QString::fromLatin1(texts[std::clamp(order, 0, kArrangeOrders - 1)]);
}

std::vector<int> ArrangedItems(const TLogoClipboard& clipboard, int order, bool reverse)
{
    std::vector<const TLogoClipRec*> items;
    for (int i = 0; i < clipboard.Count(); ++i)
        items.push_back(clipboard.Items(i));
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Multiplied in 64 bits, since 65536 x 65536 would already overflow an int.
    auto area = [](const TLogoClipRec* r) { return int64_t(r->Info.Width) * r->Info.Height; };
    auto before = [&](const TLogoClipRec* a, const TLogoClipRec* b) {
        switch (order) {
        case aoTimeStamp: return a->Time < b->Time;
        case aoDescription:
            return collator.compare(QString::fromStdString(a->Description), QString::fromStdString(b->Description)) < 0;
        case aoSize: return area(a) < area(b);
        case aoWidth: return a->Info.Width < b->Info.Width;
        case aoHeight: return a->Info.Height < b->Info.Height;
        case aoAspectRatio:
            // Compares W / H by cross-multiplying, with no division and no rounding. For 4 x 3
            // against 16 x 9 it compares 4 * 9 = 36 with 3 * 16 = 48, so 4 x 3 comes first.
            return int64_t(a->Info.Width) * b->Info.Height < int64_t(a->Info.Height) * b->Info.Width;
        default: return a->Index < b->Index;
        }
    };
    // Stable, so items that compare equal keep the clipboard's order. Reversing turns the whole
    // list round, equal items included.
    std::stable_sort(items.begin(), items.end(), before);
    if (reverse)
        std::reverse(items.begin(), items.end());
    std::vector<int> indices;
    for (const TLogoClipRec* r : items)
        indices.push_back(r->Index);
    return indices;
}

int ArrangeColumns(int count, QSize tile, QSize client, int scrollBarWidth)
{
    // Up to eight items share a single row of eight columns, however narrow the window is.
    if (count <= 8)
        return 8;
    // First tried without a scroll bar, then again with one if the rows do not fit. For 20 tiles
    // of 56 x 62 in a 300 x 200 client, 296 / 56 gives 5 columns and 4 rows; 248 is over 196, so
    // with a bar 17 wide 279 / 56 leaves 4 columns.
    int columns = std::max(3, (client.width() - 4) / tile.width());
    const int rows = (count - 1) / columns + 1;
    if (rows * tile.height() >= client.height() - 4)
        columns = std::max(3, (client.width() - scrollBarWidth - 4) / tile.width());
    return columns;
}

QString ItemStatusLeft(const TLogoClipRec& item)
{
    if (!item.FileName.empty()) {
        QString file = QString::fromStdString(item.FileName);
        if (file.size() > kMaxShownPath)
            file = QStringLiteral("...") + file.right(kShownPathTail);
        return QStringLiteral("SrcFile: %1").arg(file);
    }
    if (!item.Description.empty())
        return QStringLiteral("Desc: %1").arg(QString::fromStdString(item.Description));
    return QStringLiteral("[No Description Available]");
}

QString ItemStatusRight(const TLogoClipRec& item)
{
    const TLogoInfo& info = item.Info;
    QString text = QString::asprintf("%d x %d", info.Width, info.Height);
    switch (info.Format) {
    case fmRGBA: text += QStringLiteral(", RGBA"); break;
    case fmBitmap: text += QStringLiteral(", Bitmap"); break;
    case fmTGA: text += QStringLiteral(", Targa"); break;
    default: break;
    }
    // Full opacity goes unmentioned; 128 is shown as 50%.
    if (info.GlobalAlpha != 255)
        text += QString::asprintf(", Global Alpha=%d%%", int(RoundDiv(int64_t(info.GlobalAlpha) * 100, 255)));
    // Red sits in the lowest byte and blue in the third: 0xFF8000 reads as R=0, G=128, B=255.
    if (info.UseColorKey)
        text += QString::asprintf(", Color Key (R=%d, G=%d, B=%d)", int(info.ColorKey & 0xFF),
                                  int((info.ColorKey >> 8) & 0xFF), int((info.ColorKey >> 16) & 0xFF));
    return text;
}

// The focus rectangle of the current tile, inset from its edge.
constexpr int FocusInset(bool large) { return large ? 6 : 5; }

QImage PaintTile(TLogoClipboard& clipboard, int index, const TTileLook& look)
{
    const QSize size = TileSize(look.pictureSize);
    const int w = size.width(), h = size.height();
    const bool large = Large(look.pictureSize);
    const int strip = large ? 14 : 0;
    const int d = large ? 1 : 0;
    const QColor face = look.palette.color(QPalette::Button);
    const TLogoClipRec* item = clipboard.Items(index);

    // The picture box, smaller for the current tile; centred in the tile above the size strip.
    int boxW = w - 2 * d - 2, boxH = h - strip - 2 * d - 2;
    // The current tile's box shrinks to make room for its frames. At size 2 the box is 52 x 44,
    // and 44 x 36 for the current tile.
    if (look.current) {
        boxW -= 8;
        boxH -= 8;
    }
    Bitmap24 bitmap(w, h);
    // QColor::rgb sets the top byte to 255; the mask leaves the plain 24-bit colour.
    bitmap.Fill(face.rgb() & 0xFFFFFF);
    if (item && boxW > 0 && boxH > 0) {
        if (const TThumbnail* thumb = clipboard.Thumbnail(index, boxW, true, boxH); thumb && !thumb->IsEmpty()) {
            const int boxLeft = (w - boxW) / 2, boxTop = (h - strip - boxH) / 2;
            const int x = boxLeft + (boxW - thumb->GetWidth()) / 2;
            const int y = boxTop + (boxH - thumb->GetHeight()) / 2;
            // Drawn before the logo, so that it shows through where the picture is transparent.
            DrawChessboard(&bitmap, Bounds(x, y, thumb->GetWidth(), thumb->GetHeight()), 0, 0);
            DrawLogoAt(&bitmap, thumb->Info(), thumb->Pixels(), x, y);
        }
    }
    // The pixel work ends here; edges, text and markers are painted over the finished picture.
    QImage image = BitmapImage(bitmap);
    QPainter p(&image);
    const QRect whole(0, 0, w, h);
    if (look.current)
        SunkenEdge(p, whole, look.palette);
    else
        SunkenOuterEdge(p, whole.adjusted(d, d, -d, -d), look.palette);
    if (item && strip > 0) {
        QFont font = look.font;
        font.setPointSize(8);
        p.setFont(font);
        p.setPen(look.palette.color(QPalette::WindowText));
        const QString text = QString::asprintf("%dx%d", item->Info.Width, item->Info.Height);
        const QFontMetrics fm(font);
        // In a current tile 62 high the bottom is 62 - 4 - 1 = 57, and the baseline is then held
        // at 62 - 1 - 6 - 2 = 53 or higher.
        const int bottom = h - (look.current ? 4 : 2) - d;
        int baseline = bottom - fm.descent();
        // The current tile's focus rectangle runs just above that bottom: the digits stand clear
        // of it.
        if (look.current)
            baseline = std::min(baseline, h - 1 - FocusInset(large) - 2);
        p.drawText((w - fm.horizontalAdvance(text)) / 2, baseline, text);
    }
    if (look.current) {
        const QColor mark(0, 230, 100);
        FrameRect(p, whole.adjusted(2, 2, -2, -2), mark);
        // The raised edge lies directly inside the green frame, so it moves in by one more pixel
        // when a large tile gets a second green line.
        int inner = 3;
        if (large) {
            FrameRect(p, whole.adjusted(3, 3, -3, -3), mark);
            inner = 4;
        }
        RaisedEdge(p, whole.adjusted(inner, inner, -inner, -inner), look.palette);
    }
    if (item && item->Info.MixModeDisabled)
        DrawLogoMarker(lmNoMix, p, size, true, look.current, -2, -2);
    if (look.current && look.focused) {
        const int inset = FocusInset(large);
        FocusRect(p, whole.adjusted(inset, inset, -inset, -inset), look.palette.color(QPalette::WindowText));
    }
    // The dot marks a picture that has a source file. It is painted last, over the edges, and the
    // half-pixel offsets put the one-pixel outline on pixel centres.
    if (item && !item->FileName.empty()) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(250, 200, 32));
        if (large)
            p.drawEllipse(QRectF(1.5, 1.5, 5, 5));
        else
            p.drawEllipse(QRectF(0.5, 0.5, 4, 4));
    }
    return image;
}

} // namespace gs::gui
