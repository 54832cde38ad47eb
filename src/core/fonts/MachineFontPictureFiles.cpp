// Exporting a machine font's character to a picture file (Targa, BMP, JPEG, Photoshop, TIFF,
// RGBA message): the one crossing from a machine font to the picture codecs.
#include <memory>

#include "base/Exceptions.h"
#include "fonts/LogoLetter.h"
#include "fonts/MachineFont.h"
#include "pictures/PictureFiles.h"

namespace gs {

int TMachineFont::CheckPictureFormat(int format)
{
    if (format < 0 || format > 5)
        throw Exception(Format("Cannot save in requested Graphic File Format: %d", format));
    return format;
}

bool TMachineFont::SaveCharPicture(int code, const std::string& pictureName, int compression, int format,
                                   const std::string& alphaFileName, const std::string& fileName,
                                   const TSubPalette* palette, bool rgbOnly) const
{
    if (!(HasRGBPicture(code) || (!rgbOnly && HasPicture(code))) || format < 0 || format > 5)
        return false;
    // Codes 192-255 are pictures of their own, not characters of the directory.
    std::unique_ptr<TLogo> picture;
    if (code >= kMachineFontChars) {
        picture = std::make_unique<TLogo>();
        picture->Assign(ExtraPicture(code));
    } else {
        picture = CreateLetter(code, palette);
    }
    if (!picture)
        return false;
    picture->SetName(pictureName);
    const bool separateAlpha = format == gfBitmap || format == gfJPeg;
    return SaveLogoToFile(*picture, fileName, separateAlpha ? alphaFileName : std::string(), FolderCheck{},
                          compression, format);
}

} // namespace gs
