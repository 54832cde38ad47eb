// BMFont descriptors and atlas pages.
#include "export/BMFont.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>

#include "base/Exceptions.h"
#include "export/WebPage.h"
#include "pictures/PngFile.h"

namespace gs {

namespace {

// Fills pages of the given size shelf by shelf; false when a picture cannot fit an empty page or
// more than maxPages would be needed. Every place is checked against the page before it is kept.
bool Pack(const TWebFont& font, const std::vector<size_t>& order, int width, int height, int padding, int maxPages,
          TAtlasLayout& layout)
{
    // LayOutAtlas passes the same layout to one attempt after another, so the places left by a
    // failed attempt are reset here. The page count and size are written on success alone.
    layout.Places.assign(font.Glyphs.size(), {});
    // x and y are the top left corner of the next free spot, shelf is the tallest picture on the
    // current shelf, and usedHeight follows page 0, the one page that may be trimmed at the end.
    int page = 0, x = padding, y = padding, shelf = 0, usedHeight = 0;
    for (size_t i : order) {
        const TWebGlyph& g = font.Glyphs[i];
        // A picture without width or height is refused as well as one that is too large, so
        // LayOutAtlas ends in its exception for such a font.
        if (g.Width <= 0 || g.Height <= 0 || g.Width > width - 2 * padding || g.Height > height - 2 * padding)
            return false;
        // x already includes the padding on the left. On a page 16 wide with padding 1, pictures 6
        // wide go to x = 1 and x = 8; the third would need 15 + 6 + 1 = 22 and starts a new shelf.
        if (x + g.Width + padding > width) {
            x = padding;
            y += shelf + padding;
            shelf = 0;
        }
        // This has to follow the shelf break, which may just have moved y down. With the tallest
        // pictures first, later ones on a shelf are no taller than its first, so a page change
        // happens at the start of a shelf.
        if (y + g.Height + padding > height) {
            if (++page >= maxPages)
                return false;
            x = padding;
            y = padding;
            shelf = 0;
        }
        if (x < padding || y < padding || x + g.Width + padding > width || y + g.Height + padding > height)
            throw Exception(Format("Character %d could not be placed on a %d x %d atlas page", g.Code, width, height));
        // Stored under the glyph's own index, not its position in the sorted order, so that Places
        // runs parallel to font.Glyphs.
        layout.Places[i] = {page, x, y};
        x += g.Width + padding;
        shelf = std::max(shelf, g.Height);
        if (page == 0)
            usedHeight = std::max(usedHeight, y + g.Height + padding);
    }
    layout.Pages = page + 1;
    layout.PageWidth = width;
    // Halving below keeps the height a power of two: 64 rows with 20 in use become 32 and stay
    // there, since 16 would cut pictures off. The test against 1 ends the loop for a font without
    // glyphs, where usedHeight is 0.
    layout.PageHeight = height;
    // A single page gives back the rows it does not use.
    if (layout.Pages == 1)
        while (layout.PageHeight / 2 >= usedHeight && layout.PageHeight > 1)
            layout.PageHeight /= 2;
    return true;
}

// The text form quotes values with no way to escape a quote; the name keeps its other characters.
std::string TextAttr(const std::string& s)
{
    std::string out;
    // Bytes from 0x80 up pass through, which keeps UTF-8 names whole. Without the cast to unsigned
    // char they could compare as negative and be dropped.
    for (char c : s) {
        if (c == '"')
            out += '\'';
        else if (c == '\n' || c == '\r' || c == '\t')
            out += ' ';
        else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            out += c;
    }
    return out;
}

// One name and value pair of a descriptor line, with the value already escaped for its format.
// Quoted matters to BMFontText; BMFontXml puts quotes around every value.
struct TField {
    const char* Name;
    std::string Value;
    bool Quoted = false;
};

// Builds the content shared by both descriptors, so the text and XML forms cannot drift apart. The
// order info, common, page, chars, char matters: BMFontXml opens and closes its groups by it.
// Places must hold an entry for every glyph.
std::vector<std::pair<std::string, std::vector<TField>>> Lines(const TWebFont& font, const TAtlasLayout& layout,
                                                                const std::vector<std::string>& pageFiles,
                                                                bool xml)
{
    auto q = [&](const std::string& s) { return xml ? MarkupText(s) : TextAttr(s); };
    const std::string pad = std::to_string(layout.Padding);
    std::vector<std::pair<std::string, std::vector<TField>>> lines;
    lines.push_back({"info",
                     {{"face", q(font.Family), true},
                      {"size", std::to_string(std::max(1, font.Line.Height))},
                      {"bold", "0"},
                      {"italic", "0"},
                      {"charset", "", true},
                      {"unicode", "1"},
                      {"stretchH", "100"},
                      {"smooth", "0"},
                      {"aa", "1"},
                      {"padding", "0,0,0,0"},
                      {"spacing", pad + "," + pad},
                      {"outline", "0"}}});
    lines.push_back({"common",
                     {{"lineHeight", std::to_string(font.Line.Height)},
                      {"base", std::to_string(font.Line.Ascent)},
                      {"scaleW", std::to_string(layout.PageWidth)},
                      {"scaleH", std::to_string(layout.PageHeight)},
                      {"pages", std::to_string(layout.Pages)},
                      {"packed", "0"},
                      {"alphaChnl", "0"},
                      {"redChnl", "0"},
                      {"greenChnl", "0"},
                      {"blueChnl", "0"}}});
    // The ids count from 0 and are what the "page" field of a char line refers to, so pageFiles
    // must be in page order.
    for (size_t p = 0; p < pageFiles.size(); ++p)
        lines.push_back({"page", {{"id", std::to_string(p)}, {"file", q(pageFiles[p]), true}}});
    lines.push_back({"chars", {{"count", std::to_string(font.Glyphs.size())}}});
    for (size_t i = 0; i < font.Glyphs.size(); ++i) {
        const TWebGlyph& g = font.Glyphs[i];
        const TAtlasPlace& at = layout.Places[i];
        // The picture is used whole, with no offset, and the pen advances by its full width. The
        // padding stays outside the rectangle given here.
        lines.push_back({"char",
                         {{"id", std::to_string(g.Character)},
                          {"x", std::to_string(at.X)},
                          {"y", std::to_string(at.Y)},
                          {"width", std::to_string(g.Width)},
                          {"height", std::to_string(g.Height)},
                          {"xoffset", "0"},
                          {"yoffset", "0"},
                          {"xadvance", std::to_string(g.Width)},
                          {"page", std::to_string(at.Page)},
                          {"chnl", "15"}}});
    }
    return lines;
}

} // namespace

// The base name a"b with page 0 gives a'b-bmfont_0.png. TextAttr finds nothing left to change in
// such a name, so the text descriptor names the file exactly as returned here.
std::string BMFontPageFile(const std::string& baseName, int page)
{
    std::string name;
    for (char c : baseName)
        name += c == '"' ? '\'' : (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '_' : c;
    return name + "-bmfont_" + std::to_string(page) + ".png";
}

// Padding counts on both sides: with a 4096 page and padding 1 the largest picture is 4094 pixels.
// The padding is taken as given, whereas LayOutAtlas limits it to its range before calling.
void CheckAtlasPictureSize(int code, int width, int height, int padding, int maxPage)
{
    if (width + 2 * padding > maxPage || height + 2 * padding > maxPage)
        throw Exception(Format("Character %d is %d x %d pixels: with %d pixels of padding it does not fit a %d x %d "
                               "atlas page",
                               code, width, height, padding, maxPage, maxPage));
}

// Tries a single square page of growing size first and spreads over several pages of maxPage only
// when none of those is enough. The last attempt uses maxPage as it stands, so page sizes are
// powers of two only if maxPage is one.
TAtlasLayout LayOutAtlas(const TWebFont& font, int padding, int maxPage)
{
    padding = std::clamp(padding, 0, kMaxAtlasPadding);
    int widest = 1, tallest = 1;
    for (const TWebGlyph& g : font.Glyphs) {
        CheckAtlasPictureSize(g.Code, g.Width, g.Height, padding, maxPage);
        widest = std::max(widest, g.Width);
        tallest = std::max(tallest, g.Height);
    }
    std::vector<size_t> order(font.Glyphs.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Similar heights end up on the same shelf, which wastes fewer rows. The stable sort keeps
    // equal heights in font order, so the same font gives the same layout.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return font.Glyphs[a].Height > font.Glyphs[b].Height; });
    TAtlasLayout layout;
    layout.Padding = padding;
    // The first page size tried already holds the largest picture with its padding.
    int first = 16;
    // A largest side of 30 with padding 1 needs 32 and starts at 32; a side of 31 needs 33 and
    // starts at 64.
    while (first < maxPage && first < std::max(widest, tallest) + 2 * padding)
        first *= 2;
    // With a limit of one page, Pack fails as soon as a second would be needed, and the next size
    // is tried from scratch.
    for (int size = first; size <= maxPage; size *= 2)
        if (Pack(font, order, size, size, padding, 1, layout))
            return layout;
    if (!Pack(font, order, maxPage, maxPage, padding, std::numeric_limits<int>::max(), layout))
        throw Exception("The pictures do not fit the atlas pages");
    return layout;
}

std::vector<uint8_t> AtlasPageRgba(const TWebFont& font, const TAtlasLayout& layout, int page)
{
    const size_t stride = size_t(layout.PageWidth) * 4;
    // Zero bytes are fully transparent, so the padding and unused rows need no drawing.
    std::vector<uint8_t> rgba(stride * size_t(layout.PageHeight), 0);
    for (size_t i = 0; i < font.Glyphs.size() && i < layout.Places.size(); ++i) {
        const TAtlasPlace& at = layout.Places[i];
        if (at.Page != page)
            continue;
        // The test below subtracts from the page size instead of adding to X and Y, so a huge
        // position cannot overflow. It also checks the length of Rgba, because the row copies rely
        // on it.
        const TWebGlyph& g = font.Glyphs[i];
        // Never a pixel outside the page, whatever the layout says.
        if (at.X < 0 || at.Y < 0 || g.Width < 0 || g.Height < 0 || at.X > layout.PageWidth - g.Width ||
            at.Y > layout.PageHeight - g.Height || g.Rgba.size() != size_t(g.Width) * size_t(g.Height) * 4)
            throw Exception(Format("Character %d lies outside its atlas page", g.Code));
        for (int y = 0; y < g.Height; ++y)
            std::memcpy(&rgba[size_t(at.Y + y) * stride + size_t(at.X) * 4], &g.Rgba[size_t(y) * g.Width * 4],
                        size_t(g.Width) * 4);
    }
    return rgba;
}

std::vector<std::vector<uint8_t>> AtlasPagesPng(const TWebFont& font, const TAtlasLayout& layout)
{
    std::vector<std::vector<uint8_t>> pages;
    for (int p = 0; p < layout.Pages; ++p) {
        // The raw pixels live for one turn of the loop, so one uncompressed page is held at a time
        // while the PNGs collect in page order.
        const std::vector<uint8_t> rgba = AtlasPageRgba(font, layout, p);
        // zlib's default level: the highest levels take much longer for a few per cent.
        pages.push_back(EncodePngRgba(rgba.data(), layout.PageWidth, layout.PageHeight, size_t(layout.PageWidth) * 4,
                                      {}, 6));
    }
    return pages;
}

std::string BMFontText(const TWebFont& font, const TAtlasLayout& layout, const std::vector<std::string>& pageFiles)
{
    std::string out;
    for (const auto& [tag, fields] : Lines(font, layout, pageFiles, false)) {
        out += tag;
        for (const TField& f : fields)
            out += std::string(" ") + f.Name + "=" + (f.Quoted ? "\"" + f.Value + "\"" : f.Value);
        out += "\n";
    }
    return out;
}

std::string BMFontXml(const TWebFont& font, const TAtlasLayout& layout, const std::vector<std::string>& pageFiles)
{
    std::string out = "<?xml version=\"1.0\"?>\n<font>\n";
    // Traced through the lines: info and common belong to no group, the first page line opens
    // "pages", the chars line closes it and opens "chars", and the end of the function closes
    // that.
    std::string open; // the element whose children follow ("pages", "chars")
    for (const auto& [tag, fields] : Lines(font, layout, pageFiles, true)) {
        const std::string group = tag == "page" ? "pages" : tag == "char" ? "chars" : "";
        if (open != group && !open.empty()) {
            out += "  </" + open + ">\n";
            open.clear();
        }
        // This line is a container and not an empty element, so it is written here and skips the
        // general output. It relies on the count being its first field.
        if (tag == "chars") {
            out += "  <chars count=\"" + fields[0].Value + "\">\n";
            open = "chars";
            continue;
        }
        // In practice this opens "pages": the chars line has already opened its own group before a
        // char line arrives.
        if (!group.empty() && open.empty()) {
            out += "  <" + group + ">\n";
            open = group;
        }
        out += std::string(group.empty() ? "  <" : "    <") + tag;
        for (const TField& f : fields)
            out += std::string(" ") + f.Name + "=\"" + f.Value + "\"";
        out += "/>\n";
    }
    // Closes "chars" after the last line, also for a font without glyphs, where the element holds
    // nothing but its count.
    if (!open.empty())
        out += "  </" + open + ">\n";
    out += "</font>\n";
    return out;
}

} // namespace gs
