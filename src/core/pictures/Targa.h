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

// The rows of an uncompressed Targa file read in place, one at a time, for callers that pass them
// on without holding the whole picture (resampling a large file).
class TTargaRows {
public:
    // Checks data as ReadTarga does and raises its errors; false for a run-length file, whose rows
    // cannot be read alone (ReadTarga reads it). data must outlive the rows.
    bool Open(std::span<const uint8_t> data);
    const TLogoInfo& Info() const { return info_; }
    bool HasAlpha() const { return hasAlpha_; }
    // Row y (the top row is 0) as ReadTarga gives it, Info().Width pixels.
    void Row(size_t y, uint32_t* out) const;

private:
    TLogoInfo info_ = NewTGALogoInfo(0, 0);
    bool hasAlpha_ = true;
    const uint8_t* pixels_ = nullptr;
    size_t rowBytes_ = 0;
    bool bottomUp_ = true;
    uint32_t orAlpha_ = 0;
    void (*decode_)(const uint8_t* src, uint32_t* dst, size_t n, uint32_t orAlpha) = nullptr;
};

// Writes a complete 32-bit Targa file (header, rows bottom-up, extension area, footer).
void WriteTarga(const TLogoInfo& info, const uint32_t* pixels, TStream& stream);

// Makes the rows y0 .. y1 - 1 of a picture into rows, top-down without gaps.
using TargaRowFill = std::function<void(size_t y0, size_t y1, uint32_t* rows)>;
// WriteTarga for a picture made as it is written, so that it is never whole in memory. fill is
// asked for a slice of rows at a time from the bottom of the picture up; each slice but the first
// is made on a thread of its own while the slice before it is written, so fill must be safe to
// call from another thread. Its exceptions pass on.
void WriteTargaRows(const TLogoInfo& info, const TargaRowFill& fill, TStream& stream);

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
