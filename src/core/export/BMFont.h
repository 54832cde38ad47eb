#pragma once
// BMFont: the text and XML descriptors (.fnt) and their PNG atlas pages, as game engines and
// browser renderers load bitmap fonts.
#include <cstdint>
#include <string>
#include <vector>

#include "export/WebFont.h"

namespace gs {

constexpr int kMaxAtlasPage = 4096;

struct TAtlasPlace {
    int Page = 0, X = 0, Y = 0;
};

struct TAtlasLayout {
    int PageWidth = 0, PageHeight = 0; // powers of two, the same for every page
    int Pages = 0;
    int Padding = 1;                   // free pixels around every picture
    std::vector<TAtlasPlace> Places;   // one per glyph, in the font's order
};

// Shelves of pictures, tallest first, on the smallest power-of-two pages that hold them (several
// 4096 x 4096 pages when one is not enough). A picture that cannot fit a page with its padding
// raises an Exception naming the character.
TAtlasLayout LayOutAtlas(const TWebFont& font, int padding, int maxPage = kMaxAtlasPage);

// The pages as straight-alpha RGBA PNG files.
std::vector<std::vector<uint8_t>> AtlasPagesPng(const TWebFont& font, const TAtlasLayout& layout);

// The descriptors; pageFiles are the page file names as the descriptor names them.
std::string BMFontText(const TWebFont& font, const TAtlasLayout& layout, const std::vector<std::string>& pageFiles);
std::string BMFontXml(const TWebFont& font, const TAtlasLayout& layout, const std::vector<std::string>& pageFiles);

} // namespace gs
