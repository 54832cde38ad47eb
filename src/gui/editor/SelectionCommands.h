#pragma once
// The selection and marker commands of a character grid, with the program-wide selection and
// marker clipboards that carry them from one editor to another. Markers and the selection are
// the editor's own state, never font data: none of these sets Modified.
#include "editor/CharGrid.h"

namespace gs::gui {

void InvertSelection(TCharGrid& grid);
// Selects exactly the special characters with data; when the current character drops out of the
// selection, the first of them becomes current. False when there is none.
bool SelectSpecialChars(TCharGrid& grid, const TMachineFont& font);
bool AnySpecialCharWithData(const TMachineFont& font);

// The program-wide selection clipboard: the flags and the current code.
void CopySelection(const TCharGrid& grid);
bool SelectionCopied();
// Selects the copied codes and, when the copied current code differs, makes it current.
void PasteSelection(TCharGrid& grid);

void InvertMarkers(TCharGrid& grid);
void ClearAllMarkers(TCharGrid& grid);
// The program-wide marker clipboard.
void CopyMarkers(const TCharGrid& grid);
bool MarkersCopied();
void PasteMarkers(TCharGrid& grid);

} // namespace gs::gui
