/*
 * Computes where everything on a font sheet goes without drawing anything. PlanSheet takes 90 % of
 * the page as its area, fits a grid of square cells into it in page pixels, scales both by the
 * zoom, and only then derives cells and boxes in whole drawn pixels. Flat sheets place boxes slot
 * by slot, while keyboard sheets take half-cell positions from the key map. The scale must be made
 * from the same metrics that are handed to PlanSheet, or glyphs and page no longer match.
 */
#include "render/SheetLayout.h"

#include "base/Text.h"
#include "chyron/KeyMaps.h"
#include "fonts/MachineFont.h"

#include <cmath>
#include <tuple>

namespace gs::gui {

// An A4 portrait page at 150 dpi is 1754 pixels high, so 3 x 1754 / 297 = 17.7 gives 18. An
// unknown page height gives 0, which switches the title and footer off in the painter.
int TSheetMetrics::InfoHeight() const
{
    if (PageHeightMM <= 0)
        return 0;
    return RoundHalfEven(3.0 * PageHeight / PageHeightMM);
}

// At 150 dpi the portrait page comes out as 1240 x 1754 pixels.
TSheetMetrics A4Metrics(int dpi, bool landscape)
{
    // 210 mm / 25.4 x dpi, in integers: no half can arise, and none is lost to floating point.
    const int shortSide = int(RoundRatio(2100LL * dpi, 254));
    const int longSide = int(RoundRatio(2970LL * dpi, 254));
    TSheetMetrics m;
    m.PageWidth = landscape ? longSide : shortSide;
    m.PageHeight = landscape ? shortSide : longSide;
    m.PageWidthMM = landscape ? 297 : 210;
    m.PageHeightMM = landscape ? 210 : 297;
    m.DeviceDpiY = dpi;
    m.ScreenDpiY = 96;
    return m;
}

int RoundHalfEven(double x)
{
    const double r = std::round(x);
    // std::round sends halves away from zero, so an exact half is halved, rounded and doubled
    // instead: 2.5 becomes 1.25, 1 and then 2, while 3.5 becomes 1.75, 2 and then 4.
    if (std::fabs(x - std::trunc(x)) == 0.5)
        return int(2.0 * std::round(x / 2.0));
    return int(r);
}

long long RoundRatio(long long num, long long den)
{
    if (den <= 0)
        return 0;
    // Rounding works on the magnitude and the sign is put back at the end, so both signs behave
    // alike: 5 / 2 gives 2 and -5 / 2 gives -2.
    const bool negative = num < 0;
    const long long n = negative ? -num : num;
    long long q = n / den;
    const long long twice = 2 * (n % den);
    if (twice > den || (twice == den && (q & 1)))
        ++q;
    return negative ? -q : q;
}

// The flat grid has one cell for each of the 192 codes. The full keyboard needs 19 rows: four
// layers of 4 rows with one free row between neighbours.
std::pair<int, int> LayoutGrid(TSheetLayout layout, TSheetLayer layer)
{
    if (layout == TSheetLayout::Flat)
        return {12, 16};
    return layer == TSheetLayer::All ? std::pair{13, 19} : std::pair{13, 4};
}

std::pair<int, int> RGBOnlyGrid(int n, int areaWidth, int areaHeight)
{
    if (n <= 0 || areaWidth <= 0 || areaHeight <= 0)
        return {0, 0};
    // The smallest c with c x c >= n x w / h, found in integers so that a square stays exact.
    const long long need = (long long)n * areaWidth;
    // The square root is only a first guess. The two loops below correct it by integer comparison
    // if floating point landed a column too high or too low. Ten characters on 900 x 600 give
    // sqrt(15) = 3.9, so 4 columns and 3 rows.
    long long c = (long long)std::ceil(std::sqrt(double(need) / areaHeight));
    if (c < 1)
        c = 1;
    while (c > 1 && (c - 1) * (c - 1) * areaHeight >= need)
        --c;
    while (c * c * areaHeight < need)
        ++c;
    const long long rows = (n + c - 1) / c;
    return {int(c), int(rows)};
}

TSheetScale PreviewScale(TSheetZoom zoom, int viewWidth, int viewHeight, const TSheetMetrics& metrics)
{
    // Zoom turns page pixels into drawn pixels, and GlyphScale is Zoom times this ratio. The two
    // fitting modes derive Zoom from the view; the percentage modes fix GlyphScale and derive Zoom
    // from it.
    const double c = metrics.PaperPerScreen();
    TSheetScale s;
    switch (zoom) {
    case TSheetZoom::PageHeight:
        s.Zoom = metrics.PageHeight > 0 ? double(viewHeight) / metrics.PageHeight : 0;
        s.GlyphScale = s.Zoom * c;
        return s;
    case TSheetZoom::PageWidth:
        s.Zoom = metrics.PageWidth > 0 ? double(viewWidth) / metrics.PageWidth : 0;
        s.GlyphScale = s.Zoom * c;
        return s;
    default:
        break;
    }
    // Indexed by the distance from P250, so the entries must stay in the order of the enumerators.
    // P100 at a ratio of 1.5625 gives Zoom 0.64 and GlyphScale 1.
    static constexpr double kPercent[] = {2.5, 2, 1.5, 1, 0.75, 0.66, 0.5};
    const double p = kPercent[int(zoom) - int(TSheetZoom::P250)];
    s.Zoom = p / c;
    s.GlyphScale = p;
    return s;
}

TSheetScale PrintScale(const TSheetMetrics& metrics) { return {1, metrics.PaperPerScreen()}; }

namespace {

bool HasPicture(const TMachineFont* font, int code)
{
    return font && !font->IsEmpty() && font->HasPicture(code);
}

bool HasRGBPicture(const TMachineFont* font, int code)
{
    return font && !font->IsEmpty() && font->HasRGBPicture(code);
}

// Width and height are rounded on their own rather than as the difference of two rounded edges, so
// the size does not depend on the position. Left 5 and right 10 at zoom 0.5 become 2 and 4,
// although 5 x 0.5 and 10 x 0.5 would round to 2 and 5.
TRect Scaled(const TRect& r, double zoom)
{
    const int left = RoundHalfEven(r.Left * zoom);
    const int top = RoundHalfEven(r.Top * zoom);
    return {left, top, left + RoundHalfEven(r.Width() * zoom), top + RoundHalfEven(r.Height() * zoom)};
}

struct TLayerSpec {
    TSheetLayer layer;
    int offset; // half-cell rows
};

int KeyCode(const TMaxKbdKey& key, TSheetLayer layer)
{
    switch (layer) {
    case TSheetLayer::Shift: return key.Shift;
    case TSheetLayer::Alt: return key.Alt;
    case TSheetLayer::ShiftAlt: return key.ShiftAlt;
    default: return key.Plain;
    }
}

QStringList LayerCaption(TSheetLayer layer)
{
    switch (layer) {
    case TSheetLayer::Shift: return {QStringLiteral("[SHIFT]")};
    case TSheetLayer::Alt: return {QStringLiteral("[Alt]")};
    case TSheetLayer::ShiftAlt: return {QStringLiteral("[Alt]"), QStringLiteral("[SHIFT]")};
    default: return {QStringLiteral("[Plain]")};
    }
}

// Adds the boxes and the caption of one layer, or of all four stacked. It reads the grid, cell and
// box sizes from the plan, so those must be filled in first.
void PlaceKeyboard(TSheetPlan& plan, const TMachineFont* font, const TMaxKbd& keyboard, TSheetLayer which)
{
    std::vector<TLayerSpec> layers;
    if (which == TSheetLayer::All)
        layers = {{TSheetLayer::Plain, 0}, {TSheetLayer::Shift, 10}, {TSheetLayer::Alt, 20}, {TSheetLayer::ShiftAlt, 30}};
    else
        layers = {{which, 0}};
    const TRect& g = plan.Grid;
    const int cw = plan.CellWidth, ch = plan.CellHeight;
    for (const TLayerSpec& l : layers) {
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 12; ++column) {
                const TMaxKbdKey* key = keyboard.FindKey(row, column);
                if (!key)
                    continue;
                const int code = KeyCode(*key, l.layer);
                // A key without a valid code on this layer gets no box at all, not even a grey
                // one.
                if (code < 0 || code >= kMachineFontChars)
                    continue;
                TSheetBox box;
                box.Code = code;
                // Key positions count half cells. Multiplying before halving keeps the odd pixel:
                // X = 3 with 25-pixel cells gives 37, where 3 x 12 would give 36.
                box.X = g.Left + (key->X * cw) / 2 + (cw - plan.BoxWidth) / 2;
                box.Y = g.Top + ((key->Y + l.offset) * ch) / 2 + (ch - plan.BoxHeight) / 2;
                box.Empty = !HasPicture(font, code);
                plan.Boxes.push_back(box);
            }
        // The label sits in the free corner left of the third key row, centred on its first
        // half-cell row.
        TSheetLabel label;
        label.Lines = LayerCaption(l.layer);
        label.X = g.Left + (cw - plan.BoxWidth) / 2;
        // For the second layer with 40-pixel cells the band runs from 14 x 40 / 2 = 280 to 300
        // below the grid's top, so the caption is centred at 290.
        const int bandTop = g.Top + ((4 + l.offset) * ch) / 2;
        const int bandBottom = g.Top + ((5 + l.offset) * ch) / 2;
        label.CenterY = (bandTop + bandBottom) / 2;
        label.FontHeight = plan.BoxHeight / 3;
        plan.Labels.push_back(label);
    }
}

} // namespace

TSheetPlan PlanSheet(const TMachineFont* font, const TMaxKbd& keyboard, const TSheetOptions& options,
                     const TSheetMetrics& metrics, const TSheetScale& scale)
{
    TSheetPlan plan;
    const int pw = metrics.PageWidth, ph = metrics.PageHeight;
    const int w90 = pw * 90 / 100, h90 = ph * 90 / 100;
    // The whole 10 % horizontal margin is on the left; vertically the area is centred.
    const TRect area{pw - w90, (ph - h90) / 2, pw, (ph + h90) / 2};

    const bool flat = options.Layout == TSheetLayout::Flat;
    const bool rgbOnly = flat && options.Content == TSheetContent::RGBOnly;
    std::vector<int> rgbCodes;
    TRect grid = area;
    int columns = 0, rows = 0;
    // The codes have to be collected before the grid can be sized, because their number decides
    // its shape. With no font or no RGB pictures the grid is 0 x 0.
    if (rgbOnly) {
        for (int code = 0; code < kMachineFontChars; ++code)
            if (HasRGBPicture(font, code))
                rgbCodes.push_back(code);
        std::tie(columns, rows) = RGBOnlyGrid(int(rgbCodes.size()), area.Width(), area.Height());
    } else {
        std::tie(columns, rows) = LayoutGrid(options.Layout, options.Layer);
        int gw, gh;
        // Cross-multiplying compares the cell width and height the area would allow; the smaller
        // one decides, which keeps cells square. A flat A4 sheet at 150 dpi has 1116 x 1578
        // pixels, and 1116 x 16 is less than 1578 x 12, so the width is used fully and the height
        // becomes 1488.
        if ((long long)w90 * rows >= (long long)h90 * columns) {
            gh = h90;
            gw = int(RoundRatio((long long)h90 * columns, rows));
        } else {
            gw = w90;
            gh = int(RoundRatio((long long)w90 * rows, columns));
        }
        const int left = area.Left + (area.Width() - gw) / 2;
        const int top = area.Top + (area.Height() - gh) / 2;
        grid = {left, top, left + gw, top + gh};
    }

    const double zoom = scale.Zoom;
    plan.PageWidth = RoundHalfEven(pw * zoom);
    plan.PageHeight = RoundHalfEven(ph * zoom);
    plan.Area = Scaled(area, zoom);
    plan.Grid = Scaled(grid, zoom);
    plan.Columns = columns;
    plan.Rows = rows;
    plan.InfoHeight = RoundHalfEven(metrics.InfoHeight() * zoom);
    plan.GlyphScale = scale.GlyphScale;
    // Stops before the divisions below. Page size and InfoHeight are already set, so the title and
    // footer can still be drawn on a sheet without boxes.
    if (columns <= 0 || rows <= 0)
        return plan;
    // Division drops the remainder, so a few pixels may stay free at the right and bottom of the
    // grid. A 93-pixel cell gets an 84-pixel box with a margin of 4 before it.
    plan.CellWidth = plan.Grid.Width() / columns;
    plan.CellHeight = plan.Grid.Height() / rows;
    plan.BoxWidth = int(RoundRatio((long long)plan.CellWidth * 90, 100));
    plan.BoxHeight = int(RoundRatio((long long)plan.CellHeight * 90, 100));

    const int cw = plan.CellWidth, ch = plan.CellHeight;
    // The slot is the position in reading order: with 12 columns, slot 13 is the second cell of
    // the second row. RGB-only sheets pack their codes into consecutive slots; the other flat
    // sheets use the code itself.
    auto place = [&](int code, int slot, bool empty) {
        TSheetBox box;
        box.Code = code;
        box.X = plan.Grid.Left + (slot % columns) * cw + (cw - plan.BoxWidth) / 2;
        box.Y = plan.Grid.Top + (slot / columns) * ch + (ch - plan.BoxHeight) / 2;
        box.Empty = empty;
        plan.Boxes.push_back(box);
    };
    if (!flat) {
        PlaceKeyboard(plan, font, keyboard, options.Layer);
    } else if (rgbOnly) {
        for (size_t i = 0; i < rgbCodes.size(); ++i)
            place(rgbCodes[i], int(i), false);
    } else {
        const bool rgbMap = options.Content == TSheetContent::RGBMap;
        // Every code keeps its cell here. On an RGB map a character with only a non-RGB picture is
        // marked empty.
        for (int code = 0; code < kMachineFontChars; ++code)
            place(code, code, !(rgbMap ? HasRGBPicture(font, code) : HasPicture(font, code)));
    }
    return plan;
}

QString SheetHeaderLine(const TMachineFont* font, const TSheetOptions& options)
{
    QString line = font ? QString::fromStdString(Latin1ToUtf8(font->DisplayName())) : QString();
    if (options.Header)
        line += QStringLiteral(".     ") + options.HeaderText;
    return line;
}

QString SheetFooterLine(const QString& title, const TSheetOptions& options)
{
    // An empty title counts as no file name, so the footer then gets the longer limit.
    const bool named = options.FileName && !title.isEmpty();
    QString line = named ? title : QString();
    if (options.Footer) {
        // Beside the file name the footer keeps its first 64 characters; alone, up to 128.
        if (named)
            line += QStringLiteral(".     ") + options.FooterText.left(64);
        else
            line = options.FooterText.left(128);
    }
    return line;
}

} // namespace gs::gui
