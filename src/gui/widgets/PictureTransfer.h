#pragma once
// Pictures travelling between windows and programs as MIME data: through the system clipboard
// (copy, paste, the paste commands' enabling) and, with the same data, through drags.
//
// A picture goes out in three forms at once: "application/x-cuefly-logo" (the "Cuefly Logo"
// block: descriptor, description and file name, pixels), "application/x-cuefly-logo-file" (the
// same block, only when the picture has a file name) and "image/png" with unassociated alpha for
// other programs. Coming in, the cuefly block is taken first, then any picture Qt reads
// ("image/png", "image/bmp", "image/jpeg"...), then a "text/uri-list" naming one picture file.
#include <QString>

#include <memory>
#include <string>

#include "pictures/LogoTypes.h"

class QImage;
class QMimeData;

namespace gs::gui {

inline constexpr const char* kCueflyLogoMime = "application/x-cuefly-logo";
inline constexpr const char* kCueflyLogoFileMime = "application/x-cuefly-logo-file";

// The MIME data of a picture; null when the picture is empty.
std::unique_ptr<QMimeData> PictureMimeData(const TLogoInfo& info, const uint32_t* pixels,
                                           const std::string& description, const std::string& fileName);

struct TIncomingPicture {
    std::unique_ptr<TLogo> Picture;
    std::string Description;
    std::string FileName; // the file the picture belongs to, if the data named one
};

// Reads the picture the data offers. False with a message for data that offers a picture and
// cannot give it (a damaged block, an unreadable image, a file that is missing or no picture);
// false with an empty message when the data offers no picture at all.
bool PictureFromMimeData(const QMimeData* data, TIncomingPicture& picture, QString& error);

// The parts of the above, for drops, which read the same data in an order of their own:
// the cuefly block the data carries, the picture in its image data (unreadable: that message),
// and a picture file with its alpha file (the file's name becomes the description).
bool MimeOffersBlock(const QMimeData* data);
bool MimeOffersImage(const QMimeData* data);
bool PictureFromBlock(const QMimeData* data, TIncomingPicture& picture, QString& error);
bool PictureFromImageData(const QMimeData* data, TIncomingPicture& picture, QString& error,
                          const QString& unreadable);
bool LoadPictureFile(const QString& path, TIncomingPicture& picture, QString& error);
// The image as PNG bytes (with its alpha).
QByteArray PngBytes(const QImage& image);
// Picture bytes from outside decoded; PNG only after its structure passed the check (a declared
// chunk or picture size the bytes cannot hold gives a null image, with nothing allocated for it).
QImage DecodeCheckedPng(const QByteArray& bytes);
QImage DecodeCheckedPicture(const QByteArray& bytes);

// Whether the data offers a picture, and whether it also names the picture's file (what Paste
// Link takes). Cheap: nothing is decoded and no file is read.
bool MimeHasPicture(const QMimeData* data);
bool MimeHasPictureFile(const QMimeData* data);

// The same for the system clipboard.
bool ClipboardHasPicture();
bool ClipboardHasLogoFile();
void CopyLogoToClipboard(const TLogoInfo& info, const uint32_t* pixels, const std::string& description,
                         const std::string& fileName);
bool PasteLogoFromClipboard(TIncomingPicture& picture, QString& error);

} // namespace gs::gui
