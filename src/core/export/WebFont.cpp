// The characters of a machine font as straight-alpha pictures for the web and game formats.
#include "export/WebFont.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "base/Exceptions.h"
#include "base/Text.h"
#include "fonts/MachineFont.h"
#include "pictures/LogoTypes.h"

namespace gs {

// Four fifths of the height, rounded up, with at most 127 above the baseline and 128 below: 20
// gives 84 / 5 = 16, and 200 gives 164 cut to 127. Above 255 both limits cannot hold and the one
// below wins, so 300 gives 172.
int WebLineAscent(int height)
{
    if (height <= 0)
        return 0;
    const int ascent = std::min((height * 4 + 4) / 5, 127);
    return std::max(ascent, height - 128);
}

// Each capital letter A to Z and each digit votes for the row just under its lowest visible
// pixels, and the row with the most votes wins. Other characters are left out because many of
// them, such as g or a comma, reach below the baseline.
int WebBaseline(const std::vector<TWebGlyph>& glyphs, int height)
{
    std::map<int, int> votes; // baseline -> characters standing on it
    for (const TWebGlyph& g : glyphs) {
        const uint32_t c = g.Character;
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            continue;
        // Rows are scanned downwards, so each variable ends as the lowest row that qualifies. The
        // faint one serves only pictures without any pixel of at least half alpha, so a soft edge
        // or shadow does not lower the others.
        int solid = -1, faint = -1;
        for (int y = 0; y < g.Height; ++y)
            for (int x = 0; x < g.Width; ++x) {
                const uint8_t a = g.Rgba[(size_t(y) * size_t(g.Width) + size_t(x)) * 4 + 3];
                if (a >= 128)
                    solid = y;
                if (a > 0)
                    faint = y;
            }
        const int lowest = solid >= 0 ? solid : faint;
        // The baseline is the edge below the row: a lowest row of 24 votes for 25. A fully
        // transparent picture has no vote.
        if (lowest >= 0)
            ++votes[lowest + 1];
    }
    if (votes.empty() || height <= 0)
        return WebLineAscent(height);
    int baseline = 0, most = 0;
    // The map runs from the top row down, so ">=" lets the later row win: three votes each for 24
    // and 25 give 25.
    for (const auto& [row, count] : votes)
        if (count >= most) { // a tie goes to the lower row
            baseline = row;
            most = count;
        }
    return std::clamp(baseline, std::max(0, height - 128), std::min(height, 127));
}

// The cast matters where char is signed: the bytes of UTF-8 sequences would be negative there and
// be dropped as control characters. The fallback is used when nothing is left.
std::string WebFamilyName(const TMachineFont& font, const std::string& fallback)
{
    std::string name;
    // Control characters are no part of a name, and markup cannot hold them.
    for (char c : Trim(Latin1ToUtf8(font.DisplayName())))
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            name += c;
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
        // Fully transparent pixels are written as zeros, which also avoids dividing by a zero
        // alpha.
        if (a == 0) {
            o[0] = o[1] = o[2] = o[3] = 0;
            continue;
        }
        const unsigned rgb[3] = {PelR(p), PelG(p), PelB(p)};
        // Dividing by alpha undoes the multiplication, and adding a / 2 rounds to the nearest: a
        // stored 64 at alpha 128 gives (16320 + 64) / 128 = 128. The minimum keeps a colour stored
        // above its alpha from wrapping around in the byte.
        for (int c = 0; c < 3; ++c)
            o[c] = uint8_t(std::min(255u, (rgb[c] * 255 + a / 2) / a));
        o[3] = uint8_t(a);
    }
}

} // namespace

// Goes through the codes in ascending order, so when two codes map to one character the lower one
// with a usable picture keeps it and the later one is reported in Unmapped. Codes without a
// picture are passed over and not reported.
TWebFont MakeWebFont(const TMachineFont& font, const TSubPalette* palette, const TCodeMap& map,
                     const TWebPictureCheck& check)
{
    TWebFont web;
    std::set<uint32_t> taken;
    size_t bytes = 0;
    for (int code = 0; code < kMachineFontChars; ++code) {
        if (!font.HasPicture(code))
            continue;
        const uint32_t character = map.CharOf(code);
        // A character the formats cannot name (a surrogate, a non-character, beyond Unicode)
        // counts as unmapped too.
        const bool nameable = character != TCodeMap::None && character <= 0x10FFFF &&
                              (character < 0xD800 || character > 0xDFFF) && (character & 0xFFFE) != 0xFFFE;
        if (!nameable || taken.count(character)) {
            web.Unmapped.push_back(code);
            continue;
        }
        // The size the directory gives decides whether the picture is decoded at all.
        const TCharDirEntry entry = font.GetCharInfo(code);
        if (check)
            check(code, entry.Width, entry.Height);
        // A running total over all pictures at four bytes a pixel, tested before decoding so that
        // memory stays bounded.
        bytes += size_t(entry.Width) * size_t(entry.Height) * 4;
        if (bytes > kMaxWebPictureBytes)
            throw Exception(Format("The pictures up to character %d take more than %zu MB together", code,
                                   kMaxWebPictureBytes >> 20));
        std::unique_ptr<TLogoLetter> letter = font.CreateLetter(code, palette);
        if (!letter || letter->IsEmpty()) {
            web.Unmapped.push_back(code);
            continue;
        }
        // The decoded picture can differ from its directory entry, so the real size passes the
        // same checks. It is added on top of the size already counted, so the total errs on the
        // high side.
        if (letter->GetWidth() != entry.Width || letter->GetHeight() != entry.Height) {
            if (check)
                check(code, letter->GetWidth(), letter->GetHeight());
            bytes += size_t(letter->GetWidth()) * size_t(letter->GetHeight()) * 4;
            if (bytes > kMaxWebPictureBytes)
                throw Exception(Format("The pictures up to character %d take more than %zu MB together", code,
                                       kMaxWebPictureBytes >> 20));
        }
        // Claimed only once a picture has proved usable, so an empty one does not block a later
        // code for the same character.
        taken.insert(character);
        TWebGlyph glyph;
        glyph.Code = code;
        glyph.Character = character;
        glyph.Width = letter->GetWidth();
        glyph.Height = letter->GetHeight();
        StraightRgba(letter->Pixels(), letter->Info().PixelCount(), glyph.Rgba);
        web.Line.Height = std::max(web.Line.Height, glyph.Height);
        web.Glyphs.push_back(std::move(glyph));
    }
    // Needs the finished loop: the votes come from all the glyphs, and the line height is that of
    // the tallest picture.
    web.Line.Ascent = WebBaseline(web.Glyphs, web.Line.Height);
    web.Family = WebFamilyName(font, "Glyphsmith Font");
    return web;
}

} // namespace gs
