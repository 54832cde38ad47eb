#pragma once
// Core bitmaps as pictures the user interface can draw.
#include <QImage>

namespace gs {
class Bitmap24;
class Bitmap8;
}

namespace gs::gui {

// A copy of a 24-bit bitmap (rows of B, G, R); a null image for an empty bitmap.
QImage BitmapImage(const Bitmap24& bitmap);
// A copy of an 8-bit bitmap with its palette; a null image for an empty bitmap.
QImage BitmapImage(const Bitmap8& bitmap);

} // namespace gs::gui
