/*
 * Draws a planned font sheet with QPainter, either on a given painter or into a new image.
 * PaintSheet makes the page's fonts once, renders each box as its own image at the planned
 * position, and then writes the layer captions, title and footer over them. Inside a box the glyph
 * is drawn into a core bitmap first; the information line and the frame follow on the converted
 * QImage. Positions and sizes come from the plan, so plan and options must belong together.
 */
#include "render/SheetPainter.h"

#include "fonts/MachineFont.h"
#include "pictures/Bitmaps.h"
#include "pictures/Resample.h"
#include "render/BitmapImages.h"
#include "render/CharKeyNames.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace gs::gui {

namespace {

// The classic three-dimensional colours, fixed so that a sheet prints the same on every desktop.
const QColor kEdgeLight(0xE3, 0xE3, 0xE3);
const QColor kEdgeDark(0x69, 0x69, 0x69);
constexpr uint32_t kEmptyBoxGrey = 0xC0C0C0;

// The fonts of one page, made once.
struct TSheetFonts {
    QFont infoRegular;
    QFont infoBold;
    int infoFontHeight = 0;
    QFont title;
    QFont footer;
};

// Font heights follow the plan's information height: 18 pixels give 10 for the information line
// (55 %), 24 for the title and 18 for the footer.
TSheetFonts MakeFonts(const TSheetPlan& plan)
{
    TSheetFonts f;
    f.infoFontHeight = int(RoundRatio((long long)plan.InfoHeight * 55, 100));
    f.infoRegular = SheetFont(f.infoFontHeight, false);
    f.infoBold = SheetFont(f.infoFontHeight, true);
    f.title = SheetFont(plan.TitleHeight(), true);
    f.footer = SheetFont(plan.InfoHeight, false);
    return f;
}

// The character's picture placed in the picture area of a box bitmap: at the glyph scale when it
// fits and "if necessary" is chosen, else scaled to fill the area on its limiting side.
void DrawGlyph(Bitmap24& box, const TRect& area, const TLogo& letter, const TSheetOptions& options,
               double glyphScale)
{
    const int w = letter.GetWidth(), h = letter.GetHeight();
    const int a = area.Width(), b = area.Height();
    if (w <= 0 || h <= 0 || a <= 0 || b <= 0 || glyphScale <= 0)
        return;
    // f is how much larger than glyphScale the picture could be drawn before its limiting side
    // fills the area; the test picks the width as that side when b / h exceeds a / w. At 1 or more
    // the picture fits as it is. A 40 x 50 glyph in an 80 x 62 area at scale 1 has f = 62 / 50 =
    // 1.24: it stays 40 x 50, or becomes 50 x 62 with ScaleAlways.
    const double f = (double(b) * w > double(h) * a) ? a / (glyphScale * w) : b / (glyphScale * h);
    int nw = w, nh = h;
    if (!options.ScaleAlways && f >= 1) {
        if (glyphScale != 1) {
            nw = RoundHalfEven(w * glyphScale);
            nh = RoundHalfEven(h * glyphScale);
        }
    } else {
        nw = RoundHalfEven(glyphScale * w * f);
        nh = RoundHalfEven(glyphScale * h * f);
    }
    nw = std::min(nw, a);
    nh = std::min(nh, b);
    // A very thin glyph can round away: 1 x 100 squeezed into a height of 40 gets width 0 and is
    // not drawn.
    if (nw <= 0 || nh <= 0)
        return;
    TLogoInfo info = letter.Info();
    const uint32_t* pixels = letter.Pixels();
    // Declared outside the branch because pixels may point into it until the glyph is drawn.
    PixelBuffer resized;
    if (nw != w || nh != h) {
        ResizeLogo(letter.Info(), letter.Pixels(), info, rfBox, rfBox, nw, nh, resized);
        pixels = resized.get();
    }
    if (!pixels)
        return;
    const int x = area.Left + (a - nw) / 2;
    const int y = area.Top + (b - nh) / 2;
    // The chessboard has to come before the glyph, which it would otherwise cover.
    if (options.Chess)
        DrawChessboard(&box, Bounds(x, y, nw, nh), 0, 0); // squares aligned to the box's corner
    DrawLogoAt(&box, info, pixels, x, y);
}

// Code, display name and picture size in the white line at the bottom of a box.
void DrawInfoLine(QPainter& p, const QRect& line, int code, int w, int h, const TSheetFonts& fonts)
{
    p.fillRect(line, Qt::white);
    const int m = fonts.infoFontHeight / 5;
    const QString codeText = QString::number(code);
    const QString name = CharDisplayName(code);
    const QString size = QStringLiteral("%1 x %2").arg(w).arg(h);
    // Measured against the painter's device, so the widths match the text as it is drawn there.
    const QFontMetricsF regular(fonts.infoRegular, p.device());
    const QFontMetricsF bold(fonts.infoBold, p.device());
    // The width of an "i" serves as the gap between the code and the name.
    const int nameX = line.left() + m + int(std::ceil(regular.horizontalAdvance(codeText + QLatin1Char('i'))));
    const double needed = m + regular.horizontalAdvance(codeText + QLatin1Char('i')) + bold.horizontalAdvance(name) +
                          regular.horizontalAdvance(size) + m;
    p.save();
    p.setClipRect(line);
    p.setPen(Qt::black);
    p.setFont(fonts.infoRegular);
    p.drawText(QRect(line.left() + m, line.top(), line.width() - m, line.height()), Qt::AlignLeft | Qt::AlignVCenter,
               codeText);
    // The picture size is the part given up when the three texts do not fit side by side. Code and
    // name are still drawn, and the clip cuts what runs over.
    if (needed <= line.width())
        p.drawText(QRect(line.left(), line.top(), line.width() - m, line.height()), Qt::AlignRight | Qt::AlignVCenter,
                   size);
    p.setFont(fonts.infoBold);
    p.drawText(QRect(nameX, line.top(), std::max(0, line.right() - nameX + 1), line.height()),
               Qt::AlignLeft | Qt::AlignVCenter, name);
    p.restore();
}

// Returns a null image when there is nothing to show, which PaintSheet turns into an empty box.
// Decoding errors are not caught here and reach the caller.
QImage RenderBox(const TSheetSource& source, const TSheetOptions& options, const TSheetPlan& plan, int code,
                 const TSheetFonts& fonts)
{
    const int bw = plan.BoxWidth, bh = plan.BoxHeight;
    if (bw <= 0 || bh <= 0 || !source.Font || source.Font->IsEmpty())
        return {};
    std::unique_ptr<TLogoLetter> letter = source.Font->CreateLetter(code, &source.Palette);
    if (!letter || letter->IsEmpty())
        return {};

    Bitmap24 box(bw, bh);
    box.Fill(options.BoxColour & 0xFFFFFF);
    const int L = plan.InfoHeight;
    // The information line needs 10 rows beyond its own height. After the 2-pixel frame on both
    // sides at least 6 remain for the glyph; with L = 18 the box must be 28 high.
    const bool info = options.CharInfo && bh >= L + 10;
    TRect area{2, 2, bw - 2, bh - 2}; // inside the frame
    if (info)
        area.Bottom -= L;
    DrawGlyph(box, area, *letter, options, plan.GlyphScale);

    // The glyph must be in the bitmap by now, since the image is a separate copy. Text and frame
    // are painted on that copy only.
    QImage image = BitmapImage(box).convertToFormat(QImage::Format_RGB32);
    QPainter p(&image);
    if (info && bw > 4)
        DrawInfoLine(p, QRect(2, bh - 2 - L, bw - 4, L), code, letter->GetWidth(), letter->GetHeight(), fonts);
    // The frame comes last so that nothing drawn before can cover it.
    DrawBoxEdge(p, image.rect());
    return image;
}

void DrawLabel(QPainter& p, const TSheetLabel& label, int pageWidth)
{
    if (label.FontHeight <= 0 || label.Lines.isEmpty())
        return;
    p.setFont(SheetFont(label.FontHeight, true));
    const int lineHeight = int(std::ceil(QFontMetricsF(p.font(), p.device()).height()));
    // Centres the whole block of lines: two lines of 12 pixels around 290 start at 278.
    int top = label.CenterY - lineHeight * int(label.Lines.size()) / 2;
    for (const QString& line : label.Lines) {
        p.drawText(QRect(label.X, top, std::max(0, pageWidth - label.X), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   line);
        top += lineHeight;
    }
}

void DrawCentredLine(QPainter& p, const QFont& font, const QString& text, int top, int pageWidth)
{
    if (text.isEmpty())
        return;
    p.setFont(font);
    const int lineHeight = int(std::ceil(QFontMetricsF(font, p.device()).height()));
    p.drawText(QRect(0, top, pageWidth, lineHeight), Qt::AlignHCenter | Qt::AlignTop, text);
}

} // namespace

QFont SheetFont(int height, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setBold(bold);
    const int h = std::max(1, height);
    font.setPixelSize(h);
    // The height of the original texts counts the whole line; Qt's pixel size is the em.
    const double line = QFontMetricsF(font).height();
    // The em size is reduced in proportion to the measured line height: a wanted height of 20 that
    // measures 23 becomes 20 x 20 / 23 = 17 pixels. A font that already fits is never enlarged.
    if (line > h)
        font.setPixelSize(std::max(1, RoundHalfEven(double(h) * h / line)));
    return font;
}

void DrawBoxEdge(QPainter& painter, const QRect& rect)
{
    if (rect.width() < 2 || rect.height() < 2)
        return;
    // The top and left strips stop one pixel short, so the bottom-right colour owns the top-right
    // and bottom-left corners.
    auto edge = [&painter](const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
        painter.fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), topLeft);
        painter.fillRect(QRect(r.left(), r.top(), 1, r.height() - 1), topLeft);
        painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
        painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
    };
    edge(rect, kEdgeLight, kEdgeDark); // raised outer
    // The inner edge lies one pixel further in and needs at least 2 x 2 pixels there, hence 4 x 4
    // outside.
    if (rect.width() >= 4 && rect.height() >= 4)
        edge(rect.adjusted(1, 1, -1, -1), kEdgeDark, kEdgeLight); // sunken inner
}

QImage RenderEmptyBox(int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    // Leaves a black frame 3 pixels wide; a box of 6 pixels or less on either side stays solid
    // black.
    if (width > 6 && height > 6) {
        QPainter p(&image);
        p.fillRect(QRect(3, 3, width - 6, height - 6), QColor::fromRgb(kEmptyBoxGrey));
    }
    return image;
}

// Builds a set of fonts for this single box. Whole pages go through PaintSheet, which shares one
// set among all boxes.
QImage RenderCharBox(const TSheetSource& source, const TSheetOptions& options, const TSheetPlan& plan, int code)
{
    return RenderBox(source, options, plan, code, MakeFonts(plan));
}

TSheetCounts PaintSheet(QPainter& painter, const TSheetSource& source, const TSheetOptions& options,
                        const TSheetPlan& plan)
{
    TSheetCounts counts;
    const TSheetFonts fonts = MakeFonts(plan);
    // Character pictures must reach a PDF exactly as drawn, never recompressed lossily.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    // One image serves all empty slots. It is null when the boxes have no size.
    const QImage empty = RenderEmptyBox(plan.BoxWidth, plan.BoxHeight);
    for (const TSheetBox& b : plan.Boxes) {
        QImage box;
        if (!b.Empty) {
            try {
                box = RenderBox(source, options, plan, b.Code, fonts);
            } catch (const std::exception&) {
                box = QImage(); // an undecodable character prints as an empty slot
            }
        }
        // Covers slots the plan marked empty as well as those whose rendering gave nothing or
        // failed. The slot is counted even when there is no grey box to draw.
        if (box.isNull()) {
            if (!empty.isNull())
                painter.drawImage(b.X, b.Y, empty);
            ++counts.EmptyBoxes;
        } else {
            painter.drawImage(b.X, b.Y, box);
            ++counts.Boxes;
        }
    }
    // Set once for captions, title and footer, whose helpers choose a font but no pen.
    painter.setPen(Qt::black);
    for (const TSheetLabel& label : plan.Labels)
        DrawLabel(painter, label, plan.PageWidth);
    const int T = plan.TitleHeight(), L = plan.InfoHeight;
    if (T > 0)
        DrawCentredLine(painter, fonts.title, SheetHeaderLine(source.Font, options), T, plan.PageWidth);
    // The footer line starts two information heights above the bottom edge of the page: at 1736 -
    // 18 = 1718 for a page 1754 high with L = 18.
    if (L > 0)
        DrawCentredLine(painter, fonts.footer, SheetFooterLine(source.Title, options), plan.PageHeight - 2 * L,
                        plan.PageWidth);
    return counts;
}

QImage RenderSheetImage(const TSheetSource& source, const TSheetOptions& options, const TSheetPlan& plan,
                        TSheetCounts* counts)
{
    // A page without size paints nothing, but the caller's counts are still reset.
    if (plan.PageWidth <= 0 || plan.PageHeight <= 0) {
        if (counts)
            *counts = {};
        return {};
    }
    QImage page(plan.PageWidth, plan.PageHeight, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    const TSheetCounts c = PaintSheet(painter, source, options, plan);
    if (counts)
        *counts = c;
    return page;
}

} // namespace gs::gui
