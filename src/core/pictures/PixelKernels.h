#pragma once
// Kernels over Count consecutive pixels (alpha in bits 0-7, blue 8-15, green 16-23, red 24-31).
// Integer arithmetic only: multiplying by alpha shifts right by 8 (truncating), dividing by alpha
// uses the factor 255 (truncating). Count <= 0 does nothing.
#include <cstddef>
#include <cstdint>

namespace gs {

// The largest (C - A) over all colour channels C with C > A; 0 when no colour exceeds its alpha.
uint8_t MaxColorExcess(std::ptrdiff_t count, const uint32_t* pels);
// Pixels whose colour (alpha byte cleared) equals key (R 24-31, G 16-23, B 8-15, low byte 0) become 0.
void ClearKeyedPels(uint32_t* pels, uint32_t key, std::ptrdiff_t count);
// A = 0: pixel becomes 0; A = 255: unchanged; else each colour C becomes (C * A) >> 8.
void PremultiplyPels(uint32_t* pels, std::ptrdiff_t count);
// Factor 255: nothing; else all four channels become (C * factor) >> 8.
void ScalePels(uint32_t* pels, uint8_t factor, std::ptrdiff_t count);
// A = 0 or 255: unchanged; else each colour C becomes (C * 255) / A, clamped to 255.
void UnpremultiplyPels(uint32_t* pels, std::ptrdiff_t count);
// Byte number (channel & 3) of every pixel (0 = A, 1 = B, 2 = G, 3 = R) becomes value.
void FillPelChannel(uint32_t* pels, uint8_t value, std::ptrdiff_t count, int channel);
// Amount 0: nothing; else A becomes min(255, A + amount).
void RaisePelAlpha(uint32_t* pels, uint8_t amount, std::ptrdiff_t count);
// Byte number (channel & 3) of every pixel becomes 255 minus itself.
void InvertPelChannel(uint32_t* pels, int channel, std::ptrdiff_t count);

} // namespace gs
