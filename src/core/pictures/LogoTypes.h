#pragma once
// The picture representation: a 12-byte descriptor plus a buffer of Width x Height 32-bit pixels
// (alpha in bits 0-7, blue 8-15, green 16-23, red 24-31; in memory A, B, G, R), rows top-down,
// no gaps between rows. The free functions on a (descriptor, buffer) pair live in LogoOps.h and
// PixelKernels.h; this header holds the types and the picture classes.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "base/LargeBuffer.h"

namespace gs {

static_assert(std::endian::native == std::endian::little,
              "pixel buffers are copied byte for byte as A, B, G, R");

enum LogoFormat : uint8_t {
    fmRGBA = 0,   // colour premultiplied by alpha (the canonical form)
    fmBitmap = 1, // opaque; alpha bytes carry no meaning
    fmTGA = 2,    // unassociated alpha
};

struct TLogoInfo {
    uint8_t Format = fmRGBA;
    uint16_t Width = 0;
    uint16_t Height = 0;
    uint8_t GlobalAlpha = 255;
    uint8_t UseColorKey = 0;
    uint32_t ColorKey = 0; // 0x00BBGGRR
    uint8_t MixModeDisabled = 0;

    static constexpr size_t PackedSize = 12;

    bool IsEmpty() const { return Width == 0 || Height == 0; }
    size_t PixelCount() const { return size_t(Width) * Height; }
    bool operator==(const TLogoInfo&) const = default;

    // Packed form: the fields in the order above, multi-byte fields little-endian.
    std::array<uint8_t, PackedSize> ToBytes() const;
    static TLogoInfo FromBytes(const uint8_t* bytes); // reads exactly PackedSize bytes
};

inline TLogoInfo NewLogoInfo(int width, int height)
{
    TLogoInfo info;
    info.Format = fmRGBA;
    info.Width = uint16_t(width);
    info.Height = uint16_t(height);
    info.GlobalAlpha = 255;
    return info;
}

inline TLogoInfo NewTGALogoInfo(int width, int height)
{
    TLogoInfo info = NewLogoInfo(width, height);
    info.Format = fmTGA;
    return info;
}

inline bool InfoIsEmpty(const TLogoInfo& info) { return info.IsEmpty(); }
inline bool NeedsNormalize(const TLogoInfo& info)
{
    return info.Format != fmRGBA || info.GlobalAlpha != 255 || info.UseColorKey;
}
inline bool HasAlphaOrKey(const TLogoInfo& info) { return info.GlobalAlpha != 255 || info.UseColorKey; }

// Owned pixel buffer; exactly Width x Height pixels when present.
using PixelBuffer = std::unique_ptr<uint32_t[]>;
// Uninitialised buffer of count pixels.
inline PixelBuffer AllocPixels(size_t count) { return PixelBuffer(new uint32_t[count]); }
// Uninitialised buffer for a large picture that is about to be filled whole, backed by huge pages
// where the system offers them (spares a fault for every 4 KB).
inline PixelBuffer AllocLargePixels(size_t count)
{
    PixelBuffer p = AllocPixels(count);
    AdviseHugePages(p.get(), count * 4);
    return p;
}
// Zero-filled buffer of count pixels.
inline PixelBuffer AllocZeroPixels(size_t count) { return PixelBuffer(new uint32_t[count]()); }

// Pixel channels by byte number.
inline constexpr int chA = 0, chB = 1, chG = 2, chR = 3;
inline constexpr uint8_t PelA(uint32_t p) { return uint8_t(p); }
inline constexpr uint8_t PelB(uint32_t p) { return uint8_t(p >> 8); }
inline constexpr uint8_t PelG(uint32_t p) { return uint8_t(p >> 16); }
inline constexpr uint8_t PelR(uint32_t p) { return uint8_t(p >> 24); }
inline constexpr uint32_t MakePel(uint8_t a, uint8_t r, uint8_t g, uint8_t b)
{
    return uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | a;
}

// A rectangle in pixel coordinates; Right and Bottom are exclusive. Empty when Right <= Left or
// Bottom <= Top.
struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    TRect Offset(int dx, int dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
    bool operator==(const TRect&) const = default;
};
inline TRect Bounds(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }
// The common part of a and b; the all-zero rectangle when they do not overlap.
TRect IntersectRect(const TRect& a, const TRect& b);
// The smallest rectangle holding both; an empty operand does not count; all zero when both are empty.
TRect UnionRect(const TRect& a, const TRect& b);

class Bitmap24;
class TRGBA;

// The remedies for pictures whose colour exceeds its alpha.
enum TBogusFix : int { bfRaiseAlpha = 0, bfLowerRGB = 1, bfDiscardAlpha = 2 };
// The largest amount by which a colour of the pair exceeds its alpha (fmRGBA pictures only), else 0.
uint8_t LogoBogusExcess(const TLogoInfo& info, const uint32_t* pixels);

class TLogo {
public:
    TLogo() = default;
    virtual ~TLogo() = default;
    TLogo(const TLogo&) = delete;
    TLogo& operator=(const TLogo&) = delete;

    // Copies name, file name, descriptor and pixels; none (nullptr) empties the picture.
    virtual void Assign(const TLogo* source);
    void Assign(const TLogo& source) { Assign(&source); }
    // Clear, then the bitmap's pixels as an opaque fmBitmap picture.
    void AssignBitmap(const Bitmap24& bitmap);
    // Clear, then a copy of the graphic's picture and its name.
    void AssignRGBA(const TRGBA& graphic);

    virtual bool IsEmpty() const { return info_.Width == 0 || info_.Height == 0 || !pixels_; }
    virtual void Reset();
    virtual int GetWidth() const { return info_.Width; }
    virtual int GetHeight() const { return info_.Height; }
    virtual void SetInfo(const TLogoInfo& info);
    virtual void SetPixels(PixelBuffer buffer);
    virtual void SetName(const std::string& name);
    virtual void SetFileName(const std::string& name);
    virtual TLogo& SetUpdating(bool) { return *this; }
    virtual void Clear();
    virtual void ClearImage();
    // Resizes the canvas keeping the part named by anchor (0-8: bottom/middle/top rows of
    // left/centre/right); see SetCanvasBounds.
    virtual void SetCanvasSize(int newWidth, int newHeight, int anchor);

    // LogoBogusExcess of the picture.
    uint8_t BogusExcess() const;
    // A normalised copy with the remedy applied; false when there is no picture.
    bool FixedCopy(int mode, std::unique_ptr<TLogo>& copy) const;
    // Clear, then a copy of the pair.
    void SetImage(const TLogoInfo& info, const uint32_t* pixels);
    // Swaps descriptor and buffer (with ownership) with the caller's.
    void ExchangeImage(TLogoInfo& info, PixelBuffer& pixels);
    // Swaps descriptor and buffer of two pictures; names stay.
    static void ExchangeContents(TLogo& a, TLogo& b);
    // Crops and extends the canvas at once; rect is in picture coordinates.
    void SetCanvasBounds(const TRect& rect);
    // Brings the picture to the canonical form when its descriptor asks for it.
    void Normalize();
    // Replaces this picture by the pair fitted into maxWidth x maxHeight (never enlarged);
    // pixels may be this picture's own buffer.
    TLogo& LoadFitted(const TLogoInfo& info, const uint32_t* pixels, bool filtered, int maxHeight, int maxWidth);

    const TLogoInfo& Info() const { return info_; }
    uint32_t* Pixels() { return pixels_.get(); }
    const uint32_t* Pixels() const { return pixels_.get(); }
    const std::string& Name() const { return name_; }
    const std::string& FileName() const { return fileName_; }

protected:
    void Changed() {}

    TLogoInfo info_ = NewLogoInfo(0, 0);
    PixelBuffer pixels_;
    std::string name_;
    std::string fileName_;
};

// A cached small picture and the box it was last fitted into.
class TThumbnail : public TLogo {
public:
    using TLogo::Assign;
    int MaxWidth = 60;
    int MaxHeight = 45;

    // Clear; then, when there is a picture, fits it as LoadFitted does and records the box.
    void LoadThumbnail(const TLogoInfo& info, const uint32_t* pixels, bool filtered, int maxHeight, int maxWidth);
};

// A character of a machine font as a picture. The machine font builds these (with the character's
// pixels, mix flag and file name); the class itself adds nothing but clearing on destruction.
class TLogoLetter : public TLogo {
public:
    using TLogo::Assign;
    TLogoLetter() = default;
    ~TLogoLetter() override { TLogoLetter::Clear(); }
};

} // namespace gs
