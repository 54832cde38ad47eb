/*
 * Changes runs of packed 32-bit pixels in place, or in one case only measures them, by shifting
 * channels out of a word and packing them again. The functions share no state, but their order
 * matters: the measured colour excess tells how far alpha must be raised before colours are
 * divided by it. Multiplying and dividing both truncate, so a round trip can lose a level.
 */
#include "pictures/PixelKernels.h"

namespace gs {

// The loops below spell the channel arithmetic out inline: they run over whole pictures.

uint8_t MaxColorExcess(std::ptrdiff_t count, const uint32_t* pels)
{
    unsigned excess = 0;
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        const uint32_t p = pels[i];
        const unsigned a = p & 0xFF;
        const unsigned b = (p >> 8) & 0xFF, g = (p >> 16) & 0xFF, r = p >> 24;
        // The comparison comes first because the unsigned difference would wrap to a huge value
        // for a colour below its alpha.
        if (b > a && b - a > excess) excess = b - a;
        if (g > a && g - a > excess) excess = g - a;
        if (r > a && r - a > excess) excess = r - a;
    }
    return uint8_t(excess);
}

void ClearKeyedPels(uint32_t* pels, uint32_t key, std::ptrdiff_t count)
{
    // Dropping the key's low byte lets a key that carries an alpha value still match.
    key &= 0xFFFFFF00u;
    for (std::ptrdiff_t i = 0; i < count; ++i)
        if ((pels[i] & 0xFFFFFF00u) == key)
            pels[i] = 0;
}

void PremultiplyPels(uint32_t* pels, std::ptrdiff_t count)
{
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        const uint32_t p = pels[i];
        const uint32_t a = p & 0xFF;
        // Not just a shortcut: (255 * 255) >> 8 is 254, so opaque pixels would darken on every
        // pass.
        if (a == 255)
            continue;
        if (a == 0) {
            pels[i] = 0;
            continue;
        }
        // Colour 200 with alpha 128 gives 25600 >> 8 = 100.
        const uint32_t b = (((p >> 8) & 0xFF) * a) >> 8;
        const uint32_t g = (((p >> 16) & 0xFF) * a) >> 8;
        const uint32_t r = ((p >> 24) * a) >> 8;
        pels[i] = r << 24 | g << 16 | b << 8 | a;
    }
}

void ScalePels(uint32_t* pels, uint8_t factor, std::ptrdiff_t count)
{
    // As above, a factor of 255 would otherwise cost a level.
    if (factor == 255)
        return;
    const uint32_t f = factor;
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        const uint32_t p = pels[i];
        const uint32_t a = ((p & 0xFF) * f) >> 8;
        const uint32_t b = (((p >> 8) & 0xFF) * f) >> 8;
        const uint32_t g = (((p >> 16) & 0xFF) * f) >> 8;
        const uint32_t r = ((p >> 24) * f) >> 8;
        pels[i] = r << 24 | g << 16 | b << 8 | a;
    }
}

void UnpremultiplyPels(uint32_t* pels, std::ptrdiff_t count)
{
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        const uint32_t p = pels[i];
        const uint32_t a = p & 0xFF;
        // Alpha 0 would divide by zero.
        if (a == 0 || a == 255)
            continue;
        // A colour above its alpha would not fit a byte; callers raise alpha first, the clamp
        // only keeps a stray value from spilling into the next channel.
        uint32_t b = (((p >> 8) & 0xFF) * 255) / a;
        // Colour 100 with alpha 128 gives 25500 / 128 = 199, not the 200 it may have come from.
        uint32_t g = (((p >> 16) & 0xFF) * 255) / a;
        uint32_t r = ((p >> 24) * 255) / a;
        if (b > 255) b = 255;
        if (g > 255) g = 255;
        if (r > 255) r = 255;
        pels[i] = r << 24 | g << 16 | b << 8 | a;
    }
}

void FillPelChannel(uint32_t* pels, uint8_t value, std::ptrdiff_t count, int channel)
{
    // Channel 2 gives shift 16 and keeps 0xFF00FFFF.
    const unsigned shift = unsigned(channel & 3) * 8;
    const uint32_t keep = ~(0xFFu << shift);
    const uint32_t set = uint32_t(value) << shift;
    for (std::ptrdiff_t i = 0; i < count; ++i)
        pels[i] = (pels[i] & keep) | set;
}

void RaisePelAlpha(uint32_t* pels, uint8_t amount, std::ptrdiff_t count)
{
    if (amount == 0)
        return;
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        const uint32_t p = pels[i];
        // The 32-bit sum has room to pass 255 before the clamp: 200 + 100 becomes 255.
        uint32_t a = (p & 0xFF) + amount;
        if (a > 255) a = 255;
        pels[i] = (p & 0xFFFFFF00u) | a;
    }
}

void InvertPelChannel(uint32_t* pels, int channel, std::ptrdiff_t count)
{
    // XOR with 0xFF equals 255 minus the byte, so a second call restores the pixels.
    const uint32_t mask = 0xFFu << (unsigned(channel & 3) * 8);
    for (std::ptrdiff_t i = 0; i < count; ++i)
        pels[i] ^= mask;
}

} // namespace gs
