#pragma once
// What a drop onto a character cell brings: the picture of the program's own picture drag, a
// picture in the cuefly block of another copy of the program, picture files named by a
// text/uri-list (a file manager's drag), or raw image data (an image editor's or a web browser's
// drag). Told apart without reading anything, then read in full before anything is changed, so
// that a drop either brings every picture or none.
#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "pictures/LogoTypes.h"

class QMimeData;

namespace gs::gui {

enum class TDropOffer {
    None,        // nothing a cell takes
    PictureDrag, // the program's own picture drag
    Block,       // the cuefly block
    Files,       // a list of files (local or not)
    Image,       // image data
};
TDropOffer DropOfferOf(const QMimeData* data);
// How many pictures the drop brings: the number of files listed, else 1; 0 for none.
int DropPictureCount(const QMimeData* data);

struct TDroppedPicture {
    std::unique_ptr<TLogo> Picture;
    std::string Description;
    std::string FileName; // the file it came from, if any
};

// Reads every picture of the drop, in order. False with a message when one of them cannot be
// read (a folder, a file that is missing or holds no picture, an address on another computer,
// damaged data); nothing is handed back then.
bool ReadDroppedPictures(const QMimeData* data, std::vector<TDroppedPicture>& pictures, QString& error);

} // namespace gs::gui
