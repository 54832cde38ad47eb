/*
 * Carries out copying, normalising, format conversion, cropping and blending on a descriptor and
 * its buffer. NormalizeLogo is the hub: blending works on premultiplied colour, so CompositeLogo
 * first brings both pictures to that form, the source through a copy. ApplyAlphaAndKey and
 * ConvertLogoFormat use it too when premultiplied pixels are involved or wanted. Functions with
 * separate outputs reset them early, so those outputs must not be the objects being read.
 */
#include "pictures/LogoOps.h"

#include <algorithm>
#include <cstring>

#include "base/Exceptions.h"
#include "pictures/PixelKernels.h"

namespace gs {

namespace {

// A descriptor holds 16-bit sizes: a larger canvas would leave the buffer and its descriptor
// disagreeing, so it is refused outright.
void CheckCanvasSize(int64_t w, int64_t h)
{
    if (w > 0xFFFF || h > 0xFFFF)
        throw Exception(Format("Picture too large: %lld x %lld", (long long)w, (long long)h));
}

// Colour key 0x00BBGGRR as a pixel with its alpha byte cleared.
uint32_t KeyAsPel(uint32_t colorKey)
{
    // The key has red in its lowest byte, the pixel in its highest: key 0x00112233 becomes
    // 0x33221100.
    const uint32_t r = colorKey & 0xFF, g = (colorKey >> 8) & 0xFF, b = (colorKey >> 16) & 0xFF;
    return r << 24 | g << 16 | b << 8;
}

// One row of source pixels over one row of destination pixels.
void BlendRow(uint32_t* dst, const uint32_t* src, int count)
{
    for (int i = 0; i < count; ++i) {
        const uint32_t s = src[i];
        const uint32_t sa = s & 0xFF;
        if (sa == 255) {
            dst[i] = s;
            continue;
        }
        // The formula below would darken the destination here, since it divides by 256: 200 * 255
        // >> 8 is 199. Skipping keeps the pixel exact.
        if (sa == 0)
            continue;
        const uint32_t f = 255 - sa;
        const uint32_t d = dst[i];
        // Working on the inverted alpha keeps an opaque destination opaque, because 255 - 255 is 0
        // whatever the source alpha is.
        const uint32_t a = 255 - (((255 - (d & 0xFF)) * f) >> 8);
        // Source colour is already multiplied by its alpha and is added as it stands. With source
        // alpha 128, source colour 100 and destination colour 200, the result is 100 + (200 * 127
        // >> 8) = 199.
        uint32_t b = ((s >> 8) & 0xFF) + ((((d >> 8) & 0xFF) * f) >> 8);
        uint32_t g = ((s >> 16) & 0xFF) + ((((d >> 16) & 0xFF) * f) >> 8);
        uint32_t r = (s >> 24) + (((d >> 24) * f) >> 8);
        // A source colour above its own alpha can push the sum past 255, and the extra bit would
        // spill into the neighbouring channel.
        if (b > 255) b = 255;
        if (g > 255) g = 255;
        if (r > 255) r = 255;
        dst[i] = r << 24 | g << 16 | b << 8 | a;
    }
}

} // namespace

bool CopyLogoImage(const TLogoInfo& info, const uint32_t* pixels, TLogoInfo& destInfo, PixelBuffer& destPixels)
{
    // The outputs are emptied before the input is looked at; passing the same descriptor as input
    // and output would make every picture seem empty.
    destInfo = NewLogoInfo(0, 0);
    destPixels.reset();
    if (info.IsEmpty() || !pixels)
        return false;
    const size_t n = info.PixelCount();
    PixelBuffer copy = AllocPixels(n);
    std::memcpy(copy.get(), pixels, n * 4);
    destPixels = std::move(copy);
    destInfo = info;
    return true;
}

void NormalizeLogo(TLogoInfo& info, uint32_t* pixels)
{
    if (!NeedsNormalize(info))
        return;
    if (pixels && !info.IsEmpty()) {
        const bool keyed = info.UseColorKey != 0;
        const bool premultiply = info.Format == fmTGA;
        const bool scale = info.GlobalAlpha != 255;
        const uint32_t key = KeyAsPel(info.ColorKey);
        const int w = info.Width;
        for (int y = 0; y < info.Height; ++y) {
            uint32_t* row = pixels + size_t(y) * w;
            // The key is compared with colours as stored, so it must run before premultiplication
            // and scaling change them.
            if (keyed) ClearKeyedPels(row, key, w);
            if (premultiply) PremultiplyPels(row, w);
            if (scale) ScalePels(row, info.GlobalAlpha, w);
        }
    }
    // The descriptor is updated even without pixels. It now records that alpha and key have been
    // applied, so a second call returns at once instead of applying them twice.
    info.Format = fmRGBA;
    info.GlobalAlpha = 255;
    info.UseColorKey = 0;
}

void ApplyAlphaAndKey(const TLogoInfo& info, const uint32_t* pixels, TLogoInfo& destInfo, PixelBuffer& destPixels)
{
    destInfo = info;
    // Keying and scaling write real alpha values, which an fmBitmap descriptor would declare
    // meaningless.
    if (info.Format == fmBitmap)
        destInfo.Format = fmTGA;
    destInfo.UseColorKey = 0;
    destPixels.reset();
    if (info.IsEmpty() || !pixels) {
        destInfo.Width = 0;
        destInfo.Height = 0;
        return;
    }
    const size_t n = info.PixelCount();
    destPixels = AllocPixels(n);
    std::memcpy(destPixels.get(), pixels, n * 4);
    uint32_t* p = destPixels.get();
    if (info.Format == fmRGBA) {
        // The descriptor is copied afresh because UseColorKey was cleared above and NormalizeLogo
        // needs it. Premultiplied colour has to shrink together with its alpha, so the alpha-only
        // scaling below does not suit this format.
        destInfo = info;
        NormalizeLogo(destInfo, p);
        return;
    }
    if (info.UseColorKey) {
        const uint32_t key = KeyAsPel(info.ColorKey) >> 8;
        for (size_t i = 0; i < n; ++i)
            if ((p[i] >> 8) == key)
                p[i] = 0;
    }
    if (info.GlobalAlpha != 255) {
        const uint32_t ga = info.GlobalAlpha;
        for (size_t i = 0; i < n; ++i) {
            const uint32_t a = p[i] & 0xFF;
            if (a != 0)
                p[i] = (p[i] & 0xFFFFFF00u) | ((a * ga) >> 8);
        }
        destInfo.GlobalAlpha = 255;
    }
}

void ConvertLogoFormat(TLogoInfo& info, uint32_t* pixels, uint8_t newFormat)
{
    if (newFormat == info.Format || newFormat > fmTGA)
        return;
    // This route also applies GlobalAlpha and the colour key; the other conversions leave both in
    // the descriptor.
    if (newFormat == fmRGBA) {
        NormalizeLogo(info, pixels);
        return;
    }
    const uint8_t oldFormat = info.Format;
    info.Format = newFormat;
    // A count of 0 stands for a picture without pixels, so that only the descriptor changes.
    const std::ptrdiff_t n = (pixels && !info.IsEmpty()) ? std::ptrdiff_t(info.PixelCount()) : 0;
    switch (newFormat) {
    case fmBitmap:
        FillPelChannel(pixels, 255, n, chA);
        break;
    case fmTGA:
        if (oldFormat == fmRGBA) {
            // Undoing the premultiplication divides colour by alpha, which has no valid result
            // when colour is larger: 200 at alpha 100 would need 510. Alpha is therefore raised
            // first.
            const uint8_t excess = MaxColorExcess(n, pixels);
            if (excess > 0)
                RaisePelAlpha(pixels, excess, n);
            UnpremultiplyPels(pixels, n);
        } else {
            FillPelChannel(pixels, 255, n, chA);
        }
        break;
    }
}

bool CropLogo(const TLogoInfo& info, const uint32_t* pixels, TLogoInfo& destInfo, const TRect& rect,
              PixelBuffer& destPixels)
{
    if (info.IsEmpty())
        return false;
    destInfo = info;
    destInfo.Width = 0;
    destInfo.Height = 0;
    destPixels.reset();
    if (rect.IsEmpty() || !pixels)
        return false;
    if (rect == TRect{0, 0, info.Width, info.Height})
        return CopyLogoImage(info, pixels, destInfo, destPixels);
    // The subtraction is done in 64 bits because the distance between two int edges may not fit in
    // an int.
    const int64_t w = int64_t(rect.Right) - rect.Left, h = int64_t(rect.Bottom) - rect.Top;
    CheckCanvasSize(w, h);
    const size_t n = size_t(w) * size_t(h);
    PixelBuffer out = AllocPixels(n);
    // The whole canvas gets its background first; the copy below then overwrites just the part
    // that overlaps the picture.
    std::memset(out.get(), info.Format == fmBitmap ? 0xFF : 0x00, n * 4);
    const TRect inside = IntersectRect(rect, TRect{0, 0, info.Width, info.Height});
    if (!inside.IsEmpty()) {
        const size_t rowBytes = size_t(inside.Width()) * 4;
        for (int y = inside.Top; y < inside.Bottom; ++y) {
            const uint32_t* src = pixels + size_t(y) * info.Width + inside.Left;
            // Destination positions count from the corner of rect. With rect.Left at -10 the
            // overlap starts at picture column 0, which lands in column 10.
            uint32_t* dst = out.get() + size_t(y - rect.Top) * size_t(w) + (inside.Left - rect.Left);
            std::memcpy(dst, src, rowBytes);
        }
    }
    destInfo.Width = uint16_t(w);
    destInfo.Height = uint16_t(h);
    destPixels = std::move(out);
    return true;
}

void AllocLogo(TLogoInfo& info, PixelBuffer& pixels, int w, int h)
{
    if (w < 0) w = 0;
    if (h < 0) h = 0;
    CheckCanvasSize(w, h);
    const size_t n = size_t(w) * size_t(h);
    // Only the pixel count matters for reuse, not the shape: a 40 x 30 buffer serves 60 x 20 as
    // well, both being 1200 pixels.
    if (pixels && n > 0 && n == info.PixelCount()) {
        std::memset(pixels.get(), 0, n * 4);
    } else {
        pixels.reset();
        // Emptying the descriptor before allocating keeps it in agreement with the missing buffer
        // if the allocation throws.
        info = NewLogoInfo(0, 0);
        if (w > 0 && h > 0)
            pixels = AllocZeroPixels(n);
    }
    info = NewLogoInfo(w, h);
}

void FlipLogo(const TLogoInfo& info, uint32_t* pixels)
{
    if (info.IsEmpty() || !pixels)
        return;
    const int w = info.Width;
    // The indexes meet in the middle: with five rows, 0 and 4 then 1 and 3 are swapped, and row 2
    // stays.
    for (int top = 0, bottom = info.Height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels + size_t(top) * w, pixels + size_t(top) * w + w, pixels + size_t(bottom) * w);
}

void InvertLogoAlpha(const TLogoInfo& info, uint32_t* pixels)
{
    if (info.IsEmpty() || !pixels)
        return;
    InvertPelChannel(pixels, chA, std::ptrdiff_t(info.PixelCount()));
}

void CompositeLogo(TLogoInfo& info, PixelBuffer& pixels, const TLogoInfo& srcInfo, const uint32_t* srcPixels,
                   int dx, int dy, bool extend)
{
    if ((!info.IsEmpty() && !pixels) || (!srcInfo.IsEmpty() && !srcPixels) || (info.IsEmpty() && !extend))
        return;
    const TRect s = Bounds(dx, dy, srcInfo.Width, srcInfo.Height);
    if (s.IsEmpty())
        return;
    const TRect d{0, 0, info.Width, info.Height};
    const TRect u = UnionRect(s, d);
    const TRect o = IntersectRect(s, d);
    // Without extend, a source lying wholly outside changes nothing, not even the destination's
    // format.
    if (u.IsEmpty() || (o.IsEmpty() && !extend))
        return;

    NormalizeLogo(info, pixels.get());
    // The caller's source stays as it was: a copy is normalised when its descriptor asks for it.
    TLogoInfo src = srcInfo;
    // Declared at function level because sp may point into it until the last row is drawn.
    PixelBuffer srcCopy;
    const uint32_t* sp = srcPixels;
    if (NeedsNormalize(src)) {
        CopyLogoImage(srcInfo, srcPixels, src, srcCopy);
        NormalizeLogo(src, srcCopy.get());
        sp = srcCopy.get();
    }

    // Both pictures are drawn into a larger transparent canvas shifted by the union's corner. A 40
    // x 40 source at (-10, 20) on a 100 x 50 destination gives 110 x 60, with the destination at
    // (10, 0) and the source at (0, 20). The inner calls pass extend as false, so the recursion
    // ends there.
    if (extend && !(u == d)) {
        CheckCanvasSize(u.Width(), u.Height());
        TLogoInfo grown = info;
        grown.Width = uint16_t(u.Width());
        grown.Height = uint16_t(u.Height());
        PixelBuffer buffer = AllocZeroPixels(grown.PixelCount());
        if (!info.IsEmpty())
            CompositeLogo(grown, buffer, info, pixels.get(), -u.Left, -u.Top, false);
        CompositeLogo(grown, buffer, src, sp, s.Left - u.Left, s.Top - u.Top, false);
        // The destination is replaced only after both draws have succeeded.
        info = grown;
        pixels = std::move(buffer);
        return;
    }

    const int w = info.Width, sw = src.Width, ow = o.Width();
    for (int y = o.Top; y < o.Bottom; ++y) {
        uint32_t* dst = pixels.get() + size_t(y) * w + o.Left;
        // The overlap lies inside the source, so y - dy and o.Left - dx cannot be negative.
        const uint32_t* row = sp + size_t(y - dy) * sw + (o.Left - dx);
        if (src.MixModeDisabled)
            std::memcpy(dst, row, size_t(ow) * 4);
        else
            BlendRow(dst, row, ow);
    }
}

} // namespace gs
