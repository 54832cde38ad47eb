/*
 * Turns a font's large thumbnail into the bytes of a 24-bit bitmap file, and hands a picture
 * decoded from such bytes back to the font for matching. Encoding throws when no picture comes
 * out, while matching gives up quietly on bytes it cannot use.
 */
#include "lyric/LargeThumbnailBlob.h"

#include <memory>

#include "base/ByteOrder.h"
#include "base/Exceptions.h"
#include "fonts/MachineFont.h"
#include "pictures/Bitmaps.h"
#include "pictures/BmpFile.h"

namespace gs {

namespace {

constexpr size_t kBmpHeadersSize = 54; // file header and BITMAPINFOHEADER

} // namespace

std::vector<uint8_t> EncodeLargeThumbnail(const TMachineFont& font, const TSubPalette* palette)
{
    std::unique_ptr<Bitmap24> bitmap;
    if (!font.MakeLargeThumbnail(palette, bitmap) || !bitmap || bitmap->IsEmpty())
        throw Exception("The large thumbnail could not be made.");
    TLogoInfo info;
    PixelBuffer pixels;
    BitmapToLogo(bitmap.get(), info, pixels);
    return EncodeBmp24(info, pixels.get());
}

void MatchLargeThumbnailBlob(TMachineFont& font, std::span<const uint8_t> blob)
{
    // Size is tested first because the header fields read below reach up to byte 30.
    if (blob.size() < kBmpHeadersSize || blob[0] != 'B' || blob[1] != 'M')
        return;
    const int32_t width = int32_t(loadU32LE(blob.data() + 18));
    const int32_t height = int32_t(loadU32LE(blob.data() + 22));
    const uint16_t bits = loadU16LE(blob.data() + 28);
    // A negative height marks a bitmap stored top row first, so both signs of 100 pass.
    if (bits != 24 || width != 100 || (height != 100 && height != -100))
        return;
    try {
        TLogoInfo info;
        PixelBuffer pixels;
        ReadBmp(blob, info, pixels);
        if (auto bitmap = LogoToBitmap(info, pixels.get()))
            font.MatchLargeThumbnail(*bitmap);
    } catch (const Exception&) {
        // A thumbnail that cannot be read only costs the sample character.
    }
}

} // namespace gs
