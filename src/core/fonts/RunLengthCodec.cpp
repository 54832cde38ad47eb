/*
 * Walks a character's big-endian 32-bit words either to find its size or to draw it. The measuring
 * function and the decoder treat runs, overlaps and row ends alike, so a buffer sized from the
 * first fits what the second draws; a change to one has to be repeated in the other. A simpler
 * scan looks only for the terminating zero word. Nothing is kept between calls, and the grey-level
 * helper stands apart from the run format.
 */
#include "fonts/RunLengthCodec.h"

#include <cstring>

namespace gs {

namespace {

inline uint32_t wordAt(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

constexpr uint32_t kOpMask = 3;
constexpr uint32_t kOpSkip = 0;
constexpr uint32_t kOpFill = 1;
constexpr uint32_t kOpBlend = 2;
constexpr uint32_t kOpEndOfRow = 3;
constexpr uint32_t kOverlap = 0x80000000u;

// Bits 3 to 7 hold 32 minus the run length, so a run covers 1 to 32 pixels and never 0. A field of
// 0 gives 32, a field of 31 gives 1.
inline uint32_t runPixels(uint32_t word) { return 32 - ((word >> 3) & 31); }

} // namespace

bool MeasureRunLength(const uint8_t* data, size_t size, TRunLengthExtent& extent)
{
    uint64_t width = 0, height = 0, x = 0;
    bool overlap = false, rowHasRuns = false;
    const size_t words = size / 4;
    for (size_t i = 0; i < words; ++i) {
        const uint32_t w = wordAt(data + i * 4);
        // This test must come before the opcode is looked at, since a zero word would otherwise
        // read as a skip of 32 pixels. A last row that has runs but no end-of-row word still
        // counts as a row.
        if (w == 0) {
            if (rowHasRuns)
                ++height;
            // Extents beyond 32 bits cannot be pictures; report them as the largest value so
            // that the caller refuses them.
            extent.Width = width > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(width);
            extent.Height = height > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(height);
            extent.Length = (i + 1) * 4;
            return true;
        }
        if ((w & kOpMask) == kOpEndOfRow) {
            ++height;
            x = 0;
            overlap = false;
            rowHasRuns = false;
            continue;
        }
        // The previous run's flag makes this run start on that run's last pixel: 10 pixels with
        // the flag, then 5, reach a width of 14. x cannot drop below 0, because a run is at least
        // 1 pixel and a row end clears the flag.
        if (overlap)
            --x;
        overlap = (w & kOverlap) != 0;
        x += runPixels(w);
        if (x > width)
            width = x;
        // Skips count as well, so transparent pixels add to both width and height.
        rowHasRuns = true;
    }
    return false;
}

bool RunLengthLength(const uint8_t* data, size_t size, size_t& length)
{
    const size_t words = size / 4;
    for (size_t i = 0; i < words; ++i) {
        const uint8_t* p = data + i * 4;
        // Zero is the same in either byte order, so the word need not be assembled.
        if ((p[0] | p[1] | p[2] | p[3]) == 0) {
            length = (i + 1) * 4;
            return true;
        }
    }
    return false;
}

void DecodeRunLength(const uint8_t* data, size_t size, uint32_t* dest, int maxRows,
                     const TSubPalette& palette, ptrdiff_t rowStride)
{
    if (maxRows <= 0)
        return;
    uint8_t* rowStart = reinterpret_cast<uint8_t*>(dest);
    uint32_t* pos = dest;
    int rowsLeft = maxRows;
    bool overlap = false;
    const size_t words = size / 4;
    for (size_t i = 0; i < words; ++i) {
        const uint32_t w = wordAt(data + i * 4);
        if (w == 0)
            return;
        const uint32_t op = w & kOpMask;
        if (op == kOpEndOfRow) {
            overlap = false;
            // Returns before rowStart moves, so no pointer is formed to a row past the last one
            // allowed.
            if (--rowsLeft <= 0)
                return;
            rowStart += rowStride;
            pos = reinterpret_cast<uint32_t*>(rowStart);
            continue;
        }
        if (overlap)
            --pos;
        overlap = (w & kOverlap) != 0;
        const uint32_t n = runPixels(w);
        if (op == kOpSkip) {
            pos += n;
            continue;
        }
        const uint32_t a = (w >> 8) & 0xFF;
        const uint8_t* entry = palette.data() + ((w >> 16) & 31) * 4;
        // The colour is scaled by the word's alpha before use: a component of 200 with alpha 128
        // becomes 100. Byte 1 of the palette entry supplies blue, byte 0 green and byte 3 red.
        const uint32_t b = (uint32_t(entry[1]) * a) >> 8;
        const uint32_t g = (uint32_t(entry[0]) * a) >> 8;
        const uint32_t r = (uint32_t(entry[3]) * a) >> 8;
        if (op == kOpFill) {
            const uint32_t pixel = a | b << 8 | g << 16 | r << 24;
            for (uint32_t k = 0; k < n; ++k)
                pos[k] = pixel;
        } else { // blend
            const uint32_t keep = 255 - a;
            for (uint32_t k = 0; k < n; ++k) {
                const uint32_t d = pos[k];
                // Transparency is multiplied, not alpha: a clear pixel under alpha 128 gives 255 -
                // ((255 * 127) >> 8) = 129. The colour sums below stay under 256, because the
                // weights a and keep add up to 255.
                const uint32_t ad = 255 - (((255 - (d & 0xFF)) * keep) >> 8);
                const uint32_t bd = ((((d >> 8) & 0xFF) * keep >> 8) + b) & 0xFF;
                const uint32_t gd = ((((d >> 16) & 0xFF) * keep >> 8) + g) & 0xFF;
                const uint32_t rd = (((d >> 24) * keep >> 8) + r) & 0xFF;
                pos[k] = ad | bd << 8 | gd << 16 | rd << 24;
            }
        }
        pos += n;
    }
}

void SampleGreyToRow24(const uint8_t* src, uint8_t* row24, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        // Leaves eight grey levels, from 0 to 224; a source byte of 255 becomes 224. row24 needs
        // room for three times count bytes.
        const uint8_t v = src[i] & 0xE0;
        row24[i * 3] = v;
        row24[i * 3 + 1] = v;
        row24[i * 3 + 2] = v;
    }
}

} // namespace gs
