#pragma once
// A quick reader for the one kind of PNG a warm browser listing reads hundreds of: a thumbnail
// cache entry of 8-bit RGB, not interlaced. zlib's inflate took most of a warm listing; libdeflate
// inflates the whole picture at once in about a third of the time, and the rows are unfiltered
// here straight into the picture. Anything unusual (a palette, transparency, colour chunks, an
// unknown critical chunk, a bad CRC, data beyond the picture) is left to libpng, so what this
// accepts reads exactly as libpng reads it.
#include <cstddef>
#include <cstdint>
#include <span>

namespace gs::gui {

// Decodes `png` (a PNG whose chunk lengths are already known to lie within it) into `out`, rows
// `stride` bytes apart, three bytes a pixel in B, G, R order. True only when the PNG is plain
// 8-bit RGB of exactly width x height and decoded whole; false (with `out` in any state) for
// everything else, which the caller then hands to a full decoder.
bool ReadPlainRgbPng(std::span<const uint8_t> png, uint32_t width, uint32_t height, uint8_t* out, size_t stride);

} // namespace gs::gui
