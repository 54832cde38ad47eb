#pragma once
// Picture files of every supported format: detection of a file's format, loading a picture (and
// a separate alpha file), saving in a chosen format, and the naming rules of alpha files.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pictures/LogoTypes.h"

namespace gs {

// The graphic file formats; 0-5 are read (but Photoshop) and written, 6-10 are not handled.
enum GraphicFileFormat : int {
    gfRGBA = 0, gfTarga = 1, gfBitmap = 2, gfJPeg = 3, gfPhotoshop = 4, gfTIFF = 5,
    gfGIF = 6, gfPNG = 7, gfSGI = 8, gfAutodesk = 9, gfPCX = 10,
};
inline constexpr int kPictureFormatCount = 6;

// ".chy", ".tga", ".bmp", ".jpg", ".psd", ".tif" by format number; nullptr outside 0-5.
const char* PictureFileExtension(int format);
// "RGBA Files (.*;*.chy)|.*;*.chy" and so on; nullptr outside 0-5.
const char* PictureFileFilter(int format);
// "RGBA Files (*.chy)" and so on; nullptr outside 0-5.
const char* PictureFormatDescription(int format);
inline constexpr const char* kAllGraphicFilesFilter =
    "All Graphic Files (chy,tga,bmp,jpg,tiff)|*.chy;.*;*.tga;*.bmp;*.jpg;*.tif";
// Raises "Cannot save in requested Graphic File Format: %d" unless 0 <= format <= 5.
void CheckSaveFormat(int format);

// Whether the file is a picture we can read: by its extension when it is one of the six, else by
// its first bytes. Never raises.
bool DetectPictureFile(const std::string& fileName, int& formatIndex, bool& byContent);
// Removes every name DetectPictureFile refuses.
void FilterPictureFiles(std::vector<std::string>& list);
// False for a blank name; otherwise true, with formatIndex the extension's format (-1 when the
// extension is none of the six).
bool IsPictureFileName(const std::string& fileName, int& formatIndex);
// Whether saving the picture under this name needs a separate alpha file (BMP and JPEG).
bool NeedsAlphaFile(const TLogoInfo& info, const std::string& fileName, int& formatIndex);

// The picture of a file, or none (blank name, missing or unrecognised file). Format faults raise.
std::unique_ptr<TLogo> LoadLogoFromFile(const std::string& fileName);
// A colour file and an optional alpha file (grey levels) as one picture; assoc: the colour is
// already multiplied by alpha. False (logo empty) when the colour file gives no picture.
bool LoadLogoWithAlpha(std::unique_ptr<TLogo>& logo, const std::string& fileName, const std::string& alphaFileName,
                       bool assoc);
// The colour picture with its alpha taken from the alpha picture (cropped or extended to the
// colour picture's size).
void CombineAlpha(TLogoInfo& info, PixelBuffer& pixels, const TLogoInfo& colorInfo, bool assoc,
                  const uint32_t* alphaPixels, const TLogoInfo& alphaInfo, const uint32_t* colorPixels);

// name.ext -> name_AssocAlpha.ext (assoc 1) or name_Alpha.ext (assoc 0).
void AlphaFileNameFor(bool mustExist, const std::string& fileName, int& assoc, std::string& alphaFileName);
// The reverse: the colour file of an alpha file.
void ColorFileNameFor(bool mustExist, const std::string& alphaFileName, int& assoc, std::string& fileName);
// Decides which of two files is the colour file and which the alpha file, by their names only.
bool PairPictureFiles(const std::string& fileA, const std::string& fileB, std::string& fileName, int& assoc,
                      std::string& alphaFileName);

// Decides whether a target folder may be used.
using FolderCheck = std::function<bool(const std::filesystem::path& folder)>;
// Saves the picture in the format given (0-5); BMP and JPEG put the alpha plane in alphaFileName
// when it is not blank. False for an empty picture, an unusable folder or another format; file
// errors raise. Every file is replaced atomically.
bool SaveLogoToFile(const TLogo& logo, const std::string& fileName, const std::string& alphaFileName,
                    const FolderCheck& folderCheck, int quality, int format);

} // namespace gs
