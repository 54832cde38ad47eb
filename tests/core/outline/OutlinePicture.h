#pragma once
// A character picture rendered from an outline face, and the box of its ink, for the outline tests.
#include <algorithm>
#include <cstdint>

#include "outline/OutlineRenderer.h"
#include "pictures/LogoTypes.h"

namespace gs::test {

struct Picture {
    TGlyphOutcome outcome;
    TLogoInfo info;
    PixelBuffer pixels;
    uint32_t at(int x, int y) const { return pixels[size_t(y) * info.Width + x]; }
    uint8_t alpha(int x, int y) const { return PelA(at(x, y)); }
};

// Columns and rows holding any ink: left, top, right, bottom (exclusive).
inline TRect InkBox(const Picture& p)
{
    TRect box{p.info.Width, p.info.Height, 0, 0};
    for (int y = 0; y < p.info.Height; ++y)
        for (int x = 0; x < p.info.Width; ++x)
            if (p.alpha(x, y)) {
                box.Left = std::min(box.Left, x);
                box.Top = std::min(box.Top, y);
                box.Right = std::max(box.Right, x + 1);
                box.Bottom = std::max(box.Bottom, y + 1);
            }
    return box;
}

} // namespace gs::test
