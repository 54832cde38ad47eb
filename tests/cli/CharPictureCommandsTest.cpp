/*
 * Runs set-char, export-char and sample in temporary folders and compares the files they write
 * with what the font and picture classes give for the same input. Fonts come from the new command
 * or from FontBuilder, and pictures from small logos filled by formula, so the expected pixels are
 * known. The last test runs failing and misused commands and tells them apart by exit status: 1
 * for work that failed, 2 for wrong usage.
 */
#include <gtest/gtest.h>

#include <memory>

#include "../core/fonts/FontBuilder.h"
#include "fonts/MachineFont.h"
#include "pictures/BmpFile.h"
#include "pictures/Palette.h"
#include "pictures/PictureFiles.h"
#include "support/TestSupport.h"

using namespace gs;
using namespace gs::test;

namespace {

// Fills a w by h logo from the pixel index and the seed alone, so a test can build it again at
// will. Alpha wraps at 256, and no colour channel exceeds it, since they are a / 3, a / 2 and a.
// With seed 5, pixel 1 gets alpha 34 and colours 11, 17, 34, and pixel 9 gets 266 - 256 = 10.
std::unique_ptr<TLogo> Picture(int w, int h, uint32_t seed)
{
    auto logo = std::make_unique<TLogo>();
    PixelBuffer px = AllocPixels(size_t(w) * h);
    for (int i = 0; i < w * h; ++i) {
        const uint8_t a = uint8_t(i * 29 + seed);
        px[size_t(i)] = MakePel(a, uint8_t(a / 3), uint8_t(a / 2), a);
    }
    TLogoInfo info = NewLogoInfo(w, h);
    logo->ExchangeImage(info, px);
    return logo;
}

// Copies the pixels into a vector, so that a comparison looks at their number and contents and not
// at the pointers.
std::vector<uint32_t> PixelsOf(const TLogo& logo)
{
    return {logo.Pixels(), logo.Pixels() + logo.Info().PixelCount()};
}

} // namespace

TEST(CharPictureCommands, SetCharThenExportCharGivesThePicturesPixels)
{
    TempDir dir;
    ASSERT_EQ(RunCli({"new", "5", (dir / "f.fnt").string()}).status, 0);
    auto picture = Picture(9, 4, 5);
    ASSERT_TRUE(SaveLogoToFile(*picture, (dir / "p.chy").string(), "", {}, 100, gfRGBA));

    CliResult r = RunCli({"set-char", (dir / "f.fnt").string(), "66", (dir / "p.chy").string(), "-o",
                          (dir / "g.fnt").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"width\": 9, \"height\": 4, \"flags\": 170"), std::string::npos) << r.out;
    EXPECT_EQ(ReadFile(dir / "f.fnt").size(), 2184u); // -o leaves the source alone

    TMachineFont font;
    ASSERT_TRUE(font.LoadFromFile(dir / "g.fnt"));
    EXPECT_EQ(font.FileNames[66], ""); // file names live in memory only
    // The size the loaded font works out for itself must equal the bytes on disk.
    EXPECT_EQ(font.FileSize(), int64_t(ReadFile(dir / "g.fnt").size()));

    r = RunCli({"export-char", (dir / "g.fnt").string(), "66", (dir / "out.tga").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"format\": 1"), std::string::npos) << r.out;
    // The pixel check goes through the .chy export. For the .tga export above only the status and
    // the printed answer are checked.
    r = RunCli({"export-char", (dir / "g.fnt").string(), "66", (dir / "out.chy").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    auto back = LoadLogoFromFile((dir / "out.chy").string());
    ASSERT_TRUE(back);
    EXPECT_EQ(PixelsOf(*back), PixelsOf(*picture));
    EXPECT_EQ(back->Name(), "out");
}

TEST(CharPictureCommands, SetCharWithAlphaFileRewritesTheFontInPlace)
{
    // Without -o the command writes its result over f.fnt, which is the file loaded again below.
    TempDir dir;
    ASSERT_EQ(RunCli({"new", "5", (dir / "f.fnt").string()}).status, 0);
    // An opaque colour file and a separate grey alpha file, as bitmap files carry them.
    TLogo colour;
    {
        TLogoInfo info = NewLogoInfo(3, 2);
        info.Format = fmBitmap;
        PixelBuffer px = AllocPixels(6);
        // The three channels run differently, so a swapped channel or a shifted pixel would show.
        // Pixel 5, for example, is 195, 105, 45.
        for (int i = 0; i < 6; ++i)
            px[size_t(i)] = MakePel(255, uint8_t(200 - i), uint8_t(100 + i), uint8_t(i * 9));
        colour.ExchangeImage(info, px);
    }
    ASSERT_TRUE(SaveLogoToFile(colour, (dir / "c.bmp").string(), "", {}, 100, gfBitmap));
    TLogo alpha;
    {
        TLogoInfo info = NewLogoInfo(3, 2);
        info.Format = fmBitmap;
        PixelBuffer px = AllocPixels(6);
        for (int i = 0; i < 6; ++i) {
            // The grey values 0, 50, 100, 150, 200, 250 all fit in a byte and become the alpha of
            // the six pixels.
            const uint8_t g = uint8_t(i * 50);
            px[size_t(i)] = MakePel(255, g, g, g);
        }
        alpha.ExchangeImage(info, px);
    }
    ASSERT_TRUE(SaveLogoToFile(alpha, (dir / "a.bmp").string(), "", {}, 100, gfBitmap));

    const CliResult r = RunCli({"set-char", (dir / "f.fnt").string(), "65", (dir / "c.bmp").string(),
                                "--alpha-file", (dir / "a.bmp").string(), "--assoc", "0"});
    ASSERT_EQ(r.status, 0) << r.err;
    TMachineFont font;
    ASSERT_TRUE(font.LoadFromFile(dir / "f.fnt"));
    auto letter = font.CreateLetter(65, nullptr);
    ASSERT_TRUE(letter);
    std::unique_ptr<TLogo> expected;
    // The false here goes with "--assoc 0" on the command line; the two must agree or the pixels
    // are not comparable.
    ASSERT_TRUE(LoadLogoWithAlpha(expected, (dir / "c.bmp").string(), (dir / "a.bmp").string(), false));
    // The letter is compared with the normalized picture, so this has to run before the
    // comparison.
    expected->Normalize();
    EXPECT_EQ(PixelsOf(*letter), PixelsOf(*expected));
    // Checks one alpha without help from LoadLogoWithAlpha: pixel 5 has grey 5 * 50 = 250.
    EXPECT_EQ(PelA(letter->Pixels()[5]), 250);
}

TEST(CharPictureCommands, ExportCharDecodesWithTheChosenSubPalette)
{
    TempDir dir;
    FontBuilder b;
    // One run of three pixels in palette entry 1, so the exported width is 3 and the first pixel
    // shows that entry's colour.
    b.AddRunLength(65, {RunWord(1, 3, 255, 1)});
    WriteFile(dir / "rl.fnt", b.Build());

    TMaxPalette palette;
    // A reference into the palette, not a copy, so the bytes set here are part of what SaveToFile
    // writes.
    TSubPalette& first = *palette.SubPalette(1); // entry 1 gets a colour only the file has
    first[4] = 0x40;
    first[5] = 0x50;
    first[7] = 0x60;
    palette.SaveToFile(dir / "p.ipf");

    // Pairs the options with the sub-palette they must select. With no options that is number 1 of
    // the default palette, and a palette file given without a colour number also uses its number
    // 1.
    struct Case {
        std::vector<std::string> options;
        TSubPalette sub;
    };
    const TMaxPalette defaults;
    const Case cases[] = {
        {{}, *defaults.SubPalette(1)},
        {{"--color", "4"}, *defaults.SubPalette(4)},
        {{"--palette", (dir / "p.ipf").string()}, *palette.SubPalette(1)},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"export-char", (dir / "rl.fnt").string(), "65", (dir / "o.chy").string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CliResult r = RunCli(args);
        ASSERT_EQ(r.status, 0) << r.err;
        auto out = LoadLogoFromFile((dir / "o.chy").string());
        ASSERT_TRUE(out);
        ASSERT_EQ(out->GetWidth(), 3);
        const uint32_t p = out->Pixels()[0];
        // The expected channel is scaled by 255 / 256 and rounded down, so a palette value of 64
        // gives 64 * 255 >> 8 = 63, and 255 gives 254.
        EXPECT_EQ(PelR(p), PaletteRed(c.sub, 1) * 255 >> 8);
        EXPECT_EQ(PelG(p), PaletteGreen(c.sub, 1) * 255 >> 8);
        EXPECT_EQ(PelB(p), PaletteBlue(c.sub, 1) * 255 >> 8);
    }
}

TEST(CharPictureCommands, SampleWritesTheLargeThumbnailAsABitmap)
{
    TempDir dir;
    FontBuilder b;
    // 66 is the only character added to this font, so it is the one the command has to pick as its
    // sample.
    b.AddRunLength(66, {RunWord(1, 4, 255, 1), RunWord(3, 1), RunWord(1, 4, 255, 1)});
    WriteFile(dir / "s.fnt", b.Build());
    const CliResult r = RunCli({"sample", (dir / "s.fnt").string(), (dir / "s.bmp").string(), "--color", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"sampleChar\": 66"), std::string::npos) << r.out;
    // The info command must name the same sample character as the sample command did.
    const CliResult described = RunCli({"info", (dir / "s.fnt").string()});
    ASSERT_EQ(described.status, 0) << described.err;
    EXPECT_NE(described.out.find("\"sampleChar\": 66,"), std::string::npos) << described.out;

    TMachineFont font;
    ASSERT_TRUE(font.LoadFromFile(dir / "s.fnt"));
    std::unique_ptr<Bitmap24> expected;
    // Sub-palette 2 matches "--color 2" above. The temporary palette lives until the end of this
    // statement, so the pointer into it holds for the whole call.
    font.MakeLargeThumbnail(TMaxPalette().SubPalette(2), expected);
    TLogoInfo info;
    PixelBuffer px;
    ReadBmp(ReadFile(dir / "s.bmp"), info, px);
    // Both sizes are asserted before the loop, because it indexes the buffer as 100 rows of 100
    // pixels and would read past the end of a smaller picture.
    ASSERT_EQ(info.Width, 100);
    ASSERT_EQ(info.Height, 100);
    // The shift drops the low byte of the pixel and leaves the 24 bits that PixelRGB gives. The
    // assertion stops at the first pixel that differs.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(px[size_t(y) * 100 + size_t(x)] >> 8, expected->PixelRGB(x, y)) << x << "," << y;
}

TEST(CharPictureCommands, ErrorsAndUsage)
{
    TempDir dir;
    ASSERT_EQ(RunCli({"new", "5", (dir / "f.fnt").string()}).status, 0);
    const std::vector<uint8_t> before = ReadFile(dir / "f.fnt");
    // Three bytes that do not load as a picture. The file exists, so the cases that use it get
    // past a missing-file error.
    WriteFile(dir / "junk.chy", {1, 2, 3});

    struct Case {
        std::vector<std::string> args;
        int status;
        std::string lastLine; // empty: not checked
    };
    const std::string f = (dir / "f.fnt").string();
    // Code 192 is refused as wrong usage although junk.chy could not be loaded either, so the
    // status is 2 and not 1. Giving both "--color" and "--palette" is wrong usage too.
    const Case cases[] = {
        {{"export-char", f, "65", (dir / "x.tga").string()}, 1, "Character 65 has no picture."},
        {{"export-char", f, "65", (dir / "x.png").string()}, 1, "Cannot save in requested Graphic File Format: -1"},
        {{"set-char", f, "65", (dir / "missing.tga").string()}, 1, "Cannot load the picture: " + (dir / "missing.tga").string()},
        {{"set-char", (dir / "nofont.fnt").string(), "65", (dir / "junk.chy").string()}, 1, ""},
        {{"set-char", f, "65", (dir / "junk.chy").string()}, 1, ""},
        {{"set-char", f, "192", (dir / "junk.chy").string()}, 2, ""},
        {{"set-char", f, "65"}, 2, ""},
        {{"export-char", f, "65", (dir / "x.tga").string(), "--color", "9"}, 2, ""},
        {{"export-char", f, "65", (dir / "x.tga").string(), "--color", "1", "--palette", "p.ipf"}, 2, ""},
        {{"sample", f}, 2, ""},
    };
    for (const Case& c : cases) {
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << r.err;
        if (!c.lastLine.empty()) {
            EXPECT_EQ(r.lastErrorLine(), c.lastLine);
        }
    }
    EXPECT_EQ(ReadFile(dir / "f.fnt"), before); // failed commands leave the font as it was
    // x.tga is the output name of several failed exports, and none of them may leave a file
    // behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "x.tga"));
}
