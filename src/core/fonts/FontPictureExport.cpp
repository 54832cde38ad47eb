// Export of a machine font as one picture file per character.
#include "fonts/FontPictureExport.h"

#include <filesystem>
#include <memory>

#include "base/EnsureDirectory.h"
#include "base/Exceptions.h"
#include "base/Text.h"
#include "pictures/PictureFiles.h"

namespace gs {

namespace {

// Accepts the slash as well as the platform's own separator, so a folder typed with a closing
// backslash on Windows does not get a slash added.
bool EndsWithSeparator(const std::string& text)
{
    return !text.empty() && (text.back() == '/' || text.back() == std::filesystem::path::preferred_separator);
}

} // namespace

void NormalizeSaveFontPicturesRec(TSaveFontPicturesDlgRec& rec)
{
    if (rec.Picture_Format < 0 || rec.Picture_Format > 3)
        rec.Picture_Format = 0;
    if (rec.Compression_Quality <= 0 || rec.Compression_Quality > 100)
        rec.Compression_Quality = 100;
}

// The dialog's numbers and the writer's differ (Targa is 0 here and 1 there), so one must not be
// passed where the other is expected.
int FontPictureFileFormat(int pictureFormat, std::string& extension)
{
    switch (pictureFormat) {
    case 0: extension = "tga"; return gfTarga;
    case 1: extension = "chy"; return gfRGBA;
    case 2: extension = "bmp"; return gfBitmap;
    case 3: extension = "jpg"; return gfJPeg;
    default:
        throw Exception(Format("Cannot save in requested Graphic File Format: %d", pictureFormat));
    }
}

// Base "out" with new folder "a" gives "out/a/". With an empty base it gives "a/", which is
// relative to the current folder.
std::string FontPictureFolderPrefix(const TSaveFontPicturesDlgRec& rec)
{
    std::string folder = Trim(rec.Base_Folder);
    const std::string newFolder = Trim(rec.New_Folder_Name);
    if (rec.Create_New_Folder && !newFolder.empty()) {
        if (!folder.empty() && !EndsWithSeparator(folder))
            folder += '/';
        folder += newFolder;
    }
    if (!folder.empty() && !EndsWithSeparator(folder))
        folder += '/';
    return folder;
}

std::vector<std::string> ExportFontPictures(const TMachineFont* font, const TSubPalette* palette,
                                            const TSaveFontPicturesDlgRec& rec, const FontPictureProgress& progress)
{
    std::vector<std::string> written;
    if (!font || font->IsEmpty() || !palette)
        return written;
    // Looks for a first character with data before anything is made on disk, so an empty font
    // leaves no folder behind.
    bool any = false;
    for (int code = 0; code < kMachineFontChars && !any; ++code)
        any = font->HasPictureData(code);
    if (!any)
        return written;

    // The format is checked before any folder or file is made.
    std::string extension;
    const int format = FontPictureFileFormat(rec.Picture_Format, extension);
    const bool withAlpha = rec.Save_Alpha && (format == gfBitmap || format == gfJPeg);

    const std::string prefix = FontPictureFolderPrefix(rec);
    if (!prefix.empty()) {
        std::string folder = prefix;
        // Closing separators are taken off for the directory call, but the last remaining
        // character stays, so that the root "/" does not turn into an empty name.
        while (folder.size() > 1 && EndsWithSeparator(folder))
            folder.pop_back();
        if (!EnsureDirectory(nullptr, folder, true))
            throw Exception(Format("Cannot create the folder %s.", folder.c_str()));
    }
    // Names without a folder go to the current folder; the writer wants a folder it can name.
    const std::string savePrefix = prefix.empty() ? std::string("./") : prefix;

    for (int code = 0; code < kMachineFontChars; ++code) {
        if (!font->HasPictureData(code))
            continue;
        std::unique_ptr<TLogoLetter> letter = font->CreateLetter(code, palette);
        // A code can have data and still give no picture. It is skipped without a file, yet
        // progress is reported for it as for the others.
        if (!letter || letter->IsEmpty() || !letter->Pixels()) {
            if (progress)
                progress(code);
            continue;
        }
        // The code is padded to three digits, which keeps the files in code order when sorted by
        // name: root "ch_" and code 65 give "ch_065.bmp", with "ch_065_AssocAlpha.bmp" beside it
        // for the alpha.
        const std::string name = Format("%s%.3d.%s", rec.Root_File_Name.c_str(), code, extension.c_str());
        const std::string alphaName =
            withAlpha ? Format("%s%.3d%s.%s", rec.Root_File_Name.c_str(), code, "_AssocAlpha", extension.c_str())
                      : std::string();
        const bool saved = SaveLogoToFile(*letter, savePrefix + name, alphaName.empty() ? alphaName : savePrefix + alphaName,
                                          nullptr, rec.Compression_Quality, format);
        // A save that returns false just leaves its names out of the list and the loop goes on; an
        // exception ends the export. The list uses prefix rather than savePrefix, so the added
        // "./" does not show up in it.
        if (saved) {
            written.push_back(prefix + name);
            if (!alphaName.empty())
                written.push_back(prefix + alphaName);
        }
        if (progress)
            progress(code);
    }
    return written;
}

} // namespace gs
