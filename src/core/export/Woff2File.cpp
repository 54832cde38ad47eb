// WOFF2 written here rather than by the reference encoder, which prints a line on standard error
// for every font. Our fonts are mostly PNG data, which the glyf and hmtx transforms would not make
// smaller: every table is stored as it is (the null transform), and only Brotli does the work.
#include "export/Woff2File.h"

#include <brotli/encode.h>

#include <string_view>

#include "base/Exceptions.h"
#include "export/FontBytes.h"

namespace gs {

namespace {

// The tags WOFF2 numbers, in its order; any other is written out after flag 63.
constexpr std::string_view kKnownTags[] = {
    "cmap", "head", "hhea", "hmtx", "maxp", "name", "OS/2", "post", "cvt ", "fpgm", "glyf", "loca", "prep",
    "CFF ", "VORG", "EBDT", "EBLC", "gasp", "hdmx", "kern", "LTSH", "PCLT", "VDMX", "vhea", "vmtx", "BASE",
    "GDEF", "GPOS", "GSUB", "EBSC", "JSTF", "MATH", "CBDT", "CBLC", "COLR", "CPAL", "SVG ", "sbix"};

uint32_t ReadU32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

void Base128(TFontBytes& out, uint32_t v)
{
    int groups = 1;
    while (groups < 5 && (v >> (7 * groups)) != 0)
        ++groups;
    for (int i = groups - 1; i >= 0; --i)
        out.U8(((v >> (7 * i)) & 0x7F) | (i ? 0x80 : 0));
}

} // namespace

std::vector<uint8_t> EncodeWoff2(const std::vector<uint8_t>& ttf)
{
    if (ttf.size() < 12)
        throw Exception("The font is too short for WOFF2");
    const uint32_t flavor = ReadU32(ttf, 0);
    const unsigned count = unsigned(ttf[4]) << 8 | ttf[5];
    if (ttf.size() < 12 + size_t(count) * 16)
        throw Exception("The font's table directory is cut short");

    TFontBytes directory;
    std::vector<uint8_t> data; // the tables one after another, unpadded
    uint64_t sfntSize = 12 + uint64_t(count) * 16;
    for (unsigned i = 0; i < count; ++i) {
        const size_t entry = 12 + size_t(i) * 16;
        const std::string_view tag(reinterpret_cast<const char*>(&ttf[entry]), 4);
        const uint32_t offset = ReadU32(ttf, entry + 8), length = ReadU32(ttf, entry + 12);
        if (uint64_t(offset) + length > ttf.size())
            throw Exception("A table of the font lies outside the file");
        unsigned index = 63;
        for (unsigned k = 0; k < std::size(kKnownTags); ++k)
            if (kKnownTags[k] == tag)
                index = k;
        // Transform version 3 is the null transform for glyf and loca; 0 for every other table.
        const unsigned version = tag == "glyf" || tag == "loca" ? 3 : 0;
        directory.U8(index | version << 6);
        if (index == 63)
            directory.Tag(tag);
        Base128(directory, length);
        data.insert(data.end(), ttf.begin() + offset, ttf.begin() + offset + length);
        sfntSize += (uint64_t(length) + 3) & ~uint64_t(3);
    }

    std::vector<uint8_t> compressed(BrotliEncoderMaxCompressedSize(data.size()) + 1024);
    size_t compressedSize = compressed.size();
    // Quality 5: the top qualities take several times as long for 2 % less, most of the font being
    // PNG data, compressed already.
    if (!BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_FONT, data.size(), data.data(), &compressedSize,
                               compressed.data()))
        throw Exception("Brotli could not compress the font");
    compressed.resize(compressedSize);

    TFontBytes out;
    out.Tag("wOF2");
    out.U32(flavor);
    out.U32(0); // length, below
    out.U16(count);
    out.U16(0);
    out.U32(uint32_t(sfntSize));
    out.U32(uint32_t(compressed.size()));
    out.U16(1); // version 1.0
    out.U16(0);
    out.Zeros(20); // no metadata, no private data
    out.Append(directory.Bytes);
    out.Append(compressed);
    out.PadTo4();
    out.PutU32(8, uint32_t(out.Size()));
    return std::move(out.Bytes);
}

} // namespace gs
