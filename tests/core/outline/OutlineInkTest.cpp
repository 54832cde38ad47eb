// Every stroke kept: pictures widened to the ink, one line box for the ink of all characters,
// zero-advance marks, damaged glyphs, variable instances with a slant, collections listed,
// colour and bitmap-only faces, and the bounded reading of face and map files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "OutlinePicture.h"
#include "OutlineTestFonts.h"
#include "base/Exceptions.h"
#include "fonts/MachineFont.h"
#include "outline/CodeMap.h"
#include "outline/OutlineFace.h"
#include "outline/OutlineFont.h"
#include "outline/OutlineRenderer.h"
#include "support/TestSupport.h"

using namespace gs;
using namespace gs::test;

namespace {

const char* kEmoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
const char* kTerminus = "/usr/share/fonts/opentype/terminus/terminus-normal.otb";

Picture Render(TOutlineRenderer& renderer, uint32_t ch)
{
    Picture p;
    p.outcome = renderer.Render(ch, p.info, p.pixels);
    return p;
}

TOutlineStyle Plain(int size)
{
    TOutlineStyle s;
    s.PixelSize = size;
    s.Hinting = ohNone;
    return s;
}

class Probe : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!MakeProbeFont(dir / "probe.ttf"))
            GTEST_SKIP() << "fontTools could not make the probe font";
    }
    TempDir dir;
};

} // namespace

// At 100 px one unit is a tenth of a pixel: the boxes of the probe font in pixels.
TEST_F(Probe, PicturesSpanTheAdvanceAndTheInkAndKeepTheOrigin)
{
    TOutlineFace face = TOutlineFace::FromFile(dir / "probe.ttf");
    const struct {
        uint32_t ch;
        bool clip;
        int width, inkLeft, inkRight; // picture columns, no edge
        bool widened;
    } cases[] = {
        {'A', false, 60, 10, 50, false},
        {'A', true, 60, 10, 50, false},
        {'f', false, 85, 0, 85, true},  // 15 left of the origin, 20 beyond the advance of 50
        {'f', true, 50, 0, 50, false},  // the face's spacing, the overhangs cut
        {0x301, false, 20, 0, 20, true}, // a mark: as wide as its ink
        {0x301, true, 20, 0, 20, true},
    };
    for (const auto& c : cases) {
        TOutlineStyle style = Plain(100);
        style.ClipToAdvance = c.clip;
        TOutlineRenderer renderer(face, style);
        const Picture p = Render(renderer, c.ch);
        ASSERT_EQ(p.outcome.Status, TGlyphStatus::Rendered) << c.ch;
        EXPECT_EQ(p.info.Width, c.width) << c.ch << " clip " << c.clip;
        EXPECT_EQ(InkBox(p).Left, c.inkLeft) << c.ch << " clip " << c.clip;
        EXPECT_EQ(InkBox(p).Right, c.inkRight) << c.ch << " clip " << c.clip;
        EXPECT_EQ(p.outcome.Widened, c.widened) << c.ch << " clip " << c.clip;
    }

    // With a border the edge's extent is added on each side of that union, and the glyph keeps
    // its place: 'f' starts at the border plus nothing, its origin 15 + 3 columns in.
    TOutlineStyle bordered = Plain(100);
    bordered.Edge = oeBorder;
    bordered.EdgeSize = 3;
    TOutlineRenderer renderer(face, bordered);
    const Picture f = Render(renderer, 'f');
    EXPECT_EQ(f.info.Width, 85 + 6);
    EXPECT_EQ(InkBox(f).Left, 0);
    EXPECT_EQ(InkBox(f).Right, 91);
    const Picture a = Render(renderer, 'A');
    EXPECT_EQ(a.info.Width, 60 + 6);
    EXPECT_EQ(InkBox(a).Left, 10 + 3 - 3); // the bar at 10 from its origin, the border 3 around it
}

TEST_F(Probe, OneLineBoxHoldsTheInkOfEveryCharacterMade)
{
    TOutlineFace face = TOutlineFace::FromFile(dir / "probe.ttf");
    TCodeMap map;
    map.Set(65, 'A');
    map.Set(102, 'f');
    EXPECT_THROW(map.Set(197, 0xC5), Exception);
    map.Set(1, 0xC5);
    map.Set(2, 0x301);
    map.Set(3, 0x308);
    map.Set(32, ' ');
    map.Set(41, ')');
    map.Set(66, 'B'); // not in the face
    TMachineFont font;
    const TOutlineFontResult r = BuildOutlineFont(face, Plain(100), map, {}, 1000, font);
    // The ring of Å reaches 100 above the baseline, the tail of 'f' 20 below: the face's own
    // 80 and 20 would cut the ring.
    EXPECT_EQ(r.LineHeight, 120);
    EXPECT_EQ(r.Chars, 5); // A f Å U+0301 space
    EXPECT_EQ(r.Missing, (std::vector<int>{3, 66})); // a mark without ink, a character not there
    EXPECT_EQ(r.Widened, (std::vector<int>{2, 102}));
    EXPECT_EQ(r.Damaged, std::vector<int>{41});
    ASSERT_EQ(r.DamageReasons.size(), 1u);
    EXPECT_EQ(r.DamageReasons[0], "invalid outline");
    for (int code : {1, 2, 32, 65, 102})
        EXPECT_EQ(font.GetCharInfo(code).Height, 120) << code;
    EXPECT_FALSE(font.HasPicture(41));
    EXPECT_FALSE(font.HasPicture(3));
    EXPECT_GT(font.GetCharInfo(32).Width, 0); // a space keeps its advance

    // The baseline is one row for every picture: 'A' and Å stand on it, the ring is whole.
    TOutlineRenderer renderer(face, Plain(100));
    renderer.FitLine({'A', 0xC5, 'f'});
    EXPECT_EQ(renderer.Baseline(), 100);
    const Picture ring = Render(renderer, 0xC5), a = Render(renderer, 'A');
    EXPECT_EQ(InkBox(ring).Top, 0);
    EXPECT_EQ(InkBox(ring).Bottom, 100);
    EXPECT_EQ(InkBox(a).Bottom, 100);
    EXPECT_EQ(InkBox(a).Top, 30);
}

TEST_F(Probe, OnlyDamagedGlyphsMakeNoFont)
{
    TOutlineFace face = TOutlineFace::FromFile(dir / "probe.ttf");
    TCodeMap map;
    map.Set(41, ')');
    TMachineFont font;
    const TOutlineFontResult r = BuildOutlineFont(face, Plain(40), map, {}, 1000, font);
    EXPECT_EQ(r.Chars, 0);
    EXPECT_EQ(r.Damaged, std::vector<int>{41});
}

TEST(OutlineFont, NamedInstancesWithASlantComeOutSlanted)
{
    TempDir dir;
    if (!MakeSlantedVariableFont(dir / "sloped.ttf"))
        GTEST_SKIP() << "fontTools could not make a variable font";
    // At 100 px: the bar 20 wide (50 at full weight); the slant moves its top 12.3 pixels right.
    const struct {
        int instance;
        const char* style;
        int bottomWidth;
        bool slanted;
    } cases[] = {{0, "Regular", 20, false}, {1, "Regular", 20, false}, {2, "Italic", 20, true},
                 {3, "Black Italic", 50, true}};
    for (const auto& c : cases) {
        TOutlineFace face = TOutlineFace::FromFile(dir / "sloped.ttf", 0, c.instance);
        EXPECT_EQ(face.Style(), c.style);
        TOutlineRenderer renderer(face, Plain(100));
        const Picture p = Render(renderer, 'I');
        ASSERT_EQ(p.outcome.Status, TGlyphStatus::Rendered);
        // The first fully covered column of the bottom and of the top row of the bar.
        auto firstFull = [&](int y) {
            for (int x = 0; x < p.info.Width; ++x)
                if (p.alpha(x, y) == 255)
                    return x;
            return -1;
        };
        const int base = renderer.Baseline();
        const int shift = firstFull(base - 68) - firstFull(base - 2);
        if (c.slanted)
            EXPECT_GE(shift, 10) << c.style;
        else
            EXPECT_EQ(shift, 0) << c.style;
        int bottom = 0;
        for (int x = 0; x < p.info.Width; ++x)
            bottom += p.alpha(x, base - 1) == 255;
        EXPECT_NEAR(bottom, c.bottomWidth, 1) << c.style;
    }

    const std::vector<uint8_t> bytes = ReadFile(dir / "sloped.ttf");
    const auto list = TOutlineFace::List(bytes, "sloped.ttf");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Family, "Sloped");
    ASSERT_GE(list[0].Instances.size(), 3u);
    EXPECT_EQ(list[0].Instances[1].Index, 2);
    EXPECT_EQ(list[0].Instances[1].Name, "Italic");
    EXPECT_EQ(list[0].Instances[2].Name, "Black Italic");
}

TEST(OutlineFont, CollectionMembersAreListedByTheirOwnNames)
{
    TempDir dir;
    if (!MakeDejaVuCollection(dir / "pair.ttc"))
        GTEST_SKIP() << "fontTools could not make a collection";
    const auto list = TOutlineFace::List(ReadFile(dir / "pair.ttc"), "pair.ttc");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Index, 0);
    EXPECT_EQ(list[0].Family, "DejaVu Sans");
    EXPECT_EQ(list[0].Style, "Book");
    EXPECT_EQ(list[1].Index, 1);
    EXPECT_EQ(list[1].Style, "Bold");
    EXPECT_TRUE(list[1].Instances.empty());
    EXPECT_THROW(TOutlineFace::List({1, 2, 3}, "three bytes"), Exception);
}

TEST(OutlineFont, ColourEmojiAreScaledFromTheStrikeAboveTheSize)
{
    if (!std::filesystem::exists(kEmoji))
        GTEST_SKIP() << "fonts-noto-color-emoji is not installed (scripts/install-deps)";
    TOutlineFace face = TOutlineFace::FromFile(kEmoji);
    EXPECT_EQ(face.Kind(), TFaceKind::ColorBitmap);
    TOutlineStyle style = Plain(64);
    style.Color = 0x0000FF; // a colour face keeps its own colours
    TOutlineRenderer renderer(face, style);
    EXPECT_EQ(renderer.StrikeSize(), 109);
    renderer.FitLine({0x1F600});
    const Picture p = Render(renderer, 0x1F600);
    ASSERT_EQ(p.outcome.Status, TGlyphStatus::Rendered) << p.outcome.Reason;
    // The ink of the strike's 136 x 128 bitmap (73 x 70 pixels of it at 64 px), scaled by 64/109.
    const TRect box = InkBox(p);
    EXPECT_NEAR(box.Width(), 73, 2);
    EXPECT_NEAR(box.Height(), 70, 2);
    const uint32_t middle = p.at((box.Left + box.Right) / 2, box.Top + box.Height() / 4);
    EXPECT_GT(PelR(middle), 180);
    EXPECT_GT(PelG(middle), 120);
    EXPECT_LT(PelB(middle), 100);
    for (size_t i = 0; i < p.info.PixelCount(); ++i) {
        ASSERT_LE(PelR(p.pixels[i]), PelA(p.pixels[i]));
        ASSERT_LE(PelB(p.pixels[i]), PelA(p.pixels[i]));
    }

    // A border is drawn around the glyph's alpha in the edge colour.
    style.Edge = oeBorder;
    style.EdgeSize = 3;
    style.EdgeColor = 0xFF0000;
    TOutlineRenderer bordered(face, style);
    bordered.FitLine({0x1F600});
    const Picture b = Render(bordered, 0x1F600);
    ASSERT_EQ(b.outcome.Status, TGlyphStatus::Rendered);
    const TRect outer = InkBox(b);
    EXPECT_NEAR(outer.Width(), box.Width() + 6, 1);
    // Above the face's top, in the middle: pure, opaque edge colour.
    bool red = false;
    for (int y = outer.Top; y < outer.Top + 6; ++y)
        red |= b.at((outer.Left + outer.Right) / 2, y) == MakePel(255, 255, 0, 0);
    EXPECT_TRUE(red);
}

TEST(OutlineFont, ColourLayersComeInTheirPaletteColours)
{
    TempDir dir;
    if (!MakeColourLayerFont(dir / "layers.ttf"))
        GTEST_SKIP() << "fontTools could not make a COLR font";
    TOutlineFace face = TOutlineFace::FromFile(dir / "layers.ttf");
    EXPECT_EQ(face.Kind(), TFaceKind::ColorLayers);
    TOutlineStyle style = Plain(100);
    style.Color = 0x00FF00; // not used: the layers have colours of their own
    TOutlineRenderer renderer(face, style);
    const Picture p = Render(renderer, 'A');
    ASSERT_EQ(p.outcome.Status, TGlyphStatus::Rendered) << p.outcome.Reason;
    EXPECT_EQ(p.info.Width, 60);
    const int y = renderer.Baseline() - 35;
    EXPECT_EQ(p.at(20, y), MakePel(255, 255, 0, 0)); // the red layer, 10-30
    EXPECT_EQ(p.at(40, y), MakePel(255, 0, 0, 255)); // the blue layer, 30-50
    EXPECT_EQ(p.alpha(5, y), 0);
    EXPECT_EQ(InkBox(p).Left, 10);
    EXPECT_EQ(InkBox(p).Right, 50);

    // The border goes round both layers together.
    style.Edge = oeBorder;
    style.EdgeSize = 2;
    style.EdgeColor = 0xFFFFFF;
    TOutlineRenderer bordered(face, style);
    const Picture b = Render(bordered, 'A');
    ASSERT_EQ(b.outcome.Status, TGlyphStatus::Rendered);
    EXPECT_EQ(b.at(10 + 2 - 1, y + 2), MakePel(255, 255, 255, 255));
    EXPECT_EQ(b.at(50 + 2, y + 2), MakePel(255, 255, 255, 255));
    EXPECT_EQ(b.at(30 + 2, y + 2), MakePel(255, 0, 0, 255)); // no border between the layers
}

// Checked against Pillow's colour rendering at the strike size, resized with its LANCZOS filter
// to the same size.
TEST(OutlineFont, ColourEmojiMatchPillowResampledTheSameWay)
{
    if (!std::filesystem::exists(kEmoji))
        GTEST_SKIP() << "fonts-noto-color-emoji is not installed (scripts/install-deps)";
    TempDir dir;
    const char* script = R"(
import sys
from PIL import Image, ImageDraw, ImageFont
font = ImageFont.truetype(sys.argv[1], 109)
size = int(sys.argv[2])
for ch in sys.argv[3]:
    # The glyph's bitmap as the strike holds it, premultiplied as our pictures are.
    left, top, right, bottom = font.getbbox(ch)
    im = Image.new('RGBA', (right - left, bottom - top), (0, 0, 0, 0))
    ImageDraw.Draw(im).text((-left, -top), ch, font=font, embedded_color=True)
    w, h = round(im.width * size / 109), round(im.height * size / 109)
    im = im.convert('RGBa').resize((w, h), Image.LANCZOS)
    print(w, h, im.tobytes().hex())
)";
    WriteFile(dir / "emoji.py", std::vector<uint8_t>(script, script + std::strlen(script)));
    const std::u32string emoji = U"\U0001F600\U0001F680\U0001F34E";
    std::string utf8;
    for (char32_t c : emoji) {
        utf8 += char(0xF0 | (c >> 18));
        utf8 += char(0x80 | ((c >> 12) & 0x3F));
        utf8 += char(0x80 | ((c >> 6) & 0x3F));
        utf8 += char(0x80 | (c & 0x3F));
    }
    int status = -1;
    const std::string out = RunCaptured(SystemPython() + " '" + (dir / "emoji.py").string() + "' '" + kEmoji +
                                            "' 64 '" + utf8 + "'",
                                        &status);
    ASSERT_EQ(status, 0) << out;
    std::istringstream lines(out);
    TOutlineFace face = TOutlineFace::FromFile(kEmoji);
    TOutlineRenderer renderer(face, Plain(64));
    for (char32_t c : emoji) {
        int w = 0, h = 0;
        std::string hex;
        ASSERT_TRUE(lines >> w >> h >> hex);
        const Picture p = Render(renderer, uint32_t(c));
        ASSERT_EQ(p.outcome.Status, TGlyphStatus::Rendered);
        // Pillow's bitmap lies somewhere in our picture: the place where they agree best.
        double best = 1e9;
        for (int oy = 0; oy + h <= p.info.Height; ++oy)
            for (int ox = 0; ox + w <= p.info.Width; ++ox) {
                long sum = 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const size_t i = (size_t(y) * w + x) * 8;
                        const uint32_t ours = p.at(ox + x, oy + y);
                        const int r = std::stoi(hex.substr(i, 2), nullptr, 16);
                        const int g = std::stoi(hex.substr(i + 2, 2), nullptr, 16);
                        const int b = std::stoi(hex.substr(i + 4, 2), nullptr, 16);
                        const int a = std::stoi(hex.substr(i + 6, 2), nullptr, 16);
                        sum += std::abs(PelR(ours) - r) + std::abs(PelG(ours) - g) + std::abs(PelB(ours) - b) +
                               std::abs(PelA(ours) - a);
                    }
                best = std::min(best, double(sum) / (4.0 * w * h));
            }
        EXPECT_LE(best, 3.0) << "U+" << std::hex << uint32_t(c);
    }
}

TEST(OutlineFont, PixelFontsKeepSharpPixelsEnlargedByWholeFactors)
{
    if (!std::filesystem::exists(kTerminus))
        GTEST_SKIP() << "fonts-terminus-otb is not installed (scripts/install-deps)";
    TOutlineFace face = TOutlineFace::FromFile(kTerminus);
    EXPECT_EQ(face.Kind(), TFaceKind::Bitmap);
    int heightAtOne = 0, widthAtOne = 0;
    for (int scale : {1, 3}) {
        TOutlineStyle style = Plain(17); // Terminus has strikes of 16 and 18 pixels
        style.PixelScale = scale;
        TOutlineRenderer renderer(face, style);
        EXPECT_GT(renderer.StrikeSize(), 0);
        EXPECT_LE(std::abs(renderer.StrikeSize() - 17), 2);
        renderer.FitLine({'A', 'g'});
        const Picture p = Render(renderer, 'A');
        ASSERT_EQ(p.outcome.Status, TGlyphStatus::Rendered) << p.outcome.Reason;
        for (size_t i = 0; i < p.info.PixelCount(); ++i)
            ASSERT_TRUE(PelA(p.pixels[i]) == 0 || PelA(p.pixels[i]) == 255) << "a filtered pixel";
        if (scale == 1) {
            heightAtOne = p.info.Height;
            widthAtOne = p.info.Width;
        } else {
            EXPECT_EQ(p.info.Height, heightAtOne * scale);
            EXPECT_EQ(p.info.Width, widthAtOne * scale);
            // Every source pixel a whole 3 x 3 square.
            for (int y = 0; y < p.info.Height; ++y)
                for (int x = 0; x < p.info.Width; ++x)
                    ASSERT_EQ(p.alpha(x, y), p.alpha(x / 3 * 3, y / 3 * 3)) << x << "," << y;
        }
    }
}

TEST(OutlineFont, FaceAndMapFilesAreReadWithinBounds)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    {
        // A sparse file far beyond the map's bound costs nothing to make or to refuse.
        FILE* f = std::fopen((dir / "sparse.map").c_str(), "w");
        ASSERT_TRUE(f);
        std::fseek(f, 512L << 20, SEEK_SET);
        std::fputc('\n', f);
        std::fclose(f);
    }
    const struct {
        std::filesystem::path file;
        bool map;
        const char* reason;
    } cases[] = {
        {dir / "absent.ttf", false, "No such file or directory"},
        {dir / "folder", false, "Is a directory"},
        {dir / "fifo", false, "not a regular file"},
        {"/dev/zero", false, "not a regular file"},
        {dir / "absent.map", true, "No such file or directory"},
        {dir / "fifo", true, "not a regular file"},
        {dir / "sparse.map", true, "too large"},
    };
    for (const auto& c : cases) {
        try {
            if (c.map) {
                TCodeMap map;
                map.ApplyFile(c.file);
            } else {
                TOutlineFace::FromFile(c.file);
            }
            FAIL() << c.file;
        } catch (const Exception& e) {
            EXPECT_NE(e.Message().find(c.reason), std::string::npos) << e.Message();
            EXPECT_NE(e.Message().find(c.file.string()), std::string::npos) << e.Message();
            EXPECT_NE(e.Message().find(c.map ? "map file" : "font file"), std::string::npos) << e.Message();
        }
    }

    // A byte order mark before the first line is no part of it.
    TCodeMap map;
    map.ApplyText("\xEF\xBB\xBF" "65 U+00C5\n", "bom.map");
    EXPECT_EQ(map.CharOf(65), 0xC5u);
}

// The fuzz target's seeds reach the colour and the bitmap paths.
TEST(OutlineFont, FuzzSeedsHoldAColourAndABitmapFace)
{
    const std::filesystem::path seeds = std::filesystem::path(GLYPHSMITH_FUZZ_CORPUS) / "outline_face";
    TOutlineFace emoji = TOutlineFace::FromFile(seeds / "emoji-cbdt.ttf");
    EXPECT_EQ(emoji.Kind(), TFaceKind::ColorBitmap);
    TOutlineRenderer colour(emoji, Plain(24));
    EXPECT_EQ(Render(colour, 0x1F600).outcome.Status, TGlyphStatus::Rendered);

    TOutlineFace pixels = TOutlineFace::FromFile(seeds / "pixel-ag.bdf");
    EXPECT_EQ(pixels.Kind(), TFaceKind::Bitmap);
    EXPECT_EQ(pixels.Family(), "Seed");
    TOutlineStyle style = Plain(8);
    style.PixelScale = 2;
    TOutlineRenderer renderer(pixels, style);
    renderer.FitLine({'A', 'g'});
    const Picture g = Render(renderer, 'g');
    ASSERT_EQ(g.outcome.Status, TGlyphStatus::Rendered);
    EXPECT_TRUE(g.outcome.Widened); // its ink starts a pixel left of the origin and ends past the advance
    EXPECT_EQ(g.info.Width, 12);    // 6 pixels of ink, each 2 wide
    EXPECT_EQ(g.info.Height, 18);   // 7 above and 2 below the baseline, each 2 high
}
