// The quick reader of plain RGB cache entries: what it accepts reads exactly as libpng reads it,
// whatever filter and chunking the writer chose, and everything else is left to libpng.
#include "features/browser/PngRgbReader.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

using namespace gs::gui;

namespace {

// Pixel (x, y) starts at byte (y * width + x) * 3; Encode and SamePixels both index rgb this way.
struct TPicture {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgb; // R, G, B rows without padding
};

// Gradients, noise and flat runs: every filter has something to predict from.
TPicture Sample(uint32_t width, uint32_t height)
{
    TPicture p{width, height, std::vector<uint8_t>(size_t(width) * height * 3)};
    // The fixed seed makes the noise the same on each run, so a failing case can be repeated.
    uint32_t seed = 12345;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            // The multiplication wraps at 32 bits, which is defined for unsigned values; the noise
            // below is taken from the upper bits.
            seed = seed * 1103515245 + 12345;
            uint8_t* px = &p.rgb[(size_t(y) * width + x) * 3];
            px[0] = x % 5 == 0 ? uint8_t(seed >> 16) : uint8_t(x * 7 + y);
            px[1] = x % 9 < 4 ? uint8_t(200) : uint8_t(seed >> 24);
            // The value is cut to its low eight bits: row 0 with an odd x gives 255 + 40 = 295,
            // stored as 39. Such jumps test that filter sums wrap modulo 256.
            px[2] = uint8_t(255 - y * 3 + (x & 1) * 40);
        }
    return p;
}

// The defaults describe a file the reader accepts. In the refusal test each variant changes one
// field, so the refusal can be put down to that field.
struct TWriteOptions {
    int colorType = PNG_COLOR_TYPE_RGB;
    int filters = PNG_ALL_FILTERS;
    int interlace = PNG_INTERLACE_NONE;
    size_t idatSize = 8192; // libpng's buffer: smaller gives more IDAT chunks
    bool gamma = false;
};

// libpng's write callback: the io pointer given to png_set_write_fn is Encode's output vector,
// which grows with each piece libpng hands over.
void Append(png_structp png, png_bytep data, size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

std::vector<uint8_t> Encode(const TPicture& p, const TWriteOptions& o = {})
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here. The structures are freed and an empty vector
    // is returned, which callers can tell from a picture because a PNG has at least its signature.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, Append, nullptr);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, o.filters);
    png_set_compression_buffer_size(png, o.idatSize);
    const bool alpha = o.colorType == PNG_COLOR_TYPE_RGB_ALPHA;
    png_set_IHDR(png, info, p.width, p.height, 8, o.colorType, o.interlace, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    if (o.gamma)
        png_set_gAMA(png, info, 0.8);
    // An uncompressed text entry becomes a tEXt chunk ahead of the picture data, so the reader has
    // to get past such a chunk in the files it accepts too.
    png_text text{};
    std::string key = "Thumb::URI", value = "file:///fonts/a.fnt";
    text.compression = PNG_TEXT_COMPRESSION_NONE;
    text.key = key.data();
    text.text = value.data();
    png_set_text(png, info, &text, 1);
    png_write_info(png, info);
    // Adam7 gives 7 passes and no interlacing gives 1. Every pass is handed all the full rows;
    // libpng picks out the pixels that belong to it.
    const int passes = png_set_interlace_handling(png);
    std::vector<uint8_t> row(size_t(p.width) * (alpha ? 4 : 3));
    for (int pass = 0; pass < passes; ++pass)
        for (uint32_t y = 0; y < p.height; ++y) {
            for (uint32_t x = 0; x < p.width; ++x) {
                std::memcpy(&row[x * (alpha ? 4 : 3)], &p.rgb[(size_t(y) * p.width + x) * 3], 3);
                if (alpha)
                    row[x * 4 + 3] = 255;
            }
            png_write_row(png, row.data());
        }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Reads into B, G, R rows with a stride wider than the row, and checks what lies beyond each row
// is untouched.
bool Read(const std::vector<uint8_t>& png, const TPicture& p, std::vector<uint8_t>& bgr)
{
    // Five spare bytes per row: a picture 97 wide has 291 bytes of pixels and a stride of 296.
    // SamePixels must use the same stride.
    const size_t stride = size_t(p.width) * 3 + 5;
    bgr.assign(stride * p.height, 0xAB);
    const bool ok = ReadPlainRgbPng(png, p.width, p.height, bgr.data(), stride);
    // The padding is checked only after a successful read; what a refused read leaves in the
    // buffer is not tested.
    for (uint32_t y = 0; ok && y < p.height; ++y)
        for (size_t pad = p.width * 3; pad < stride; ++pad)
            EXPECT_EQ(bgr[y * stride + pad], 0xAB);
    return ok;
}

bool SamePixels(const std::vector<uint8_t>& bgr, const TPicture& p)
{
    const size_t stride = size_t(p.width) * 3 + 5;
    for (uint32_t y = 0; y < p.height; ++y)
        for (uint32_t x = 0; x < p.width; ++x) {
            const uint8_t* want = &p.rgb[(size_t(y) * p.width + x) * 3];
            const uint8_t* got = &bgr[y * stride + x * 3];
            if (got[0] != want[2] || got[1] != want[1] || got[2] != want[0])
                return false;
        }
    return true;
}

// The offset of the first chunk of this type.
size_t ChunkAt(const std::vector<uint8_t>& png, const char* type)
{
    // Chunks start after the 8-byte signature. Each has a 4-byte big-endian length, a 4-byte type,
    // the data and a 4-byte CRC, hence the 12. IHDR sits at 8 with 13 data bytes, so the next
    // chunk is at 8 + 13 + 12 = 33.
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 |
                                uint32_t(png[at + 3]);
        if (std::memcmp(&png[at + 4], type, 4) == 0)
            return at;
        at += size_t(length) + 12;
    }
    // Zero can mean "not found" because the signature is there, never a chunk.
    return 0;
}

} // namespace

TEST(PngRgbReader, ReadsEveryFilterAndChunkingExactly)
{
    const struct {
        const char* name;
        uint32_t width, height;
        int filters;
        size_t idatSize;
    } cases[] = {
        {"none", 97, 31, PNG_FILTER_NONE, 8192},
        {"sub", 97, 31, PNG_FILTER_SUB, 8192},
        {"up", 97, 31, PNG_FILTER_UP, 8192},
        {"average", 97, 31, PNG_FILTER_AVG, 8192},
        {"paeth", 97, 31, PNG_FILTER_PAETH, 8192},
        {"adaptive, many small IDATs", 448, 108, PNG_ALL_FILTERS, 97},
        {"one pixel", 1, 1, PNG_ALL_FILTERS, 8192},
        {"one column, paeth", 1, 9, PNG_FILTER_PAETH, 8192},
        {"one row, average", 50, 1, PNG_FILTER_AVG, 8192},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TPicture p = Sample(c.width, c.height);
        TWriteOptions o;
        o.filters = c.filters;
        // At 97 bytes the compressed stream is spread over many IDAT chunks, so it must be read
        // across their borders.
        o.idatSize = c.idatSize;
        const std::vector<uint8_t> png = Encode(p, o);
        ASSERT_FALSE(png.empty());
        std::vector<uint8_t> bgr;
        ASSERT_TRUE(Read(png, p, bgr));
        EXPECT_TRUE(SamePixels(bgr, p));
    }
}

TEST(PngRgbReader, LeavesEverythingElseToLibpng)
{
    const TPicture p = Sample(40, 12);
    const std::vector<uint8_t> good = Encode(p);
    std::vector<uint8_t> bgr;
    // The unchanged file has to be accepted first, otherwise the refusals of its altered copies
    // would prove nothing.
    ASSERT_TRUE(Read(good, p, bgr));

    std::vector<std::pair<std::string, std::vector<uint8_t>>> refused;
    TWriteOptions alpha;
    alpha.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    refused.emplace_back("RGBA", Encode(p, alpha));
    TWriteOptions interlaced;
    interlaced.interlace = PNG_INTERLACE_ADAM7;
    refused.emplace_back("interlaced", Encode(p, interlaced));
    TWriteOptions gamma;
    gamma.gamma = true;
    refused.emplace_back("a gamma chunk", Encode(p, gamma));
    {
        auto bad = good;
        // Length and type take 8 bytes, so + 9 is the second data byte. The stored CRC stays as it
        // was and no longer fits.
        bad[ChunkAt(bad, "IDAT") + 9] ^= 1;
        refused.emplace_back("an IDAT with a wrong CRC", bad);
    }
    {
        auto bad = good;
        // Only the closing chunk is cut off; the picture data before it is complete.
        bad.resize(ChunkAt(bad, "IEND"));
        refused.emplace_back("no IEND", bad);
    }
    {
        // IHDR claims one row less than the data fills (its CRC made right again).
        auto bad = good;
        const size_t ihdr = ChunkAt(bad, "IHDR");
        // The height is the second 4-byte field of the header, and + 7 is its lowest byte: 12
        // becomes 11, while the data still holds 12 rows.
        bad[ihdr + 8 + 7] = uint8_t(p.height - 1);
        // The CRC covers type and data, 4 + 13 = 17 bytes, so it is stored at 4 + 17 = 21 from the
        // chunk's start, highest byte first.
        const uint32_t crc = uint32_t(crc32(0, &bad[ihdr + 4], 17));
        for (int i = 0; i < 4; ++i)
            bad[ihdr + 21 + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
        std::vector<uint8_t> out(size_t(p.width) * 3 * p.height);
        EXPECT_FALSE(ReadPlainRgbPng(bad, p.width, p.height - 1, out.data(), size_t(p.width) * 3));
        // A header claiming 60000 x 60000 over a few hundred bytes: refused before any buffer of
        // that size is asked for (out is far too small, and never written).
        auto huge = good;
        // Width and height both become 00 00 EA 60, which is 60000.
        for (int i = 0; i < 8; ++i)
            huge[ihdr + 8 + size_t(i)] = uint8_t(i % 4 < 2 ? 0 : (i % 4 == 2 ? 0xEA : 0x60));
        const uint32_t hugeCrc = uint32_t(crc32(0, &huge[ihdr + 4], 17));
        for (int i = 0; i < 4; ++i)
            huge[ihdr + 21 + size_t(i)] = uint8_t(hugeCrc >> (24 - 8 * i));
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        EXPECT_FALSE(ReadPlainRgbPng(huge, 60000, 60000, out.data(), size_t(60000) * 3));
        getrusage(RUSAGE_SELF, &after);
        // ru_maxrss is the process's peak, so the difference shows how far this call raised it.
        // The full picture would take 60000 * 60000 * 3 bytes, over 10 GB.
        EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024); // KB
        // And a size other than the header's.
        EXPECT_FALSE(ReadPlainRgbPng(good, p.width + 1, p.height, out.data(), size_t(p.width + 1) * 3));
    }
    {
        auto bad = good;
        bad.resize(bad.size() / 2);
        refused.emplace_back("cut in half", bad);
    }
    refused.emplace_back("empty", std::vector<uint8_t>{});
    // Each file is read with the true size of p, so a size mismatch in the call cannot be the
    // reason for refusing it.
    for (const auto& [name, png] : refused) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Read(png, p, bgr));
    }
}
