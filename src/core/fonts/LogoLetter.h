#pragma once
// A character of a machine font as a picture of its own.
#include <memory>

#include "fonts/MachineFont.h"

namespace gs {

// The character index of the font as a new letter: its pixels (run-length characters decoded
// with the palette), its mix flag and its file name. The letter is empty when there is no font,
// the font is empty or the character has no picture.
std::unique_ptr<TLogoLetter> NewLogoLetter(const TMachineFont* font, const TSubPalette* palette, int index);

} // namespace gs
