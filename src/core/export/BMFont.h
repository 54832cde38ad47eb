#pragma once
// BMFont: the text and XML descriptors (.fnt) and their PNG atlas pages, as game engines and
// browser renderers load bitmap fonts.
#include <cstdint>
#include <string>
#include <vector>

#include "export/WebFont.h"

namespace gs {

constexpr int kMaxAtlasPage = 4096;
constexpr int kMaxAtlasPadding = 64;

struct TAtlasPlace {
    int Page = 0, X = 0, Y = 0;
};

struct TAtlasLayout {
    int PageWidth = 0, PageHeight = 0; // powers of two, the same for every page
    int Pages = 0;
    int Padding = 1;                   // free pixels around every picture
    std::vector<TAtlasPlace> Places;   // one per glyph, in the font's order
};

// Shelves of pictures, tallest first, on the smallest square power-of-two pages that hold them,
// never smaller than the largest picture with its padding (several maxPage x maxPage pages when one
// is not enough); a single page drops the rows it does not use. A picture that cannot fit a page
// with its padding raises an Exception naming the character. Padding is 0 to 64 pixels.
TAtlasLayout LayOutAtlas(const TWebFont& font, int padding, int maxPage = kMaxAtlasPage);

// Raises the Exception LayOutAtlas would for a picture of this size.
void CheckAtlasPictureSize(int code, int width, int height, int padding, int maxPage = kMaxAtlasPage);

// One page's straight-alpha RGBA pixels, rows top-down; raises an Exception rather than draw
// outside the page.
std::vector<uint8_t> AtlasPageRgba(const TWebFont& font, const TAtlasLayout& layout, int page);

// The pages as straight-alpha RGBA PNG files.
std::vector<std::vector<uint8_t>> AtlasPagesPng(const TWebFont& font, const TAtlasLayout& layout);

// The page file name for a base name: the text descriptor cannot quote a '"' and neither form can
// hold a control character, so those become "'" and "_" in the file's own name too.
std::string BMFontPageFile(const std::string& baseName, int page);

// The descriptors; pageFiles are the page file names as the descriptor names them.
std::string BMFontText(const TWebFont& font, const TAtlasLayout& layout, const std::vector<std::string>& pageFiles);
std::string BMFontXml(const TWebFont& font, const TAtlasLayout& layout, const std::vector<std::string>& pageFiles);

} // namespace gs
