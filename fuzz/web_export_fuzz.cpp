// Exports whatever font the input holds for the web: the characters as straight-alpha pictures,
// the colour OpenType file with traced outlines, the atlas layout and the BMFont descriptors. A
// font the reader accepts must export or be refused with a message, never overrun a buffer. The
// input's last bytes also feed a code map, as a map file would.
//
// The same bytes also give an atlas of pictures drawn over the whole size range (1 x 1 to
// 1022 x 254, one very wide, many tall, any padding from 0 to 64): every character must lie on its
// page with its padding, no two may overlap, and the page must hold each picture's pixels.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/Exceptions.h"
#include "base/Stream.h"
#include "export/BMFont.h"
#include "export/ColorOpenType.h"
#include "export/WebPage.h"
#include "fonts/MachineFont.h"

namespace {

[[noreturn]] void Fail(const char* what, size_t glyph)
{
    std::fprintf(stderr, "web_export_fuzz: %s (picture %zu)\n", what, glyph);
    std::abort();
}

void ExportFont(const uint8_t* data, size_t size)
{
    gs::TMachineFont font;
    try {
        gs::TMemoryStream in(data, size);
        if (!font.LoadFromStream(in))
            return;
    } catch (const gs::Exception&) {
        return;
    }
    gs::TSubPalette palette{};
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = uint8_t(i * 29 + size);

    gs::TCodeMap map = gs::TCodeMap::Default();
    const size_t tail = size < 64 ? size : 64;
    try {
        map.ApplyText(std::string(reinterpret_cast<const char*>(data + size - tail), tail), "fuzz");
    } catch (const gs::Exception&) {
        // Most tails are no map file; the default map stays.
    }
    try {
        // The colour font's limit applies before any picture is decoded, as in an export.
        const gs::TWebFont web = gs::MakeWebFont(font, &palette, map, gs::CheckColorGlyphSize);
        for (const gs::TWebGlyph& g : web.Glyphs)
            if (g.Rgba.size() != size_t(g.Width) * g.Height * 4 || g.Height > web.Line.Height || g.Width > 255 ||
                g.Height > 255)
                Fail("a glyph has a wrong picture", size_t(g.Code));
        if (web.Line.Ascent < 0 || web.Line.Ascent > 127 || web.Line.Descent() > 128)
            Fail("the baseline is outside the line", 0);
        // Small atlas pages, so that spilling onto further pages is reached.
        const gs::TAtlasLayout layout = gs::LayOutAtlas(web, 1, 512);
        std::vector<std::string> pages;
        for (int p = 0; p < layout.Pages; ++p)
            pages.push_back(gs::BMFontPageFile("f\"\x01", p));
        gs::BMFontText(web, layout, pages);
        gs::BMFontXml(web, layout, pages);
        gs::WebSampleHtml(web, "f", "sample");
        gs::BuildColorOpenType(web, size % 2 == 0);
    } catch (const gs::Exception&) {
        // Too large or no characters: refused with a message.
    }
}

void PackAtlas(const uint8_t* data, size_t size)
{
    if (size < 3)
        return;
    const int padding = data[0] % 65;
    const int shape = data[1] % 4; // 0: sizes from the input, 1: one very wide and many tall, 2: tiny, 3: mixed
    gs::TWebFont web;
    const size_t count = std::min<size_t>((size - 2) / 2, 24);
    for (size_t i = 0; i < count; ++i) {
        const unsigned a = data[2 + 2 * i], b = data[3 + 2 * i];
        gs::TWebGlyph g;
        g.Code = int(i);
        g.Character = uint32_t(65 + i);
        switch (shape) {
        case 0: g.Width = 1 + int((a * 4 + (b & 3)) % 1022); g.Height = 1 + int(b % 254); break;
        case 1: g.Width = i == 0 ? 1022 : 1 + int(a % 16); g.Height = i == 0 ? 1 + int(b % 20) : 200 + int(b % 55); break;
        case 2: g.Width = 1 + int(a % 4); g.Height = 1 + int(b % 4); break;
        default: g.Width = i % 3 == 0 ? 1 + int(a % 1022) : 1 + int(a % 40); g.Height = 1 + int(b % 254); break;
        }
        g.Rgba.resize(size_t(g.Width) * g.Height * 4);
        for (size_t k = 0; k < g.Rgba.size(); ++k)
            g.Rgba[k] = uint8_t(k * 7 + i * 31 + 1);
        web.Line.Height = std::max(web.Line.Height, g.Height);
        web.Glyphs.push_back(std::move(g));
    }
    // Pages of 1024 at most keep each run quick; the packing is the same at any page size.
    const int maxPage = 256 << (data[size - 1] % 3);
    gs::TAtlasLayout layout;
    try {
        layout = gs::LayOutAtlas(web, padding, maxPage);
    } catch (const gs::Exception&) {
        for (const gs::TWebGlyph& g : web.Glyphs)
            if (g.Width + 2 * padding > maxPage || g.Height + 2 * padding > maxPage)
                return; // refused, as it must be
        Fail("a layout that fits was refused", 0);
    }
    if (layout.Places.size() != web.Glyphs.size() || layout.Pages < 1 || layout.PageWidth > maxPage ||
        layout.PageHeight > maxPage || layout.Padding != padding)
        Fail("the layout does not describe the pictures", 0);
    for (size_t i = 0; i < web.Glyphs.size(); ++i) {
        const gs::TAtlasPlace& a = layout.Places[i];
        const gs::TWebGlyph& g = web.Glyphs[i];
        if (a.Page < 0 || a.Page >= layout.Pages || a.X < padding || a.Y < padding ||
            a.X + g.Width + padding > layout.PageWidth || a.Y + g.Height + padding > layout.PageHeight)
            Fail("a character lies outside its page", i);
        for (size_t k = i + 1; k < web.Glyphs.size(); ++k) {
            const gs::TAtlasPlace& b = layout.Places[k];
            const gs::TWebGlyph& h = web.Glyphs[k];
            if (a.Page == b.Page && a.X < b.X + h.Width && b.X < a.X + g.Width && a.Y < b.Y + h.Height &&
                b.Y < a.Y + g.Height)
                Fail("two characters overlap", i);
        }
    }
    for (int p = 0; p < layout.Pages; ++p) {
        const std::vector<uint8_t> page = gs::AtlasPageRgba(web, layout, p);
        const size_t stride = size_t(layout.PageWidth) * 4;
        for (size_t i = 0; i < web.Glyphs.size(); ++i) {
            const gs::TAtlasPlace& a = layout.Places[i];
            const gs::TWebGlyph& g = web.Glyphs[i];
            if (a.Page != p)
                continue;
            for (int y = 0; y < g.Height; ++y)
                if (!std::equal(g.Rgba.begin() + ptrdiff_t(size_t(y) * g.Width * 4),
                                g.Rgba.begin() + ptrdiff_t(size_t(y + 1) * g.Width * 4),
                                page.begin() + ptrdiff_t(size_t(a.Y + y) * stride + size_t(a.X) * 4)))
                    Fail("the page does not hold the picture's pixels", i);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ExportFont(data, size);
    PackAtlas(data, size);
    return 0;
}
