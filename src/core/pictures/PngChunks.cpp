/*
 * Walks the chunks of a PNG held in memory and accepts it only if its layout and declared size are
 * plausible for the bytes present. One pass moves a position from chunk to chunk, collecting the
 * header fields, the plain texts and the total of compressed bytes. The size test comes after the
 * walk because it needs both the header and that total. Nothing is decompressed.
 */
#include "pictures/PngChunks.h"

#include <cstring>

namespace gs {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Deflate cannot expand data by more than about 1032 to 1; a little above it so that no real
// picture, however uniform, is refused.
constexpr unsigned __int128 kDeflateBestRatio = 1100;

uint32_t BigEndian32(const uint8_t* p)
{
    // The bytes are widened to unsigned before the shift; a promoted int would have its sign bit
    // hit by a first byte of 0x80 or more.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

bool IsLetter(uint8_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Channels of a colour type and whether the bit depth suits it; 0 for a bad pair.
int ChannelsOf(int colorType, int bitDepth)
{
    // Type 3 counts as one channel because a pixel stores a single palette index.
    switch (colorType) {
    case 0: return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16 ? 1 : 0;
    case 3: return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 ? 1 : 0;
    case 2: return bitDepth == 8 || bitDepth == 16 ? 3 : 0;
    case 4: return bitDepth == 8 || bitDepth == 16 ? 2 : 0;
    case 6: return bitDepth == 8 || bitDepth == 16 ? 4 : 0;
    default: return 0;
    }
}

bool Fail(std::string* why, const char* reason)
{
    if (why)
        *why = reason;
    return false;
}

} // namespace

const std::string* TPngStructure::Text(const std::string& key) const
{
    // The pointer returned refers into texts and lasts only until that vector changes or is
    // destroyed.
    for (const auto& [k, v] : texts)
        if (k == key)
            return &v;
    return nullptr;
}

bool HasPngSignature(std::span<const uint8_t> bytes)
{
    // The size test must come first so that memcmp never reads beyond short input.
    return bytes.size() >= sizeof kSignature && std::memcmp(bytes.data(), kSignature, sizeof kSignature) == 0;
}

bool CheckPngStructure(std::span<const uint8_t> bytes, const TPngLimits& limits, TPngStructure& out,
                       std::string* why)
{
    // Old results are dropped at once, but a later failure can leave the fields read so far, so
    // out counts only when true is returned.
    out = TPngStructure();
    if (!HasPngSignature(bytes))
        return Fail(why, "no PNG signature");
    size_t pos = sizeof kSignature;
    bool first = true;
    bool ended = false;
    uint64_t idatBytes = 0;
    int channels = 0;
    while (!ended) {
        // pos never passes the end, because each step below is checked against the bytes left, so
        // this subtraction cannot wrap.
        if (bytes.size() - pos < 12)
            return Fail(why, "the data ends inside a chunk");
        const uint32_t length = BigEndian32(bytes.data() + pos);
        const uint8_t* type = bytes.data() + pos + 4;
        // Length, type and CRC take 12 bytes; the declared data must fit in what is left.
        if (length > 0x7FFFFFFFu || length > bytes.size() - pos - 12)
            return Fail(why, "a chunk's declared length runs past the end of the data");
        if (!IsLetter(type[0]) || !IsLetter(type[1]) || !IsLetter(type[2]) || !IsLetter(type[3]))
            return Fail(why, "a chunk type is not four letters");
        const uint8_t* data = type + 4;
        const auto is = [type](const char* name) { return std::memcmp(type, name, 4) == 0; };
        // One comparison covers two faults: a first chunk other than IHDR, and a second IHDR later
        // on.
        if (first != is("IHDR"))
            return Fail(why, "IHDR is not the first chunk");
        if (is("IHDR")) {
            if (!first || length != 13)
                return Fail(why, "bad IHDR chunk");
            out.width = BigEndian32(data);
            out.height = BigEndian32(data + 4);
            out.bitDepth = data[8];
            out.colorType = data[9];
            channels = ChannelsOf(out.colorType, out.bitDepth);
            if (out.width == 0 || out.height == 0 || out.width > 0x7FFFFFFFu || out.height > 0x7FFFFFFFu ||
                channels == 0 || data[10] != 0 || data[11] != 0 || data[12] > 1)
                return Fail(why, "bad IHDR chunk");
            if (out.width > limits.maxWidth || out.height > limits.maxHeight)
                return Fail(why, "the picture is larger than allowed here");
        } else if (is("IDAT")) {
            // Picture data may be split over several chunks, so their lengths are added up.
            idatBytes += length;
        } else if (is("IEND")) {
            // The loop ends here, and bytes after this chunk are not looked at.
            ended = true;
        } else if (is("tEXt") || is("zTXt") || is("iTXt")) {
            if (length > limits.maxTextChunk)
                return Fail(why, "a text chunk is larger than allowed");
            if (is("tEXt")) {
                // The keyword ends at the first zero byte and must have 1 to 79 bytes. A chunk
                // without such a keyword is skipped, not refused; the value is whatever follows
                // the zero, possibly nothing.
                const auto* nul = static_cast<const uint8_t*>(std::memchr(data, 0, length));
                if (nul && nul != data && nul - data < 80)
                    out.texts.emplace_back(std::string(reinterpret_cast<const char*>(data), size_t(nul - data)),
                                           std::string(reinterpret_cast<const char*>(nul + 1),
                                                       size_t(data + length - nul - 1)));
            }
        }
        first = false;
        pos += size_t(length) + 12;
    }
    if (idatBytes == 0)
        return Fail(why, "no picture data");
    // The fewest bytes the rows unpack to (filter bytes left out) against the most the
    // compressed data can give.
    const unsigned __int128 bits = static_cast<unsigned __int128>(out.width) * out.height * channels * out.bitDepth;
    // With 100 compressed bytes the limit is 100 * 1100 + 1024 = 111024, so a 1000 x 1000 picture
    // of four 8-bit channels, 4000000 bytes, is refused. The 128-bit type is needed because the
    // largest header allowed gives about 2^68 bits. The added 1024 gives tiny pictures some slack.
    if (bits / 8 > idatBytes * kDeflateBestRatio + 1024)
        return Fail(why, "the declared picture size cannot come from the data present");
    return true;
}

} // namespace gs
