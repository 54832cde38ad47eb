#pragma once
// The core's 24-bit bitmaps (rows of B, G, R, padded to 4 bytes) as QImage and back.
#include "pictures/Bitmaps.h"

#include <QImage>

namespace gs::gui {

// A deep copy; a null image for an empty bitmap.
QImage Bitmap24ToImage(const Bitmap24& bitmap);
// Any image as an opaque 24-bit bitmap (alpha dropped); an empty bitmap for a null image.
Bitmap24 ImageToBitmap24(const QImage& image);

} // namespace gs::gui
