/*
 * Implements the selection and marker commands of the character grid: invert, select special
 * characters, clear, copy and paste. Copies go into two separate program-wide clips, so a
 * selection or marker set taken in one editor can be pasted in another, and copying one kind
 * leaves the other alone. Each paste replaces the grid's flags instead of adding to them.
 */
#include "editor/SelectionCommands.h"

#include "editor/CharacterCommands.h"

namespace gs::gui {

namespace {

// Shared by every editor, from program start to end; copying replaces the content.
struct TSelectionClip {
    TCodeFlags flags{};
    int current = 0;
    bool copied = false;
};
struct TMarkerClip {
    TCodeFlags flags{};
    bool copied = false;
};
TSelectionClip g_selectionClip;
TMarkerClip g_markerClip;

// Works on its by-value parameter, so the grid's own flags stay untouched until the result is set.
TCodeFlags Inverted(TCodeFlags flags)
{
    for (bool& f : flags)
        f = !f;
    return flags;
}

} // namespace

void InvertSelection(TCharGrid& grid)
{
    grid.SetSelection(Inverted(grid.Selected()));
    grid.RepaintAll();
}

bool AnySpecialCharWithData(const TMachineFont& font)
{
    for (int c = 0; c < kGridCodes; ++c)
        if (IsSpecialChar(font, c) && CharHasData(font, c))
            return true;
    return false;
}

// Returns false and leaves the selection alone when no special character has data; otherwise the
// old selection is replaced.
bool SelectSpecialChars(TCharGrid& grid, const TMachineFont& font)
{
    TCodeFlags flags{};
    int first = -1;
    for (int c = 0; c < kGridCodes; ++c) {
        flags[size_t(c)] = IsSpecialChar(font, c) && CharHasData(font, c);
        if (flags[size_t(c)] && first < 0)
            first = c;
    }
    if (first < 0)
        return false;
    const bool changed = flags != grid.Selected();
    grid.SetSelection(flags);
    // The current character moves only if the selection really changed and no longer contains it,
    // so repeating the command does not make the view jump.
    if (changed && !grid.IsSelected(grid.CurrentChar())) {
        grid.SetCurrentChar(first);
        grid.ScrollCharIntoView(first);
    }
    return true;
}

void CopySelection(const TCharGrid& grid)
{
    // An empty selection is not copied, so an earlier copy stays available.
    if (grid.SelectedCount() == 0)
        return;
    g_selectionClip.flags = grid.Selected();
    g_selectionClip.current = grid.CurrentChar();
    g_selectionClip.copied = true;
}

bool SelectionCopied() { return g_selectionClip.copied; }

void PasteSelection(TCharGrid& grid)
{
    if (!g_selectionClip.copied)
        return;
    grid.SetSelection(g_selectionClip.flags);
    const int code = g_selectionClip.current;
    // A current character outside the grid's codes is skipped, though the flags are still pasted.
    if (code < kGridCodes && code != grid.CurrentChar()) {
        grid.SetCurrentChar(code);
        grid.ScrollCharIntoView(code);
    }
}

void InvertMarkers(TCharGrid& grid)
{
    grid.SetMarkers(Inverted(grid.Marked()));
    grid.RepaintAll();
}

void ClearAllMarkers(TCharGrid& grid) { grid.SetMarkers(TCodeFlags{}); }

void CopyMarkers(const TCharGrid& grid)
{
    // As with selections, copying nothing keeps the previous clip.
    if (grid.MarkedCount() == 0)
        return;
    g_markerClip.flags = grid.Marked();
    g_markerClip.copied = true;
}

bool MarkersCopied() { return g_markerClip.copied; }

void PasteMarkers(TCharGrid& grid)
{
    if (g_markerClip.copied)
        grid.SetMarkers(g_markerClip.flags);
}

} // namespace gs::gui
