/*
 * Renders characters from outline faces and checks the pixels, then builds whole machine fonts and
 * checks what they hold and report. The usual path is to open a TOutlineFace, fill a
 * TOutlineStyle, render one character into a Picture and measure its ink box or single pixels. One
 * face may serve several renderers in turn, since size, hinting and edge come from the style.
 * Fonts that the tests make themselves need fontTools, and those tests are skipped without it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "OutlinePicture.h"
#include "OutlineTestFonts.h"
#include "base/Exceptions.h"
#include "fonts/MachineFont.h"
#include "outline/OutlineFace.h"
#include "outline/OutlineFont.h"
#include "outline/OutlineRenderer.h"
#include "support/TestSupport.h"

using namespace gs;
using namespace gs::test;

namespace {

// Makes a new renderer for every call, so pictures compared with each other share only the face
// and the style. A failed render is reported but the picture is still returned, because an ASSERT
// cannot be used in a function that returns a value.
Picture Render(TOutlineFace& face, const TOutlineStyle& style, uint32_t ch)
{
    TOutlineRenderer renderer(face, style);
    Picture p;
    EXPECT_EQ(renderer.Render(ch, p.info, p.pixels).Status, TGlyphStatus::Rendered) << ch;
    return p;
}

// Pillow (its own FreeType use) draws the character on its baseline and prints its advance, the
// ink box's size and the box's alpha bytes in hexadecimal.
const char* kPillowScript = R"(
import sys
from PIL import Image, ImageDraw, ImageFont
font = ImageFont.truetype(sys.argv[1], int(sys.argv[2]))
for ch in sys.argv[3]:
    size = int(sys.argv[2])
    im = Image.new('L', (size * 4, size * 4), 0)
    ImageDraw.Draw(im).text((size, size * 2), ch, font=font, fill=255, anchor='ls')
    box = im.getbbox()
    ink = im.crop(box)
    print(round(font.getlength(ch)), ink.width, ink.height, ink.tobytes().hex())
)";

} // namespace

TEST(OutlineRenderer, CoverageMatchesPillowRenderingTheSameFace)
{
    TempDir dir;
    // The length comes from strlen, so the terminating zero of the literal stays out of the script
    // file.
    WriteFile(dir / "pillow.py", std::vector<uint8_t>(kPillowScript, kPillowScript + std::strlen(kPillowScript)));
    int status = -1;
    // Standard output carries one line per character of "Ag"; the loop below must read them in
    // that same order.
    const std::string out =
        RunCaptured(SystemPython() + " '" + (dir / "pillow.py").string() + "' '" + kDejaVuSans + "' 48 Ag", &status);
    ASSERT_EQ(status, 0) << out;
    std::istringstream lines(out);

    TOutlineFace face = TOutlineFace::FromFile(kDejaVuSans);
    TOutlineStyle style;
    style.PixelSize = 48;
    style.Hinting = ohFull; // Pillow loads glyphs with FreeType's default (full) hinting
    for (char ch : std::string("Ag")) {
        int advance = 0, width = 0, height = 0;
        std::string hex;
        // The fields come in the order the script prints them: advance, ink width, ink height,
        // alpha bytes. Reading stops the test at once if a line is short, as nothing after it
        // could be matched.
        ASSERT_TRUE(lines >> advance >> width >> height >> hex) << ch;
        const Picture p = Render(face, style, uint32_t(ch));
        EXPECT_EQ(p.info.Width, advance) << ch;
        const TRect box = InkBox(p);
        // The sizes must agree exactly before pixels are compared, as the loop below uses Pillow's
        // width and height to walk our ink box.
        ASSERT_EQ(box.Width(), width) << ch;
        ASSERT_EQ(box.Height(), height) << ch;
        long sum = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Two hexadecimal digits per alpha byte, row after row: in a box 30 wide, the
                // pixel at x 2, y 1 is byte 32 and starts at digit 64.
                const int theirs = std::stoi(hex.substr(size_t(y * width + x) * 2, 2), nullptr, 16);
                sum += std::abs(int(p.alpha(box.Left + x, box.Top + y)) - theirs);
            }
        // The mean difference over the ink box may be 3 of 255 levels, which leaves room for small
        // differences in coverage but not in the box itself.
        EXPECT_LE(double(sum) / (width * height), 3.0) << ch;
    }
}

TEST(OutlineRenderer, EdgesDrawTheirColourJustOutsideTheGlyph)
{
    TOutlineFace face = TOutlineFace::FromFile(kDejaVuSansBold);
    // White face, red edge and blue shadow: the colour found at a probe tells which layer drew it.
    TOutlineStyle plain;
    plain.PixelSize = 40;
    plain.Color = 0xFFFFFF;
    plain.EdgeColor = 0xFF0000;
    plain.ShadowColor = 0x0000FF;
    // The stem of 'I' at mid height: its outermost fully covered columns.
    const Picture bare = Render(face, plain, 'I');
    const TOutlineRenderer bareRenderer(face, plain);
    // 14 rows above the baseline cuts the stem of a 40 pixel 'I' well away from its ends.
    const int y = bareRenderer.Baseline() - 14;
    int left = -1, right = -1;
    for (int x = 0; x < bare.info.Width; ++x)
        if (bare.alpha(x, y) == 255) {
            if (left < 0)
                left = x;
            right = x;
        }
    ASSERT_GE(left, 0);
    // The bare glyph leaves this column clear, so whatever the cases below find there was drawn by
    // the edge.
    EXPECT_EQ(bare.alpha(left - 2, y), 0);

    const uint32_t red = MakePel(255, 255, 0, 0), blue = MakePel(255, 0, 0, 255);
    struct Case {
        TOutlineEdge edge;
        int size, dx, dy;
        int probeDx; // from the stem's outer column: negative = left of `left`, positive = right of `right`
        uint32_t expected;
        // 0 means there is no second probe; only the combined edge has one, to see border and
        // shadow in one picture.
        int extraProbe = 0;
        uint32_t extraExpected = 0;
    } cases[] = {
        {oeNone, 0, 0, 0, -2, 0},
        {oeBorder, 3, 0, 0, -2, red},
        {oeShadow, 0, 4, 4, +3, blue},
        {oeOffset, 0, 4, 4, +3, red},
        {oeCombined, 2, 6, 6, -2, red, +6, blue},
    };
    // The probes follow from the sizes. A border of 3 covers the column 2 left of the stem. A
    // shadow moved by 4 ends 4 columns right of the stem, so the one at +3 is blue. In the
    // combined case the border of 2 still reaches -2, while +6 lies beyond the border and within
    // the shadow moved by 6.
    for (const Case& c : cases) {
        TOutlineStyle style = plain;
        style.Edge = c.edge;
        style.EdgeSize = c.size;
        style.ShadowX = c.dx;
        style.ShadowY = c.dy;
        // The edge's extent moves the glyph inside its picture: column x and row y of the bare
        // picture are found at x + e.Left and y + e.Top.
        const TEdgeExtent e = EdgeExtentOf(style);
        const TOutlineRenderer renderer(face, style);
        const Picture p = Render(face, style, 'I');
        // One line high plus the edge, one advance wide plus the edge.
        EXPECT_EQ(p.info.Height, bareRenderer.LineHeight() + e.Top + e.Bottom) << c.edge;
        EXPECT_EQ(p.info.Width, bare.info.Width + e.Left + e.Right) << c.edge;
        EXPECT_EQ(p.at(left + e.Left + 1, y + e.Top), MakePel(255, 255, 255, 255)) << c.edge; // the face
        // Counts from the nearer side of the stem, then shifts by the extent, so the table can
        // give distances that hold for every edge.
        auto probe = [&](int dx) { return p.at((dx < 0 ? left + dx : right + dx) + e.Left, y + e.Top); };
        EXPECT_EQ(probe(c.probeDx), c.expected) << c.edge;
        if (c.extraProbe) {
            EXPECT_EQ(probe(c.extraProbe), c.extraExpected) << c.edge;
        }

        TMachineFont font;
        // 73 is the code of 'I'; one character is enough to see that the font records the edge
        // type.
        BuildOutlineFont(face, style, TCodeMap::Default(), {73}, 1000, font);
        EXPECT_EQ(font.EdgeType(), int(c.edge));
        EXPECT_STREQ(EdgeTypeName(font.EdgeType()), EdgeTypeName(int(c.edge)));
    }
}

TEST(OutlineRenderer, SoftShadowFadesAndStaysPremultiplied)
{
    TOutlineFace face = TOutlineFace::FromFile(kDejaVuSans);
    TOutlineStyle style;
    style.PixelSize = 30;
    style.Edge = oeShadow;
    style.ShadowColor = 0x00FF00;
    style.ShadowX = 3;
    style.ShadowY = 3;
    style.Softness = 4;
    const Picture p = Render(face, style, 'O');
    bool partial = false;
    for (size_t i = 0; i < p.info.PixelCount(); ++i) {
        const uint32_t px = p.pixels[i];
        // With premultiplied colour no channel may exceed alpha; a blur that left the colour
        // unscaled while fading alpha would fail here.
        ASSERT_LE(PelR(px), PelA(px));
        ASSERT_LE(PelG(px), PelA(px));
        ASSERT_LE(PelB(px), PelA(px));
        // A half-covered pixel of pure green shadow is alpha 128, green 128 and no red, so green
        // equal to alpha marks shadow that has faded without taking in another colour.
        partial |= PelA(px) > 0 && PelA(px) < 255 && PelR(px) == 0 && PelG(px) == PelA(px);
    }
    EXPECT_TRUE(partial) << "a blurred shadow has partly covered pixels of pure shadow colour";
}

TEST(OutlineRenderer, GradientRunsOverTheLine)
{
    TOutlineFace face = TOutlineFace::FromFile(kDejaVuSansBold);
    TOutlineStyle style;
    style.PixelSize = 60;
    style.Gradient = true;
    style.Color = 0xFF0000;
    style.GradientColor = 0x0000FF;
    const Picture p = Render(face, style, 'l');
    const TRect box = InkBox(p);
    // 'l' is a plain stem, so its middle column is ink from top to bottom.
    const int x = (box.Left + box.Right) / 2;
    // One row in from either end, to stay clear of rows that may be only partly covered.
    const uint32_t top = p.at(x, box.Top + 1), bottom = p.at(x, box.Bottom - 2);
    // Only the stronger channel is compared, red near the top and blue near the bottom, which
    // leaves the exact mix at these rows open.
    EXPECT_GT(PelR(top), PelB(top));
    EXPECT_GT(PelB(bottom), PelR(bottom));
}

TEST(OutlineRenderer, CharactersShareOneBaselineAndHeight)
{
    TOutlineFace face = TOutlineFace::FromFile(kDejaVuSans);
    for (TOutlineHinting hinting : {ohNone, ohLight, ohFull}) {
        TOutlineStyle style;
        style.PixelSize = 48;
        style.Hinting = hinting;
        const TOutlineRenderer renderer(face, style);
        // Three separate renderers: equal heights show that the line box comes from the face and
        // the style and not from the character drawn.
        const Picture x = Render(face, style, 'x'), g = Render(face, style, 'g'), a = Render(face, style, 'A');
        EXPECT_EQ(x.info.Height, renderer.LineHeight());
        EXPECT_EQ(g.info.Height, x.info.Height);
        EXPECT_EQ(a.info.Height, x.info.Height);
        // 'x' and 'A' stand on the baseline; 'g' descends below it.
        EXPECT_NEAR(InkBox(x).Bottom, renderer.Baseline(), 1) << hinting;
        // Exact, unlike the check against Baseline() above, because both letters go through the
        // same hinting and must land on the same row.
        EXPECT_EQ(InkBox(a).Bottom, InkBox(x).Bottom) << hinting;
        EXPECT_GT(InkBox(g).Bottom, renderer.Baseline() + 5) << hinting;
        EXPECT_LT(InkBox(a).Top, InkBox(x).Top) << hinting;
    }
}

TEST(OutlineFont, MapFileMissingCharactersNamesAndSpace)
{
    TempDir dir;
    // Spells "1 U+2192", a newline and "65 U+4E00", so code 1 becomes an arrow and 'A' a Chinese
    // character. The last line has no newline and must still be read.
    WriteFile(dir / "map.txt", {'1', ' ', 'U', '+', '2', '1', '9', '2', '\n', '6', '5', ' ', 'U', '+', '4', 'E', '0', '0'});
    TCodeMap map = TCodeMap::Default();
    map.ApplyFile(dir / "map.txt");
    TOutlineFace face = TOutlineFace::FromFile(kDejaVuSans);
    TOutlineStyle style;
    style.PixelSize = 24;
    TMachineFont font;
    // An empty code list asks for every code the map holds.
    const TOutlineFontResult r = BuildOutlineFont(face, style, map, {}, 1234, font);
    EXPECT_EQ(r.Family, "DejaVu Sans");
    EXPECT_EQ(r.Style, "Book");
    EXPECT_EQ(r.Missing, std::vector<int>{65}); // no CJK in DejaVu
    EXPECT_EQ(r.Chars, 95 + 32);                 // 32-126 and 160-191 less 'A' plus the arrow
    EXPECT_TRUE(font.HasPicture(1));
    EXPECT_FALSE(font.HasPicture(65));
    EXPECT_TRUE(font.HasPicture(32)); // a space keeps its advance as a clear picture
    EXPECT_GT(font.GetCharInfo(32).Width, 0);
    EXPECT_EQ(font.FontNumberText(), "1234");
    EXPECT_EQ(font.FontHeaderName(), "DejaVu Sans Book 24");
    EXPECT_EQ(font.FileHeaderName(), "DejaVu Sans Book 24");
    for (int code : {1, 32, 66, 191})
        EXPECT_EQ(font.GetCharInfo(code).Height, r.LineHeight) << code;

    // Only the chosen codes; unmapped ones among them are skipped, not missing.
    const TOutlineFontResult some = BuildOutlineFont(face, style, map, ParseCodeRanges("0-2,48-49,65"), 1000, font);
    // Of the codes 0, 1, 2, 48, 49 and 65, the map has nothing for 0 and 2, and the face nothing
    // for 65, which leaves 1, 48 and 49.
    EXPECT_EQ(some.Chars, 3);
    EXPECT_EQ(some.Missing, std::vector<int>{65});
    EXPECT_TRUE(font.HasPicture(48));
    // The first build put 66 into this same font object, so its absence shows that a build
    // replaces the old pictures instead of adding to them.
    EXPECT_FALSE(font.HasPicture(66));
}

TEST(OutlineFont, CollectionFaceIndexPicksTheMember)
{
    TempDir dir;
    if (!MakeDejaVuCollection(dir / "pair.ttc"))
        GTEST_SKIP() << "fontTools could not make a collection";
    EXPECT_EQ(TOutlineFace::FromFile(dir / "pair.ttc").Style(), "Book");
    // The index counts from 0, so a collection of two takes 0 and 1, and 2 is the first to be
    // refused.
    const TOutlineFace bold = TOutlineFace::FromFile(dir / "pair.ttc", 1);
    EXPECT_EQ(bold.Style(), "Bold");
    EXPECT_EQ(bold.FaceCount(), 2);
    try {
        TOutlineFace::FromFile(dir / "pair.ttc", 2);
        FAIL() << "face 2 of 2";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message().find("face index 2 does not exist"), std::string::npos) << e.Message();
    }
}

TEST(OutlineFont, VariableFontDefaultAndNamedInstances)
{
    TempDir dir;
    if (!MakeVariableFont(dir / "varied.ttf"))
        GTEST_SKIP() << "fontTools could not make a variable font";
    TOutlineStyle style;
    style.PixelSize = 100;
    style.Hinting = ohNone;
    // The bar's width in pixels at each instance: 200 units at the default, 500 at "Black".
    const struct {
        // 0 asks for the font's default and named instances count from 1; the argument before it
        // in FromFile is the face index.
        int instance;
        const char* style;
        int inkWidth;
    } cases[] = {{0, "Regular", 20}, {1, "Thin", 20}, {2, "Black", 50}};
    for (const auto& c : cases) {
        TOutlineFace face = TOutlineFace::FromFile(dir / "varied.ttf", 0, c.instance);
        // FreeType may list the default instance after the named ones as one more.
        EXPECT_GE(face.NamedInstanceCount(), 2);
        EXPECT_EQ(face.Style(), c.style);
        const Picture p = Render(face, style, 'A');
        // The advance stays at 60 for every instance; only the ink grows with the weight, from 20
        // to 50.
        EXPECT_EQ(p.info.Width, 60) << c.style;
        EXPECT_EQ(InkBox(p).Width(), c.inkWidth) << c.style;
    }
    // The count is asked for, not written as 2, because FreeType may add the default instance; one
    // past it must be refused.
    const int instances = TOutlineFace::FromFile(dir / "varied.ttf").NamedInstanceCount();
    EXPECT_THROW(TOutlineFace::FromFile(dir / "varied.ttf", 0, instances + 1), Exception);
}

TEST(OutlineFont, BadFilesAndSizesAreRefusedWithAReason)
{
    TempDir dir;
    const std::string notes(400, 'x'); // long enough for FreeType to look for a format
    WriteFile(dir / "notes.ttf", std::vector<uint8_t>(notes.begin(), notes.end()));
    const struct {
        std::filesystem::path file;
        const char* reason;
    } files[] = {
        {dir / "notes.ttf", "unknown file format"},
        {dir / "absent.ttf", "No such file or directory"},
    };
    for (const auto& f : files) {
        try {
            TOutlineFace::FromFile(f.file);
            FAIL() << f.file;
        } catch (const Exception& e) {
            EXPECT_NE(e.Message().find(f.reason), std::string::npos) << e.Message();
            // The message must name the file as well as the reason.
            EXPECT_NE(e.Message().find(f.file.string()), std::string::npos) << e.Message();
        }
    }

    TOutlineFace face = TOutlineFace::FromFile(kDejaVuSans);
    TOutlineStyle style;
    style.PixelSize = 216; // 252 pixels high: fits
    EXPECT_LE(TOutlineRenderer(face, style).PictureHeight(), kOutlineMaxHeight);
    // 0 and -5 are no sizes at all; 230 is too tall, since 252 rows at 216 grow to about 268.
    for (int size : {0, -5, 230}) {
        style.PixelSize = size;
        EXPECT_THROW(TOutlineRenderer(face, style), Exception) << size;
    }
    // An edge can push a size that fits past the limit; the font given is left as it was.
    style.PixelSize = 216;
    style.Edge = oeBorder;
    // 216 gives 252 rows, and a border of 10 takes that past the limit of 254.
    style.EdgeSize = 10;
    TMachineFont font;
    // The number 7 marks the font: a build that touched it before failing would have put 1000 in
    // its place.
    font.NewFont(7);
    try {
        BuildOutlineFont(face, style, TCodeMap::Default(), {}, 1000, font);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_NE(e.Message().find("at most 254 pixels high"), std::string::npos) << e.Message();
    }
    EXPECT_EQ(font.FontNumberText(), "0007");
    // Refused are a range that runs backwards, a code above 191, and an empty item between commas.
    EXPECT_THROW(ParseCodeRanges("5-3"), Exception);
    EXPECT_THROW(ParseCodeRanges("192"), Exception);
    EXPECT_THROW(ParseCodeRanges("1,,2"), Exception);
    // The codes come back sorted and each once, although 2 is asked for twice.
    EXPECT_EQ(ParseCodeRanges("3,1-2,2"), (std::vector<int>{1, 2, 3}));
}
