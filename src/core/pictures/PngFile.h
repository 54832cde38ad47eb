#pragma once
// PNG output through libpng, for what leaves the program as PNG without Qt: colour bitmap strikes,
// texture atlases and thumbnails.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace gs {

struct TPngText {
    std::string key;   // Latin-1 keyword, 1..79 bytes
    std::string value; // stored as a plain tEXt chunk: the freedesktop thumbnail readers take no other
};

// Encodes straight-alpha R, G, B, A rows (stride bytes apart) as an 8-bit RGBA PNG, or as RGB when
// every pixel is opaque and dropOpaqueAlpha is set. compression is zlib's level 0..9. Raises an
// Exception for an empty or over-large picture.
std::vector<uint8_t> EncodePngRgba(const uint8_t* rgba, int width, int height, size_t stride,
                                   const std::vector<TPngText>& texts = {}, int compression = 9,
                                   bool dropOpaqueAlpha = false);

} // namespace gs
