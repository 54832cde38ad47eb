#pragma once
// The byte block that carries one picture through the system clipboard (formats "Cuefly Logo" and
// "Cuefly Logo File"); all integers 32-bit little-endian:
//   12 | the packed descriptor | L | text (L bytes) | S = Width x Height x 4 | pixels (S bytes)
// The text is the description, then CR LF and the file name when there is one; no terminator.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pictures/LogoTypes.h"

namespace gs {

// The block's text: the description, plus CR LF and the file name when the file name is not empty.
std::string LogoClipText(const std::string& description, const std::string& fileName);

// The whole block; empty when the picture has no width, no height or no pixels (nothing to copy).
std::vector<uint8_t> EncodeLogoClipBlock(const TLogoInfo& info, const uint32_t* pixels,
                                         const std::string& description, const std::string& fileName);

// A padded picture (declared pixel count shorter than the descriptor's) is refused beyond this
// size, so that a few bytes claiming a huge picture cannot make us allocate gigabytes.
inline constexpr size_t kMaxPaddedClipBytes = size_t(16) << 20;

// Reads a block that came from outside. The outputs start as an empty descriptor
// (NewLogoInfo(0, 0)), no pixels and empty texts. Malformed sizes are tolerated as the producer of
// the block intended: the first min(n, 12) descriptor bytes are taken, a text longer than what is
// left is cut at the end of the block, and a pixel count that differs from Width x Height x 4
// gives a zero-filled buffer receiving the bytes that are there. Nothing is read past the end of
// the block. True when a pixel buffer was made; pixelBytesFound (when given) receives how many
// pixel bytes the block really held.
bool DecodeLogoClipBlock(std::span<const uint8_t> block, TLogoInfo& info, PixelBuffer& pixels,
                         std::string& description, std::string& fileName, size_t* pixelBytesFound = nullptr);

// The rule for pasting a block into a font: only a whole picture is taken. A block that is too
// short, holds an empty picture or fewer pixel bytes than its descriptor asks for gives false and
// the reason in error; the outputs are then empty.
bool ReadPastedLogoBlock(std::span<const uint8_t> block, TLogoInfo& info, PixelBuffer& pixels,
                         std::string& description, std::string& fileName, std::string& error);

} // namespace gs
