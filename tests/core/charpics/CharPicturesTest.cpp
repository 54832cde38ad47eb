// Characters as pictures and pictures as characters.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/Exceptions.h"
#include "core/fonts/FontBuilder.h"
#include "core/fonts/FontTestHelpers.h"
#include "fonts/LogoLetter.h"
#include "fonts/MachineFont.h"
#include "pictures/Bitmaps.h"
#include "pictures/LogoOps.h"
#include "pictures/Palette.h"
#include "pictures/PictureFiles.h"
#include "support/TestSupport.h"

namespace gs {
namespace {

using test::FontBuilder;
using test::RunWord;

// A picture with varied, valid premultiplied pixels (colour never above alpha).
std::vector<uint32_t> MakePixels(int w, int h, uint32_t seed = 3, bool opaque = false)
{
    std::vector<uint32_t> pixels(size_t(w) * h);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Alpha runs through the byte range and wraps at 256: with seed 3, pixel 0 gets 33 and
        // pixel 1 gets 70.
        const uint8_t a = opaque ? 255 : uint8_t((i * 37 + seed * 11) % 256);
        // Each colour is alpha times a fraction of at most one, which keeps the pixel validly
        // premultiplied. For pixel 1 with seed 3, alpha 70 gives red 70 * 4 / 4 = 70, green 35 and
        // blue 70 * 1 / 2 = 35.
        pixels[i] = MakePel(a, uint8_t(a * ((i + seed) % 5) / 4), uint8_t(a / 2), uint8_t(a * (i % 3) / 2));
    }
    return pixels;
}

// Entries take four bytes each, and the third stays 0. The sums wrap at 256, so with base 40 the
// red of entry 1 is 289 - 256 = 33.
TSubPalette TestPalette(uint8_t base = 0)
{
    TSubPalette p{};
    for (int i = 0; i < 32; ++i) {
        p[size_t(i) * 4 + 0] = uint8_t(base + i * 7);  // green
        p[size_t(i) * 4 + 1] = uint8_t(base + i * 5);  // blue
        p[size_t(i) * 4 + 3] = uint8_t(base + 250 - i); // red
    }
    return p;
}

std::vector<uint32_t> LetterPixels(const TLogo& letter)
{
    // The two pointers form an iterator range, so the result is a copy that stays valid after the
    // letter is gone.
    return {letter.Pixels(), letter.Pixels() + letter.Info().PixelCount()};
}

// The sizes must add up after each change: 2184 bytes for a font without characters, plus 936 for
// the extended record and 16 for the special record, gives 3136. The record holds 10 * 20 * 4 =
// 800 bytes of pixels, and the metrics are the picture's size plus one.
TEST(CharPictures, StoringAPictureKeepsTheHeaderInStep)
{
    TMachineFont font;
    font.NewFont(1000);
    const auto pixels = MakePixels(10, 20);
    font.SetCharPicture(NewLogoInfo(10, 20), pixels.data(), false, "/pics/a.tga", 65);

    const TCharDirEntry e = font.GetCharInfo(65);
    EXPECT_EQ(e.Flags, 0xAA);
    EXPECT_EQ(e.MetricA, 11);
    EXPECT_EQ(e.Width, 10);
    EXPECT_EQ(e.Height, 20);
    EXPECT_EQ(font.ExtRecordSize(65), 936);
    EXPECT_EQ(font.Header().SpecialSize, 16);
    EXPECT_EQ(font.Header().TotalSize, 3136);
    EXPECT_EQ(font.FileSize(), 3136);
    EXPECT_EQ(font.Header().HeightA, 21);
    EXPECT_EQ(font.Header().HeightB, 21);
    EXPECT_EQ(font.Header().WidthC, 11);
    EXPECT_EQ(font.FileNames[65], "/pics/a.tga");
    EXPECT_FALSE(font.CharGuids[65].IsNull());
    const TByteBlock& special = font.SpecialRecord(65);
    ASSERT_EQ(special.size(), 16u);
    const std::vector<uint8_t> expected = {0, 65, 0, 0x10, 0, 20, 0, 20, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(special.data(), special.data() + 16), expected);

    // A second picture leaves heights that are already set alone.
    font.SetCharPicture(NewLogoInfo(30, 5), MakePixels(30, 5).data(), false, "", 66);
    // The second picture is 30 wide, yet WidthC stays at 11 instead of becoming 31. Only the sizes
    // in bytes follow it.
    EXPECT_EQ(font.Header().HeightA, 21);
    EXPECT_EQ(font.Header().WidthC, 11);
    EXPECT_EQ(font.Header().TotalSize, font.FileSize());

    // Deleting has to give back both the extended and the special record, otherwise the total
    // would not return to the 2184 bytes of a font without characters. The character's GUID is
    // cleared as well.
    ASSERT_TRUE(font.DeleteChar(66, true));
    ASSERT_TRUE(font.DeleteChar(65, true));
    EXPECT_EQ(font.Header().TotalSize, 2184);
    EXPECT_EQ(font.Header().SpecialSize, 0);
    EXPECT_EQ(font.FileSize(), 2184);
    EXPECT_TRUE(font.CharGuids[65].IsNull());
}

TEST(CharPictures, StoredPictureSurvivesWritingReadingAndExport)
{
    // An unassociated picture with a global alpha: stored normalised, read back and exported the same.
    TLogoInfo info = NewTGALogoInfo(7, 5);
    info.GlobalAlpha = 200;
    info.MixModeDisabled = 1;
    std::vector<uint32_t> pixels(35);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = MakePel(uint8_t(i * 7), uint8_t(250 - i), uint8_t(i * 5), uint8_t(100 + i));
    // NormalizeLogo works in place, so it gets copies; the untouched originals go to
    // SetCharPicture, which has to do the same conversion itself.
    TLogoInfo normalInfo = info;
    std::vector<uint32_t> normal = pixels;
    NormalizeLogo(normalInfo, normal.data());

    TMachineFont font;
    font.NewFont(7);
    font.SetCharPicture(info, pixels.data(), false, "", 120);
    TMachineFont reread;
    // Reading the bytes into a second font proves that the picture and its mixing flag are in the
    // file and not just in the first font's memory.
    ASSERT_TRUE(test::LoadBytes(reread, test::SaveBytes(font)));
    EXPECT_TRUE(reread.GetMixDisabled(120));

    auto letter = reread.CreateLetter(120, nullptr);
    ASSERT_TRUE(letter);
    EXPECT_EQ(letter->Info().Format, fmRGBA);
    // The global alpha of 200 has been worked into the pixels by now, so the descriptor must say
    // 255; keeping 200 would apply it a second time.
    EXPECT_EQ(letter->Info().GlobalAlpha, 255);
    EXPECT_EQ(letter->Info().MixModeDisabled, 1);
    EXPECT_EQ(LetterPixels(*letter), normal);

    test::TempDir dir;
    const std::string file = (dir / "char.chy").string();
    ASSERT_TRUE(reread.SaveCharPicture(120, "Letter x", 100, gfRGBA, "", file, nullptr, false));
    auto loaded = LoadLogoFromFile(file);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->GetWidth(), 7);
    ASSERT_EQ(loaded->GetHeight(), 5);
    // Both sides are brought to the normal form before comparing, so the check does not depend on
    // the form in which the loader hands back the file.
    loaded->Normalize();
    EXPECT_EQ(LetterPixels(*loaded), normal);
    EXPECT_EQ(loaded->Name(), "Letter x");
}

TEST(CharPictures, ExportDecodesRunLengthCharactersAndSplitsAlphaOnlyForBitmapAndJpeg)
{
    FontBuilder b;
    // The first row is an opaque run of 17 pixels in palette entry 2, closed by an end-of-row
    // word. The second row has alpha 128, so the exported alpha is not the same throughout.
    b.AddRunLength(65, {RunWord(1, 17, 255, 2), RunWord(3, 1), RunWord(2, 4, 128, 3)});
    TMachineFont font;
    ASSERT_TRUE(test::LoadBytes(font, b.Build()));
    const TSubPalette palette = TestPalette();
    test::TempDir dir;

    // Run-length characters only when RGB only is off; formats outside 0-5 write nothing.
    EXPECT_FALSE(font.SaveCharPicture(65, "", 100, gfTarga, "", (dir / "a.tga").string(), &palette, true));
    EXPECT_FALSE(font.SaveCharPicture(65, "", 100, 7, "", (dir / "a.png").string(), &palette, false));
    // Character 66 was never added, so there is nothing to export even though the format and
    // palette are fine.
    EXPECT_FALSE(font.SaveCharPicture(66, "", 100, gfTarga, "", (dir / "b.tga").string(), &palette, false));
    EXPECT_FALSE(std::filesystem::exists(dir / "a.tga"));

    // An alpha file name is passed on purpose: the call must succeed and still leave that name
    // unused for this format.
    ASSERT_TRUE(font.SaveCharPicture(65, "", 100, gfRGBA, (dir / "x_Alpha.chy").string(),
                                     (dir / "a.chy").string(), &palette, false));
    EXPECT_FALSE(std::filesystem::exists(dir / "x_Alpha.chy")); // the RGBA format holds alpha itself
    auto loaded = LoadLogoFromFile((dir / "a.chy").string());
    auto letter = font.CreateLetter(65, &palette);
    ASSERT_TRUE(loaded && letter);
    // No normalising here: the exported file has to hold exactly the pixels that CreateLetter
    // decodes with the same palette.
    EXPECT_EQ(LetterPixels(*loaded), LetterPixels(*letter));

    // A bitmap gets its alpha in a second file, so the same kind of call that wrote one file above
    // writes two here.
    ASSERT_TRUE(font.SaveCharPicture(65, "", 100, gfBitmap, (dir / "a_Alpha.bmp").string(),
                                     (dir / "a.bmp").string(), &palette, false));
    EXPECT_TRUE(std::filesystem::exists(dir / "a_Alpha.bmp"));
}

// Codes from kMachineFontChars up are kept beside the font data, in ExtraPicture. They get a file
// name and a GUID like other characters, but add nothing to the file size and are passed over when
// a sample is looked for.
TEST(CharPictures, ExtraPicturesAreStoredAsPicturesAndNeverSampleCharacters)
{
    TMachineFont font;
    font.NewFont(1);
    int code = 0;
    EXPECT_FALSE(font.FindSampleChar(code));
    // The variable starts at 0, which is itself a valid code, so this shows that a failed search
    // writes -1 instead of leaving the old value.
    EXPECT_EQ(code, -1);

    const auto pixels = MakePixels(5, 4);
    font.SetCharPicture(NewLogoInfo(5, 4), pixels.data(), false, "/x/200.tga", 200);
    EXPECT_EQ(font.Header().TotalSize, 2184); // not part of the file
    EXPECT_EQ(font.ExtraPicture(200).GetWidth(), 5);
    EXPECT_EQ(font.FileNames[200], "/x/200.tga");
    EXPECT_FALSE(font.CharGuids[200].IsNull());
    // Code 200 is now the font's only picture, and the search must still fail.
    EXPECT_FALSE(font.FindSampleChar(code));

    font.SetCharPicture(NewLogoInfo(5, 4), pixels.data(), false, "", 10);
    ASSERT_TRUE(font.FindSampleChar(code));
    EXPECT_EQ(code, 10);

    test::TempDir dir;
    // The last argument is true here and the export succeeds: that switch shuts out run-length
    // characters, not stored pictures.
    ASSERT_TRUE(font.SaveCharPicture(200, "", 100, gfRGBA, "", (dir / "e.chy").string(), nullptr, true));
    auto loaded = LoadLogoFromFile((dir / "e.chy").string());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(LetterPixels(*loaded), pixels);
}

// The source pointer leads into the very storage that the call replaces. SetCharPicture therefore
// has to take its copy before it frees or moves the old data, for font characters and for extra
// pictures alike.
TEST(CharPictures, StoringACharactersOwnPixelsOverItKeepsThePicture)
{
    TMachineFont font;
    font.NewFont(1);
    const auto pixels = MakePixels(6, 3);
    for (int code : {65, 200}) {
        font.SetCharPicture(NewLogoInfo(6, 3), pixels.data(), false, "", code);
        // The two kinds of code keep their pixels in different places, so the pointer comes from
        // the font data for 65 and from ExtraPicture for 200.
        const uint32_t* own = code < kMachineFontChars ? reinterpret_cast<const uint32_t*>(font.GetCharData(code))
                                                      : font.ExtraPicture(code).Pixels();
        ASSERT_TRUE(own);
        font.SetCharPicture(NewLogoInfo(6, 3), own, false, "", code);
        // The letter must outlive the comparison below, because the pointer taken from it is into
        // its own pixels.
        auto letter = code < kMachineFontChars ? font.CreateLetter(code, nullptr) : nullptr;
        const uint32_t* now = letter ? letter->Pixels() : font.ExtraPicture(code).Pixels();
        ASSERT_TRUE(now);
        EXPECT_EQ(std::vector<uint32_t>(now, now + 18), pixels) << code;
    }
    EXPECT_EQ(font.Header().TotalSize, font.FileSize());
}

// The characters are added from the back of the search order to the front, so each new one takes
// over as the sample. After 5, 150 and 33, for example, 120 wins because lower-case letters come
// before 33-191, and later 90 beats 98 because capitals come first.
TEST(CharPictures, SampleCharacterOrderAndMarking)
{
    TMachineFont font;
    font.NewFont(1);
    const auto px = MakePixels(2, 2);
    struct Step {
        int add;
        int expected;
    };
    // Each step adds a character; the sample is the first in the order A-Z, a-z, 33-191, 0-32.
    for (const Step s : {Step{5, 5}, Step{150, 150}, Step{33, 33}, Step{120, 120}, Step{98, 98}, Step{90, 90},
                         Step{66, 66}}) {
        font.SetCharPicture(NewLogoInfo(2, 2), px.data(), false, "", s.add);
        int code = -1;
        ASSERT_TRUE(font.FindSampleChar(code));
        EXPECT_EQ(code, s.expected) << "after adding " << s.add;
    }

    // Marking copies the character's GUID into SampleGuid. A character with that GUID beats the
    // search order, so 150 wins although 66 and 90 are defined.
    font.MarkSampleChar(150);
    EXPECT_EQ(font.SampleGuid, font.CharGuids[150]);
    int code = -1;
    ASSERT_TRUE(font.FindSampleChar(code));
    EXPECT_EQ(code, 150);

    // Replacing the sample keeping identity keeps it the sample; without, the order decides again.
    font.SetCharPicture(NewLogoInfo(2, 2), px.data(), true, "", 150);
    ASSERT_TRUE(font.FindSampleChar(code));
    EXPECT_EQ(code, 150);
    // With false the picture counts as a new character, so the mark no longer leads to 150 and the
    // search falls back to the order, where 66 comes before 90.
    font.SetCharPicture(NewLogoInfo(2, 2), px.data(), false, "", 150);
    ASSERT_TRUE(font.FindSampleChar(code));
    EXPECT_EQ(code, 66);
}

TEST(CharPictures, NothingIsStoredForEmptyFontsPicturesOrCodes)
{
    // NewFont was not called, so there is no font to store into and the call must do nothing.
    TMachineFont empty;
    const auto px = MakePixels(3, 3);
    empty.SetCharPicture(NewLogoInfo(3, 3), px.data(), false, "", 65);
    EXPECT_EQ(empty.GetCharInfo(65).Flags, 0);

    TMachineFont font;
    font.NewFont(1);
    // One condition fails in each call: no width, no pixels, a code one past 255, and a negative
    // code. All of them return quietly instead of throwing.
    font.SetCharPicture(NewLogoInfo(0, 3), px.data(), false, "", 65);
    font.SetCharPicture(NewLogoInfo(3, 3), nullptr, false, "", 65);
    font.SetCharPicture(NewLogoInfo(3, 3), px.data(), false, "", 256);
    font.SetCharPicture(NewLogoInfo(3, 3), px.data(), false, "", -1);
    EXPECT_EQ(font.GetCharInfo(65).Flags, 0);
    EXPECT_EQ(font.Header().TotalSize, 2184);

    // Width + 1 must fit the record's 16-bit field; the font stays as it was.
    std::vector<uint32_t> wide(65535);
    // 65535 + 1 is 65536, which would wrap to 0 in 16 bits. The check has to come before anything
    // is changed, as the two sizes below confirm.
    EXPECT_THROW(font.SetCharPicture(NewLogoInfo(65535, 1), wide.data(), false, "", 65), Exception);
    EXPECT_EQ(font.Header().TotalSize, 2184);
    EXPECT_EQ(font.FileSize(), 2184);
}

// CreateLetter has two ways to a picture: run-length characters are decoded through the palette,
// while RGBA characters are copied and need no palette. It returns null for a code without a
// character.
TEST(CharPictures, LettersDecodeRunLengthAndCopyRgbaCharacters)
{
    FontBuilder b = test::RichFont();
    TMachineFont font;
    ASSERT_TRUE(test::LoadBytes(font, b.Build()));
    font.FileNames[70] = "/p/70.tga";
    TSubPalette palette{};
    palette[2 * 4 + 0] = 200; // entry 2: G 200, B 100, R 50
    palette[2 * 4 + 1] = 100;
    palette[2 * 4 + 3] = 50;

    auto rl = font.CreateLetter(65, &palette);
    ASSERT_TRUE(rl);
    EXPECT_EQ(rl->GetWidth(), 17);
    // Each colour is scaled by 255 >> 8 even at full alpha: 50 * 255 >> 8 = 49, 200 gives 199 and
    // 100 gives 99. An exact copy of the palette entry would fail here.
    EXPECT_EQ(rl->Pixels()[0], MakePel(255, 49, 199, 99));
    EXPECT_EQ(rl->Pixels()[16], MakePel(255, 49, 199, 99));
    EXPECT_EQ(rl->Info().MixModeDisabled, 0);

    // RGBA pixels inside the encoded data are copied byte for byte, unaligned as they lie.
    auto rgba = font.CreateLetter(70, nullptr);
    ASSERT_TRUE(rgba);
    ASSERT_EQ(rgba->GetWidth(), 3);
    ASSERT_EQ(rgba->GetHeight(), 2);
    const uint8_t* raw = font.GetCharData(70);
    EXPECT_EQ(std::memcmp(rgba->Pixels(), raw, 3 * 2 * 4), 0);
    EXPECT_EQ(rgba->FileName(), "/p/70.tga");

    auto ext = font.CreateLetter(80, nullptr);
    ASSERT_TRUE(ext);
    EXPECT_EQ(ext->Info().MixModeDisabled, 1);

    EXPECT_FALSE(font.CreateLetter(90, &palette)); // not defined
    EXPECT_FALSE(font.CreateLetter(200, &palette));

    auto viaFont = NewLogoLetter(&font, &palette, 65);
    EXPECT_EQ(LetterPixels(*viaFont), LetterPixels(*rl));
    // NewLogoLetter differs from CreateLetter on failure: it returns an empty letter rather than
    // null, so its callers can use the result without a null check.
    EXPECT_TRUE(NewLogoLetter(nullptr, &palette, 65)->IsEmpty());
    EXPECT_TRUE(NewLogoLetter(&font, &palette, 90)->IsEmpty());
}

// DrawChar is compared with CompositeLogo applied to the decoded letter. Both have to clip alike,
// whether the letter is cut by an edge or lies wholly outside.
TEST(CharPictures, DrawCharClipsTheSameWayDirectlyAndThroughABuffer)
{
    // Three rows of different opaque runs and gaps so that every clipping shows. (Opaque, because a
    // direct decode writes fill runs over the target while the buffered path blends them.)
    FontBuilder b;
    // Five pixels to a row: 3 filled, 1 gap and 1 filled; then 1 gap and 4 filled; then 5 filled.
    // The colours differ from run to run, so a shift by one column or row changes the result.
    b.AddRunLength(65, {RunWord(1, 3, 255, 1), RunWord(0, 1), RunWord(1, 1, 255, 2), RunWord(3, 1), RunWord(0, 1),
                        RunWord(1, 4, 255, 3), RunWord(3, 1), RunWord(1, 5, 255, 4)});
    TMachineFont font;
    ASSERT_TRUE(test::LoadBytes(font, b.Build()));
    const TSubPalette palette = TestPalette(3);
    ASSERT_EQ(font.GetCharInfo(65).Width, 5);
    ASSERT_EQ(font.GetCharInfo(65).Height, 3);
    auto letter = font.CreateLetter(65, &palette);
    ASSERT_TRUE(letter);

    struct Case {
        int left, top;
    };
    // Inside; cut on the left, right, top and bottom; both ways at once.
    for (const Case c : {Case{1, 1}, Case{-2, 0}, Case{4, 2}, Case{0, -1}, Case{2, 4}, Case{-3, -2}, Case{5, 5}}) {
        // The 5 x 3 letter fits at (1, 1). At (4, 2) only its first three columns are inside, at
        // (-3, -2) only the last two pixels of its last row, and at (5, 5) nothing is, because row
        // 5 is already below the target.
        const int tw = 7, th = 5;
        const uint32_t background = MakePel(255, 10, 20, 30);
        std::vector<uint32_t> drawn(size_t(tw) * th, background);
        // DrawChar takes top before left, while Case and CompositeLogo have left first. Swapping
        // them compiles without a warning.
        font.DrawChar(65, &palette, c.top, c.left, drawn.data(), NewLogoInfo(tw, th));

        // The expected picture: the letter blended over the background pixel by pixel.
        std::vector<uint32_t> expected(size_t(tw) * th, background);
        TLogoInfo ei = NewLogoInfo(tw, th);
        PixelBuffer eb = AllocPixels(expected.size());
        std::memcpy(eb.get(), expected.data(), expected.size() * 4);
        CompositeLogo(ei, eb, letter->Info(), letter->Pixels(), c.left, c.top, false);
        std::memcpy(expected.data(), eb.get(), expected.size() * 4);
        EXPECT_EQ(drawn, expected) << "at " << c.left << ", " << c.top;
    }

    // Nothing without a palette, a target or a character.
    std::vector<uint32_t> target(35, 7);
    font.DrawChar(65, nullptr, 0, 0, target.data(), NewLogoInfo(7, 5));
    font.DrawChar(66, &palette, 0, 0, target.data(), NewLogoInfo(7, 5));
    // Here palette, target and character are all present, but left 7 is just past the right edge
    // of a target 7 wide.
    font.DrawChar(65, &palette, 0, 7, target.data(), NewLogoInfo(7, 5));
    font.DrawChar(65, &palette, 0, 0, nullptr, NewLogoInfo(7, 5));
    EXPECT_EQ(target, std::vector<uint32_t>(35, 7));
}

// The size in the record decides how much memory the decoder has, so a run that goes beyond it
// must be dropped and not written into the next row or past the buffer. Character 66, whose runs
// fit exactly, shows that such records are otherwise decoded.
TEST(CharPictures, RunLengthWordsInAnExtendedRecordNeverDrawOutsideTheCharacter)
{
    // Flags defined, run-length and extended: the record says 2 x 2, its words draw 20 wide.
    FontBuilder b;
    b.AddExt(65, 2, 2, false, 0xC2);
    b.AddExt(66, 4, 2, false, 0xC2);
    for (int code : {65, 66}) {
        std::vector<uint8_t>& r = b.ext[code];
        // The rest of the record is cleared first, so that no old pixel bytes are taken for
        // run-length words after the three written below.
        std::fill(r.begin() + 12, r.end(), 0);
        const uint32_t n = code == 65 ? 20 : 4;
        test::putU32(r, 12, RunWord(1, n, 255, 1));
        test::putU32(r, 16, RunWord(3, 1));
        test::putU32(r, 20, RunWord(1, n, 255, 1));
    }
    TMachineFont font;
    ASSERT_TRUE(test::LoadBytes(font, b.Build()));
    const TSubPalette palette = TestPalette();
    auto wide = font.CreateLetter(65, &palette);
    ASSERT_TRUE(wide);
    // The run of 20 is left out altogether, not cut to the two pixels that would fit, so all four
    // pixels stay 0.
    EXPECT_EQ(LetterPixels(*wide), std::vector<uint32_t>(4, 0u));
    std::vector<uint32_t> target(3 * 2, 0);
    font.DrawChar(65, &palette, 0, 0, target.data(), NewLogoInfo(3, 2));
    EXPECT_EQ(target, std::vector<uint32_t>(6, 0u));

    auto fitting = font.CreateLetter(66, &palette);
    ASSERT_TRUE(fitting);
    // Pixels 0 and 7 are the first and last of the 4 x 2 picture, so both rows were decoded.
    EXPECT_NE(fitting->Pixels()[0], 0u);
    EXPECT_NE(fitting->Pixels()[7], 0u);
    // Thumbnails decode the same words by their own route. Nothing is compared; the calls only
    // have to stay inside their buffers. The large one uses 65 because it is the first capital
    // defined.
    font.GetThumbnail(65, true);
    std::unique_ptr<Bitmap24> large;
    font.MakeLargeThumbnail(&palette, large);
}

TEST(CharPictures, DrawCharReplacesPixelsOfCharactersWithMixingDisabled)
{
    TMachineFont font;
    font.NewFont(1);
    const std::vector<uint32_t> px = {MakePel(0, 0, 0, 0), MakePel(128, 64, 64, 64)};
    TLogoInfo info = NewLogoInfo(2, 1);
    font.SetCharPicture(info, px.data(), false, "", 65);
    // The flag is set only after 65 has been stored, so the same pixels are blended for 65 and
    // replace the target for 66.
    info.MixModeDisabled = 1;
    font.SetCharPicture(info, px.data(), false, "", 66);

    const uint32_t white = MakePel(255, 255, 255, 255);
    std::vector<uint32_t> blended(2, white), replaced(2, white);
    // No palette is needed, because stored pictures carry their own colours; only run-length
    // characters require one.
    font.DrawChar(65, nullptr, 0, 0, blended.data(), NewLogoInfo(2, 1));
    font.DrawChar(66, nullptr, 0, 0, replaced.data(), NewLogoInfo(2, 1));
    // A pixel with alpha 0 has to leave the target as it is. The formula used below would darken
    // white to 255 * 255 >> 8 = 254.
    EXPECT_EQ(blended[0], white);
    EXPECT_EQ(blended[1], MakePel(255, 190, 190, 190)); // 64 + (255 * 127 >> 8)
    EXPECT_EQ(replaced, px);
}

// A repeated request returns the same pointer until something the thumbnail was made from changes.
// A pointer held across such a change must not be used again, which is why the test fetches new
// ones.
TEST(CharPictures, ThumbnailsAreCachedUntilTheCharacterOrItsPaletteChanges)
{
    FontBuilder b;
    // The first row is 32 + 32 + 24 = 88 pixels wide, twice the thumbnail's limit of 44, so the
    // character has to be halved.
    b.AddRunLength(65, {RunWord(1, 32, 255, 1), RunWord(1, 32, 255, 1), RunWord(1, 24, 255, 1), RunWord(3, 1),
                        RunWord(1, 8, 255, 2)});
    b.AddRGBA(70, 4, 3);
    TMachineFont font;
    ASSERT_TRUE(test::LoadBytes(font, b.Build()));
    font.SetPalette(TestPalette(1));

    TThumbnail* rl = font.GetThumbnail(65, false);
    ASSERT_TRUE(rl);
    EXPECT_EQ(rl->GetWidth(), 44); // 88 x 2 fitted into 44 x 33
    EXPECT_EQ(rl->GetHeight(), 1);
    EXPECT_EQ(rl->MaxWidth, 44);
    EXPECT_EQ(rl->MaxHeight, 33);
    const uint32_t before = rl->Pixels()[0];
    EXPECT_EQ(font.GetThumbnail(65, false), rl);

    TThumbnail* rgba = font.GetThumbnail(70, true);
    ASSERT_TRUE(rgba);
    EXPECT_EQ(rgba->GetWidth(), 4); // small pictures are not enlarged
    EXPECT_EQ(font.GetThumbnail(70, true), rgba);

    // Another palette rebuilds the run-length thumbnail only.
    font.SetPalette(TestPalette(40));
    TThumbnail* again = font.GetThumbnail(65, false);
    ASSERT_TRUE(again);
    // Entry 1 goes from green 8, blue 6, red 250 to green 47, blue 45, red 33, so a thumbnail that
    // was not rebuilt would show here.
    EXPECT_NE(again->Pixels()[0], before);
    EXPECT_EQ(font.GetThumbnail(70, true), rgba);

    // Storing a picture drops the old thumbnail.
    const auto px = MakePixels(6, 6, 9, true);
    font.SetCharPicture(NewLogoInfo(6, 6), px.data(), false, "", 70);
    TThumbnail* stored = font.GetThumbnail(70, true);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->GetWidth(), 6);
    // A 6 x 6 picture fits without scaling and is opaque, so its thumbnail must hold exactly the
    // stored pixels.
    EXPECT_EQ(std::vector<uint32_t>(stored->Pixels(), stored->Pixels() + 36), px);

    EXPECT_FALSE(font.GetThumbnail(66, true));
    EXPECT_FALSE(font.GetThumbnail(200, true));
    font.SetCharPicture(NewLogoInfo(6, 6), px.data(), false, "", 200);
    ASSERT_TRUE(font.GetThumbnail(200, true));
    EXPECT_EQ(font.GetThumbnail(200, true)->GetWidth(), 6);
}

// The picture is always 100 x 100 with a chessboard behind the sample. Smaller samples are centred
// and larger ones scaled down, and MatchLargeThumbnail goes the other way, from such a picture to
// the character.
TEST(CharPictures, LargeThumbnailCentresOrFitsTheSampleAndCanBeMatchedBack)
{
    TMachineFont font;
    font.NewFont(1);
    std::unique_ptr<Bitmap24> bitmap;
    // A font without characters still gets a bitmap, so the call succeeds although there is no
    // sample to draw.
    ASSERT_TRUE(font.MakeLargeThumbnail(nullptr, bitmap));
    ASSERT_TRUE(bitmap);
    ASSERT_EQ(bitmap->Width(), 100);
    EXPECT_EQ(bitmap->PixelRGB(0, 0), 0xFFFFFFu); // bare chessboard
    EXPECT_EQ(bitmap->PixelRGB(4, 0), 0xCCCCCCu);

    // An opaque 10 x 6 red picture lands at (45, 47).
    std::vector<uint32_t> red(60, MakePel(255, 255, 0, 0));
    font.SetCharPicture(NewLogoInfo(10, 6), red.data(), false, "", 65);
    ASSERT_TRUE(font.MakeLargeThumbnail(nullptr, bitmap));
    // The margins are (100 - 10) / 2 = 45 and (100 - 6) / 2 = 47, which puts the last red pixel at
    // (54, 52). The checks after it look just outside three of the edges.
    EXPECT_EQ(bitmap->PixelRGB(45, 47), 0xFF0000u);
    EXPECT_EQ(bitmap->PixelRGB(54, 52), 0xFF0000u);
    EXPECT_NE(bitmap->PixelRGB(44, 47), 0xFF0000u);
    EXPECT_NE(bitmap->PixelRGB(55, 52), 0xFF0000u);
    EXPECT_NE(bitmap->PixelRGB(45, 53), 0xFF0000u);

    // A picture larger than the box is fitted: 400 x 100 becomes 100 x 25 at top 37.
    std::vector<uint32_t> green(400 * 100, MakePel(255, 0, 255, 0));
    font.SetCharPicture(NewLogoInfo(400, 100), green.data(), false, "", 66);
    // Without the mark 65 would stay the sample, as it comes before 66 in the search order.
    font.MarkSampleChar(66);
    ASSERT_TRUE(font.MakeLargeThumbnail(nullptr, bitmap));
    EXPECT_EQ(bitmap->PixelRGB(0, 37), 0x00FF00u);
    EXPECT_EQ(bitmap->PixelRGB(99, 61), 0x00FF00u);
    EXPECT_NE(bitmap->PixelRGB(50, 36), 0x00FF00u);
    EXPECT_NE(bitmap->PixelRGB(50, 62), 0x00FF00u);

    // Matching finds the character whose large thumbnail it is and marks it as the sample.
    const Bitmap24 of66 = *bitmap;
    // Both GUIDs are cleared so that 66 is no longer the sample and has no identity of its own.
    // The two null GUIDs are equal but must not count as a match, so the search below finds 65 by
    // order.
    font.SampleGuid = TGuid{};
    font.CharGuids[66] = TGuid{};
    int code = -1;
    font.FindSampleChar(code);
    ASSERT_EQ(code, 65);
    // A bitmap of another size is turned away, and one of the right size that fits no character
    // changes nothing either. SampleGuid stays null in both cases.
    Bitmap24 small(99, 100);
    font.MatchLargeThumbnail(small);
    EXPECT_TRUE(font.SampleGuid.IsNull());
    Bitmap24 unknown(100, 100);
    font.MatchLargeThumbnail(unknown);
    EXPECT_TRUE(font.SampleGuid.IsNull());
    // Character 66 has no GUID at this point, so marking it has to give it one first; otherwise
    // SampleGuid would remain null.
    font.MatchLargeThumbnail(of66);
    EXPECT_FALSE(font.SampleGuid.IsNull());
    font.FindSampleChar(code);
    EXPECT_EQ(code, 66);
}

TEST(CharPictures, LargeThumbnailDecodesRunLengthSamplesWithTheGivenOrDefaultPalette)
{
    FontBuilder b;
    b.AddRunLength(65, {RunWord(1, 4, 255, 1)});
    TMachineFont font;
    ASSERT_TRUE(test::LoadBytes(font, b.Build()));
    const TSubPalette palette = TestPalette();
    std::unique_ptr<Bitmap24> withPalette, withDefault;
    ASSERT_TRUE(font.MakeLargeThumbnail(&palette, withPalette));
    ASSERT_TRUE(font.MakeLargeThumbnail(nullptr, withDefault));
    // Entry 1 of the test palette: G 7, B 5, R 249, each scaled by 255 >> 8.
    EXPECT_EQ(withPalette->PixelRGB(48, 49), 0xF80604u);
    // Without a palette the result must match the one that a newly made TMaxPalette returns from
    // SubPalette(1), with the same scaling as above.
    const TMaxPalette set;
    const TSubPalette& def = *set.SubPalette(1);
    const uint32_t expected = uint32_t(PaletteRed(def, 1) * 255 >> 8) << 16 |
                              uint32_t(PaletteGreen(def, 1) * 255 >> 8) << 8 | uint32_t(PaletteBlue(def, 1) * 255 >> 8);
    EXPECT_EQ(withDefault->PixelRGB(48, 49), expected);
}

TEST(CharPictures, PictureFormatCheck)
{
    for (int f = 0; f <= 5; ++f)
        EXPECT_EQ(TMachineFont::CheckPictureFormat(f), f);
    for (int f : {-1, 6, 10}) {
        // The message is part of what is checked, so the exception is caught by hand. ADD_FAILURE
        // reports a call that returns without throwing.
        try {
            TMachineFont::CheckPictureFormat(f);
            ADD_FAILURE() << f;
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()), Format("Cannot save in requested Graphic File Format: %d", f));
        }
    }
}

TEST(CharPictures, PictureFromAClip)
{
    // The call accepts this local type, so it relies only on the members used here and not on a
    // particular clipboard class.
    struct Clip {
        TLogoInfo Info = NewLogoInfo(0, 0);
        PixelBuffer Pixels;
        bool IsEmpty() const { return Info.IsEmpty() || !Pixels; }
    } clip;
    TMachineFont font;
    font.NewFont(1);
    // The clip has neither size nor pixels yet, so nothing is stored and the character stays
    // undefined.
    font.SetCharPictureFromClip(clip, 65, false, "x");
    EXPECT_EQ(font.GetCharInfo(65).Flags, 0);
    clip.Info = NewLogoInfo(2, 1);
    clip.Pixels = AllocPixels(2);
    clip.Pixels[0] = MakePel(255, 1, 2, 3);
    clip.Pixels[1] = MakePel(9, 1, 2, 3);
    font.SetCharPictureFromClip(clip, 65, false, "x");
    auto letter = font.CreateLetter(65, nullptr);
    ASSERT_TRUE(letter);
    // The second pixel is nearly transparent, and its alpha of 9 must arrive unchanged together
    // with its colours.
    EXPECT_EQ(letter->Pixels()[1], MakePel(9, 1, 2, 3));
    EXPECT_EQ(font.FileNames[65], "x");
}

} // namespace
} // namespace gs
