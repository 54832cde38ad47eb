#include "pictures/BitmapQImage.h"

#include <cstring>

namespace gs::gui {

QImage Bitmap24ToImage(const Bitmap24& bitmap)
{
    if (bitmap.IsEmpty())
        return {};
    return QImage(bitmap.Data().data(), bitmap.Width(), bitmap.Height(), qsizetype(bitmap.Stride()),
                  QImage::Format_BGR888)
        .copy();
}

Bitmap24 ImageToBitmap24(const QImage& image)
{
    Bitmap24 bitmap;
    if (image.isNull())
        return bitmap;
    const QImage bgr = image.convertToFormat(QImage::Format_BGR888);
    bitmap.SetSize(bgr.width(), bgr.height());
    const size_t rowBytes = size_t(bgr.width()) * 3;
    for (int y = 0; y < bgr.height(); ++y)
        std::memcpy(bitmap.Row(y), bgr.constScanLine(y), rowBytes);
    return bitmap;
}

} // namespace gs::gui
