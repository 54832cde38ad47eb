#pragma once
// JPEG files through the IJG library: decoding of baseline and progressive files (grey, colour,
// CMYK) into an opaque picture, and encoding of colour pictures and grey alpha planes.
#include <cstdint>
#include <span>
#include <vector>

#include "pictures/LogoTypes.h"

namespace gs {

// Whole file in memory. Yields an fmBitmap picture (alpha 255); a fault of the library raises
// an exception with its message and leaves the outputs empty.
void ReadJpeg(std::span<const uint8_t> data, TLogoInfo& info, PixelBuffer& pixels);
// Only the size, from the headers; false when the data is not a readable JPEG.
bool ReadJpegSize(std::span<const uint8_t> data, int& width, int& height);

// Colour file of the pixels' B, G, R bytes as stored; quality 1-100 (other values: 100).
std::vector<uint8_t> EncodeJpegColor(const TLogoInfo& info, const uint32_t* pixels, int quality);
// Grey-scale file of the pixels' alpha bytes.
std::vector<uint8_t> EncodeJpegAlpha(const TLogoInfo& info, const uint32_t* pixels, int quality);

} // namespace gs
