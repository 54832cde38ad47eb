/*
 * Keeps one descriptor and the pixel buffer it describes in step while a picture is assigned,
 * cropped, repaired or fitted, and supplies the packed descriptor form and the rectangle
 * arithmetic. Pixel work is left to functions that take such a pair; the methods here settle who
 * owns the result. Replacements are mostly built in locals and moved in last, since the input may
 * be this picture's own data and a failed allocation then leaves the old picture whole. Width x
 * Height is the only record of the buffer's length, so the two must change together.
 */
#include "pictures/LogoTypes.h"

#include <algorithm>
#include <cstring>

#include "base/ByteOrder.h"
#include "pictures/Bitmaps.h"
#include "pictures/LogoOps.h"
#include "pictures/PixelKernels.h"
#include "pictures/RGBAMessage.h"
#include "pictures/Resample.h"

namespace gs {

// Each field is stored at a fixed offset because the struct in memory may hold padding that the
// packed form lacks. A Width of 300 (0x012C) becomes 2C 01 at bytes 1 and 2. FromBytes must read
// the same offsets.
std::array<uint8_t, TLogoInfo::PackedSize> TLogoInfo::ToBytes() const
{
    std::array<uint8_t, PackedSize> b{};
    b[0] = Format;
    storeU16LE(&b[1], Width);
    storeU16LE(&b[3], Height);
    b[5] = GlobalAlpha;
    b[6] = UseColorKey;
    storeU32LE(&b[7], ColorKey);
    b[11] = MixModeDisabled;
    return b;
}

TLogoInfo TLogoInfo::FromBytes(const uint8_t* b)
{
    TLogoInfo info;
    info.Format = b[0];
    info.Width = loadU16LE(&b[1]);
    info.Height = loadU16LE(&b[3]);
    info.GlobalAlpha = b[5];
    info.UseColorKey = b[6];
    info.ColorKey = loadU32LE(&b[7]);
    info.MixModeDisabled = b[11];
    return info;
}

TRect IntersectRect(const TRect& a, const TRect& b)
{
    TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
    // Rectangles that lie apart give crossed edges: columns 0-10 and 20-30 yield Left 20 and Right
    // 10. Returning all zeros spares callers a negative width.
    if (r.IsEmpty())
        return {};
    return r;
}

TRect UnionRect(const TRect& a, const TRect& b)
{
    // An empty operand must be left out, or its corner would stretch the result: an empty
    // rectangle at 0 joined with columns 50-60 would give 0-60.
    if (a.IsEmpty())
        return b.IsEmpty() ? TRect{} : b;
    if (b.IsEmpty())
        return a;
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

void TLogo::Assign(const TLogo* source)
{
    if (!source) {
        pixels_.reset();
        info_ = NewLogoInfo(0, 0);
        name_.clear();
        fileName_.clear();
        Changed();
        return;
    }
    if (source == this)
        return;
    // The copy is finished before any member changes, so a throwing allocation leaves this picture
    // as it was. A source without pixels passes on its descriptor and names alone.
    PixelBuffer copy;
    if (source->pixels_ && !source->info_.IsEmpty()) {
        const size_t n = source->info_.PixelCount();
        copy = AllocPixels(n);
        std::memcpy(copy.get(), source->pixels_.get(), n * 4);
    }
    info_ = source->info_;
    pixels_ = std::move(copy);
    name_ = source->name_;
    fileName_ = source->fileName_;
    Changed();
}

void TLogo::AssignBitmap(const Bitmap24& bitmap)
{
    TLogoInfo info;
    PixelBuffer pixels;
    BitmapToLogo(&bitmap, info, pixels); // may fail before this picture is touched
    Clear();
    if (!bitmap.IsEmpty()) {
        info_ = info;
        pixels_ = std::move(pixels);
    }
    Changed();
}

void TLogo::AssignRGBA(const TRGBA& graphic)
{
    TLogoInfo info;
    PixelBuffer pixels;
    CopyLogoImage(graphic.Info(), graphic.Pixels(), info, pixels);
    Clear();
    info_ = info;
    pixels_ = std::move(pixels);
    name_ = graphic.Name;
    Changed();
}

// With no buffer and no size there is nothing to clear, and the names then stay as they are.
void TLogo::Reset()
{
    if (pixels_ || info_.Width || info_.Height)
        Clear();
}

void TLogo::SetInfo(const TLogoInfo& info)
{
    if (!(info == info_)) {
        info_ = info;
        Changed();
    }
}

// The buffer must match the pixel count of the descriptor, as a bare pointer carries no length.
void TLogo::SetPixels(PixelBuffer buffer)
{
    if (buffer.get() != pixels_.get()) {
        pixels_ = std::move(buffer);
        Changed();
    } else {
        (void)buffer.release(); // the same buffer: this picture already owns it
    }
}

void TLogo::SetName(const std::string& name)
{
    if (name != name_) {
        name_ = name;
        Changed();
    }
}

void TLogo::SetFileName(const std::string& name)
{
    if (name != fileName_) {
        fileName_ = name;
        Changed();
    }
}

void TLogo::Clear()
{
    name_.clear();
    fileName_.clear();
    ClearImage();
}

// Only the size and the buffer go; Format, GlobalAlpha, the colour key and MixModeDisabled keep
// their values.
void TLogo::ClearImage()
{
    if (pixels_ || info_.Width || info_.Height) {
        info_.Width = 0;
        info_.Height = 0;
        pixels_.reset();
    }
    Changed();
}

void TLogo::SetCanvasSize(int newWidth, int newHeight, int anchor)
{
    if (newWidth <= 0 || newHeight <= 0 || !pixels_ || (newWidth == info_.Width && newHeight == info_.Height))
        return;
    // The differences are positive when shrinking and negative when growing. From width 100 to 60
    // with anchor 4, dx is 20 and columns 20-79 stay; from 60 to 100, dx is -20 and 20 new columns
    // appear on the left.
    const int dW = info_.Width - newWidth, dH = info_.Height - newHeight;
    int dx = 0, dy = 0;
    switch (anchor) {
    case 0: dx = 0;      dy = dH;     break;
    case 1: dx = dW / 2; dy = dH;     break;
    case 2: dx = dW;     dy = dH;     break;
    case 3: dx = 0;      dy = dH / 2; break;
    case 4: dx = dW / 2; dy = dH / 2; break;
    case 5: dx = dW;     dy = dH / 2; break;
    case 7: dx = dW / 2; dy = 0;      break;
    case 8: dx = dW;     dy = 0;      break;
    default: break; // 6 and anything else: top-left
    }
    SetCanvasBounds(TRect{0, 0, newWidth, newHeight}.Offset(dx, dy));
}

uint8_t LogoBogusExcess(const TLogoInfo& info, const uint32_t* pixels)
{
    if (!pixels || info.IsEmpty() || info.Format != fmRGBA)
        return 0;
    return MaxColorExcess(std::ptrdiff_t(info.PixelCount()), pixels);
}

uint8_t TLogo::BogusExcess() const { return LogoBogusExcess(info_, pixels_.get()); }

bool TLogo::FixedCopy(int mode, std::unique_ptr<TLogo>& copy) const
{
    copy.reset();
    if (!pixels_ || info_.IsEmpty())
        return false;
    auto fixed = std::make_unique<TLogo>();
    fixed->Assign(this);
    // Normalising has to come first, because the excess is measured for fmRGBA only and another
    // format would report 0.
    NormalizeLogo(fixed->info_, fixed->pixels_.get());
    const uint8_t excess = fixed->BogusExcess();
    if (excess != 0) {
        const std::ptrdiff_t n = std::ptrdiff_t(fixed->info_.PixelCount());
        switch (mode) {
        case bfRaiseAlpha: RaisePelAlpha(fixed->pixels_.get(), excess, n); break;
        // Stored values are read as unassociated colour and multiplied by alpha on the next
        // normalisation.
        case bfLowerRGB: fixed->info_.Format = fmTGA; break;
        // No colour byte can exceed an alpha of 255, so this removes the excess by making the
        // picture opaque.
        case bfDiscardAlpha: FillPelChannel(fixed->pixels_.get(), 255, n, chA); break;
        default: break;
        }
    }
    copy = std::move(fixed);
    return true;
}

void TLogo::SetImage(const TLogoInfo& info, const uint32_t* pixels)
{
    // Copied first: the pair may be this picture's own.
    TLogoInfo newInfo;
    PixelBuffer newPixels;
    CopyLogoImage(info, pixels, newInfo, newPixels);
    Clear();
    info_ = newInfo;
    pixels_ = std::move(newPixels);
    Changed();
}

void TLogo::ExchangeImage(TLogoInfo& info, PixelBuffer& pixels)
{
    std::swap(info_, info);
    std::swap(pixels_, pixels);
    Changed();
}

void TLogo::ExchangeContents(TLogo& a, TLogo& b)
{
    if (&a == &b)
        return;
    std::swap(a.info_, b.info_);
    std::swap(a.pixels_, b.pixels_);
    a.Changed();
    b.Changed();
}

void TLogo::SetCanvasBounds(const TRect& rect)
{
    if (rect.IsEmpty() || info_.IsEmpty() || !pixels_ || rect == TRect{0, 0, info_.Width, info_.Height})
        return;
    // In canonical form the area added by CropLogo is transparent, where an fmBitmap picture would
    // get white. The result goes to locals because CropLogo resets its outputs before it reads the
    // source pixels.
    Normalize();
    TLogoInfo info;
    PixelBuffer pixels;
    if (CropLogo(info_, pixels_.get(), info, rect, pixels)) {
        info_ = info;
        pixels_ = std::move(pixels);
        Changed();
    }
}

void TLogo::Normalize()
{
    if (NeedsNormalize(info_)) {
        NormalizeLogo(info_, pixels_.get());
        Changed();
    }
}

TLogo& TLogo::LoadFitted(const TLogoInfo& info, const uint32_t* pixels, bool filtered, int maxHeight, int maxWidth)
{
    if (!pixels || info.IsEmpty() || maxWidth <= 0 || maxHeight <= 0) {
        Reset();
        return *this;
    }
    const TLogoInfo source = info; // info may be this picture's own descriptor
    TLogoInfo fittedInfo;
    PixelBuffer fitted;
    // The picture's own buffer must live until it has been fitted. A foreign source allows the old
    // buffer to be freed first, so that old and new pixels are not held at once.
    if (pixels == pixels_.get()) {
        FitLogo(source, pixels, fittedInfo, filtered, maxHeight, maxWidth, fitted);
    } else {
        pixels_.reset();
        info_ = TLogoInfo::FromBytes(std::array<uint8_t, TLogoInfo::PackedSize>{}.data());
        FitLogo(source, pixels, fittedInfo, filtered, maxHeight, maxWidth, fitted);
    }
    info_ = fittedInfo;
    pixels_ = std::move(fitted);
    Changed();
    return *this;
}

void TThumbnail::LoadThumbnail(const TLogoInfo& info, const uint32_t* pixels, bool filtered, int maxHeight,
                               int maxWidth)
{
    // Clear frees this picture's buffer: keep it alive when it is the one to be fitted.
    const TLogoInfo source = info;
    PixelBuffer own;
    if (pixels && pixels == pixels_.get())
        own = std::move(pixels_);
    Clear();
    if (!pixels || source.IsEmpty())
        return;
    // The picture's own buffer has been moved out by now, so LoadFitted treats the pixels as
    // foreign, and the local owner keeps them alive until the return.
    LoadFitted(source, pixels, filtered, maxHeight, maxWidth);
    // The box is recorded only after fitting; an empty source returns earlier and leaves the
    // previous box.
    MaxWidth = maxWidth;
    MaxHeight = maxHeight;
}

} // namespace gs
