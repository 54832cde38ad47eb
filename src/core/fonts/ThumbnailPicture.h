#pragma once
// The picture of a font in the browser: its 192 character slots as a grid of 32 columns by 6 rows
// of 14 x 18 cells (448 x 108 pixels). A decoded character sits centred over the transparency
// chessboard, a character that exists but is not decoded (yet) shows a flat question-mark button,
// an absent one a flat grey cell; every cell has a sunken one-pixel edge. Pure pixel work on the
// core's bitmaps, so the command-line tool draws exactly what the browser shows.
#include "pictures/Bitmaps.h"

#include <string>

namespace gs {

class TTNMachineFont;

constexpr int kThumbCellWidth = 14;
constexpr int kThumbCellHeight = 18;
constexpr int kThumbColumns = 32;
constexpr int kThumbRows = 6;
constexpr int kThumbWidth = kThumbColumns * kThumbCellWidth;   // 448
constexpr int kThumbHeight = kThumbRows * kThumbCellHeight;    // 108

// Colours of the flat cells and their edges (0x00RRGGBB).
constexpr uint32_t kThumbFaceColor = 0xD4D0C8;
constexpr uint32_t kThumbShadowColor = 0x808080;
constexpr uint32_t kThumbHighlightColor = 0xFFFFFF;

// The cell rectangle of slot 0..191.
TRect ThumbCellRect(int slot);

// The shared background: chessboard with every cell's sunken edge. Built once, never changed.
const Bitmap24& ThumbGridBackground();

// Draws the thumbnail of what the font holds now into out (resized to 448 x 108). Takes the
// presence list's lock, then the picture list's, as every reader of a loading font must.
void ComposeFontThumbnail(TTNMachineFont& font, Bitmap24& out);

// Reads the whole font on the background loader and composes the finished thumbnail. Returns the
// loader's status code, kThumbPartialFont for a font that ended early without one, and 0 only
// when the font was read completely.
constexpr int kThumbPartialFont = 100;
int RenderFontThumbnail(const std::string& fileName, Bitmap24& out);
// The message for a status RenderFontThumbnail returned; empty for 0.
std::string ThumbnailStatusText(int status);

} // namespace gs
