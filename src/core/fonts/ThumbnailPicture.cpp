/*
 * Draws a contact sheet of a font's characters into a 24-bit bitmap, one cell per slot. Rendering
 * opens the font, waits until loading has finished, then composes the sheet from the font's
 * presence flags and pictures and returns a status. Composing starts from a copy of a prepared
 * background and fills each cell with a picture, a question mark or the absent pattern. The
 * background and the cell templates are built once and shared by later calls.
 */
#include "fonts/ThumbnailPicture.h"

#include "fonts/BackLoader.h"

#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

namespace gs {

namespace {

// The question mark of the flat help button, 5 x 7 pixels.
constexpr const char* kQuestionMark[] = {
    ".###.",
    "#...#",
    "....#",
    "...#.",
    "..#..",
    ".....",
    "..#..",
};

// Right and Bottom are exclusive, as in the other rectangles here: a rectangle from 0 to 3 covers
// columns 0, 1 and 2.
void FillRect(Bitmap24& b, const TRect& r, uint32_t rgb)
{
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            b.SetPixelRGB(x, y, rgb);
}

// A one-pixel sunken edge just inside r: shadow on top and left, highlight on bottom and right.
void SunkenEdge(Bitmap24& b, const TRect& r)
{
    for (int x = r.Left; x < r.Right; ++x) {
        b.SetPixelRGB(x, r.Top, kThumbShadowColor);
        b.SetPixelRGB(x, r.Bottom - 1, kThumbHighlightColor);
    }
    // Runs after the horizontal pass and so decides the corners: the top right turns to highlight
    // and the bottom left to shadow.
    for (int y = r.Top; y < r.Bottom; ++y) {
        b.SetPixelRGB(r.Left, y, kThumbShadowColor);
        b.SetPixelRGB(r.Right - 1, y, kThumbHighlightColor);
    }
    b.SetPixelRGB(r.Left, r.Bottom - 1, kThumbShadowColor);
}

// The flat caption help button in a square of side `side` with its top-left corner at (x, y).
void QuestionButton(Bitmap24& b, int x, int y, int side)
{
    const TRect square{x, y, x + side, y + side};
    FillRect(b, square, kThumbFaceColor);
    for (int i = 0; i < side; ++i) {
        b.SetPixelRGB(x + i, y, kThumbShadowColor);
        b.SetPixelRGB(x + i, y + side - 1, kThumbShadowColor);
        b.SetPixelRGB(x, y + i, kThumbShadowColor);
        b.SetPixelRGB(x + side - 1, y + i, kThumbShadowColor);
    }
    // Centres the 5 x 7 glyph: with a side of 17 it starts 6 pixels right and 5 down. The side
    // must be at least 7 for the glyph to stay inside the square.
    const int gx = x + (side - 5) / 2, gy = y + (side - 7) / 2;
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
            if (kQuestionMark[row][col] == '#')
                b.SetPixelRGB(gx + col, gy + row, 0x000000);
}

// Copies src onto out with its top-left corner at (x, y); src lies wholly inside out.
void Blit(Bitmap24& out, const Bitmap24& src, int x, int y)
{
    // Three bytes per pixel. The copy goes row by row because the two bitmaps differ in width, and
    // memcpy does no clipping.
    const size_t bytes = size_t(src.Width()) * 3;
    for (int row = 0; row < src.Height(); ++row)
        std::memcpy(out.Row(y + row) + size_t(x) * 3, src.Row(row), bytes);
}

// The cells that look the same wherever they are: an absent code, and the question-mark button.
struct TCellTemplates {
    Bitmap24 absent{kThumbCellWidth, kThumbCellHeight};
    Bitmap24 question;
    TCellTemplates()
    {
        const TRect cell{0, 0, kThumbCellWidth, kThumbCellHeight};
        FillRect(absent, cell, kThumbFaceColor);
        SunkenEdge(absent, cell);
        // The shorter cell dimension keeps the square button inside the cell; the longer one
        // leaves a margin when it is centred.
        const int side = std::min(kThumbCellWidth, kThumbCellHeight);
        question.SetSize(side, side);
        QuestionButton(question, 0, 0, side);
    }
};

const TCellTemplates& CellTemplates()
{
    // A function-local static is built on the first call, and C++ makes that safe when several
    // threads arrive together. It is const afterwards, so reading it needs no lock.
    static const TCellTemplates templates;
    return templates;
}

} // namespace

// Slots run left to right, then down: slot kThumbColumns is the first cell of the second row. The
// slot must not be negative.
TRect ThumbCellRect(int slot)
{
    const int left = (slot % kThumbColumns) * kThumbCellWidth;
    const int top = (slot / kThumbColumns) * kThumbCellHeight;
    return {left, top, left + kThumbCellWidth, top + kThumbCellHeight};
}

const Bitmap24& ThumbGridBackground()
{
    static const Bitmap24 background = [] {
        Bitmap24 b(kThumbWidth, kThumbHeight);
        // The chessboard comes first, as it would otherwise paint over the cell edges.
        DrawChessboard(&b, b.BoundsRect(), 0, 0);
        for (int slot = 0; slot < kThumbColumns * kThumbRows; ++slot)
            SunkenEdge(b, ThumbCellRect(slot));
        return b;
    }();
    return background;
}

// Overwrites out completely. The font may be only partly loaded: a slot that is present but has no
// picture gets the question mark.
void ComposeFontThumbnail(TTNMachineFont& font, Bitmap24& out)
{
    // Copies the shared background, so drawing never alters the static one.
    out = ThumbGridBackground();
    auto& presence = font.Presence();
    auto& pictures = font.Pictures();
    const TCellTemplates& templates = CellTemplates();
    // Both locks are held to the end, so flags and pictures stay consistent and the raw picture
    // pointers below stay valid. Code that takes both must use this same order, or two threads
    // could deadlock.
    std::lock_guard presenceLock(presence.Mutex);
    std::lock_guard picturesLock(pictures.Mutex);
    for (int slot = 0; slot < kThumbColumns * kThumbRows; ++slot) {
        const TRect cell = ThumbCellRect(slot);
        const TLogo* picture = pictures.Slots[size_t(slot)].get();
        if (picture && !picture->IsEmpty()) {
            // Centres the picture: one that is 6 pixels narrower than the cell starts 3 pixels in.
            const int x = cell.Left + (kThumbCellWidth - picture->GetWidth()) / 2;
            const int y = cell.Top + (kThumbCellHeight - picture->GetHeight()) / 2;
            DrawLogoAt(&out, picture->Info(), picture->Pixels(), x, y);
        } else if (presence.Slots[size_t(slot)]) {
            const Bitmap24& q = templates.question;
            Blit(out, q, cell.Left + (kThumbCellWidth - q.Width()) / 2, cell.Top + (kThumbCellHeight - q.Height()) / 2);
        } else {
            Blit(out, templates.absent, cell.Left, cell.Top); // edge included
            // The template already contains its edge, so the redraw below is skipped.
            continue;
        }
        // Drawn again because a picture or button as large as the cell covers the background's
        // edge.
        SunkenEdge(out, cell);
    }
}

// Blocks the calling thread until the font reports Finished, checking once a millisecond.
// Composing earlier could show characters still being loaded as question marks.
int RenderFontThumbnail(const std::string& fileName, Bitmap24& out)
{
    TTNMachineFont font;
    font.Open(fileName, kThumbCellWidth, kThumbCellHeight, nullptr, 1);
    while (!font.Finished)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Composed whatever the status, so out holds a full grid even when loading failed.
    ComposeFontThumbnail(font, out);
    // A status of lsOk alone does not mean that every character arrived, so an incomplete font
    // gets its own code. A real load error is returned unchanged.
    if (font.Status() == lsOk && !font.Complete())
        return kThumbPartialFont;
    return font.Status();
}

// Handles the one status that is added here; other values go to LoadStatusText.
std::string ThumbnailStatusText(int status)
{
    return status == kThumbPartialFont ? std::string("Error loading Character Data") : LoadStatusText(status);
}

} // namespace gs
