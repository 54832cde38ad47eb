/*
 * Copies core bitmaps into QImages: each overload views the bitmap's own rows and stride first,
 * then copies, so the result outlives the source.
 */
#include "render/BitmapImages.h"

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

QImage BitmapImage(const Bitmap8& bitmap)
{
    if (bitmap.IsEmpty())
        return {};
    QImage image(bitmap.Data().data(), bitmap.Width(), bitmap.Height(), qsizetype(bitmap.Stride()),
                 QImage::Format_Indexed8);
    QList<QRgb> colors;
    for (const TPaletteEntry& e : bitmap.Palette)
        colors << qRgb(e.Red, e.Green, e.Blue);
    // The colour table has to be set before the copy, which carries it along.
    image.setColorTable(colors);
    return image.copy();
}

} // namespace gs::gui
