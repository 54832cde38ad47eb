// BMFont descriptors and atlas pages.
#include "export/BMFont.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "base/Exceptions.h"
#include "export/WebPage.h"
#include "pictures/PngFile.h"

namespace gs {

namespace {

// Fills pages of the given size shelf by shelf; false when more than maxPages would be needed.
bool Pack(const TWebFont& font, const std::vector<size_t>& order, int width, int height, int padding, int maxPages,
          TAtlasLayout& layout)
{
    layout.Places.assign(font.Glyphs.size(), {});
    int page = 0, x = padding, y = padding, shelf = 0, usedHeight = 0;
    for (size_t i : order) {
        const TWebGlyph& g = font.Glyphs[i];
        if (x + g.Width + padding > width) {
            x = padding;
            y += shelf + padding;
            shelf = 0;
        }
        if (y + g.Height + padding > height) {
            if (++page >= maxPages)
                return false;
            x = padding;
            y = padding;
            shelf = 0;
        }
        layout.Places[i] = {page, x, y};
        x += g.Width + padding;
        shelf = std::max(shelf, g.Height);
        usedHeight = std::max(usedHeight, y + g.Height + padding);
    }
    layout.Pages = page + 1;
    layout.PageWidth = width;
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
    std::string out = s;
    std::replace(out.begin(), out.end(), '"', '\'');
    std::replace(out.begin(), out.end(), '\n', ' ');
    std::replace(out.begin(), out.end(), '\r', ' ');
    return out;
}

struct TField {
    const char* Name;
    std::string Value;
    bool Quoted = false;
};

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
    for (size_t p = 0; p < pageFiles.size(); ++p)
        lines.push_back({"page", {{"id", std::to_string(p)}, {"file", q(pageFiles[p]), true}}});
    lines.push_back({"chars", {{"count", std::to_string(font.Glyphs.size())}}});
    for (size_t i = 0; i < font.Glyphs.size(); ++i) {
        const TWebGlyph& g = font.Glyphs[i];
        const TAtlasPlace& at = layout.Places[i];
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

TAtlasLayout LayOutAtlas(const TWebFont& font, int padding, int maxPage)
{
    padding = std::max(padding, 0);
    for (const TWebGlyph& g : font.Glyphs)
        if (g.Width + 2 * padding > maxPage || g.Height + 2 * padding > maxPage)
            throw Exception(Format("Character %d is %d x %d pixels: with %d pixels of padding it does not fit a "
                                   "%d x %d atlas page",
                                   g.Code, g.Width, g.Height, padding, maxPage, maxPage));
    std::vector<size_t> order(font.Glyphs.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return font.Glyphs[a].Height > font.Glyphs[b].Height; });
    TAtlasLayout layout;
    layout.Padding = padding;
    for (int size = 16; size <= maxPage; size *= 2)
        if (Pack(font, order, size, size, padding, 1, layout))
            return layout;
    Pack(font, order, maxPage, maxPage, padding, 1 << 20, layout);
    return layout;
}

std::vector<std::vector<uint8_t>> AtlasPagesPng(const TWebFont& font, const TAtlasLayout& layout)
{
    std::vector<std::vector<uint8_t>> pages;
    const size_t stride = size_t(layout.PageWidth) * 4;
    for (int p = 0; p < layout.Pages; ++p) {
        std::vector<uint8_t> rgba(stride * size_t(layout.PageHeight), 0);
        for (size_t i = 0; i < font.Glyphs.size(); ++i) {
            const TAtlasPlace& at = layout.Places[i];
            if (at.Page != p)
                continue;
            const TWebGlyph& g = font.Glyphs[i];
            for (int y = 0; y < g.Height; ++y)
                std::memcpy(&rgba[size_t(at.Y + y) * stride + size_t(at.X) * 4], &g.Rgba[size_t(y) * g.Width * 4],
                            size_t(g.Width) * 4);
        }
        // zlib's default level: the highest levels take much longer for a few per cent.
        pages.push_back(EncodePngRgba(rgba.data(), layout.PageWidth, layout.PageHeight, stride, {}, 6));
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
    std::string open; // the element whose children follow ("pages", "chars")
    for (const auto& [tag, fields] : Lines(font, layout, pageFiles, true)) {
        const std::string group = tag == "page" ? "pages" : tag == "char" ? "chars" : "";
        if (open != group && !open.empty()) {
            out += "  </" + open + ">\n";
            open.clear();
        }
        if (tag == "chars") {
            out += "  <chars count=\"" + fields[0].Value + "\">\n";
            open = "chars";
            continue;
        }
        if (!group.empty() && open.empty()) {
            out += "  <" + group + ">\n";
            open = group;
        }
        out += std::string(group.empty() ? "  <" : "    <") + tag;
        for (const TField& f : fields)
            out += std::string(" ") + f.Name + "=\"" + f.Value + "\"";
        out += "/>\n";
    }
    if (!open.empty())
        out += "  </" + open + ">\n";
    out += "</font>\n";
    return out;
}

} // namespace gs
