#pragma once
// "Save Font as Pictures": every character of a machine font that has character data written as
// a picture file of its own, one file per code, into one folder.
#include <functional>
#include <string>
#include <vector>

#include "fonts/MachineFont.h"
#include "pictures/PaletteTypes.h"

namespace gs {

// The export's settings; the field names are the keys of the settings section
// "Save_Font_as_Pictures".
struct TSaveFontPicturesDlgRec {
    std::string Base_Folder;
    bool Create_New_Folder = false;
    std::string New_Folder_Name;
    std::string Root_File_Name;
    bool Create_Report_File = false; // kept and shown; the export writes no report
    std::string Report_File_Name = "files.bbs";
    int Picture_Format = 0; // 0 Targa, 1 RGBA, 2 Bitmap, 3 JPeg
    int Compression_Quality = 100;
    bool Save_Alpha = false; // Bitmap and JPeg only
};

// Brings values read from the settings file into range: a format outside 0..3 becomes 0 (Targa),
// a quality outside 1..100 becomes 100.
void NormalizeSaveFontPicturesRec(TSaveFontPicturesDlgRec& rec);

// The picture file format number (0 RGBA, 1 Targa, 2 bitmap, 3 JPEG) and extension of a dialog
// format; raises "Cannot save in requested Graphic File Format: %d" outside 0..3.
int FontPictureFileFormat(int pictureFormat, std::string& extension);

// The folder text every file name starts with: the trimmed base folder, plus the trimmed new
// folder name when that option is set, ending with a path separator unless it is empty.
std::string FontPictureFolderPrefix(const TSaveFontPicturesDlgRec& rec);

// Called after each character that had data (written or skipped), so a window can repaint.
using FontPictureProgress = std::function<void(int code)>;

// Writes the pictures and returns the files written, alpha files included, in the order written.
// Nothing happens (an empty list) without a font, a palette or any character data. A failure while
// writing ends the export at that character and propagates; files already written stay.
std::vector<std::string> ExportFontPictures(const TMachineFont* font, const TSubPalette* palette,
                                            const TSaveFontPicturesDlgRec& rec,
                                            const FontPictureProgress& progress = nullptr);

} // namespace gs
