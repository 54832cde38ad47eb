// JPEG decoding over arbitrary bytes: library errors come back as exceptions, without leaks.
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/Exceptions.h"
#include "pictures/JpegFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    int w = 0, h = 0;
    // Huge pictures only test the allocator; keep the runs fast.
    if (!gs::ReadJpegSize(bytes, w, h) || size_t(w) * size_t(h) > (size_t(1) << 22))
        return 0;
    gs::TLogoInfo info;
    gs::PixelBuffer pixels;
    try {
        gs::ReadJpeg(bytes, info, pixels);
        volatile uint32_t sink = 0;
        for (size_t i = 0, n = info.PixelCount(); i < n; ++i)
            sink = sink + pixels[i];
    } catch (const gs::Exception&) {
    }
    return 0;
}
