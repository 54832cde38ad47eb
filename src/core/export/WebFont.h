#pragma once
// A machine font as the web and game formats see it: each character that stands for a Unicode
// character as a straight-alpha RGBA picture, set on one common line. The colour OpenType, WOFF2,
// BMFont and sample page writers all start from this, so they agree on every glyph and metric.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "outline/CodeMap.h"
#include "pictures/PaletteTypes.h"

namespace gs {

class TMachineFont;

struct TWebGlyph {
    int Code = 0;              // machine font code
    uint32_t Character = 0;    // Unicode
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Rgba; // Width x Height x 4 bytes: R, G, B, A, straight alpha, rows top-down
};

// How pictures are set on a line: every picture's top on the line's top, side by side, each
// advancing by its own width. The baseline lies Ascent pixels below the top.
struct TWebLine {
    int Height = 0;  // the tallest picture
    int Ascent = 0;  // the baseline, from the top
    int Descent() const { return Height - Ascent; }
};

struct TWebFont {
    std::string Family;            // UTF-8
    std::vector<TWebGlyph> Glyphs; // ascending code order
    std::vector<int> Unmapped;     // codes with a picture that stand for no character of their own
    TWebLine Line;
};

// The baseline of a line this high when the pictures do not show it: four fifths down, as with
// most text faces, and never more than 127 pixels from either edge (the colour bitmap strike keeps
// its line metrics in signed bytes).
int WebLineAscent(int height);

// The baseline found from the pictures: the most common row below the lowest ink (alpha at least
// half, else any alpha) of the characters that stand on the line (the capitals A-Z and digits 0-9
// the font has); WebLineAscent when it has none. Kept within 127 pixels of either edge.
int WebBaseline(const std::vector<TWebGlyph>& glyphs, int height);

// Called with each character's code and picture size before the picture is decoded; raises an
// Exception to refuse a picture too large for the formats chosen.
using TWebPictureCheck = std::function<void(int code, int width, int height)>;

// The decoded pictures of one font may take this many bytes together, at most.
constexpr size_t kMaxWebPictureBytes = size_t(256) << 20;

// Collects the characters of codes 0-191 that have a picture and a character in the map, decoding
// run-length characters with the palette. Among the codes that name one character, the first
// that has a picture stands for it; the later ones are reported with the unmapped codes. Every
// picture's size is checked (by check, and against kMaxWebPictureBytes) before it is decoded.
TWebFont MakeWebFont(const TMachineFont& font, const TSubPalette* palette, const TCodeMap& map,
                     const TWebPictureCheck& check = {});

// The family name for the outputs: the font's name from its headers, else the fallback.
std::string WebFamilyName(const TMachineFont& font, const std::string& fallback);

} // namespace gs
