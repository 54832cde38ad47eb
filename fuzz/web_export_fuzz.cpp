// Exports whatever font the input holds for the web: the characters as straight-alpha pictures,
// the colour OpenType file with traced outlines, the atlas layout and the BMFont descriptors. A
// font the reader accepts must export or be refused with a message, never overrun a buffer. The
// input's last bytes also feed a code map, as a map file would.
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
        palette[i] = uint8_t(i * 29 + size);

    gs::TCodeMap map = gs::TCodeMap::Default();
    const size_t tail = size < 64 ? size : 64;
    try {
        map.ApplyText(std::string(reinterpret_cast<const char*>(data + size - tail), tail), "fuzz");
    } catch (const gs::Exception&) {
        // Most tails are no map file; the default map stays.
    }
    try {
        const gs::TWebFont web = gs::MakeWebFont(font, &palette, map);
        for (const gs::TWebGlyph& g : web.Glyphs)
            if (g.Rgba.size() != size_t(g.Width) * g.Height * 4 || g.Height > web.Line.Height) {
                std::fprintf(stderr, "web_export_fuzz: glyph %d has a wrong picture\n", g.Code);
                std::abort();
            }
        // Small atlas pages, so that spilling onto further pages is reached.
        const gs::TAtlasLayout layout = gs::LayOutAtlas(web, 1, 256);
        std::vector<std::string> pages(size_t(layout.Pages), "p.png");
        gs::BMFontText(web, layout, pages);
        gs::BMFontXml(web, layout, pages);
        gs::WebSampleHtml(web, "f", "sample");
        gs::BuildColorOpenType(web);
    } catch (const gs::Exception&) {
        // Too large or no characters: refused with a message.
    }
    return 0;
}
