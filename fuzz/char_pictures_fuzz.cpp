// Turns every character of whatever font the input holds into pictures: letters, thumbnails,
// drawing at offsets taken from the input (inside, across and beyond the target's edges), and
// the large thumbnail. Decoding must stay inside its buffers whatever the character data says.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "base/Exceptions.h"
#include "base/Stream.h"
#include "fonts/MachineFont.h"
#include "pictures/Bitmaps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    gs::TMachineFont font;
    try {
        gs::TMemoryStream in(data, size);
        if (!font.LoadFromStream(in))
            return 0;
    } catch (const gs::Exception&) {
        return 0;
    }
    gs::TSubPalette palette{};
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = uint8_t(i * 13 + size);
    font.SetPalette(palette);

    const int dx = size > 0 ? int(int8_t(data[size - 1])) % 40 : 0;
    const int dy = size > 1 ? int(int8_t(data[size - 2])) % 40 : 0;
    std::vector<uint32_t> target(48 * 40);
    for (int code = 0; code < gs::kMachineFontChars; ++code) {
        try {
            if (auto letter = font.CreateLetter(code, &palette)) {
                if (letter->GetWidth() <= 0 || letter->GetHeight() <= 0 || !letter->Pixels()) {
                    std::fprintf(stderr, "char_pictures_fuzz: an empty letter for %d\n", code);
                    std::abort();
                }
            }
            font.GetThumbnail(code, (code & 1) != 0);
            font.DrawChar(code, &palette, dy, dx, target.data(), gs::NewLogoInfo(48, 40));
            font.DrawChar(code, &palette, -dy, 48 - dx, target.data(), gs::NewLogoInfo(48, 40));
        } catch (const gs::Exception&) {
            // A character whose data lies outside the font reports it; the others go on.
        }
    }
    try {
        std::unique_ptr<gs::Bitmap24> large;
        font.MakeLargeThumbnail(nullptr, large);
        if (large)
            font.MatchLargeThumbnail(*large);
    } catch (const gs::Exception&) {
    }
    return 0;
}
