/*
 * Checks that a clip takes over a picture along with the raw font data behind it, and that a
 * picture is written out as one or two files. In the font tests a builder or a blank font supplies
 * the characters, the clip captures one by code, and the result is compared with what the font
 * itself renders in the same palette. A failed capture has to leave the clip empty, so several
 * tests reuse a filled one. The export tests work in a temporary folder and compare the returned
 * file list with the disk.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/fonts/FontBuilder.h"
#include "fonts/MachineFont.h"
#include "clipboard/LogoClipboard.h"
#include "pictures/PictureFiles.h"
#include "support/TestSupport.h"

using namespace gs;
using namespace gs::test;
namespace fs = std::filesystem;

namespace {

// A failed load is recorded with EXPECT, so the calling test carries on with whatever the font
// then holds.
TMachineFont& Load(TMachineFont& font, const FontBuilder& b)
{
    TMemoryStream s(b.Build());
    EXPECT_TRUE(font.LoadFromStream(s));
    return font;
}

// Entries rise by 5 from 3 and are cut to a byte, so entry 0 is 3 and entry 1 is 8. Neighbours
// differ, which lets a wrong index show up in the rendered pixels.
TSubPalette TestPalette()
{
    TSubPalette p{};
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = uint8_t(i * 5 + 3);
    return p;
}

// The descriptors are compared first, so the byte count taken from the letter also fits the clip.
// A clip without pixels gives false before memcmp could read it.
bool SamePixels(const TLogoClip& clip, const TLogo& letter)
{
    return clip.Info == letter.Info() && clip.Pixels &&
           std::memcmp(clip.Pixels.get(), letter.Pixels(), letter.Info().PixelCount() * 4) == 0;
}

} // namespace

TEST(LogoClip, CapturesAnRGBACharacterWithItsRawMaterial)
{
    FontBuilder b;
    // The offset is relative to the character data; the check of RawHeader below adds 2184 to
    // reach the same eight bytes in the built file.
    const int32_t at = b.AddRGBA(70, 3, 2);
    b.dir[70].flags = 0x2A; // with a special record
    b.AddSpecial(70, 24);
    TMachineFont font;
    Load(font, b);
    const TSubPalette palette = TestPalette();

    TLogoClip clip;
    clip.CaptureCharacter(&font, 70, &palette, 4, 5);
    ASSERT_FALSE(clip.IsEmpty());
    EXPECT_TRUE(clip.IsPresent());
    EXPECT_TRUE(SamePixels(clip, *font.CreateLetter(70, &palette)));
    EXPECT_EQ(clip.CharIndex, 70);
    // Font is compared by address: the clip points at the source font, which has to outlive any
    // use of that pointer.
    EXPECT_EQ(clip.Font, &font);
    EXPECT_EQ(clip.A, 4);
    EXPECT_EQ(clip.B, 5);
    EXPECT_EQ(clip.Palette, palette);
    EXPECT_EQ(clip.FontHeader, font.Header());
    EXPECT_EQ(clip.DirEntry, font.GetCharInfo(70));
    const std::vector<uint8_t> bytes = b.Build();
    EXPECT_EQ(0, std::memcmp(clip.RawHeader.data(), bytes.data() + 2184 + at, 8));
    EXPECT_FALSE(clip.EncodedData);
    ASSERT_EQ(clip.SpecialData.size(), 24u);
    EXPECT_EQ(0, std::memcmp(clip.SpecialData.data(), font.SpecialRecord(70).data(), 24));

    // A copy is deep; clearing empties everything.
    TLogoClip copy;
    copy.Assign(clip);
    clip.Clear();
    EXPECT_TRUE(clip.IsEmpty());
    EXPECT_FALSE(clip.IsPresent());
    EXPECT_EQ(clip.CharIndex, -1);
    EXPECT_EQ(clip.Info, NewLogoInfo(0, 0));
    EXPECT_FALSE(clip.SpecialData);
    // This runs after the source was cleared, so a copy that shared its pixel buffer would fail
    // here.
    EXPECT_TRUE(SamePixels(copy, *font.CreateLetter(70, &palette)));
    EXPECT_EQ(copy.SpecialData.size(), 24u);
    EXPECT_EQ(copy.A, 4);

    // The clip pastes into a font through the font's own operation.
    TMachineFont target;
    target.NewFont(1);
    target.SetCharPictureFromClip(copy, 33, false, "");
    const auto pasted = target.CreateLetter(33, nullptr);
    ASSERT_TRUE(pasted);
    EXPECT_TRUE(SamePixels(copy, *pasted));
}

TEST(LogoClip, CapturesRunLengthAndExtendedCharacters)
{
    FontBuilder b;
    b.AddRGBA(60, 1, 1); // something before, so offsets are not 0
    b.AddRunLength(65, {RunWord(1, 6, 255, 2), RunWord(3, 1), RunWord(1, 3, 128, 3)});
    b.AddExt(80, 4, 3, true);
    TMachineFont font;
    Load(font, b);
    const TSubPalette palette = TestPalette();

    TLogoClip clip;
    clip.CaptureCharacter(&font, 65, &palette, 0, 0);
    ASSERT_FALSE(clip.IsEmpty());
    EXPECT_TRUE(SamePixels(clip, *font.CreateLetter(65, &palette)));
    const auto words = font.EncodedCharBlock(65);
    ASSERT_EQ(clip.EncodedData.size(), words.size());
    // The size counts bytes, not words: 4 words of 4 bytes give 16, and memcmp below takes the
    // same number as its length.
    EXPECT_EQ(clip.EncodedData.size(), 16u); // three words and the zero word
    EXPECT_EQ(0, std::memcmp(clip.EncodedData.data(), words.data(), words.size()));

    // The clip still holds the run-length words of character 65. Capturing an extended character
    // must drop them, as the last check of the test confirms.
    clip.CaptureCharacter(&font, 80, &palette, 0, 0);
    ASSERT_FALSE(clip.IsEmpty());
    EXPECT_EQ(clip.Info.MixModeDisabled, 1);
    EXPECT_EQ(clip.ExtHeader, font.ExtRecord(80).Header);
    EXPECT_FALSE(clip.EncodedData);
}

TEST(LogoClip, CapturesPicturesOfCodesAboveTheDirectory)
{
    TMachineFont font;
    font.NewFont(7);
    const uint32_t pixels[6] = {1, 2, 3, 4, 5, 6};
    // For this code the picture and its name come from the extra picture, while the file name
    // comes from the font's own FileNames.
    font.ExtraPicture(200).SetImage(NewLogoInfo(3, 2), pixels);
    font.ExtraPicture(200).SetName("two hundred");
    font.FileNames[200] = "/pics/200.tga";
    const TSubPalette palette = TestPalette();

    TLogoClip clip;
    clip.CaptureCharacter(&font, 200, &palette, 1, 2);
    ASSERT_FALSE(clip.IsEmpty());
    EXPECT_EQ(clip.Info, NewLogoInfo(3, 2));
    EXPECT_EQ(clip.Pixels[5], 6u);
    EXPECT_EQ(clip.Name, "two hundred");
    EXPECT_EQ(clip.FileName, "/pics/200.tga");
    EXPECT_EQ(clip.CharIndex, 200);
    EXPECT_FALSE(clip.IsPresent()); // no directory entry above 191

    // The clip was filled from 200 just before, so index -1 shows that an empty source clears the
    // clip instead of leaving the old capture.
    clip.CaptureCharacter(&font, 201, &palette, 1, 2); // empty picture
    EXPECT_TRUE(clip.IsEmpty());
    EXPECT_EQ(clip.CharIndex, -1);
}

TEST(LogoClip, StaysEmptyWithoutFontPaletteOrCharacter)
{
    FontBuilder b;
    b.AddRGBA(65, 2, 2);
    TMachineFont font;
    Load(font, b);
    const TSubPalette palette = TestPalette();
    const uint32_t one[1] = {0xFF};
    TLogoClip clip;
    // Covers a missing font, a missing palette, codes outside 0 to 255 (-1, 256, 1000), and 64,
    // which is in range but was not added to the font.
    struct Case {
        const TMachineFont* font;
        const TSubPalette* palette;
        int index;
    } cases[] = {{nullptr, &palette, 65}, {&font, nullptr, 65}, {&font, &palette, 256},
                 {&font, &palette, -1},   {&font, &palette, 64}, {&font, &palette, 1000}};
    for (const Case& c : cases) {
        // Refilling the clip on each round makes the checks meaningful: an empty clip then proves
        // that the failed capture removed "old".
        clip.CapturePicture(NewLogoInfo(1, 1), one, "old");
        clip.CaptureCharacter(c.font, c.index, c.palette, 1, 1);
        EXPECT_TRUE(clip.IsEmpty()) << c.index;
        EXPECT_EQ(clip.Name, "") << c.index;
        EXPECT_EQ(clip.CharIndex, -1) << c.index;
    }
}

TEST(LogoClip, CapturePictureCopiesWhatIsGiven)
{
    const uint32_t pixels[4] = {9, 8, 7, 6};
    TLogoClip clip;
    clip.CapturePicture(NewTGALogoInfo(2, 2), pixels, "pic");
    ASSERT_FALSE(clip.IsEmpty());
    EXPECT_EQ(clip.Info.Format, fmTGA);
    EXPECT_EQ(clip.Pixels[3], 6u);
    EXPECT_NE(clip.Pixels.get(), pixels);
    EXPECT_EQ(clip.Name, "pic");
    EXPECT_EQ(clip.CharIndex, -1);

    // Emptiness depends on the picture and not on the name: null pixels leave the clip empty, yet
    // the given name is stored.
    clip.CapturePicture(NewLogoInfo(2, 2), nullptr, "no pixels");
    EXPECT_TRUE(clip.IsEmpty());
    EXPECT_EQ(clip.Name, "no pixels");
}

TEST(ExportLogoFiles, WritesPictureAndAlphaFile)
{
    TempDir dir;
    TLogo logo;
    // Twelve pixels fill the 4 * 3 picture. The largest channel value is 11 * 20 = 220, so nothing
    // wraps and the alpha differs from pixel to pixel.
    std::vector<uint32_t> pixels(12);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = MakePel(uint8_t(i * 20), uint8_t(i * 10), uint8_t(i * 5), uint8_t(i * 2));
    logo.SetImage(NewLogoInfo(4, 3), pixels.data());

    std::vector<std::string> files;
    const std::string bmp = (dir / "sub/pic.bmp").string();
    ASSERT_TRUE(ExportLogoFiles(logo, bmp, true, files)); // the folder is made
    // The picture comes first and its alpha file second; the alpha name puts "_Alpha" before the
    // extension.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], bmp);
    EXPECT_EQ(files[1], (dir / "sub/pic_Alpha.bmp").string());
    EXPECT_TRUE(fs::exists(files[1]));
    // The pair loads back as one picture with its alpha.
    std::unique_ptr<TLogo> back;
    ASSERT_TRUE(LoadLogoWithAlpha(back, files[0], files[1], false));
    EXPECT_EQ(back->GetWidth(), 4);
    EXPECT_EQ(PelA(back->Pixels()[5]), PelA(pixels[5]));

    // Without the alpha option, for a format that holds alpha, and for a name that is itself an
    // alpha file name: one file.
    for (const std::string name : {"plain.bmp", "with.tga", "x_Alpha.bmp", "y_AssocAlpha.jpg"}) {
        const bool alpha = name != "plain.bmp";
        ASSERT_TRUE(ExportLogoFiles(logo, (dir / name).string(), alpha, files)) << name;
        // The list still held two names from the first export, so a size of 1 also shows that a
        // call replaces the list and does not append to it.
        EXPECT_EQ(files.size(), 1u) << name;
    }
    EXPECT_FALSE(fs::exists(dir / "x_Alpha_Alpha.bmp"));
}

TEST(ExportLogoFiles, ListsOnlyFilesItWrote)
{
    TempDir dir;
    TLogo logo;
    const uint32_t pixels[1] = {0xFFFFFFFF};
    logo.SetImage(NewLogoInfo(1, 1), pixels);
    // The leftover entry must vanish even though the first export fails; otherwise a caller could
    // take it for a written file.
    std::vector<std::string> files{"stale"};

    EXPECT_FALSE(ExportLogoFiles(TLogo(), (dir / "e.tga").string(), false, files)); // empty picture
    EXPECT_TRUE(files.empty());
    EXPECT_FALSE(ExportLogoFiles(logo, "  ", false, files));                   // no file name
    EXPECT_FALSE(ExportLogoFiles(logo, (dir / "a.xyz").string(), false, files)); // unknown format
    EXPECT_FALSE(fs::exists(dir / "a.xyz"));

    // A folder that cannot be made (a file is in the way): nothing written, nothing listed.
    WriteFile(dir / "blocker", {1});
    EXPECT_FALSE(ExportLogoFiles(logo, (dir / "blocker/p.tga").string(), false, files));
    EXPECT_TRUE(files.empty());

    // A file that exists already but cannot be replaced is not handed out as written.
    fs::create_directories(dir / "taken.tga");
    EXPECT_FALSE(ExportLogoFiles(logo, (dir / "taken.tga").string(), false, files));
    EXPECT_TRUE(files.empty());
}
