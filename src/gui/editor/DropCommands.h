#pragma once
// The work of a drop onto the character cells: which codes the dropped pictures go to, and
// giving them their pictures as one edit of the font.
#include <QString>

#include <vector>

#include "editor/CharGrid.h"
#include "widgets/PictureDrops.h"

namespace gs::gui {

class TFontDocument;

// The codes count pictures dropped onto code go to: when code is one of several selected codes,
// the selected codes in code order; otherwise code and the codes after it. Never more than count,
// never past the last cell.
std::vector<int> DropTargetCodes(const TCodeFlags& selected, int code, int count);

// Each picture becomes the character of the code at the same place in codes (extra pictures are
// left out), as one edit named "Drop"; with link, a picture's file name becomes the target file
// name, otherwise the characters get none. A picture that does not fit a character ends the edit
// with the font as it was, and its message passes on. True when the font changed.
bool DropPictures(TFontDocument& doc, const std::vector<int>& codes, const std::vector<TDroppedPicture>& pictures,
                  bool link);

} // namespace gs::gui
