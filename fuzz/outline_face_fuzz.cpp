// Outline font files: any bytes must open and render a few characters or raise a clean error.
// FreeType parses the bytes; what is tested is our handling of what it gives back (metrics,
// advances, outlines, strokes) on the way to a picture.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/Exceptions.h"
#include "outline/OutlineFace.h"
#include "outline/OutlineRenderer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        gs::TOutlineFace face(std::vector<uint8_t>(data, data + size), "fuzz");
        gs::TOutlineStyle style;
        style.PixelSize = 12;
        // Each edge type in turn, chosen by the input so every one is reached.
        style.Edge = gs::TOutlineEdge(size % 5);
        style.Softness = 1;
        style.Hinting = gs::TOutlineHinting(size % 3);
        gs::TOutlineRenderer renderer(face, style);
        for (uint32_t ch : {uint32_t('A'), uint32_t('g'), uint32_t(' '), uint32_t(0xE9)}) {
            gs::TLogoInfo info;
            gs::PixelBuffer pixels;
            if (renderer.Render(ch, info, pixels) && (info.Width > gs::kOutlineMaxWidth ||
                                                      info.Height > gs::kOutlineMaxHeight || !pixels))
                __builtin_trap();
        }
    } catch (const gs::Exception&) {
    }
    return 0;
}
