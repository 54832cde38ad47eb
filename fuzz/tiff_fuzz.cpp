// TIFF reading from memory over arbitrary bytes: libtiff's complaints become exceptions.
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/Exceptions.h"
#include "pictures/TiffFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    gs::TLogoInfo info;
    gs::PixelBuffer pixels;
    try {
        // Huge pictures only test the allocator; keep the runs fast.
        gs::ReadTiffMemory(std::span<const uint8_t>(data, size), info, pixels, size_t(1) << 22);
        volatile uint32_t sink = 0;
        for (size_t i = 0, n = info.PixelCount(); i < n; ++i)
            sink = sink + pixels[i];
    } catch (const gs::Exception&) {
    }
    return 0;
}
