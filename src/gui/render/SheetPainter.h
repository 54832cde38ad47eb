#pragma once
// The one page painter of font sheets: the print preview, the printer and `glyphsmith-cli sheet`
// all draw their page through PaintSheet, so all three show the same sheet. Each character box
// is rendered once into a small picture and copied to the page; the grey empty box is rendered
// once per page.
#include <QFont>
#include <QImage>
#include <QString>

#include "pictures/PaletteTypes.h"
#include "render/SheetLayout.h"

class QPainter;
class QRect;

namespace gs {
class TMachineFont;
}

namespace gs::gui {

// What a sheet shows: the font (none for an empty sheet), the palette its run-length characters
// are decoded with, and the title (the font's file name).
struct TSheetSource {
    const TMachineFont* Font = nullptr;
    TSubPalette Palette{};
    QString Title;
};

struct TSheetCounts {
    int Boxes = 0;      // character boxes drawn with a picture
    int EmptyBoxes = 0; // grey empty boxes
};

// Draws the planned page with its top-left corner at the painter's origin: the boxes, the layer
// labels and the titles. The background is left alone (paper, or a page picture made white).
// A character whose picture cannot be decoded gets the empty box.
TSheetCounts PaintSheet(QPainter& painter, const TSheetSource& source, const TSheetOptions& options,
                        const TSheetPlan& plan);

// The page as a white picture of the plan's size.
QImage RenderSheetImage(const TSheetSource& source, const TSheetOptions& options, const TSheetPlan& plan,
                        TSheetCounts* counts = nullptr);

// One character box of the plan's box size as it goes onto the page; raises when the character
// cannot be decoded, a null image when it has no picture.
QImage RenderCharBox(const TSheetSource& source, const TSheetOptions& options, const TSheetPlan& plan, int code);

// The box of a slot without a picture: light grey with a 3-pixel black border.
QImage RenderEmptyBox(int width, int height);

// "Arial" (or its metric twin) whose line, ascent plus descent, is `height` pixels.
QFont SheetFont(int height, bool bold);

// A raised outer and a sunken inner edge just inside rect, as around boxes and the preview.
void DrawBoxEdge(QPainter& painter, const QRect& rect);

} // namespace gs::gui
