#pragma once
// The arithmetic of a font sheet: the page metrics, the printing area and the grid, and where
// every character box and layer label goes. Preview, printer and command line all plan their
// page here. Integer division rounds toward zero; every round() sends an exact half to the even
// neighbour, so the same inputs always give the same page, whatever the floating point mode.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>
#include <vector>

#include "pictures/LogoTypes.h"

namespace gs {
class TMachineFont;
class TMaxKbd;
} // namespace gs

namespace gs::gui {

enum class TSheetContent { All, RGBMap, RGBOnly };
enum class TSheetLayout { Flat, Keyboard };
enum class TSheetLayer { All, Plain, Shift, Alt, ShiftAlt };

// The choices of the print dialog that shape the page.
struct TSheetOptions {
    TSheetContent Content = TSheetContent::All;
    TSheetLayout Layout = TSheetLayout::Keyboard;
    TSheetLayer Layer = TSheetLayer::All;
    bool CharInfo = true;
    bool FileName = true;
    bool Header = false;
    QString HeaderText;
    bool Footer = false;
    QString FooterText;
    bool Chess = false;
    uint32_t BoxColour = 0xFFFFFF; // 0xRRGGBB
    bool ScaleAlways = false;
};

// The printable area of the page and the screen it is compared with. Resolutions are kept in
// dots per inch, so that a 150 dpi page against a 96 dpi screen scales by exactly 1.5625.
struct TSheetMetrics {
    int PageWidth = 0; // device pixels
    int PageHeight = 0;
    double PageWidthMM = 0;
    double PageHeightMM = 0;
    double DeviceDpiY = 96;
    double ScreenDpiY = 96;

    // 3 mm in device pixels: round(3 x PageHeight / page height in mm); the information line
    // and the footer font.
    int InfoHeight() const;
    // Device pixels per mm over screen pixels per mm (vertical).
    double PaperPerScreen() const { return ScreenDpiY > 0 ? DeviceDpiY / ScreenDpiY : 1; }
};

// An A4 page at dpi whose whole sheet is printable, against a 96 dpi screen.
TSheetMetrics A4Metrics(int dpi, bool landscape);

int RoundHalfEven(double x);
// round(num / den) for den > 0, exactly.
long long RoundRatio(long long num, long long den);

// Columns x rows of a layout; RGB-only sheets are sized by RGBOnlyGrid.
std::pair<int, int> LayoutGrid(TSheetLayout layout, TSheetLayer layer);
// Columns and rows for n RGB characters on an area: columns = ceiling(sqrt(n x w / h)),
// rows = ceiling(n / columns); 0 x 0 for n = 0.
std::pair<int, int> RGBOnlyGrid(int n, int areaWidth, int areaHeight);

// Zoom choices of the preview, in the order the dialog lists them.
enum class TSheetZoom { PageHeight, PageWidth, P250, P200, P150, P100, P75, P66, P50 };
struct TSheetScale {
    double Zoom = 1;       // device pixels to drawn pixels
    double GlyphScale = 1; // drawn pixels per character pixel
};
// The preview's scale for a view of viewWidth x viewHeight pixels.
TSheetScale PreviewScale(TSheetZoom zoom, int viewWidth, int viewHeight, const TSheetMetrics& metrics);
// Printing: scale 1, a character pixel keeps the size of a screen pixel.
TSheetScale PrintScale(const TSheetMetrics& metrics);

struct TSheetBox {
    int Code = 0;
    int X = 0;
    int Y = 0;
    bool Empty = false; // the grey box: no picture for this slot
};

struct TSheetLabel {
    QStringList Lines; // drawn one under the other, centred together on CenterY
    int X = 0;
    int CenterY = 0;
    int FontHeight = 0;
};

struct TSheetPlan {
    int PageWidth = 0; // of the drawn page
    int PageHeight = 0;
    TRect Area;
    TRect Grid;
    int Columns = 0;
    int Rows = 0;
    int CellWidth = 0;
    int CellHeight = 0;
    int BoxWidth = 0;
    int BoxHeight = 0;
    int InfoHeight = 0; // L: the information line and the footer font
    double GlyphScale = 1;
    std::vector<TSheetBox> Boxes;
    std::vector<TSheetLabel> Labels;

    // The title font: L x 4 div 3.
    int TitleHeight() const { return InfoHeight * 4 / 3; }
};

// Lays the page out for the font (none: an empty font) and the keyboard.
TSheetPlan PlanSheet(const TMachineFont* font, const TMaxKbd& keyboard, const TSheetOptions& options,
                     const TSheetMetrics& metrics, const TSheetScale& scale);

// The line above the grid: the font's name, then the header text when it is on.
QString SheetHeaderLine(const TMachineFont* font, const TSheetOptions& options);
// The line below the grid: the title (the font's file name) and the footer text, as they are on.
QString SheetFooterLine(const QString& title, const TSheetOptions& options);

} // namespace gs::gui
