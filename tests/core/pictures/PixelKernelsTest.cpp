/*
 * Checks the loops that work on raw pixel arrays, without any descriptor. Most cases run one pixel
 * through a kernel and compare the whole 32-bit value, so a carry into a neighbouring channel
 * would show. The other tests cover counts, saturation and the channel number.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pictures/LogoTypes.h"
#include "pictures/PixelKernels.h"

using namespace gs;

namespace {

struct KernelCase {
    const char* what;
    uint32_t in;
    uint32_t out;
};

} // namespace

TEST(PixelKernels, PremultiplyShiftsByEight)
{
    // Opaque pixels need their own path, since 200 * 255 >> 8 would give 199. At alpha 254, 255 *
    // 254 >> 8 = 253, and at alpha 128, 3 * 128 >> 8 = 1.
    const KernelCase cases[] = {
        {"transparent becomes zero", MakePel(0, 200, 100, 50), 0},
        {"opaque unchanged", MakePel(255, 200, 100, 50), MakePel(255, 200, 100, 50)},
        {"255 at alpha 254 darkens to 253", MakePel(254, 255, 0, 0), MakePel(254, 253, 0, 0)},
        {"each colour, truncating", MakePel(128, 255, 100, 3), MakePel(128, 127, 50, 1)},
    };
    for (const auto& c : cases) {
        uint32_t p = c.in;
        PremultiplyPels(&p, 1);
        EXPECT_EQ(p, c.out) << c.what;
    }
}

TEST(PixelKernels, UnpremultiplyDividesWithFactor255)
{
    // Each colour becomes colour * 255 / alpha, truncated: 64 * 255 / 128 = 127. Alpha 0 has to be
    // skipped as a divisor. 200 * 255 / 10 = 5100 would overflow its byte without the clamp.
    const KernelCase cases[] = {
        {"B 64 at alpha 128 gives 127", MakePel(128, 0, 0, 64), MakePel(128, 0, 0, 127)},
        {"alpha 0 unchanged", MakePel(0, 9, 8, 7), MakePel(0, 9, 8, 7)},
        {"alpha 255 unchanged", MakePel(255, 9, 8, 7), MakePel(255, 9, 8, 7)},
        {"all colours", MakePel(150, 150, 50, 20), MakePel(150, 255, 85, 34)},
        {"bogus colour clamped, not spilled", MakePel(10, 200, 0, 0), MakePel(10, 255, 0, 0)},
    };
    for (const auto& c : cases) {
        uint32_t p = c.in;
        UnpremultiplyPels(&p, 1);
        EXPECT_EQ(p, c.out) << c.what;
    }
}

TEST(PixelKernels, ScaleTouchesAllFourChannels)
{
    uint32_t p[3] = {0xFFFFFFFF, 0xFFFFFFFF, MakePel(200, 100, 50, 25)};
    ScalePels(p, 128, 2);
    EXPECT_EQ(p[0], MakePel(127, 127, 127, 127));
    EXPECT_EQ(p[1], MakePel(127, 127, 127, 127));
    EXPECT_EQ(p[2], MakePel(200, 100, 50, 25)) << "beyond count";
    ScalePels(p, 255, 3);
    // Factor 255 means unchanged; multiplying and shifting would have darkened 127 to 126.
    EXPECT_EQ(p[0], MakePel(127, 127, 127, 127));
    ScalePels(p, 0, 1);
    EXPECT_EQ(p[0], 0u);
}

TEST(PixelKernels, MaxColorExcessOverAllChannels)
{
    std::vector<uint32_t> p = {MakePel(100, 150, 0, 0), MakePel(10, 0, 40, 20), MakePel(255, 255, 255, 255)};
    // The excess is the largest colour minus alpha within a pixel, then the largest over the
    // array: 150 - 100 = 50, and 40 - 10 = 30 from green in the second pixel.
    EXPECT_EQ(MaxColorExcess(3, p.data()), 50);
    EXPECT_EQ(MaxColorExcess(2, p.data() + 1), 30);
    EXPECT_EQ(MaxColorExcess(1, p.data() + 2), 0);
    EXPECT_EQ(MaxColorExcess(0, p.data()), 0);
    EXPECT_EQ(MaxColorExcess(-5, p.data()), 0);
}

TEST(PixelKernels, ChannelKernels)
{
    uint32_t p[2] = {MakePel(10, 20, 30, 40), MakePel(250, 1, 2, 3)};
    // The channel number is reduced to the four bytes of a pixel: 7 & 3 = 3.
    FillPelChannel(p, 99, 2, 7); // channel 7 is byte 3: red
    EXPECT_EQ(p[0], MakePel(10, 99, 30, 40));
    EXPECT_EQ(p[1], MakePel(250, 99, 2, 3));
    RaisePelAlpha(p, 10, 2);
    EXPECT_EQ(PelA(p[0]), 20);
    EXPECT_EQ(PelA(p[1]), 255) << "saturates";
    InvertPelChannel(p, chG, 1);
    // Green is 255 - 30 = 225; alpha is the 20 left by the raise above.
    EXPECT_EQ(p[0], MakePel(20, 99, 225, 40));
    InvertPelChannel(p, chA, 1);
    EXPECT_EQ(PelA(p[0]), 235);
}

TEST(PixelKernels, ClearKeyedIgnoresAlpha)
{
    // Unlike the key in a descriptor, this one has the pixel's own layout, with alpha in the low
    // byte.
    const uint32_t key = MakePel(0, 10, 20, 30);
    uint32_t p[3] = {MakePel(255, 10, 20, 30), MakePel(7, 10, 20, 30), MakePel(255, 10, 20, 31)};
    ClearKeyedPels(p, key | 0x5A, 3); // a stray alpha byte in the key does not matter
    EXPECT_EQ(p[0], 0u);
    EXPECT_EQ(p[1], 0u);
    EXPECT_EQ(p[2], MakePel(255, 10, 20, 31));
}

TEST(PixelKernels, NonPositiveCountDoesNothing)
{
    const uint32_t original = MakePel(100, 200, 50, 25);
    uint32_t p = original;
    PremultiplyPels(&p, 0);
    UnpremultiplyPels(&p, -1);
    ScalePels(&p, 3, -1);
    FillPelChannel(&p, 0, 0, chA);
    RaisePelAlpha(&p, 9, -3);
    InvertPelChannel(&p, chR, 0);
    // The key equals the pixel's colours, so the pixel would be cleared if the count of 0 were not
    // respected. The calls above would likewise change it.
    ClearKeyedPels(&p, original & 0xFFFFFF00u, 0);
    EXPECT_EQ(p, original);
}
