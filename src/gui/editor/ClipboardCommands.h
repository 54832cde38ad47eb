#pragma once
// The work of the clipboard commands on a font: a character's picture to and from the system
// clipboard (as MIME data, so that drags can use the same), and to and from the program's logo
// clipboard. Changes to the font go through the document's one edit path.
#include <QString>

#include <string>

class QMimeData;

namespace gs {
class TLogo;
class TLogoClipboard;
}

namespace gs::gui {

class TFontDocument;

// Puts the character's picture (named, with the code's own target file name, possibly empty) on
// the system clipboard in all its forms.
void CopyCharPicture(const TLogo& picture, const std::string& ownTarget);

// The picture the data offers becomes the character of code: Paste without a target file name,
// Paste Link (link) with the file name the data gives. False, with a message when the data
// offered a picture it could not give, and the font unchanged.
bool PasteCharPicture(TFontDocument& doc, int code, const QMimeData* data, bool link, QString& error);

// The logo clipboard's current picture becomes the character of code, with the picture's file
// name as target file name. False when the clipboard has no current picture.
bool PasteFromLogoClip(TFontDocument& doc, int code, const TLogoClipboard& clipboard);

// Adds the character's picture to the logo clipboard with its target file name and description.
void SendToLogoClip(TLogoClipboard& clipboard, const TLogo& picture, const std::string& target,
                    const std::string& description);

} // namespace gs::gui
