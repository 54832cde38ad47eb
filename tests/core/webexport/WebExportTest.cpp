/*
 * Runs the web export on small fonts drawn in memory and compares what comes out with sizes, names
 * and bytes worked out here. Pictures go into a TMachineFont, MakeWebFont turns them into glyphs
 * with RGBA pixels, and the atlas, outline and baseline functions are tested on those glyphs
 * alone, while ExportForWeb is tested through the files it leaves in a temporary folder.
 * ots-sanitize and xmllint are started through the shell, so a machine lacking them fails those
 * tests. Some tests change process-wide state (umask, file size limit, a signal handler) and put
 * it back before they end.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <sys/syscall.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <thread>
#include <filesystem>
#include <functional>
#include <string>

#include "WebExportTestSupport.h"
#include "base/Exceptions.h"
#include "export/BMFont.h"
#include "export/ColorOpenType.h"
#include "export/PendingFiles.h"
#include "export/WebExport.h"

using namespace gs;
using namespace gs::test;
namespace fs = std::filesystem;

// Every call of umask() in this program is counted: the export must never make one, since the
// umask belongs to the whole process and other threads create files meanwhile.
std::atomic<int> umaskCalls{0};
// Defined in the program itself, this takes the place of the C library's function for calls that
// the linker binds by name.
extern "C" mode_t umask(mode_t mask)
{
    ++umaskCalls;
    // The raw system call still sets the mask and returns the old one, so callers notice no
    // difference; calling umask() here would recurse without end.
    return mode_t(syscall(SYS_umask, mask));
}

namespace {

// One row of the table in the first test. Padding and svg come last with defaults, so that rows
// can leave them out of their braces.
struct ExportCase {
    const char* name;
    std::function<void(TMachineFont&, TCodeMap&)> build;
    std::string formats = "ttf,woff2,css,html,bmfont";
    // Codes that have a picture but get no glyph, in the order the result must report them.
    std::vector<int> unmapped;
    std::string error; // part of the message, when the export must be refused
    int padding = 1;
    bool svg = true;
};

// Shared by the tests and constant; the sub-palette pointers handed to the exporter are taken from
// it.
const TMaxPalette palettes;

// Works out, apart from the exporter, which codes should become glyphs. The check that CodeOf
// leads back to the same code drops duplicates: in the "mapfile" case 66 and 67 both name U+0042,
// so 67 is left out here and expected among the unmapped ones.
std::vector<std::pair<int, uint32_t>> MappedCodes(const TMachineFont& font, const TCodeMap& map)
{
    std::vector<std::pair<int, uint32_t>> codes;
    for (int code = 0; code < kMachineFontChars; ++code)
        if (font.HasPicture(code) && map.CharOf(code) != TCodeMap::None && map.CodeOf(map.CharOf(code)) == code)
            codes.push_back({code, map.CharOf(code)});
    return codes;
}

// Both ends are included: Range(0, 31) gives 32 values. It is empty when from is greater than to.
std::vector<int> Range(int from, int to)
{
    std::vector<int> v;
    for (int i = from; i <= to; ++i)
        v.push_back(i);
    return v;
}

} // namespace

// A row with an error text must be refused without leaving a file behind; the others must export
// and agree with the counts, line height and files expected for the font.
TEST(WebExport, CasesPassTheSanitizerFontToolsAndABMFontParser)
{
    // The control codes 0 to 31 and 127 to 159, which the default map gives no character: 32 + 33
    // = 65 of the 192 pictures, leaving 127 glyphs.
    std::vector<int> unmapped192 = Range(0, 31);
    for (int c : Range(127, 159))
        unmapped192.push_back(c);
    // The limits are met just past their edge: a picture 4095 wide needs 4095 + 1 + 1 = 4097
    // columns with its padding, one more than a page of 4096 has, and 256 is one more than the 255
    // pixels a TrueType glyph may take here.
    const std::vector<ExportCase> cases = {
        {"empty", [](TMachineFont&, TCodeMap&) {}, "ttf,woff2,css,html,bmfont", {}, "no characters"},
        {"one", [](TMachineFont& f, TCodeMap&) { PutPicture(f, 65, 7, 9); }, "ttf,woff2,css,html,bmfont", {}, ""},
        {"sizes192",
         [](TMachineFont& f, TCodeMap&) {
             // Widths run from 1 to 23 and heights from 5 to 15. As 23 and 11 share no factor, a
             // pair of sizes comes back only after 253 codes, so no two of these 192 pictures have
             // the same size.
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
             // Code 1 has no character by default and gets one above U+FFFF from the map text,
             // which a 16-bit character table could not hold.
             for (int code : {1, 65, 66, 67, 200 - 100})
                 PutPicture(f, code, 6, 8);
             m.ApplyText("1 U+1F600\n65 none\n67 U+0042\n100 U+00E9\n", "test.map");
         },
         // 65 unmapped; 67 names the character 66 already names
         "ttf,woff2,bmfont", {65, 67}, ""},
        {"toolarge-bmfont", [](TMachineFont& f, TCodeMap&) { PutPicture(f, 65, 4095, 2); }, "bmfont", {},
         "does not fit a 4096 x 4096 atlas page"},
        // No pixel at half alpha: no outline at all but .notdef's box.
        {"faint",
         [](TMachineFont& f, TCodeMap&) {
             for (int code : {65, 66}) {
                 // An alpha of 100 is below the 128 from which a pixel counts as ink for the
                 // outlines.
                 std::vector<uint32_t> p(5 * 7, MakePel(100, 10, 20, 30));
                 f.SetCharPicture(NewLogoInfo(5, 7), p.data(), false, "", code);
             }
         },
         "ttf,woff2,bmfont", {}, ""},
        // One picture far wider than the others' area, and pictures that touch without padding.
        {"wide", [](TMachineFont& f, TCodeMap&) { PutPicture(f, 65, 1000, 20); }, "bmfont", {}, ""},
        {"padding0",
         [](TMachineFont& f, TCodeMap&) {
             for (int code = 65; code < 75; ++code)
                 PutPicture(f, code, 3 + code % 5, 4 + code % 3);
         },
         "bmfont", {}, "", 0},
        {"nosvg", [](TMachineFont& f, TCodeMap&) { PutPicture(f, 65, 7, 9); }, "ttf,woff2", {}, "", 1, false},
        {"toolarge-ttf", [](TMachineFont& f, TCodeMap&) { PutPicture(f, 65, 256, 2); }, "ttf", {},
         "up to 255 x 255 pixels"},
    };
    for (const ExportCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder, font and options for each case, so that files or map entries of one case
        // cannot make the next one pass.
        TempDir dir;
        TMachineFont font;
        font.NewFont(1);
        TWebExportOptions options;
        // Must run before the export, as it fills the font and may also change the code map inside
        // the options.
        c.build(font, options.Map);
        options.Formats = ParseWebFormats(c.formats);
        options.OutDir = dir / "out";
        options.BaseName = c.name;
        options.Padding = c.padding;
        options.Svg = c.svg;
        const TSubPalette* palette = palettes.SubPaletteByNumber(2);
        if (!c.error.empty()) {
            try {
                ExportForWeb(font, palette, options);
                ADD_FAILURE() << "exported";
            } catch (const Exception& e) {
                EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
            }
            // A folder that was created but stayed empty is accepted; a file in it is not.
            EXPECT_FALSE(fs::exists(options.OutDir) && !fs::is_empty(options.OutDir)) << "something was written";
            continue;
        }
        const TWebExportResult r = ExportForWeb(font, palette, options);
        const auto codes = MappedCodes(font, options.Map);
        EXPECT_EQ(r.Glyphs, int(codes.size()));
        EXPECT_EQ(r.Unmapped, c.unmapped);
        // The tallest mapped picture sets the line height and so the pixels per em. In "sizes192"
        // that is 15, reached for example by code 32, since 5 + 32 % 11 = 15.
        int line = 0;
        for (const auto& [code, ch] : codes)
            line = std::max<int>(line, font.GetCharInfo(code).Height);
        EXPECT_EQ(r.Ppem, line);
        for (const std::string& o : r.Outputs)
            EXPECT_TRUE(fs::exists(o)) << o;
        // CheckExport answers with an empty string when it finds nothing wrong, so a failure
        // prints its text.
        EXPECT_EQ(CheckExport(options.OutDir, c.name, c.formats, font, palette, codes, line, r.Baseline, c.padding, c.svg),
                  "");
    }
}

// The same run-length font is made with two sub-palettes; differing pixels show that the palette
// passed in is the one used for decoding.
TEST(WebExport, RunLengthCharactersTakeTheChosenSubPalette)
{
    TMachineFont font;
    LoadRunLengthFont(font);
    const TWebFont two = MakeWebFont(font, palettes.SubPaletteByNumber(2), TCodeMap::Default());
    const TWebFont five = MakeWebFont(font, palettes.SubPaletteByNumber(5), TCodeMap::Default());
    // Fatal on purpose, since the lines below index the first glyph.
    ASSERT_EQ(two.Glyphs.size(), 2u);
    EXPECT_NE(two.Glyphs[0].Rgba, five.Glyphs[0].Rgba);
    // Full alpha where the first run fills, and colour straight (not multiplied by alpha) in the
    // blended run: its colour equals the same palette entry's at full alpha.
    EXPECT_EQ(two.Glyphs[0].Rgba[3], 255);
}

// Forces a small page limit of 64 pixels so that 20 pictures cannot share one page.
TEST(WebExport, AtlasSpillsOntoFurtherPagesWithoutOverlap)
{
    TMachineFont font;
    font.NewFont(1);
    // Widths are 20 to 26 and heights 18 to 22. Three of the narrowest side by side would need 3 *
    // 20 + 4 * 2 = 68 columns, so at most two fit across a page of 64.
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
            // Neighbours share a single gap of 2 pixels, not one each. Without that gap, filtered
            // scaling could draw in pixels of the next character. Pictures on different pages may
            // have the same place.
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
    // Alpha 128 for '#' and 127 for '.' pins the threshold exactly: a comparison off by one would
    // change the shapes found.
    for (const char* r : rows)
        for (int x = 0; x < 4; ++x)
            g.Rgba.insert(g.Rgba.end(), {9, 9, 9, uint8_t(r[x] == '#' ? 128 : 127)});
    // Rows 0 and 1 give columns 0-1 and column 3, each two rows high; row 2 gives columns 1-2,
    // which cannot join the rectangle above because the columns differ. The areas are 4 + 2 + 2 =
    // 8.
    const auto rects = TraceAlphaRects(g);
    ASSERT_EQ(rects.size(), 3u);
    int area = 0;
    // Right and Bottom lie one past the last pixel, so the plain differences are the width and
    // height. Together with the count, the sum rules out overlaps and lost pixels.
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
    // A checkerboard: pixels whose column plus row is odd are opaque. None touches another along a
    // side, so nothing can merge and each of the 32512 opaque pixels is a rectangle of its own.
    for (int i = 0; i < 255 * 255; ++i)
        big.Rgba.insert(big.Rgba.end(), {1, 2, 3, uint8_t(((i % 255) + i / 255) % 2 ? 255 : 0)});
    web.Glyphs.push_back(big);
    // The font is put together by hand here, so the line and family that BuildColorOpenType needs
    // have to be set as well.
    web.Line = {255, WebLineAscent(255)};
    web.Family = "Dither";
    EXPECT_GT(TraceAlphaRects(big).size(), 4000u);
    const std::vector<uint8_t> ttf = BuildColorOpenType(web);
    TempDir dir;
    WriteFile(dir / "d.ttf", ttf);
    // The tool's exit status is the whole verdict; its output is thrown away.
    EXPECT_EQ(std::system(("ots-sanitize '" + (dir / "d.ttf").string() + "' '" + (dir / "o.ttf").string() +
                           "' >/dev/null 2>&1")
                              .c_str()),
              0);
}

TEST(WebExport, FormatListsAndBaseline)
{
    // The order of the names in the list does not matter for parsing, while WebFormatsText writes
    // them in one fixed order.
    EXPECT_EQ(ParseWebFormats("bmfont,ttf"), unsigned(wfBMFont | wfTtf));
    EXPECT_EQ(WebFormatsText(wfAll), "ttf,woff2,css,html,bmfont");
    // An empty list, an empty last entry, an unknown name and capital letters are errors rather
    // than being skipped.
    for (const char* bad : {"", "ttf,", "png", "TTF"})
        EXPECT_THROW(ParseWebFormats(bad), Exception) << bad;
    // Four fifths down, never more than 127 pixels from either edge.
    EXPECT_EQ(WebLineAscent(10), 8);
    // Four fifths of 200 would be 160, so the cap of 127 decides. A line of one row still gets 1
    // and not 0.
    EXPECT_EQ(WebLineAscent(200), 127);
    EXPECT_EQ(WebLineAscent(255), 127);
    EXPECT_EQ(WebLineAscent(1), 1);
}

namespace {

// Every character inside its page with the padding around it, none overlapping another.
void ExpectPlacesOnThePages(const TWebFont& web, const TAtlasLayout& layout)
{
    const int pad = layout.Padding;
    // Leaves only this helper when the counts differ, which keeps the indexing below in range; the
    // calling test goes on.
    ASSERT_EQ(layout.Places.size(), web.Glyphs.size());
    for (size_t i = 0; i < web.Glyphs.size(); ++i) {
        const TAtlasPlace& a = layout.Places[i];
        const TWebGlyph& g = web.Glyphs[i];
        EXPECT_TRUE(a.X >= pad && a.Y >= pad && a.X + g.Width + pad <= layout.PageWidth &&
                    a.Y + g.Height + pad <= layout.PageHeight)
            << "code " << g.Code << " " << g.Width << " x " << g.Height << " at " << a.X << "," << a.Y << " on "
            << layout.PageWidth << " x " << layout.PageHeight;
        for (size_t k = i + 1; k < web.Glyphs.size(); ++k) {
            const TAtlasPlace& b = layout.Places[k];
            const TWebGlyph& h = web.Glyphs[k];
            // Two rectangles overlap when they do so in both directions on the same page. Touching
            // is allowed, as it must be with padding 0.
            EXPECT_FALSE(a.Page == b.Page && a.X < b.X + h.Width && b.X < a.X + g.Width && a.Y < b.Y + h.Height &&
                         b.Y < a.Y + g.Height)
                << i << " " << k;
        }
    }
}

// Codes count up from 65, so glyph i has the size sizes[i]. The default map leaves 127 and up to
// 159 without characters, so more than 62 sizes would lose glyphs.
TWebFont FontOfSizes(const std::vector<std::pair<int, int>>& sizes)
{
    TMachineFont font;
    font.NewFont(1);
    int code = 65;
    for (const auto& [w, h] : sizes)
        PutPicture(font, code++, w, h);
    return MakeWebFont(font, nullptr, TCodeMap::Default());
}

std::string Text(const fs::path& p)
{
    const auto bytes = ReadFile(p);
    return {bytes.begin(), bytes.end()};
}

// Sorted, because a directory iterator returns the entries in no fixed order.
std::vector<std::string> Listing(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(WebExport, AtlasPagesHoldTheLargestPicture)
{
    struct Case {
        std::vector<std::pair<int, int>> sizes;
        int padding, width, height; // the page expected
    };
    // Each side is the picture plus padding on both edges, raised to a power of two: 1000 + 2
    // gives 1024, 255 + 2 just misses 256 and gives 512, and 126 + 2 fits 128 exactly. In the last
    // row the widest and the tallest picture differ: 1022 + 128 = 1150 gives 2048, and 254 + 128 =
    // 382 gives 512.
    const std::vector<Case> cases = {
        {{{1000, 20}}, 1, 1024, 32},
        {{{255, 10}}, 1, 512, 16},
        {{{126, 20}}, 1, 128, 32},
        {{{126, 20}}, 0, 128, 32},
        {{{14, 14}}, 1, 16, 16},
        {{{1, 254}, {1022, 1}, {3, 200}}, 64, 2048, 512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sizes[0].first) + " x " + std::to_string(c.sizes[0].second));
        const TWebFont web = FontOfSizes(c.sizes);
        const TAtlasLayout layout = LayOutAtlas(web, c.padding);
        EXPECT_EQ(layout.Pages, 1);
        EXPECT_EQ(layout.PageWidth, c.width);
        EXPECT_EQ(layout.PageHeight, c.height);
        ExpectPlacesOnThePages(web, layout);
        EXPECT_NO_THROW(AtlasPagesPng(web, layout));
    }
    // The fuzz seed whose characters are wider than the pictures' total area suggests.
    TMachineFont seed;
    ASSERT_TRUE(LoadBytes(seed, ReadFile(GLYPHSMITH_TEST_DATA "/../../fuzz/corpus/web_export/runlength.fnt")));
    std::vector<std::pair<int, int>> checked;
    // The callback receives code, width and height of a character; the sizes are kept to compare
    // them with those of the finished glyphs.
    const TWebFont web = MakeWebFont(seed, palettes.SubPaletteByNumber(1), TCodeMap::Default(),
                                     [&](int, int w, int h) { checked.push_back({w, h}); });
    ASSERT_FALSE(web.Glyphs.empty());
    // Run-length characters too are checked at their real size before they are decoded.
    ASSERT_EQ(checked.size(), web.Glyphs.size());
    for (size_t i = 0; i < checked.size(); ++i)
        EXPECT_EQ(checked[i], std::make_pair(web.Glyphs[i].Width, web.Glyphs[i].Height)) << i;
    ExpectPlacesOnThePages(web, LayOutAtlas(web, 1));
    // A layout that would draw outside its page is refused, not drawn.
    TAtlasLayout bad = LayOutAtlas(web, 1);
    // Leaves a single column for the picture and its padding, so the right edge falls outside the
    // page.
    bad.Places[0].X = bad.PageWidth - 1;
    EXPECT_THROW(AtlasPagesPng(web, bad), Exception);
    // With pages limited to 8 pixels these characters cannot be placed at all, and the layout
    // itself must throw.
    EXPECT_THROW(LayOutAtlas(web, 1, 8), Exception);
}

TEST(WebExport, BaselineIsWhereTheCapitalsAndDigitsStand)
{
    // Characters of 12 rows whose lowest ink row is given; soft ink (below half alpha) under it.
    auto glyph = [](uint32_t ch, int lowest, bool faint = false) {
        TWebGlyph g;
        g.Character = ch;
        g.Code = int(ch);
        g.Width = 3;
        g.Height = 12;
        g.Rgba.assign(3 * 12 * 4, 0);
        // Ink goes into the middle one of three columns, four bytes a pixel with alpha last: row 8
        // sets byte (8 * 3 + 1) * 4 + 3 = 103.
        for (int y = 2; y <= lowest; ++y)
            g.Rgba[(size_t(y) * 3 + 1) * 4 + 3] = faint ? 60 : 255;
        // With the lowest ink in row 11 there is no row below it, and the index would run past the
        // 144 bytes.
        if (!faint && lowest + 1 < 12)
            g.Rgba[(size_t(lowest + 1) * 3 + 1) * 4 + 3] = 40; // a soft shadow does not count
        return g;
    };
    // The baseline counts rows from the top, so ink ending in row 8 gives 9. The tail of Q in row
    // 10 and the lowercase g reaching row 11 must not pull it down.
    EXPECT_EQ(WebBaseline({glyph('H', 8), glyph('1', 8), glyph('Q', 10), glyph('x', 8), glyph('g', 11)}, 12), 9);
    // When the capitals have no pixel at half alpha, their soft ink is used instead, with the same
    // result.
    EXPECT_EQ(WebBaseline({glyph('H', 8, true), glyph('E', 8, true)}, 12), 9);
    // No capital nor digit: four fifths down.
    EXPECT_EQ(WebBaseline({glyph('g', 11), glyph('a', 8)}, 12), WebLineAscent(12));
    // Kept within 127 pixels of the top.
    TWebGlyph tall = glyph('H', 8);
    // The pixel buffer has to grow along with the height. The only ink is in row 150, which would
    // give 151 without the limit.
    tall.Height = 200;
    tall.Rgba.assign(3 * 200 * 4, 0);
    tall.Rgba[(size_t(150) * 3) * 4 + 3] = 255;
    EXPECT_EQ(WebBaseline({tall}, 200), 127);

    // Chosen, and written into every format.
    TempDir dir;
    TMachineFont font;
    font.NewFont(1);
    PutPicture(font, 'H', 6, 10);
    TWebExportOptions options;
    options.OutDir = dir / "out";
    options.BaseName = "b";
    options.Formats = ParseWebFormats("ttf,woff2,bmfont");
    // A baseline set in the options wins over the one found from the ink of H.
    options.Baseline = 3;
    const TWebExportResult r = ExportForWeb(font, nullptr, options);
    EXPECT_EQ(r.Baseline, 3);
    EXPECT_EQ(CheckExport(options.OutDir, "b", "ttf,woff2,bmfont", font, nullptr, {{'H', 'H'}}, 10, 3), "");
    // The line is 10 rows high, so a baseline of 11 would lie below it and is refused.
    options.Baseline = 11;
    EXPECT_THROW(ExportForWeb(font, nullptr, options), Exception);
}

TEST(WebExport, FirstCodeWithAPictureStandsForTheCharacter)
{
    TCodeMap map = TCodeMap::Default();
    // The default map already gives U+0041 to code 65, so two codes now name the same character.
    map.ApplyText("150 U+0041\n", "test.map");
    TMachineFont font;
    font.NewFont(1);
    PutPicture(font, 150, 5, 6);
    TWebFont web = MakeWebFont(font, nullptr, map);
    ASSERT_EQ(web.Glyphs.size(), 1u);
    EXPECT_EQ(web.Glyphs[0].Code, 150);
    EXPECT_EQ(web.Glyphs[0].Character, uint32_t('A'));
    EXPECT_TRUE(web.Unmapped.empty());
    // Once 65 has a picture too, it takes the character as the earlier code, and 150 moves to the
    // unmapped ones.
    PutPicture(font, 65, 4, 6);
    web = MakeWebFont(font, nullptr, map);
    ASSERT_EQ(web.Glyphs.size(), 1u);
    EXPECT_EQ(web.Glyphs[0].Code, 65);
    EXPECT_EQ(web.Unmapped, std::vector<int>{150});
    // The sizes are checked before any picture is decoded, in code order.
    std::vector<int> seen;
    EXPECT_THROW(MakeWebFont(font, nullptr, map,
                             [&](int code, int w, int h) {
                                 // Packs code, width and height into one number: 65 * 1000 + 4 *
                                 // 10 + 6 = 65046. The throw ends the check at the first code, so
                                 // nothing for 150 may follow.
                                 seen.push_back(code * 1000 + w * 10 + h);
                                 throw Exception("too large");
                             }),
                 Exception);
    EXPECT_EQ(seen, std::vector<int>{65046});
}

TEST(WebExport, NamesNeverClashAndMarkupHoldsNoControls)
{
    EXPECT_EQ(WebCssClass("f1white"), "glyphsmith-f1white");
    // Other characters turn into an underscore and two hex digits, so a space becomes _20. The
    // underscore itself must therefore change too, or these two names would give the same class.
    EXPECT_NE(WebCssClass("a b"), WebCssClass("a_20b"));
    EXPECT_NE(WebCssClass("a.b"), WebCssClass("a-b"));
    // Control characters are dropped except the tab, which markup allows, and the characters with
    // a meaning in markup become entities.
    EXPECT_EQ(MarkupText("a\x01<b>\t\"\x1f"), "a&lt;b&gt;\t&quot;");

    TempDir dir;
    TMachineFont font;
    font.NewFont(1);
    // The literal is split because c is a hex digit and would otherwise be read as part of the
    // \x02 escape.
    font.SetFileHeaderName("Name\x01with\x02" "controls");
    PutPicture(font, 65, 5, 6);
    PutPicture(font, 66, 5, 6);
    TWebExportOptions options;
    options.OutDir = dir / "out";
    options.BaseName = "Q\"x\x01y";
    options.Formats = ParseWebFormats("css,html,bmfont,woff2");
    // Z has no picture and so should be marked as missing. The last two bytes are a soft hyphen in
    // UTF-8, which has no picture either but must stay unmarked.
    options.Sample = "AB\x01" "Z\xC2\xAD";
    const TWebExportResult r = ExportForWeb(font, nullptr, options);
    // The family drops the control character, while the class keeps it in hex so that different
    // names stay different.
    EXPECT_EQ(r.Family, "Q\"xy");
    EXPECT_EQ(r.Class, "glyphsmith-Q_22x_01y");
    // The descriptors name the page files that were written.
    const std::string page = "Q'x_y-bmfont_0.png";
    // Page names stand inside quoted attributes of the descriptors, so the quote turns into an
    // apostrophe and the control character into an underscore. The other files keep the base name
    // unchanged.
    EXPECT_TRUE(fs::exists(options.OutDir / page));
    EXPECT_NE(Text(options.OutDir / "Q\"x\x01y-bmfont.fnt").find("file=\"" + page + "\""), std::string::npos);
    EXPECT_NE(Text(options.OutDir / "Q\"x\x01y-bmfont.xml").find("file=\"" + page + "\""), std::string::npos);
    for (const char* file : {"Q\"x\x01y-bmfont.xml", "Q\"x\x01y.html"}) {
        // Single quotes let the shell pass the double quote and control character in the file name
        // through as they are. With --noout the tool prints nothing but complaints, which 2>&1
        // sends into the pipe.
        const std::string cmd = std::string("xmllint --noout ") + (std::string(file).ends_with(".html") ? "--html " : "") +
                                "'" + (options.OutDir / file).string() + "' 2>&1";
        FILE* pipe = popen(cmd.c_str(), "r");
        std::string output;
        char buf[256];
        while (pipe && std::fgets(buf, sizeof buf, pipe))
            output += buf;
        // pclose waits for the tool and returns its status, so the output has to be read to its
        // end first. A pipe that never opened counts as -1 and fails.
        EXPECT_EQ(pipe ? pclose(pipe) : -1, 0) << file << ": " << output;
        EXPECT_EQ(output, "") << file;
    }
    // The CSS and page use the family and class; a character the font lacks is grey on the page.
    const std::string css = Text(options.OutDir / "Q\"x\x01y.css");
    EXPECT_NE(css.find("font-family: \"Q\\\"xy\";"), std::string::npos) << css;
    EXPECT_NE(css.find(".glyphsmith-Q_22x_01y {"), std::string::npos) << css;
    const std::string html = Text(options.OutDir / "Q\"x\x01y.html");
    EXPECT_NE(html.find("<div class=\"glyphsmith-Q_22x_01y\" id=\"sample\">AB<span class=\"glyphsmith-missing\">Z</span>"
                        "\xC2\xAD</div>"),
              std::string::npos)
        << html;
}

TEST(WebExport, SoftHyphenLeftOutOfTheCharacterSetAndCssAloneNamesWhatExists)
{
    TempDir dir;
    TMachineFont font;
    font.NewFont(1);
    PutPicture(font, 65, 5, 6);
    // Code 173 is the soft hyphen, U+00AD. It has a picture, yet the character set on the page
    // must show only A.
    PutPicture(font, 173, 5, 6);
    TWebExportOptions options;
    options.OutDir = dir / "out";
    options.BaseName = "s";
    options.Formats = ParseWebFormats("html");
    ExportForWeb(font, nullptr, options);
    const std::string html = Text(options.OutDir / "s.html");
    EXPECT_NE(html.find("id=\"charset\">A</div>"), std::string::npos) << html;

    // The export before wrote only the page, so there is no font file yet that a stylesheet could
    // point to.
    options.Formats = ParseWebFormats("css");
    try {
        ExportForWeb(font, nullptr, options);
        ADD_FAILURE() << "a rule naming no file was written";
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find("s.css would name no font file"), std::string::npos) << e.what();
    }
    // One byte is enough: the stylesheet depends on the file being there, not on what it holds. As
    // no s.ttf exists, the src list must end after the WOFF2 entry.
    WriteFile(options.OutDir / "s.woff2", {1});
    ExportForWeb(font, nullptr, options);
    const std::string css = Text(options.OutDir / "s.css");
    EXPECT_NE(css.find("src: url(\"s.woff2\") format(\"woff2\");"), std::string::npos) << css;
}

TEST(WebExport, AFontIsWrittenWhollyOrNotAtAll)
{
    TMachineFont font;
    font.NewFont(1);
    // 26 pictures of 30 x 40 make output large enough to run into both the 4096-byte limit and the
    // 96k disk below.
    for (int code = 65; code < 91; ++code)
        PutPicture(font, code, 30, 40);
    TWebExportOptions options;
    options.BaseName = "pic";
    // Compares the whole message, not a part of it. It sees the options by reference, so each
    // block only needs to change the folder.
    auto refused = [&](const std::string& message) {
        try {
            ExportForWeb(font, nullptr, options);
            ADD_FAILURE() << "exported";
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    };
    {
        // A folder in the way of one file: no other file is written, the old ones stay as they were.
        TempDir dir;
        options.OutDir = dir.path();
        fs::create_directory(dir / "pic.html");
        WriteFile(dir / "pic.ttf", {'o', 'l', 'd'});
        refused("pic.html: Is a directory");
        EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"pic.html", "pic.ttf"}));
        EXPECT_EQ(Text(dir / "pic.ttf"), "old");
        fs::remove(dir / "pic.html");
        // The same with an atlas page, a name that depends on the layout and not on the list of
        // formats alone.
        fs::create_directory(dir / "pic-bmfont_0.png");
        refused("pic-bmfont_0.png: Is a directory");
        EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"pic-bmfont_0.png", "pic.ttf"}));
    }
    {
        // A file size limit: the file that meets it is named with the system's reason.
        TempDir dir;
        options.OutDir = dir.path();
        struct rlimit old {};
        getrlimit(RLIMIT_FSIZE, &old);
        // By default SIGXFSZ ends the process when a write crosses the limit. Ignored, it lets the
        // write fail with EFBIG, whose text is "File too large".
        const auto oldSignal = signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        // Only the soft limit is lowered; a lowered hard limit could not be raised again without
        // privileges.
        small.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &small);
        refused("pic.ttf: File too large");
        // Put back before anything else writes a file, as the limit holds for the whole test
        // program.
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, oldSignal);
        EXPECT_TRUE(fs::is_empty(dir.path()));
    }
    // Mounting needs root. Where it fails even so, as in a restricted container, this part is
    // skipped without a failure.
    if (geteuid() == 0) {
        // A full disk, on a small file system of its own.
        TempDir dir;
        fs::create_directory(dir / "small");
        const std::string mountPoint = (dir / "small").string();
        if (std::system(("mount -t tmpfs -o size=96k tmpfs '" + mountPoint + "' 2>/dev/null").c_str()) == 0) {
            options.OutDir = mountPoint;
            try {
                ExportForWeb(font, nullptr, options);
                ADD_FAILURE() << "exported onto a full disk";
            } catch (const Exception& e) {
                const std::string m = e.what();
                // Which file meets the full disk depends on their sizes, so only the beginning and
                // end of the message are fixed.
                EXPECT_TRUE(m.starts_with("pic.") && m.ends_with(": No space left on device")) << m;
            }
            EXPECT_TRUE(fs::is_empty(mountPoint));
            // Has to come before the temporary folder goes out of scope, since a folder with
            // something mounted on it cannot be removed.
            EXPECT_EQ(std::system(("umount '" + mountPoint + "'").c_str()), 0);
        }
    }
}

TEST(WebExport, ExportNeverChangesTheUmask)
{
    TempDir dir;
    // A known mask makes the expected mode of new files 0666 & ~022 = 0644, whatever the caller's
    // setting. The counter is cleared afterwards so that this call is not held against the export.
    const mode_t old = umask(022);
    umaskCalls = 0;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    // Four exports run at once into the same folder, kept apart by their base names alone.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            TMachineFont font;
            font.NewFont(1);
            PutPicture(font, 65, 5, 6);
            TWebExportOptions options;
            options.OutDir = dir.path();
            options.BaseName = "t" + std::to_string(t);
            // An exception leaving a thread function would end the whole program, so it is counted
            // and checked after the join.
            try {
                ExportForWeb(font, nullptr, options);
            } catch (const std::exception&) {
                ++failures;
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(umaskCalls, 0);
    // A temporary file created with mode 0600, as mkstemp does, and renamed without a change of
    // mode would show up here.
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(fs::status(e.path()).permissions(), fs::perms(0644)) << e.path();
    umask(old);
    // Proves that the replacement above is really the one being called; otherwise the zero would
    // say nothing.
    EXPECT_EQ(umaskCalls, 1) << "the count sees this test's own call";
}

TEST(WebExport, ARenameFailingPartWayPutsTheOldFilesBack)
{
    TempDir dir;
    WriteFile(dir / "a", {'o', 'l', 'd'});
    {
        // The inner scope destroys the pending files before the folder is listed, so temporary
        // files left behind would be seen.
        TPendingFiles pending(dir.path());
        pending.Add("a", {'n', 'e', 'w'});
        pending.Add("b", {'n', 'e', 'w'});
        pending.Add("c", {'n', 'e', 'w'});
        // Something takes c's place after the files were written.
        fs::create_directory(dir / "c");
        try {
            pending.Commit();
            ADD_FAILURE() << "committed";
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()), "c: Is a directory");
        }
    }
    // The old a is back, the new b is gone although nothing stood in its way, and c is the folder
    // made above.
    EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(Text(dir / "a"), "old");
    {
        // With the folder out of the way the same steps succeed: a is replaced, b is new, and no
        // temporary or backup name remains.
        fs::remove(dir / "c");
        TPendingFiles pending(dir.path());
        pending.Add("a", {'n', 'e', 'w'});
        pending.Add("b", {'n', 'e', 'w'});
        pending.Commit();
    }
    EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Text(dir / "a"), "new");
}
