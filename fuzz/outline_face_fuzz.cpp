// Outline, colour and bitmap font files: any bytes must open and render a few characters or
// raise a clean error. FreeType parses the bytes; what is tested is our handling of what it
// gives back (metrics, advances, ink boxes, outlines, strokes, colour and bitmap strikes) on the
// way to a picture, and the listing of a file's faces.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/Exceptions.h"
#include "outline/OutlineFace.h"
#include "outline/OutlineRenderer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    try {
        for (const gs::TFaceListing& face : gs::TOutlineFace::List(bytes, "fuzz"))
            if (face.Index < 0 || face.Instances.size() > 0x8000)
                __builtin_trap();
    } catch (const gs::Exception&) {
    }
    try {
        gs::TOutlineFace face(bytes, "fuzz");
        gs::TOutlineStyle style;
        // Sizes around the strikes of small bitmap fonts and above; each edge type, hinting mode,
        // clipping and pixel scale in turn, chosen by the input so that every one is reached.
        style.PixelSize = 6 + int(size % 23);
        style.Edge = gs::TOutlineEdge(size % 5);
        style.Softness = 1;
        style.Hinting = gs::TOutlineHinting(size % 3);
        style.ClipToAdvance = (size / 5) % 2;
        style.PixelScale = 1 + int(size / 7) % 3;
        gs::TOutlineRenderer renderer(face, style);
        const std::vector<uint32_t> characters{'A', 'g', ' ', 0xE9, 0x301, 0x1F600};
        renderer.FitLine(characters);
        if (renderer.PictureHeight() > gs::kOutlineMaxHeight)
            __builtin_trap();
        for (uint32_t ch : characters) {
            gs::TLogoInfo info;
            gs::PixelBuffer pixels;
            const gs::TGlyphOutcome outcome = renderer.Render(ch, info, pixels);
            if (outcome.Status == gs::TGlyphStatus::Rendered &&
                (info.Width > gs::kOutlineMaxWidth || info.Height != renderer.PictureHeight() || !pixels))
                __builtin_trap();
            if (outcome.Status != gs::TGlyphStatus::Rendered && pixels)
                __builtin_trap();
            // Premultiplied colour never exceeds its alpha.
            for (size_t i = 0; pixels && i < info.PixelCount(); ++i)
                if (gs::PelR(pixels[i]) > gs::PelA(pixels[i]) || gs::PelG(pixels[i]) > gs::PelA(pixels[i]) ||
                    gs::PelB(pixels[i]) > gs::PelA(pixels[i]))
                    __builtin_trap();
        }
    } catch (const gs::Exception&) {
    }
    return 0;
}
