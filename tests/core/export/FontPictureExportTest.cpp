/*
 * Checks how a font's characters are exported as picture files, from the settings record to the
 * files on disk. The record yields a folder prefix, a format and an extension; the export then
 * walks the characters in code order, writes them and returns the names. Tests that write use
 * their own temporary folder and mostly compare both the returned names and the folder contents,
 * so a file that is written but not listed, or the reverse, is noticed. Refused input must leave
 * no folder behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/fonts/FontBuilder.h"
#include "base/Exceptions.h"
#include "fonts/FontPictureExport.h"
#include "fonts/MachineFont.h"
#include "pictures/PictureFiles.h"
#include "support/TestSupport.h"

using namespace gs;
using namespace gs::test;
namespace fs = std::filesystem;

namespace {

// Characters in all three storage forms.
std::unique_ptr<TMachineFont> SampleFont()
{
    FontBuilder b;
    b.AddRGBA(65, 3, 2);
    b.AddRunLength(66, {RunWord(1, 5, 255, 2), RunWord(3, 1), RunWord(1, 2, 200, 3)});
    b.AddExt(120, 2, 2);
    TMemoryStream s(b.Build());
    auto font = std::make_unique<TMachineFont>();
    EXPECT_TRUE(font->LoadFromStream(s));
    return font;
}

// Entries fall from 200 by one, so entry 1 is 199 and neighbouring indexes render differently.
TSubPalette Palette()
{
    TSubPalette p{};
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = uint8_t(200 - i);
    return p;
}

// Restores the working folder when the test ends.
struct InFolder {
    // Members are initialised before the constructor body runs, so this holds the folder that was
    // current before the switch.
    fs::path old = fs::current_path();
    explicit InFolder(const fs::path& to) { fs::current_path(to); }
    // Runs on an early return from a failed ASSERT too; the working folder belongs to the whole
    // process, so later tests would otherwise inherit it.
    ~InFolder() { fs::current_path(old); }
};

// Directory iteration has no fixed order, so the names are sorted to be comparable with a literal
// list. Subfolders would be listed as well, but not their contents.
std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(FontPictureExport, FolderPrefixRules)
{
    // Outer blanks are trimmed, a closing slash is not doubled, and a blank new name adds no
    // folder. So "  /out  " with "  Set1 " gives "/out/Set1/", while two blank texts give an empty
    // prefix, meaning the working folder.
    struct Case {
        std::string base;
        bool create;
        std::string newName;
        std::string prefix;
    } cases[] = {
        {"/out", true, "Set1", "/out/Set1/"},
        {"/out/", true, "Set1", "/out/Set1/"},
        {"  /out  ", true, "  Set1 ", "/out/Set1/"},
        {"", true, "Set1", "Set1/"},
        {"/out", false, "Set1", "/out/"},
        {"/out", true, "   ", "/out/"},
        {"", false, "", ""},
        {"   ", true, "", ""},
    };
    for (const Case& c : cases) {
        TSaveFontPicturesDlgRec rec;
        rec.Base_Folder = c.base;
        rec.Create_New_Folder = c.create;
        rec.New_Folder_Name = c.newName;
        EXPECT_EQ(FontPictureFolderPrefix(rec), c.prefix) << "'" << c.base << "' '" << c.newName << "'";
    }
}

TEST(FontPictureExport, SettingsDefaultsAndRanges)
{
    TSaveFontPicturesDlgRec rec;
    EXPECT_EQ(rec.Report_File_Name, "files.bbs");
    EXPECT_EQ(rec.Picture_Format, 0);
    EXPECT_EQ(rec.Compression_Quality, 100);
    EXPECT_FALSE(rec.Save_Alpha);
    // Values out of range go to the default and not to the nearest limit: format 7 becomes 0, and
    // quality 0 or -4 becomes 100. The limits 1 and 3 for quality and format are kept.
    struct Case {
        int format, quality, wantFormat, wantQuality;
    } cases[] = {{7, 50, 0, 50}, {-1, 0, 0, 100}, {3, 101, 3, 100}, {2, 1, 2, 1}, {1, -4, 1, 100}};
    for (const Case& c : cases) {
        rec.Picture_Format = c.format;
        rec.Compression_Quality = c.quality;
        NormalizeSaveFontPicturesRec(rec);
        EXPECT_EQ(rec.Picture_Format, c.wantFormat);
        EXPECT_EQ(rec.Compression_Quality, c.wantQuality);
    }
    std::string ext;
    EXPECT_EQ(FontPictureFileFormat(0, ext), gfTarga);
    EXPECT_EQ(ext, "tga");
    EXPECT_EQ(FontPictureFileFormat(1, ext), gfRGBA);
    EXPECT_EQ(ext, "chy");
    EXPECT_EQ(FontPictureFileFormat(2, ext), gfBitmap);
    EXPECT_EQ(ext, "bmp");
    EXPECT_EQ(FontPictureFileFormat(3, ext), gfJPeg);
    EXPECT_EQ(ext, "jpg");
    // The lookup itself does not fall back to a default: format 4 throws, so settings have to be
    // normalised beforehand if a fallback is wanted.
    EXPECT_THROW(FontPictureFileFormat(4, ext), Exception);
}

TEST(FontPictureExport, WritesEveryCharacterIntoTheNewFolder)
{
    TempDir dir;
    const auto font = SampleFont();
    const TSubPalette palette = Palette();
    TSaveFontPicturesDlgRec rec;
    rec.Base_Folder = (dir / "Out").string();
    rec.Create_New_Folder = true;
    rec.New_Folder_Name = "Set1";
    rec.Root_File_Name = "A";
    rec.Save_Alpha = true; // Targa holds alpha: no alpha files

    std::vector<int> reported;
    const auto files = ExportFontPictures(font.get(), &palette, rec, [&](int code) { reported.push_back(code); });
    // The callback gets the character codes in ascending order, one for each character written.
    EXPECT_EQ(reported, (std::vector<int>{65, 66, 120}));
    const std::string folder = (dir / "Out/Set1").string() + "/";
    // The file name is the root name plus the code padded to three digits, so "A" and 65 give
    // "A065".
    EXPECT_EQ(files, (std::vector<std::string>{folder + "A065.tga", folder + "A066.tga", folder + "A120.tga"}));
    EXPECT_EQ(Names(dir / "Out/Set1"), (std::vector<std::string>{"A065.tga", "A066.tga", "A120.tga"}));
    // Each file holds its character rendered in the palette.
    for (int code : {65, 66, 120}) {
        const auto letter = font->CreateLetter(code, &palette);
        const auto back = LoadLogoFromFile(folder + Format("A%.3d.tga", code));
        ASSERT_TRUE(back) << code;
        // The sizes must match before memcmp runs, because its length comes from the letter alone.
        ASSERT_EQ(back->GetWidth(), letter->GetWidth());
        ASSERT_EQ(back->GetHeight(), letter->GetHeight());
        // A loaded Targa picture may be laid out differently from a rendered letter, and memcmp
        // compares raw pixels.
        back->Normalize();
        EXPECT_EQ(0, std::memcmp(back->Pixels(), letter->Pixels(), letter->Info().PixelCount() * 4)) << code;
    }
}

TEST(FontPictureExport, AlphaFilesOnlyForBitmapAndJpeg)
{
    TempDir dir;
    const auto font = SampleFont();
    const TSubPalette palette = Palette();
    struct Case {
        int format;
        bool alpha;
        std::vector<std::string> names;
    } cases[] = {
        {2, true, {"065.bmp", "065_AssocAlpha.bmp", "066.bmp", "066_AssocAlpha.bmp", "120.bmp", "120_AssocAlpha.bmp"}},
        {3, true, {"065.jpg", "065_AssocAlpha.jpg", "066.jpg", "066_AssocAlpha.jpg", "120.jpg", "120_AssocAlpha.jpg"}},
        {2, false, {"065.bmp", "066.bmp", "120.bmp"}},
        {1, true, {"065.chy", "066.chy", "120.chy"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Every case gets a numbered folder of its own, so the listing cannot pick up files from
        // the case before.
        const fs::path out = dir / std::to_string(n++);
        TSaveFontPicturesDlgRec rec;
        rec.Base_Folder = out.string();
        rec.Picture_Format = c.format;
        rec.Save_Alpha = c.alpha;
        rec.Compression_Quality = 80;
        const auto files = ExportFontPictures(font.get(), &palette, rec);
        // Alpha files are in the returned list too: three characters with alpha make six names.
        EXPECT_EQ(files.size(), c.names.size());
        EXPECT_EQ(Names(out), c.names) << c.format;
    }
}

TEST(FontPictureExport, EmptyFolderWritesIntoTheWorkingFolder)
{
    TempDir dir;
    // Declared after the temporary folder and so destroyed before it, which means the process has
    // left that folder by the time its owner goes.
    InFolder here(dir.path());
    const auto font = SampleFont();
    const TSubPalette palette = Palette();
    const auto files = ExportFontPictures(font.get(), &palette, TSaveFontPicturesDlgRec{});
    // Without a folder or root name the returned names are bare and relative, so they are valid
    // just while the working folder stays the same.
    EXPECT_EQ(files, (std::vector<std::string>{"065.tga", "066.tga", "120.tga"}));
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"065.tga", "066.tga", "120.tga"}));
}

TEST(FontPictureExport, NothingWithoutFontPaletteOrCharacters)
{
    TempDir dir;
    const auto font = SampleFont();
    const TSubPalette palette = Palette();
    TSaveFontPicturesDlgRec rec;
    rec.Base_Folder = (dir / "never").string();
    // One font is set up but has no characters, the other was never set up or loaded; both give an
    // empty result without an error.
    TMachineFont blank;
    blank.NewFont(5);
    TMachineFont empty;
    EXPECT_TRUE(ExportFontPictures(nullptr, &palette, rec).empty());
    EXPECT_TRUE(ExportFontPictures(font.get(), nullptr, rec).empty());
    EXPECT_TRUE(ExportFontPictures(&blank, &palette, rec).empty());
    EXPECT_TRUE(ExportFontPictures(&empty, &palette, rec).empty());
    EXPECT_FALSE(fs::exists(dir / "never"));

    // A format the export does not know is refused before anything is made.
    rec.Picture_Format = -1;
    // The export does not normalise the record: -1 throws here, whereas
    // NormalizeSaveFontPicturesRec would have turned it into 0.
    EXPECT_THROW(ExportFontPictures(font.get(), &palette, rec), Exception);
    EXPECT_FALSE(fs::exists(dir / "never"));
}

TEST(FontPictureExport, FailureStopsAtThatCharacterAndKeepsEarlierFiles)
{
    TempDir dir;
    const auto font = SampleFont();
    const TSubPalette palette = Palette();
    fs::create_directories(dir / "066.tga"); // cannot be replaced by a file
    WriteFile(dir / "065.tga", {1, 2, 3});   // an old file of the same name is overwritten
    TSaveFontPicturesDlgRec rec;
    rec.Base_Folder = dir.path().string();
    // Character 65 is written first, 66 fails on the folder in its way, and 120 is not reached.
    // The exception replaces the returned list, so the caller does not learn the names of files
    // already written.
    EXPECT_ANY_THROW(ExportFontPictures(font.get(), &palette, rec));
    // The old content was three bytes long, so a larger file shows that it was replaced before the
    // failure.
    EXPECT_GT(ReadFile(dir / "065.tga").size(), 3u);
    EXPECT_FALSE(fs::exists(dir / "120.tga"));
}
