// The characters of a machine font as straight-alpha pictures for the web and game formats.
#include "export/WebFont.h"

#include <algorithm>
#include <memory>

#include "base/Text.h"
#include "fonts/MachineFont.h"
#include "pictures/LogoTypes.h"

namespace gs {

int WebLineAscent(int height)
{
    if (height <= 0)
        return 0;
    const int ascent = std::min((height * 4 + 4) / 5, 127);
    return std::max(ascent, height - 128);
}

std::string WebFamilyName(const TMachineFont& font, const std::string& fallback)
{
    std::string name = Trim(Latin1ToUtf8(font.DisplayName()));
    return name.empty() ? fallback : name;
}

namespace {

// Storage keeps colour multiplied by alpha; the formats want it straight, as the keyer shows it.
void StraightRgba(const uint32_t* pixels, size_t count, std::vector<uint8_t>& out)
{
    out.resize(count * 4);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = pixels[i];
        const unsigned a = PelA(p);
        uint8_t* o = &out[i * 4];
        if (a == 0) {
            o[0] = o[1] = o[2] = o[3] = 0;
            continue;
        }
        const unsigned rgb[3] = {PelR(p), PelG(p), PelB(p)};
        for (int c = 0; c < 3; ++c)
            o[c] = uint8_t(std::min(255u, (rgb[c] * 255 + a / 2) / a));
        o[3] = uint8_t(a);
    }
}

} // namespace

TWebFont MakeWebFont(const TMachineFont& font, const TSubPalette* palette, const TCodeMap& map)
{
    TWebFont web;
    std::vector<uint32_t> taken;
    for (int code = 0; code < kMachineFontChars; ++code) {
        if (!font.HasPicture(code))
            continue;
        const uint32_t character = map.CharOf(code);
        // A character the formats cannot name (a surrogate, a non-character, beyond Unicode)
        // counts as unmapped too.
        const bool nameable = character != TCodeMap::None && character <= 0x10FFFF &&
                              (character < 0xD800 || character > 0xDFFF) && (character & 0xFFFE) != 0xFFFE;
        if (!nameable || map.CodeOf(character) != code) {
            web.Unmapped.push_back(code);
            continue;
        }
        std::unique_ptr<TLogoLetter> letter = font.CreateLetter(code, palette);
        if (!letter || letter->IsEmpty()) {
            web.Unmapped.push_back(code);
            continue;
        }
        TWebGlyph glyph;
        glyph.Code = code;
        glyph.Character = character;
        glyph.Width = letter->GetWidth();
        glyph.Height = letter->GetHeight();
        StraightRgba(letter->Pixels(), letter->Info().PixelCount(), glyph.Rgba);
        web.Line.Height = std::max(web.Line.Height, glyph.Height);
        web.Glyphs.push_back(std::move(glyph));
    }
    web.Line.Ascent = WebLineAscent(web.Line.Height);
    web.Family = WebFamilyName(font, "Glyphsmith Font");
    return web;
}

} // namespace gs
