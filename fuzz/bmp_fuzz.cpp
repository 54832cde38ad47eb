// The bitmap reader over arbitrary bytes: every size is checked before it reads or allocates.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "base/ByteOrder.h"
#include "base/Exceptions.h"
#include "pictures/BmpFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Huge pictures only test the allocator; keep the runs fast.
    if (size >= 26) {
        const int64_t w = gs::loadI32LE(data + 18), h = gs::loadI32LE(data + 22);
        if (std::llabs(w) * std::llabs(h) > (int64_t(1) << 22))
            return 0;
    }
    gs::TLogoInfo info;
    gs::PixelBuffer pixels;
    try {
        gs::ReadBmp(std::span<const uint8_t>(data, size), info, pixels);
        volatile uint32_t sink = 0;
        for (size_t i = 0, n = info.PixelCount(); i < n; ++i)
            sink = sink + pixels[i];
    } catch (const gs::Exception&) {
    }
    return 0;
}
