#pragma once
// A cheap look at the structure of a PNG from outside (the desktop's thumbnail cache, pasted or
// dropped image/png, picture files) before any decoder sees it. Decoders trust the lengths a file
// declares and allocate for them; a few hundred bytes that declare a chunk of gigabytes, or a
// picture that no amount of compressed data could fill, are refused here, where nothing is
// allocated for what the bytes only claim.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace gs {

struct TPngLimits {
    size_t maxTextChunk = 4096; // bytes of one tEXt, zTXt or iTXt chunk
    uint32_t maxWidth = 0x7FFFFFFF;
    uint32_t maxHeight = 0x7FFFFFFF;
};

struct TPngStructure {
    uint32_t width = 0;
    uint32_t height = 0;
    int bitDepth = 0;
    int colorType = 0;
    // The plain tEXt chunks in file order: keyword and Latin-1 value. Compressed and
    // international text chunks are not read (the thumbnail readers of the desktop take none).
    std::vector<std::pair<std::string, std::string>> texts;

    // The value of the first tEXt chunk with this keyword, or nullptr.
    const std::string* Text(const std::string& key) const;
};

// True when the bytes start with the PNG signature.
bool HasPngSignature(std::span<const uint8_t> bytes);

// Walks the chunks: the signature, IHDR first with sane values, every chunk's declared length
// within the bytes, text chunks within the limit, at least one IDAT and an IEND, and a picture
// size that the compressed data present could fill at deflate's best ratio. Fills `out` and
// returns true when all hold; otherwise returns false with the reason in `why` (when given).
// Reads nothing past the bytes and allocates only for the tEXt values it keeps.
bool CheckPngStructure(std::span<const uint8_t> bytes, const TPngLimits& limits, TPngStructure& out,
                       std::string* why = nullptr);

} // namespace gs
