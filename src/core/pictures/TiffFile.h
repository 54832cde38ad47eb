#pragma once
// TIFF files through libtiff, reached through three functions (information, read, write) with
// 32-bit pixels in R, G, B, A byte order. TTIFF is the TIFF graphic: unassociated alpha.
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "pictures/Targa.h"

namespace gs {

// True when the TIFF functions can be used (libtiff is linked in).
bool TiffAvailable();

// Size of the first image of the file; `unused` is kept for the shape of the interface.
bool TiffGetInfo(const char* fileName, int* width, int* height, int* unused);
// Fills width x height pixels, R, G, B, A bytes each, rows bottom-up, unassociated alpha.
// Fails when the file's image is not of the size given.
bool TiffRead(const char* fileName, uint32_t* buffer, int width, int height);
// Writes an RGBA file (8 bits per sample, unassociated alpha) from rows top-down; the file is
// replaced atomically.
bool TiffWrite(const char* fileName, int width, int height, const uint32_t* buffer);

// The same reading from memory (whole file); maxPixels bounds the picture before allocation.
// Yields an fmTGA picture; faults raise "Error reading TIFF File" / "Invalid Graphic Size".
void ReadTiffMemory(std::span<const uint8_t> data, TLogoInfo& info, PixelBuffer& pixels,
                    size_t maxPixels = size_t(1) << 28);
// The bytes TiffWrite would store; empty on failure.
std::vector<uint8_t> EncodeTiff(int width, int height, const uint32_t* rgbaTopDown);

class TTIFF : public TTGA {
public:
    void LoadFromFile(const std::filesystem::path& fileName) override;
    void SaveToFile(const std::filesystem::path& fileName) override;
};

} // namespace gs
