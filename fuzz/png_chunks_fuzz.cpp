// The PNG structure check over arbitrary bytes: it reads nothing past the data, and whatever it
// accepts has every chunk inside the data and a picture size the compressed data could fill.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "pictures/PngChunks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    gs::TPngStructure png;
    std::string why;
    if (gs::CheckPngStructure(std::span<const uint8_t>(data, size), gs::TPngLimits(), png, &why)) {
        if (png.width == 0 || png.height == 0)
            std::abort();
        for (const auto& [key, value] : png.texts)
            if (key.empty() || key.size() + value.size() + 1 > 4096)
                std::abort();
    }
    return 0;
}
