// ReadTarga over arbitrary bytes: it must refuse bad files with an exception and never read or
// write outside its buffers.
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/ByteOrder.h"
#include "base/Exceptions.h"
#include "pictures/Targa.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Huge pictures only test the allocator; keep the runs fast.
    if (size >= 18 && size_t(gs::loadU16LE(data + 12)) * gs::loadU16LE(data + 14) > (size_t(1) << 22))
        return 0;
    gs::TLogoInfo info;
    gs::PixelBuffer pixels;
    bool hasAlpha = false;
    try {
        gs::ReadTarga(std::span<const uint8_t>(data, size), info, pixels, hasAlpha);
        volatile uint32_t sink = 0;
        for (size_t i = 0, n = info.PixelCount(); i < n; ++i)
            sink = sink + pixels[i];
    } catch (const gs::Exception&) {
    }
    return 0;
}
