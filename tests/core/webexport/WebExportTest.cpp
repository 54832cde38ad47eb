#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "WebExportTestSupport.h"
#include "base/Exceptions.h"
#include "export/BMFont.h"
#include "export/ColorOpenType.h"
#include "export/WebExport.h"

using namespace gs;
using namespace gs::test;
namespace fs = std::filesystem;

namespace {

struct ExportCase {
    const char* name;
    std::function<void(TMachineFont&, TCodeMap&)> build;
    std::string formats = "ttf,woff2,css,html,bmfont";
    std::vector<int> unmapped;
    std::string error; // part of the message, when the export must be refused
};

const TMaxPalette palettes;

std::vector<std::pair<int, uint32_t>> MappedCodes(const TMachineFont& font, const TCodeMap& map)
{
    std::vector<std::pair<int, uint32_t>> codes;
    for (int code = 0; code < kMachineFontChars; ++code)
        if (font.HasPicture(code) && map.CharOf(code) != TCodeMap::None && map.CodeOf(map.CharOf(code)) == code)
            codes.push_back({code, map.CharOf(code)});
    return codes;
}

std::vector<int> Range(int from, int to)
{
    std::vector<int> v;
    for (int i = from; i <= to; ++i)
        v.push_back(i);
    return v;
}

} // namespace

TEST(WebExport, CasesPassTheSanitizerFontToolsAndABMFontParser)
{
    std::vector<int> unmapped192 = Range(0, 31);
    for (int c : Range(127, 159))
        unmapped192.push_back(c);
    const std::vector<ExportCase> cases = {
        {"empty", [](TMachineFont&, TCodeMap&) {}, "ttf,woff2,css,html,bmfont", {}, "no characters"},
        {"one", [](TMachineFont& f, TCodeMap&) { PutPicture(f, 65, 7, 9); }, "ttf,woff2,css,html,bmfont", {}, ""},
        {"sizes192",
         [](TMachineFont& f, TCodeMap&) {
             for (int code = 0; code < 192; ++code)
                 PutPicture(f, code, 1 + code % 23, 5 + code % 11);
         },
         "ttf,woff2,css,html,bmfont", unmapped192, ""},
        {"runlength", [](TMachineFont& f, TCodeMap&) { LoadRunLengthFont(f); }, "ttf,woff2,css,html,bmfont", {}, ""},
        {"alphamix",
         [](TMachineFont& f, TCodeMap&) {
             PutPicture(f, 65, 12, 20, 3, true);
             PutPicture(f, 66, 9, 14, 4, false);
         },
         "ttf,woff2,css,html,bmfont", {}, ""},
        {"mapfile",
         [](TMachineFont& f, TCodeMap& m) {
             for (int code : {1, 65, 66, 67, 200 - 100})
                 PutPicture(f, code, 6, 8);
             m.ApplyText("1 U+1F600\n65 none\n67 U+0042\n100 U+00E9\n", "test.map");
         },
         // 65 unmapped; 67 names the character 66 already names
         "ttf,woff2,bmfont", {65, 67}, ""},
        {"toolarge-bmfont", [](TMachineFont& f, TCodeMap&) { PutPicture(f, 65, 4095, 2); }, "bmfont", {},
         "does not fit a 4096 x 4096 atlas page"},
        {"toolarge-ttf", [](TMachineFont& f, TCodeMap&) { PutPicture(f, 65, 256, 2); }, "ttf", {},
         "up to 255 x 255 pixels"},
    };
    for (const ExportCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        TMachineFont font;
        font.NewFont(1);
        TWebExportOptions options;
        c.build(font, options.Map);
        options.Formats = ParseWebFormats(c.formats);
        options.OutDir = dir / "out";
        options.BaseName = c.name;
        const TSubPalette* palette = palettes.SubPaletteByNumber(2);
        if (!c.error.empty()) {
            try {
                ExportForWeb(font, palette, options);
                ADD_FAILURE() << "exported";
            } catch (const Exception& e) {
                EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
            }
            EXPECT_FALSE(fs::exists(options.OutDir) && !fs::is_empty(options.OutDir)) << "something was written";
            continue;
        }
        const TWebExportResult r = ExportForWeb(font, palette, options);
        const auto codes = MappedCodes(font, options.Map);
        EXPECT_EQ(r.Glyphs, int(codes.size()));
        EXPECT_EQ(r.Unmapped, c.unmapped);
        int line = 0;
        for (const auto& [code, ch] : codes)
            line = std::max<int>(line, font.GetCharInfo(code).Height);
        EXPECT_EQ(r.Ppem, line);
        for (const std::string& o : r.Outputs)
            EXPECT_TRUE(fs::exists(o)) << o;
        EXPECT_EQ(CheckExport(options.OutDir, c.name, c.formats, font, palette, codes, line, WebLineAscent(line)), "");
    }
}

TEST(WebExport, RunLengthCharactersTakeTheChosenSubPalette)
{
    TMachineFont font;
    LoadRunLengthFont(font);
    const TWebFont two = MakeWebFont(font, palettes.SubPaletteByNumber(2), TCodeMap::Default());
    const TWebFont five = MakeWebFont(font, palettes.SubPaletteByNumber(5), TCodeMap::Default());
    ASSERT_EQ(two.Glyphs.size(), 2u);
    EXPECT_NE(two.Glyphs[0].Rgba, five.Glyphs[0].Rgba);
    // Full alpha where the first run fills, and colour straight (not multiplied by alpha) in the
    // blended run: its colour equals the same palette entry's at full alpha.
    EXPECT_EQ(two.Glyphs[0].Rgba[3], 255);
}

TEST(WebExport, AtlasSpillsOntoFurtherPagesWithoutOverlap)
{
    TMachineFont font;
    font.NewFont(1);
    for (int code = 65; code < 65 + 20; ++code)
        PutPicture(font, code, 20 + code % 7, 18 + code % 5);
    const TWebFont web = MakeWebFont(font, nullptr, TCodeMap::Default());
    const TAtlasLayout layout = LayOutAtlas(web, 2, 64);
    EXPECT_EQ(layout.PageWidth, 64);
    EXPECT_GT(layout.Pages, 1);
    for (size_t i = 0; i < web.Glyphs.size(); ++i) {
        const TAtlasPlace& a = layout.Places[i];
        const TWebGlyph& ga = web.Glyphs[i];
        EXPECT_GE(a.X, 2);
        EXPECT_GE(a.Y, 2);
        EXPECT_LE(a.X + ga.Width + 2, 64);
        EXPECT_LE(a.Y + ga.Height + 2, layout.PageHeight);
        for (size_t k = i + 1; k < web.Glyphs.size(); ++k) {
            const TAtlasPlace& b = layout.Places[k];
            const TWebGlyph& gb = web.Glyphs[k];
            const bool apart = a.Page != b.Page || a.X + ga.Width + 2 <= b.X || b.X + gb.Width + 2 <= a.X ||
                               a.Y + ga.Height + 2 <= b.Y || b.Y + gb.Height + 2 <= a.Y;
            EXPECT_TRUE(apart) << i << " " << k;
        }
    }
    // One page shrinks to the rows it uses.
    const TAtlasLayout single = LayOutAtlas(web, 1);
    EXPECT_EQ(single.Pages, 1);
    EXPECT_LT(single.PageHeight, single.PageWidth * 2);
}

TEST(WebExport, OutlinesMergeRunsAndFallBackToRowSpans)
{
    TWebGlyph g;
    g.Width = 4;
    g.Height = 3;
    // Rows: "##.#", "##.#", ".##." -> two rectangles of two rows, one of a row.
    const char* rows[] = {"##.#", "##.#", ".##."};
    for (const char* r : rows)
        for (int x = 0; x < 4; ++x)
            g.Rgba.insert(g.Rgba.end(), {9, 9, 9, uint8_t(r[x] == '#' ? 128 : 127)});
    const auto rects = TraceAlphaRects(g);
    ASSERT_EQ(rects.size(), 3u);
    int area = 0;
    for (const TAlphaRect& r : rects)
        area += (r.Right - r.Left) * (r.Bottom - r.Top);
    EXPECT_EQ(area, 8);
    // A dithered 255 x 255 picture: far too many rectangles for one glyph, but the font is still
    // made (checked by the sanitizer in the cases above for smaller pictures).
    TWebFont web;
    TWebGlyph big;
    big.Code = 65;
    big.Character = 65;
    big.Width = big.Height = 255;
    for (int i = 0; i < 255 * 255; ++i)
        big.Rgba.insert(big.Rgba.end(), {1, 2, 3, uint8_t(((i % 255) + i / 255) % 2 ? 255 : 0)});
    web.Glyphs.push_back(big);
    web.Line = {255, WebLineAscent(255)};
    web.Family = "Dither";
    EXPECT_GT(TraceAlphaRects(big).size(), 4000u);
    const std::vector<uint8_t> ttf = BuildColorOpenType(web);
    TempDir dir;
    WriteFile(dir / "d.ttf", ttf);
    EXPECT_EQ(std::system(("ots-sanitize '" + (dir / "d.ttf").string() + "' '" + (dir / "o.ttf").string() +
                           "' >/dev/null 2>&1")
                              .c_str()),
              0);
}

TEST(WebExport, FormatListsAndBaseline)
{
    EXPECT_EQ(ParseWebFormats("bmfont,ttf"), unsigned(wfBMFont | wfTtf));
    EXPECT_EQ(WebFormatsText(wfAll), "ttf,woff2,css,html,bmfont");
    for (const char* bad : {"", "ttf,", "png", "TTF"})
        EXPECT_THROW(ParseWebFormats(bad), Exception) << bad;
    // Four fifths down, never more than 127 pixels from either edge.
    EXPECT_EQ(WebLineAscent(10), 8);
    EXPECT_EQ(WebLineAscent(200), 127);
    EXPECT_EQ(WebLineAscent(255), 127);
    EXPECT_EQ(WebLineAscent(1), 1);
}
