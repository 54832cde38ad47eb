#pragma once
// Windows bitmap files. The reader takes what other programs write (1, 4, 8, 16, 24 and 32 bits,
// bottom-up and top-down, uncompressed, bit fields, RLE4 and RLE8) and yields an opaque picture;
// the writers produce 24-bit colour files and 8-bit grey files (alpha planes).
#include <cstdint>
#include <span>
#include <vector>

#include "pictures/LogoTypes.h"

namespace gs {

// Whole file in memory. Yields an fmBitmap picture (alpha 255); faults raise
// "Bitmap image is not valid" and leave the outputs empty.
void ReadBmp(std::span<const uint8_t> data, TLogoInfo& info, PixelBuffer& pixels);

// 24-bit bottom-up file of the pixels' B, G, R bytes as stored (alpha ignored).
std::vector<uint8_t> EncodeBmp24(const TLogoInfo& info, const uint32_t* pixels);
// 8-bit file with the grey palette; each pixel's alpha byte is its index.
std::vector<uint8_t> EncodeBmpAlpha8(const TLogoInfo& info, const uint32_t* pixels);

} // namespace gs
