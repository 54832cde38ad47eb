// Palette files: any bytes must either load or raise a clean error, never crash.
#include <cstddef>
#include <cstdint>

#include "base/Exceptions.h"
#include "base/Stream.h"
#include "pictures/Palette.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    gs::TMaxPalette palette;
    gs::TMemoryStream stream(data, size);
    try {
        palette.ReadFromStream(stream);
    } catch (const gs::Exception&) {
    }
    return 0;
}
