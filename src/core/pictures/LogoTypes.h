#pragma once
// The picture representation: a 12-byte descriptor plus a buffer of Width x Height 32-bit pixels
// (alpha in bits 0-7, blue 8-15, green 16-23, red 24-31; in memory A, B, G, R), rows top-down.
#include <cstdint>
#include <memory>
#include <string>

namespace gs {

enum LogoFormat : uint8_t { fmRGBA = 0, fmBitmap = 1, fmTGA = 2 };

struct TLogoInfo {
    uint8_t Format = fmRGBA;
    uint16_t Width = 0;
    uint16_t Height = 0;
    uint8_t GlobalAlpha = 255;
    uint8_t UseColorKey = 0;
    uint32_t ColorKey = 0; // 0x00BBGGRR
    uint8_t MixModeDisabled = 0;

    bool IsEmpty() const { return Width == 0 || Height == 0; }
    bool operator==(const TLogoInfo&) const = default;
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

// Owned pixel buffer; exactly Width x Height pixels when present.
using PixelBuffer = std::unique_ptr<uint32_t[]>;
inline PixelBuffer AllocPixels(size_t count) { return PixelBuffer(new uint32_t[count]); }

class TLogo {
public:
    TLogo() = default;
    virtual ~TLogo() = default;
    TLogo(const TLogo&) = delete;
    TLogo& operator=(const TLogo&) = delete;

    virtual void Assign(const TLogo& source);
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

} // namespace gs
