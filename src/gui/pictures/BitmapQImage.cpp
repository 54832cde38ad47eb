/*
 * Converts by viewing the bitmap's own bytes and then copying them, so the image outlives its
 * source.
 */
#include "pictures/BitmapQImage.h"

namespace gs::gui {

QImage Bitmap24ToImage(const Bitmap24& bitmap)
{
    if (bitmap.IsEmpty())
        return {};
    return QImage(bitmap.Data().data(), bitmap.Width(), bitmap.Height(), qsizetype(bitmap.Stride()),
                  QImage::Format_BGR888)
        .copy();
}

} // namespace gs::gui
