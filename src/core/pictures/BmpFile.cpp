/*
 * Turns the bytes of a Windows bitmap into an array of 32-bit pixels, and such arrays back into
 * bitmap bytes. A pixel holds alpha in its low byte, then blue, green and red upwards, and rows
 * run top-down in memory. The reader works through headers, colour masks, palette and pixels in
 * that order, because each part fixes where the next may begin. Its outputs are cleared first and
 * filled only after decoding succeeds, so a throw from Invalid leaves them empty. Both encoders
 * share WriteHeaders.
 */
#include "pictures/BmpFile.h"

#include <algorithm>
#include <array>
#include <limits>

#include "base/ByteOrder.h"
#include "base/Exceptions.h"

namespace gs {

namespace {

constexpr uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6;

[[noreturn]] void Invalid() { throw Exception("Bitmap image is not valid"); }

// One colour channel of a 16 or 32-bit pixel, described by its mask. For the mask 0x7C00 the shift
// is 10 and max is 31, so the pixel 0x4000 gives 16, scaled to 16 * 255 / 31 = 131.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;

    explicit Channel(uint32_t m = 0) : mask(m)
    {
        // A zero mask would keep the shifting loop below running for ever; max stays 0 and Get
        // answers 0 before it divides.
        if (!m)
            return;
        while (!(m & 1)) {
            m >>= 1;
            ++shift;
        }
        max = m; // a gap in the mask is tolerated: the value is scaled over its whole span
    }
    uint32_t Get(uint32_t v) const
    {
        if (!mask)
            return 0;
        // With a full 32-bit mask c * 255 exceeds 32 bits, hence the 64-bit type.
        const uint64_t c = (v & mask) >> shift;
        return uint32_t(c * 255 / max);
    }
};

inline uint32_t Opaque(uint32_t r, uint32_t g, uint32_t b) { return 0xFFu | b << 8 | g << 16 | r << 24; }

// Writes the fixed 14-byte file header and the 40-byte information header.
void WriteHeaders(ByteWriter& w, size_t width, size_t height, int bits, size_t paletteEntries, size_t imageBytes)
{
    // 54 for a 24-bit file without a palette, 54 + 256 * 4 = 1078 for an 8-bit one.
    const size_t offBits = 14 + 40 + paletteEntries * 4;
    w.writeBytes("BM", 2);
    w.writeU32LE(uint32_t(offBits + imageBytes));
    w.writeU32LE(0);
    w.writeU32LE(uint32_t(offBits));
    w.writeU32LE(40);
    w.writeU32LE(uint32_t(width));
    // A positive height declares the rows bottom-up, so the encoders must write the last picture
    // row first.
    w.writeU32LE(uint32_t(height));
    w.writeU16LE(1);
    w.writeU16LE(uint16_t(bits));
    w.writeU32LE(BI_RGB);
    w.writeU32LE(uint32_t(imageBytes));
    w.writeU32LE(0);
    w.writeU32LE(0);
    w.writeU32LE(uint32_t(paletteEntries));
    w.writeU32LE(0);
}

} // namespace

void ReadBmp(std::span<const uint8_t> data, TLogoInfo& outInfo, PixelBuffer& outPixels)
{
    outInfo = NewLogoInfo(0, 0);
    outInfo.Format = fmBitmap;
    outPixels.reset();

    const uint8_t* d = data.data();
    const size_t len = data.size();
    // 26 bytes cover the file header and the smallest information header, which keeps the two
    // loads below inside the data and len - 14 from wrapping.
    if (len < 14 + 12 || d[0] != 'B' || d[1] != 'M')
        Invalid();
    const size_t offBits = loadU32LE(d + 10);
    const size_t headerSize = loadU32LE(d + 14);
    if (headerSize < 12 || headerSize > len - 14)
        Invalid();
    const uint8_t* h = d + 14;
    int64_t width, height;
    int bits;
    uint32_t compression = BI_RGB;
    size_t colorsUsed = 0;
    size_t paletteEntrySize = 4;
    if (headerSize == 12) {
        width = loadU16LE(h + 4);
        height = loadI16LE(h + 6);
        bits = loadU16LE(h + 10);
        paletteEntrySize = 3;
    } else {
        if (headerSize < 40)
            Invalid();
        width = loadI32LE(h + 4);
        height = loadI32LE(h + 8);
        bits = loadU16LE(h + 14);
        compression = loadU32LE(h + 16);
        colorsUsed = loadU32LE(h + 32);
    }
    // A negative height marks top-down rows. The 64-bit type lets even the lowest 32-bit value be
    // negated without overflow.
    const bool topDown = height < 0;
    if (topDown)
        height = -height;
    // The sizes end up in 16-bit fields of outInfo, so the casts at the end would cut off anything
    // above 65535.
    if (width < 1 || height < 1 || width > std::numeric_limits<uint16_t>::max() ||
        height > std::numeric_limits<uint16_t>::max())
        Invalid();
    switch (bits) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: Invalid();
    }
    // Compression must suit the depth; run-length data is always stored bottom-up.
    const bool bitfields = compression == BI_BITFIELDS || compression == BI_ALPHABITFIELDS;
    if (compression == BI_RLE8 ? bits != 8 || topDown
        : compression == BI_RLE4 ? bits != 4 || topDown
        : bitfields ? bits != 16 && bits != 32
        : compression != BI_RGB)
        Invalid();

    // Colour masks: inside headers of 52 bytes or more, otherwise after the 40-byte header.
    size_t afterHeader = 14 + headerSize;
    Channel red, green, blue;
    if (bitfields) {
        const uint8_t* m;
        if (headerSize >= 52) {
            m = h + 40;
        } else {
            // The fourth mask, alpha, is stepped over but not read, since the result is opaque.
            // Moving afterHeader past the masks makes the later offBits check reject pixels that
            // overlap them.
            const size_t maskBytes = compression == BI_ALPHABITFIELDS ? 16 : 12;
            if (len - afterHeader < maskBytes)
                Invalid();
            m = d + afterHeader;
            afterHeader += maskBytes;
        }
        red = Channel(loadU32LE(m));
        green = Channel(loadU32LE(m + 4));
        blue = Channel(loadU32LE(m + 8));
    } else if (bits == 16) {
        red = Channel(0x7C00);
        green = Channel(0x03E0);
        blue = Channel(0x001F);
    }

    std::array<uint32_t, 256> palette{};
    size_t paletteCount = 0;
    if (bits <= 8) {
        const size_t maxEntries = size_t(1) << bits;
        // A count of 0 means a full palette, and an excessive one is cut to it: at 4 bits both 0
        // and 300 give 16. The count then shrinks to what the data holds.
        paletteCount = colorsUsed == 0 || colorsUsed > maxEntries ? maxEntries : colorsUsed;
        const size_t available = (len - afterHeader) / paletteEntrySize;
        paletteCount = std::min(paletteCount, available);
        // The palette must end before the pixels when they follow it.
        if (offBits >= afterHeader)
            paletteCount = std::min(paletteCount, (offBits - afterHeader) / paletteEntrySize);
        // The colour lambda falls back on entry 0 for indices beyond a short palette, so at least
        // one entry must exist.
        if (paletteCount == 0)
            Invalid();
        for (size_t i = 0; i < paletteCount; ++i) {
            const uint8_t* e = d + afterHeader + i * paletteEntrySize;
            palette[i] = Opaque(e[2], e[1], e[0]);
        }
    }
    if (offBits < afterHeader || offBits >= len)
        Invalid();

    const size_t w = size_t(width), hgt = size_t(height);
    const size_t count = w * hgt;
    const uint8_t* src = d + offBits;
    const size_t available = len - offBits;
    auto colour = [&](size_t index) { return index < paletteCount ? palette[index] : palette[0]; };

    if (compression == BI_RLE8 || compression == BI_RLE4) {
        // Jumps and an early end of bitmap let a few bytes stand for a large area, so the
        // size a run-length file claims is bounded by its length before allocating: far above
        // what any encoder writes, far below what a forged header could make us allocate.
        if (count > available * 16384 + 65536 || count > (size_t(1) << 28))
            Invalid();
        PixelBuffer buffer = AllocPixels(count);
        // Pixels skipped by jumps, early line ends or a truncated stream keep this colour.
        std::fill(buffer.get(), buffer.get() + count, palette[0]);
        size_t x = 0, y = 0; // y counts rows from the bottom
        size_t pos = 0;
        // Pixels outside the picture are dropped while x still advances, so a run that is too long
        // neither wraps into the next row nor writes outside the buffer.
        auto put = [&](size_t index) {
            if (x < w && y < hgt)
                buffer[(hgt - 1 - y) * w + x] = colour(index);
            ++x;
        };
        const bool four = compression == BI_RLE4;
        while (y < hgt) {
            if (available - pos < 2)
                break; // a truncated stream keeps what was decoded, as other readers do
            const uint8_t n = src[pos], v = src[pos + 1];
            pos += 2;
            if (n > 0) {
                // A 4-bit run alternates the two halves of v, high half first: n = 5 and v = 0x12
                // give 1, 2, 1, 2, 1.
                for (size_t i = 0; i < n; ++i)
                    put(four ? (i & 1 ? v & 0x0F : v >> 4) : v);
                continue;
            }
            if (v == 0) { // end of line
                x = 0;
                ++y;
            } else if (v == 1) { // end of bitmap
                break;
            } else if (v == 2) { // jump
                if (available - pos < 2)
                    break;
                x += src[pos];
                y += src[pos + 1];
                pos += 2;
            } else { // literal run of v pixels, padded to a word
                // v is at least 3 here. At 4 bits, v = 5 takes 3 bytes and is padded to 4; at 8
                // bits it takes 5, padded to 6.
                const size_t literalBytes = four ? (size_t(v) + 1) / 2 : v;
                const size_t padded = (literalBytes + 1) & ~size_t(1);
                if (available - pos < literalBytes)
                    Invalid();
                for (size_t i = 0; i < v; ++i) {
                    const uint8_t b = src[pos + (four ? i / 2 : i)];
                    put(four ? (i & 1 ? b & 0x0F : b >> 4) : b);
                }
                // The padding byte may be absent at the end of the data, so pos stops at available
                // and the subtractions above can't wrap.
                pos += std::min(padded, available - pos);
            }
        }
        outInfo.Width = uint16_t(w);
        outInfo.Height = uint16_t(hgt);
        outPixels = std::move(buffer);
        return;
    }

    // stride is the row rounded up to 4 bytes, rowBytes only the part that holds pixels. A 24-bit
    // row 5 pixels wide has 15 such bytes and a stride of 16.
    const size_t stride = ((w * size_t(bits) + 31) / 32) * 4;
    const size_t rowBytes = (w * size_t(bits) + 7) / 8;
    // The last row may lack its padding: two rows of that width need 16 + 15 = 31 bytes. Since
    // every row must be present, the data length also bounds the allocation below.
    if (available < rowBytes || (available - rowBytes) / stride < hgt - 1)
        Invalid();
    PixelBuffer buffer = AllocPixels(count);
    for (size_t fileRow = 0; fileRow < hgt; ++fileRow) {
        const uint8_t* s = src + fileRow * stride;
        uint32_t* out = buffer.get() + (topDown ? fileRow : hgt - 1 - fileRow) * w;
        switch (bits) {
        case 1:
            for (size_t x = 0; x < w; ++x)
                out[x] = colour(s[x / 8] >> (7 - x % 8) & 1);
            break;
        case 4:
            for (size_t x = 0; x < w; ++x)
                out[x] = colour(x & 1 ? s[x / 2] & 0x0F : s[x / 2] >> 4);
            break;
        case 8:
            for (size_t x = 0; x < w; ++x)
                out[x] = colour(s[x]);
            break;
        case 16:
            for (size_t x = 0; x < w; ++x) {
                const uint32_t v = loadU16LE(s + 2 * x);
                out[x] = Opaque(red.Get(v), green.Get(v), blue.Get(v));
            }
            break;
        case 24:
            for (size_t x = 0; x < w; ++x)
                out[x] = Opaque(s[3 * x + 2], s[3 * x + 1], s[3 * x]);
            break;
        case 32:
            if (bitfields) {
                for (size_t x = 0; x < w; ++x) {
                    const uint32_t v = loadU32LE(s + 4 * x);
                    out[x] = Opaque(red.Get(v), green.Get(v), blue.Get(v));
                }
            } else {
                // Without bit fields the fourth byte is ignored, even if the writer meant it as
                // alpha.
                for (size_t x = 0; x < w; ++x)
                    out[x] = Opaque(s[4 * x + 2], s[4 * x + 1], s[4 * x]);
            }
            break;
        }
    }
    outInfo.Width = uint16_t(w);
    outInfo.Height = uint16_t(hgt);
    outPixels = std::move(buffer);
}

std::vector<uint8_t> EncodeBmp24(const TLogoInfo& info, const uint32_t* pixels)
{
    std::vector<uint8_t> bytes;
    if (info.IsEmpty() || !pixels)
        return bytes;
    const size_t w = info.Width, h = info.Height;
    const size_t stride = (w * 3 + 3) & ~size_t(3);
    ByteWriter writer(bytes);
    WriteHeaders(writer, w, h, 24, 0, stride * h);
    const size_t start = bytes.size();
    // Growing the vector with zeros also sets the padding bytes, which the loop doesn't touch. dst
    // is taken after the resize because resizing may move the data.
    bytes.resize(start + stride * h, 0);
    for (size_t y = 0; y < h; ++y) {
        const uint32_t* row = pixels + (h - 1 - y) * w;
        uint8_t* dst = bytes.data() + start + y * stride;
        for (size_t x = 0; x < w; ++x) {
            dst[3 * x] = uint8_t(row[x] >> 8);
            dst[3 * x + 1] = uint8_t(row[x] >> 16);
            dst[3 * x + 2] = uint8_t(row[x] >> 24);
        }
    }
    return bytes;
}

std::vector<uint8_t> EncodeBmpAlpha8(const TLogoInfo& info, const uint32_t* pixels)
{
    std::vector<uint8_t> bytes;
    if (info.IsEmpty() || !pixels)
        return bytes;
    const size_t w = info.Width, h = info.Height;
    const size_t stride = (w + 3) & ~size_t(3);
    ByteWriter writer(bytes);
    WriteHeaders(writer, w, h, 8, 256, stride * h);
    // Entry i is grey i, so viewers show the stored alpha as brightness.
    for (int i = 0; i < 256; ++i) {
        const uint8_t entry[4] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
        writer.writeBytes(entry, 4);
    }
    const size_t start = bytes.size();
    bytes.resize(start + stride * h, 0);
    for (size_t y = 0; y < h; ++y) {
        const uint32_t* row = pixels + (h - 1 - y) * w;
        uint8_t* dst = bytes.data() + start + y * stride;
        for (size_t x = 0; x < w; ++x)
            dst[x] = uint8_t(row[x]);
    }
    return bytes;
}

} // namespace gs
