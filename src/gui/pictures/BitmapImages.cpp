/*
 * Presents a core bitmap's rows as a QImage; the final copy detaches the result from the bitmap's
 * memory.
 */
#include "pictures/BitmapImages.h"

#include "pictures/Bitmaps.h"

namespace gs::gui {

QImage BitmapImage(const Bitmap24& bitmap)
{
    if (bitmap.IsEmpty())
        return {};
    return QImage(bitmap.Data().data(), bitmap.Width(), bitmap.Height(), qsizetype(bitmap.Stride()),
                  QImage::Format_BGR888)
        .copy();
}

} // namespace gs::gui
