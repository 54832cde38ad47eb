/*
 * Converts core pictures, given as a TLogoInfo and 32-bit pixels, to QImage and back. Going out,
 * the picture is rendered into a temporary bitmap, and an empty one gives a null image. Coming in,
 * the image is brought to ARGB32 and repacked pixel by pixel into a newly allocated buffer.
 */
#include "widgets/LogoImage.h"

#include "render/BitmapImages.h"

namespace gs::gui {

QImage LogoToImage(const TLogoInfo& info, const uint32_t* pixels)
{
    // The QImage built from this bitmap only borrows its bytes, so it must be deep-copied before
    // the bitmap dies on return.
    const std::unique_ptr<Bitmap32> bitmap = LogoToBitmap32(info, pixels);
    if (!bitmap || bitmap->IsEmpty())
        return {};
    // B, G, R, A bytes are the memory layout of ARGB32 on this (little-endian) machine.
    return QImage(bitmap->Data().data(), bitmap->Width(), bitmap->Height(), qsizetype(bitmap->Stride()),
                  QImage::Format_ARGB32)
        .copy();
}

QImage LogoOverChessboard(const TLogoInfo& info, const uint32_t* pixels)
{
    if (info.IsEmpty() || !pixels)
        return {};
    Bitmap24 bitmap(info.Width, info.Height);
    DrawChessboard(&bitmap, bitmap.BoundsRect(), 0, 0);
    DrawLogoAt(&bitmap, info, pixels, 0, 0);
    return BitmapImage(bitmap);
}

bool ImageToLogo(const QImage& image, TLogoInfo& info, PixelBuffer& pixels)
{
    if (image.isNull() || image.width() > kMaxLogoSide || image.height() > kMaxLogoSide)
        return false;
    // Asked of the original, because after the conversion ARGB32 always reports an alpha channel.
    const bool alpha = image.hasAlphaChannel();
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    if (argb.isNull())
        return false;
    info = alpha ? NewTGALogoInfo(argb.width(), argb.height()) : NewLogoInfo(argb.width(), argb.height());
    if (!alpha)
        info.Format = fmBitmap;
    pixels = AllocPixels(info.PixelCount());
    for (int y = 0; y < argb.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        // Widened before multiplying: row 65534 of a picture 65535 wide starts at pixel
        // 4294770690, too much for a 32-bit int.
        uint32_t* dst = pixels.get() + size_t(y) * info.Width;
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb p = src[x];
            dst[x] = MakePel(alpha ? uint8_t(qAlpha(p)) : uint8_t(255), uint8_t(qRed(p)), uint8_t(qGreen(p)),
                             uint8_t(qBlue(p)));
        }
    }
    return true;
}

} // namespace gs::gui
