/*
 * Works on packed colours one part at a time, taking out each 8-bit part, computing in 64 bits and
 * packing the rounded result again.
 */
#include "features/palette/PaletteArithmetic.h"

#include "base/Rounding.h"

namespace gs::gui {

namespace {

int Part(uint32_t color, int shift) { return int((color >> shift) & 0xFF); }

} // namespace

uint32_t AverageColor(std::span<const uint32_t> colors)
{
    // Returning here also keeps the division below from having a zero divisor.
    if (colors.empty())
        return 0xFFFFFF;
    uint32_t result = 0;
    for (int shift : {0, 8, 16}) {
        int64_t sum = 0;
        for (uint32_t c : colors)
            sum += Part(c, shift);
        result |= uint32_t(RoundDiv(sum, int64_t(colors.size()))) << shift;
    }
    return result;
}

std::vector<uint32_t> GradateColors(std::span<const uint32_t> colors)
{
    std::vector<uint32_t> out(colors.begin(), colors.end());
    const int64_t n = int64_t(colors.size());
    if (n < 3)
        return out;
    const uint32_t c0 = colors.front(), c1 = colors.back();
    for (int64_t e = 1; e < n - 1; ++e) {
        uint32_t color = 0;
        for (int shift : {0, 8, 16}) {
            const int64_t a = Part(c0, shift), b = Part(c1, shift);
            // a + e (b - a) / (n - 1), as one fraction so that ties are exact.
            color |= uint32_t(RoundDiv(a * (n - 1) + e * (b - a), n - 1)) << shift;
        }
        // With three colours and a part going from 0 to 255, the middle one gets 255 / 2 = 127.5,
        // a tie that goes to the even 128.
        out[size_t(e)] = color;
    }
    return out;
}

} // namespace gs::gui
