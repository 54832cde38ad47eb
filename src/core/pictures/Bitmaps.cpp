/*
 * Converts between packed 32-bit pictures and byte-per-channel bitmaps, and paints pictures, a
 * chessboard and markers onto 24-bit bitmaps. A packed pixel holds alpha in its lowest byte, then
 * blue, green and red, while bitmap rows store blue first. The picture drawing functions clip
 * first, bring a cut or sampled copy of the pixels to premultiplied form where needed, and finish
 * in BlendOntoRow. The caller's pixels are only read. Null or empty input gives an empty result or
 * draws nothing.
 */
#include "pictures/Bitmaps.h"

#include <cstring>

#include "base/Exceptions.h"
#include "base/Rounding.h"
#include "pictures/LogoOps.h"

namespace gs {

namespace {

// Rounds a row's byte count up to a multiple of 4: 5 pixels of 3 bytes are 15 bytes and take 16.
// Code that walks a bitmap therefore has to fetch each row anew rather than run on from the end of
// the last one.
size_t PaddedStride(int width, int bytesPerPixel) { return (size_t(width) * bytesPerPixel + 3) & ~size_t(3); }

// One row of premultiplied pixels over a row of B, G, R bytes. A transparent pixel is not skipped:
// it still darkens the target by the factor 255/256.
void BlendOntoRow(uint8_t* t, const uint32_t* src, int count)
{
    for (int i = 0; i < count; ++i, t += 3) {
        const uint32_t s = src[i];
        const uint32_t a = s & 0xFF;
        if (a == 255) {
            t[0] = uint8_t(s >> 8);
            t[1] = uint8_t(s >> 16);
            t[2] = uint8_t(s >> 24);
            continue;
        }
        // The source colour already contains its alpha, so only the target is scaled. White at
        // alpha 128 (colour bytes 128) over 255 gives 128 + (255 * 127 >> 8) = 254; the shift
        // divides by 256, not 255, which costs the one level.
        const uint32_t f = 255 - a;
        uint32_t b = ((s >> 8) & 0xFF) + ((t[0] * f) >> 8);
        uint32_t g = ((s >> 16) & 0xFF) + ((t[1] * f) >> 8);
        uint32_t r = (s >> 24) + ((t[2] * f) >> 8);
        // A colour byte larger than its alpha can push the sum past 255. Blue 255 with alpha 0
        // over 200 gives 255 + 199 = 454, which would wrap to 198 without the limit.
        t[0] = uint8_t(b > 255 ? 255 : b);
        t[1] = uint8_t(g > 255 ? 255 : g);
        t[2] = uint8_t(r > 255 ? 255 : r);
    }
}

} // namespace

// Negative sides count as zero, and earlier content is lost even when the size stays the same,
// since all bytes are set to 0.
void Bitmap24::SetSize(int width, int height)
{
    width_ = width < 0 ? 0 : width;
    height_ = height < 0 ? 0 : height;
    stride_ = PaddedStride(width_, 3);
    data_.assign(stride_ * size_t(height_), 0);
}

// The coordinates are not checked here; the caller must keep them inside the bitmap.
uint32_t Bitmap24::PixelRGB(int x, int y) const
{
    const uint8_t* p = Row(y) + size_t(x) * 3;
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

void Bitmap24::SetPixelRGB(int x, int y, uint32_t rgb)
{
    uint8_t* p = Row(y) + size_t(x) * 3;
    p[0] = uint8_t(rgb);
    p[1] = uint8_t(rgb >> 8);
    p[2] = uint8_t(rgb >> 16);
}

// Writes the pixels only; the padding at the end of a row keeps its bytes.
void Bitmap24::Fill(uint32_t rgb)
{
    for (int y = 0; y < height_; ++y) {
        uint8_t* p = Row(y);
        for (int x = 0; x < width_; ++x, p += 3) {
            p[0] = uint8_t(rgb);
            p[1] = uint8_t(rgb >> 8);
            p[2] = uint8_t(rgb >> 16);
        }
    }
}

void Bitmap8::SetSize(int width, int height)
{
    width_ = width < 0 ? 0 : width;
    height_ = height < 0 ? 0 : height;
    stride_ = PaddedStride(width_, 1);
    data_.assign(stride_ * size_t(height_), 0);
}

// Four bytes per pixel already end each row on a multiple of 4, so no padded stride is needed.
void Bitmap32::SetSize(int width, int height)
{
    width_ = width < 0 ? 0 : width;
    height_ = height < 0 ? 0 : height;
    data_.assign(size_t(width_) * 4 * size_t(height_), 0);
}

// Entry i is the grey of level i, so a pixel's index is also its brightness. AlphaToBitmap relies
// on this to store alpha values directly as indices.
void SetGrayPalette(Bitmap8& bitmap)
{
    bitmap.PaletteVersion = 0x300;
    for (int i = 0; i < 256; ++i)
        bitmap.Palette[size_t(i)] = TPaletteEntry{uint8_t(i), uint8_t(i), uint8_t(i), 1};
}

namespace {

// 24- and 32-bit bitmaps become opaque pictures the same way; only the bytes per pixel differ.
template <int BytesPerPixel, class Bitmap>
void OpaqueBitmapToLogo(const Bitmap* bitmap, TLogoInfo& info, PixelBuffer& pixels)
{
    // The outputs are emptied before any test, so a null or empty bitmap, or the exception below,
    // leaves a 0 x 0 picture without pixels instead of the previous one.
    pixels.reset();
    info = NewLogoInfo(0, 0);
    info.Format = fmBitmap;
    if (!bitmap || bitmap->IsEmpty())
        return;
    // The descriptor's sides are 16 bits wide; a larger bitmap would be cut to a wrong size by the
    // casts below.
    const int w = bitmap->Width(), h = bitmap->Height();
    if (w > 0xFFFF || h > 0xFFFF)
        throw Exception(Format("Picture too large: %d x %d", w, h));
    PixelBuffer out = AllocPixels(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = bitmap->Row(y);
        uint32_t* d = out.get() + size_t(y) * w;
        for (int x = 0; x < w; ++x, s += BytesPerPixel)
            d[x] = uint32_t(s[2]) << 24 | uint32_t(s[1]) << 16 | uint32_t(s[0]) << 8 | 0xFF;
    }
    // The size is entered only once the pixels are complete, so the descriptor does not announce
    // pixels that are not there. The fourth byte of a 32-bit source is ignored: the alpha written
    // is 255.
    info.Width = uint16_t(w);
    info.Height = uint16_t(h);
    pixels = std::move(out);
}

} // namespace

void BitmapToLogo(const Bitmap24* bitmap, TLogoInfo& info, PixelBuffer& pixels)
{
    OpaqueBitmapToLogo<3>(bitmap, info, pixels);
}

void BitmapToLogo(const Bitmap32* bitmap, TLogoInfo& info, PixelBuffer& pixels)
{
    OpaqueBitmapToLogo<4>(bitmap, info, pixels);
}

// Colour bytes are copied as stored and alpha is dropped without blending, so premultiplied
// colours stay darkened. The result is null for an empty picture.
std::unique_ptr<Bitmap24> LogoToBitmap(const TLogoInfo& info, const uint32_t* pixels)
{
    if (info.IsEmpty() || !pixels)
        return nullptr;
    auto bmp = std::make_unique<Bitmap24>(info.Width, info.Height);
    const int w = info.Width;
    for (int y = 0; y < info.Height; ++y) {
        const uint32_t* s = pixels + size_t(y) * w;
        uint8_t* d = bmp->Row(y);
        for (int x = 0; x < w; ++x, d += 3) {
            const uint32_t p = s[x];
            d[0] = uint8_t(p >> 8);
            d[1] = uint8_t(p >> 16);
            d[2] = uint8_t(p >> 24);
        }
    }
    return bmp;
}

// Keeps only the lowest byte of each pixel, its alpha, as a grey level.
std::unique_ptr<Bitmap8> AlphaToBitmap(const TLogoInfo& info, const uint32_t* pixels)
{
    if (info.IsEmpty() || !pixels)
        return nullptr;
    auto bmp = std::make_unique<Bitmap8>(info.Width, info.Height);
    SetGrayPalette(*bmp);
    const int w = info.Width;
    for (int y = 0; y < info.Height; ++y) {
        const uint32_t* s = pixels + size_t(y) * w;
        uint8_t* d = bmp->Row(y);
        for (int x = 0; x < w; ++x)
            d[x] = uint8_t(s[x]);
    }
    return bmp;
}

std::unique_ptr<Bitmap32> LogoToBitmap32(const TLogoInfo& info, const uint32_t* pixels)
{
    if (info.IsEmpty() || !pixels)
        return nullptr;
    TLogoInfo work = info;
    PixelBuffer temp;
    const uint32_t* p = pixels;
    // Alpha and key settings of the descriptor are worked into a temporary copy first, because the
    // result carries its transparency in the pixels alone. From here on, work describes whatever p
    // points to.
    if (HasAlphaOrKey(work)) {
        ApplyAlphaAndKey(info, pixels, work, temp);
        p = temp.get();
    }
    if (work.Format != fmTGA) {
        PixelBuffer converted;
        TLogoInfo convertedInfo;
        // The conversion changes pixels in place, so it gets its own copy. That copy must be made
        // before temp is replaced, as p may still point into temp.
        CopyLogoImage(work, p, convertedInfo, converted);
        ConvertLogoFormat(convertedInfo, converted.get(), fmTGA);
        work = convertedInfo;
        temp = std::move(converted);
        p = temp.get();
    }
    auto bmp = std::make_unique<Bitmap32>(work.Width, work.Height);
    const int w = work.Width;
    for (int y = 0; y < work.Height; ++y) {
        const uint32_t* s = p + size_t(y) * w;
        uint8_t* d = bmp->Row(y);
        for (int x = 0; x < w; ++x, d += 4) {
            const uint32_t v = s[x];
            d[0] = uint8_t(v >> 8);
            d[1] = uint8_t(v >> 16);
            d[2] = uint8_t(v >> 24);
            d[3] = uint8_t(v);
        }
    }
    return bmp;
}

// Draws the part srcRect of the picture with its top left corner at (x, y), unscaled.
void DrawLogo(Bitmap24* bitmap, const TRect& srcRect, const TLogoInfo& info, const uint32_t* pixels, int x, int y)
{
    if (!bitmap || bitmap->IsEmpty() || srcRect.IsEmpty() || info.IsEmpty() || !pixels)
        return;
    const int toX = x - srcRect.Left, toY = y - srcRect.Top; // source to target offset
    const TRect target = IntersectRect(srcRect.Offset(toX, toY), bitmap->BoundsRect());
    const TRect source = IntersectRect(srcRect, TRect{0, 0, info.Width, info.Height});
    if (target.IsEmpty() || source.IsEmpty())
        return;
    // What is drawn must lie both in the bitmap and in the picture, so both limits are applied in
    // target coordinates and the result is moved back. With x = -2 and a source of columns 0 to 8,
    // the target keeps 0 to 6 and the source becomes 2 to 8.
    const TRect t = IntersectRect(target, source.Offset(toX, toY));
    if (t.IsEmpty())
        return;
    const TRect s = t.Offset(-toX, -toY);

    // Only the drawn rectangle is normalised, and only when the descriptor asks for it.
    const uint32_t* src = pixels;
    int srcStride = info.Width, srcLeft = s.Left, srcTop = s.Top;
    TLogoInfo cutInfo;
    PixelBuffer cut;
    if (NeedsNormalize(info)) {
        if (!CropLogo(info, pixels, cutInfo, s, cut))
            return;
        // The cut copy starts at the drawn rectangle's corner and has its own width, so stride and
        // origin must change together with the pointer.
        NormalizeLogo(cutInfo, cut.get());
        src = cut.get();
        srcStride = cutInfo.Width;
        srcLeft = 0;
        srcTop = 0;
    }
    const int w = t.Width();
    for (int row = 0; row < t.Height(); ++row) {
        uint8_t* dst = bitmap->Row(t.Top + row) + size_t(t.Left) * 3;
        BlendOntoRow(dst, src + size_t(srcTop + row) * srcStride + srcLeft, w);
    }
}

void DrawLogoAt(Bitmap24* bitmap, const TLogoInfo& info, const uint32_t* pixels, int x, int y)
{
    DrawLogo(bitmap, TRect{0, 0, info.Width, info.Height}, info, pixels, x, y);
}

void StretchDrawLogo(Bitmap24* bitmap, const TLogoInfo& info, const uint32_t* pixels, const TRect& destRect,
                     const TRect& srcRect)
{
    if (!bitmap || bitmap->IsEmpty())
        return;
    // Equal sizes need no sampling, and DrawLogo does its own clipping and checks.
    if (destRect.Width() == srcRect.Width() && destRect.Height() == srcRect.Height()) {
        DrawLogo(bitmap, srcRect, info, pixels, destRect.Left, destRect.Top);
        return;
    }
    if (info.IsEmpty() || !pixels)
        return;
    const TRect picture{0, 0, info.Width, info.Height};
    if (IntersectRect(destRect, bitmap->BoundsRect()).IsEmpty())
        return;
    const TRect p = IntersectRect(srcRect, picture);
    if (p.IsEmpty())
        return;
    const int64_t dW = destRect.Width(), dH = destRect.Height();
    const int64_t sW = srcRect.Width(), sH = srcRect.Height();
    // Maps the part of srcRect inside the picture to the target. Right and bottom are measured
    // from the far edges, so an unclipped side lands exactly on destRect. Source 0 to 10 onto 0 to
    // 20 with a picture 8 wide gives a right edge of 20 - 2 * 20 / 10 = 16. The emptiness tests
    // above must come first, as they keep the divisors from being zero.
    const TRect mapped{int(RoundDiv(int64_t(p.Left - srcRect.Left) * dW, sW) + destRect.Left),
                       int(RoundDiv(int64_t(p.Top - srcRect.Top) * dH, sH) + destRect.Top),
                       int(destRect.Right - RoundDiv(int64_t(srcRect.Right - p.Right) * dW, sW)),
                       int(destRect.Bottom - RoundDiv(int64_t(srcRect.Bottom - p.Bottom) * dH, sH))};
    const TRect t = IntersectRect(mapped, bitmap->BoundsRect());
    if (t.IsEmpty())
        return;
    // The reverse mapping finds the source part for what the bitmap left visible. If the bitmap in
    // the example is 12 wide, the right edge goes back to 10 - 8 * 10 / 20 = 6. Rounding may step
    // outside the picture, hence the second intersection.
    const TRect back{int(RoundDiv(int64_t(t.Left - destRect.Left) * sW, dW) + srcRect.Left),
                     int(RoundDiv(int64_t(t.Top - destRect.Top) * sH, dH) + srcRect.Top),
                     int(srcRect.Right - RoundDiv(int64_t(destRect.Right - t.Right) * sW, dW)),
                     int(srcRect.Bottom - RoundDiv(int64_t(destRect.Bottom - t.Bottom) * sH, dH))};
    const TRect q = IntersectRect(back, picture);
    if (q.IsEmpty())
        return;

    const uint64_t tw = uint64_t(t.Width()), th = uint64_t(t.Height());
    const uint64_t qw = uint64_t(q.Width()), qh = uint64_t(q.Height());
    TLogoInfo sampleInfo = info;
    sampleInfo.Width = uint16_t(tw); // t lies inside a bitmap whose sides fit in an int; checked below
    sampleInfo.Height = uint16_t(th);
    if (tw > 0xFFFF || th > 0xFFFF)
        throw Exception(Format("Picture too large: %llu x %llu", (unsigned long long)tw, (unsigned long long)th));
    // Each target pixel takes the source pixel under its centre. Six columns onto two give 6 / 4 =
    // 1 and 18 / 4 = 4; since 2 * i + 1 stays below 2 * tw, the index stays inside q.
    std::vector<int> columns(tw);
    for (uint64_t i = 0; i < tw; ++i)
        columns[i] = q.Left + int((qw * (2 * i + 1)) / (2 * tw));
    PixelBuffer sample = AllocPixels(tw * th);
    for (uint64_t k = 0; k < th; ++k) {
        const uint32_t* srow = pixels + size_t(q.Top + int(((2 * k + 1) * qh) / (2 * th))) * info.Width;
        uint32_t* drow = sample.get() + k * tw;
        for (uint64_t i = 0; i < tw; ++i)
            drow[i] = srow[columns[i]];
    }
    // Sampling picks whole pixels and mixes none, so the descriptor's format still fits them and
    // normalising can wait until the size is final.
    NormalizeLogo(sampleInfo, sample.get());
    for (uint64_t k = 0; k < th; ++k)
        BlendOntoRow(bitmap->Row(t.Top + int(k)) + size_t(t.Left) * 3, sample.get() + k * tw, int(tw));
}

void DrawChessboard(Bitmap24* bitmap, const TRect& rect, int offsetX, int offsetY)
{
    if (!bitmap || bitmap->IsEmpty())
        return;
    const TRect r = IntersectRect(rect, bitmap->BoundsRect());
    if (r.IsEmpty())
        return;
    for (int y = r.Top; y < r.Bottom; ++y) {
        uint8_t* d = bitmap->Row(y) + size_t(r.Left) * 3;
        // Squares are 4 x 4 pixels, and the shift swaps the colours every four rows. With zero
        // offsets, row 0 starts with four pixels of 255 and row 4 with four of 204. The pattern
        // hangs on bitmap coordinates, not on rect, so neighbouring rectangles join without a
        // seam.
        const int rowShift = (offsetY + y) & 4;
        for (int x = r.Left; x < r.Right; ++x, d += 3) {
            const uint8_t v = ((offsetX + x + rowShift) & 7) < 4 ? 255 : 204;
            d[0] = d[1] = d[2] = v;
        }
    }
}

void DrawLogoMarker(TLogoMarker which, Bitmap24* bitmap, const Bitmap24* marker, bool atTop, bool large,
                    int marginY, int marginX)
{
    if (!bitmap || bitmap->IsEmpty() || !marker || marker->IsEmpty())
        return;
    const int W = bitmap->Width(), H = bitmap->Height();
    const int w = marker->Width(), h = marker->Height();
    // lmMedal goes to the left edge, other markers to the right. In a bitmap 200 wide, a large
    // marker 40 wide with marginX 10 starts at 18 or at 200 - 40 - 8 - 10 = 142.
    const int left = which == lmMedal ? marginX + (large ? 8 : 4) : W - w - (large ? 8 : 4) - marginX;
    const int top = atTop ? marginY + (large ? 7 : 4) : H - h - (large ? 6 : 4) - marginY;
    // The marker's bottom left pixel sets the colour to be left out; only exact matches are
    // skipped, and the rest is copied without blending.
    const uint32_t transparent = marker->PixelRGB(0, h - 1);
    const TRect t = IntersectRect(Bounds(left, top, w, h), bitmap->BoundsRect());
    for (int y = t.Top; y < t.Bottom; ++y) {
        // When the marker begins outside the bitmap, t.Left - left skips its hidden columns; y -
        // top does the same for rows.
        const uint8_t* s = marker->Row(y - top) + size_t(t.Left - left) * 3;
        uint8_t* d = bitmap->Row(y) + size_t(t.Left) * 3;
        for (int x = t.Left; x < t.Right; ++x, s += 3, d += 3) {
            const uint32_t rgb = uint32_t(s[2]) << 16 | uint32_t(s[1]) << 8 | s[0];
            if (rgb != transparent) {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
            }
        }
    }
}

} // namespace gs
