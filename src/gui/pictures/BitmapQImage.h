#pragma once
// The core's 24-bit bitmaps (rows of B, G, R, padded to 4 bytes) as QImage.
#include "pictures/Bitmaps.h"

#include <QImage>

namespace gs::gui {

// A deep copy; a null image for an empty bitmap.
QImage Bitmap24ToImage(const Bitmap24& bitmap);

} // namespace gs::gui
