#pragma once
// A machine font made from an outline face: every chosen code's character rendered with one
// style and stored as the code's picture, the font named after the face and size.
#include <functional>
#include <string>
#include <vector>

#include "outline/CodeMap.h"
#include "outline/OutlineRenderer.h"

namespace gs {

class TMachineFont;
class TOutlineFace;

struct TOutlineFontResult {
    std::string Family, Style; // UTF-8, as the face names them
    int Size = 0;
    int LineHeight = 0;        // height of every picture
    int Chars = 0;             // pictures made
    std::vector<int> Missing;  // mapped codes whose character the face lacks (or a mark without ink)
    std::vector<int> Widened;  // codes whose picture reaches beyond the advance for the ink
    std::vector<int> Damaged;  // codes whose glyph FreeType could not load or draw; left empty
    std::vector<std::string> DamageReasons; // FreeType's reason for each of Damaged
};

// The characters of the codes that would be made: the mapped ones among codes (all mapped codes
// when codes is empty).
std::vector<int> ChosenCodes(const TCodeMap& map, const std::vector<int>& codes);

// "Family Style Size" ("Source Sans Pro Bold 48").
std::string OutlineFontName(const TOutlineFace& face, int pixelSize);

// Renders the mapped codes (all mapped codes when codes is empty; unmapped codes among them are
// skipped) on one line box that holds the ink of them all, and hands each picture to store with
// its code. A glyph that cannot be loaded or drawn is listed in Damaged and the others are made;
// nothing is stored when the pictures would be too large: every picture is made before the first
// is handed on.
TOutlineFontResult RenderOutlineCodes(TOutlineFace& face, const TOutlineStyle& style, const TCodeMap& map,
                                      const std::vector<int>& codes,
                                      const std::function<void(int code, const TLogoInfo&, const uint32_t*)>& store);

// A new font (number 0-9999) holding the rendered codes, named after the face and size, its edge
// type that of the style.
TOutlineFontResult BuildOutlineFont(TOutlineFace& face, const TOutlineStyle& style, const TCodeMap& map,
                                    const std::vector<int>& codes, int fontNumber, TMachineFont& font);

// Code ranges "A-B,C,..." (0-191) as the ascending list of codes; raises on bad text.
std::vector<int> ParseCodeRanges(const std::string& text);

} // namespace gs
