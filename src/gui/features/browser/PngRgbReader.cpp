#include "features/browser/PngRgbReader.h"

#include <libdeflate.h>

#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace gs::gui {

namespace {

uint32_t BigEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

bool IsLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Ancillary chunks that libpng's reading of an RGB picture into RGB leaves without effect. Any
// other (transparency, colour, background…) may change the pixels, so libpng reads those.
bool HarmlessAncillary(std::string_view type)
{
    return type == "tEXt" || type == "zTXt" || type == "iTXt" || type == "tIME" || type == "pHYs";
}

struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

libdeflate_decompressor* ThreadDecompressor()
{
    thread_local std::unique_ptr<libdeflate_decompressor, DecompressorFree> d(libdeflate_alloc_decompressor());
    return d.get();
}

// Undoes the five PNG filters of one row of three bytes a pixel, in place; `prev` is the row above
// as unfiltered (zeros above the first row).
bool Unfilter(uint8_t filter, uint8_t* row, const uint8_t* prev, size_t n)
{
    constexpr size_t bpp = 3;
    switch (filter) {
    case 0:
        return true;
    case 1:
        for (size_t i = bpp; i < n; ++i)
            row[i] = uint8_t(row[i] + row[i - bpp]);
        return true;
    case 2:
        for (size_t i = 0; i < n; ++i)
            row[i] = uint8_t(row[i] + prev[i]);
        return true;
    case 3:
        for (size_t i = 0; i < bpp && i < n; ++i)
            row[i] = uint8_t(row[i] + (prev[i] >> 1));
        for (size_t i = bpp; i < n; ++i)
            row[i] = uint8_t(row[i] + ((unsigned(row[i - bpp]) + prev[i]) >> 1));
        return true;
    case 4:
        // Left of the first pixel counts as 0, so its predictor is the byte above.
        for (size_t i = 0; i < bpp && i < n; ++i)
            row[i] = uint8_t(row[i] + prev[i]);
        for (size_t i = bpp; i < n; ++i) {
            const int a = row[i - bpp], b = prev[i], c = prev[i - bpp];
            const int pa = b > c ? b - c : c - b; // |p - a| with p = a + b - c
            const int pb = a > c ? a - c : c - a; // |p - b|
            const int pc = (a + b - 2 * c) < 0 ? 2 * c - a - b : a + b - 2 * c;
            const int predictor = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
            row[i] = uint8_t(row[i] + predictor);
        }
        return true;
    default:
        return false;
    }
}

} // namespace

bool ReadPlainRgbPng(std::span<const uint8_t> png, uint32_t width, uint32_t height, uint8_t* out, size_t stride)
{
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (width == 0 || height == 0 || width > 0x10000 || height > 0x10000 || stride < size_t(width) * 3 ||
        png.size() < 8 || std::memcmp(png.data(), kSignature, 8) != 0)
        return false;

    // The chunks: IHDR first, then IDATs in one run, then IEND; CRCs of the critical ones checked,
    // as libpng checks them.
    thread_local std::vector<uint8_t> compressed; // the IDAT data joined: libdeflate takes one buffer
    compressed.clear();
    int idatRuns = 0;
    bool inIdat = false, sawHeader = false, sawEnd = false;
    for (size_t at = 8; !sawEnd;) {
        if (png.size() - at < 12)
            return false;
        const uint32_t length = BigEndian32(&png[at]);
        if (length > png.size() - at - 12)
            return false;
        const uint8_t* type = &png[at + 4];
        const uint8_t* data = type + 4;
        if (!IsLetter(type[0]) || !IsLetter(type[1]) || !IsLetter(type[2]) || !IsLetter(type[3]))
            return false;
        const std::string_view name(reinterpret_cast<const char*>(type), 4);
        const bool critical = (type[0] & 0x20) == 0;
        if (critical && libdeflate_crc32(0, type, size_t(length) + 4) != BigEndian32(data + length))
            return false;
        if (!sawHeader) {
            // IHDR: width, height, depth 8, colour type 2, compression, filter and interlace 0.
            if (name != "IHDR" || length != 13 || BigEndian32(data) != width || BigEndian32(data + 4) != height ||
                data[8] != 8 || data[9] != 2 || data[10] != 0 || data[11] != 0 || data[12] != 0)
                return false;
            sawHeader = true;
        } else if (name == "IDAT") {
            if (!inIdat && ++idatRuns > 1)
                return false;
            inIdat = true;
            compressed.insert(compressed.end(), data, data + length);
        } else {
            inIdat = false;
            if (name == "IEND") {
                if (length != 0)
                    return false;
                sawEnd = true;
            } else if (critical || !HarmlessAncillary(name)) {
                return false;
            }
        }
        at += size_t(length) + 12;
    }
    if (idatRuns != 1)
        return false;

    // The whole stream at once, which must fill the picture exactly and end with the data.
    const size_t rowBytes = size_t(width) * 3;
    const size_t rawBytes = (rowBytes + 1) * height;
    // Deflate makes at most 258 bytes of 2 bits' worth of input (about 1032 : 1): a header that
    // claims more than the data present could fill gets no buffer of that size.
    if (rawBytes / 1032 > compressed.size() + 1)
        return false;
    thread_local std::vector<uint8_t> raw;
    raw.resize(rawBytes);
    libdeflate_decompressor* d = ThreadDecompressor();
    size_t used = 0, produced = 0;
    if (!d || libdeflate_zlib_decompress_ex(d, compressed.data(), compressed.size(), raw.data(), rawBytes, &used,
                                            &produced) != LIBDEFLATE_SUCCESS ||
        used != compressed.size() || produced != rawBytes)
        return false;

    thread_local std::vector<uint8_t> zeros;
    zeros.assign(rowBytes, 0);
    const uint8_t* prev = zeros.data();
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = &raw[size_t(y) * (rowBytes + 1)];
        if (!Unfilter(row[0], row + 1, prev, rowBytes))
            return false;
        prev = row + 1;
        uint8_t* target = out + size_t(y) * stride;
        const uint8_t* rgb = row + 1;
        for (uint32_t x = 0; x < width; ++x, rgb += 3, target += 3) {
            target[0] = rgb[2];
            target[1] = rgb[1];
            target[2] = rgb[0];
        }
    }
    return true;
}

} // namespace gs::gui
