#pragma once
// Targa files: the reader for uncompressed and run-length true-colour files (16, 24, 32 bits) and
// the writer of 32-bit bottom-up files whose extension area records the alpha convention and a
// pending colour key. TTGA holds a picture loaded from or bound for a Targa file.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>

#include "base/Stream.h"
#include "pictures/LogoTypes.h"

namespace gs {

// Data is the whole file. On success Info, Pixels and HasAlpha describe the picture; on failure
// an exception carries the reason and Info is an empty fmTGA descriptor with no pixels.
bool ReadTarga(std::span<const uint8_t> data, TLogoInfo& info, PixelBuffer& pixels, bool& hasAlpha);

// Writes a complete 32-bit Targa file (header, rows bottom-up, extension area, footer).
void WriteTarga(const TLogoInfo& info, const uint32_t* pixels, TStream& stream);

// The rows y0 .. y1 - 1 of a picture, top-down without gaps; the pointer must stay valid until the
// next call. WriteTargaRows asks for the rows a slice at a time, from the bottom of the picture up.
using TargaRowSource = std::function<const uint32_t*(size_t y0, size_t y1)>;
// WriteTarga for a picture that is made as it is written (it never has to be whole in memory).
void WriteTargaRows(const TLogoInfo& info, const TargaRowSource& rows, TStream& stream);

// The Targa graphic: a descriptor and a buffer. A new one is an empty fmTGA picture.
class TTGA {
public:
    TTGA();
    virtual ~TTGA() = default;
    TTGA(const TTGA&) = delete;
    TTGA& operator=(const TTGA&) = delete;

    bool GetEmpty() const { return info_.IsEmpty() || !pixels_; }
    int GetWidth() const { return info_.Width; }
    int GetHeight() const { return info_.Height; }

    virtual void LoadFromFile(const std::filesystem::path& fileName);
    virtual void SaveToFile(const std::filesystem::path& fileName);
    void SaveToStream(TStream& stream);

    void Assign(const TTGA& source);
    void Assign(const TLogo& source);

    const TLogoInfo& Info() const { return info_; }
    const uint32_t* Pixels() const { return pixels_.get(); }
    uint32_t* Pixels() { return pixels_.get(); }
    // Replaces the picture, taking ownership of the buffer.
    void SetImage(const TLogoInfo& info, PixelBuffer pixels);
    // Hands the picture over and leaves the graphic empty.
    PixelBuffer ReleasePixels(TLogoInfo& info);

protected:
    TLogoInfo info_;
    PixelBuffer pixels_;
};

} // namespace gs
