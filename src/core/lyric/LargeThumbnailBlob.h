#pragma once
// The large thumbnail of a Lyric font's style row: the sample character as a 100 x 100 24-bit
// bitmap file, and the way back from such a file to the font's sample character.
#include <cstdint>
#include <span>
#include <vector>

#include "pictures/PaletteTypes.h"

namespace gs {

class TMachineFont;

// The bitmap file of the font's large thumbnail; raises what drawing the sample raises.
std::vector<uint8_t> EncodeLargeThumbnail(const TMachineFont& font, const TSubPalette* palette);

// Makes the character whose large thumbnail the stored bytes show the font's sample character.
// Bytes that are not a 24-bit bitmap file of exactly 100 x 100 pixels, or that cannot be read,
// change nothing.
void MatchLargeThumbnailBlob(TMachineFont& font, std::span<const uint8_t> blob);

} // namespace gs
