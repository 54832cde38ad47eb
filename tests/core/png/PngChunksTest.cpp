// The structure check PNGs from outside pass before a decoder sees them.
#include <gtest/gtest.h>

#include "pictures/PngChunks.h"
#include "pictures/PngFile.h"

#include <cstring>
#include <string>

using namespace gs;

namespace {

void PutBE32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    b[at] = uint8_t(v >> 24);
    b[at + 1] = uint8_t(v >> 16);
    b[at + 2] = uint8_t(v >> 8);
    b[at + 3] = uint8_t(v);
}

// Where the chunk of this type starts (its length field), or npos.
size_t ChunkAt(const std::vector<uint8_t>& png, const char* type)
{
    for (size_t at = 8; at + 12 <= png.size();) {
        if (std::memcmp(png.data() + at + 4, type, 4) == 0)
            return at;
        at += 12 + (size_t(png[at]) << 24 | size_t(png[at + 1]) << 16 | size_t(png[at + 2]) << 8 | png[at + 3]);
    }
    return std::string::npos;
}

std::vector<uint8_t> Sample(int width = 4, int height = 3, const std::vector<TPngText>& texts = {})
{
    std::vector<uint8_t> rgba(size_t(width * height * 4), 0x40);
    return EncodePngRgba(rgba.data(), width, height, size_t(width) * 4, texts);
}

// A chunk of this type and data inserted before IEND.
std::vector<uint8_t> WithChunk(std::vector<uint8_t> png, const char* type, const std::string& data)
{
    const size_t end = ChunkAt(png, "IEND");
    std::vector<uint8_t> chunk(12 + data.size());
    PutBE32(chunk, 0, uint32_t(data.size()));
    std::memcpy(chunk.data() + 4, type, 4);
    std::memcpy(chunk.data() + 8, data.data(), data.size());
    png.insert(png.begin() + long(end), chunk.begin(), chunk.end());
    return png;
}

} // namespace

TEST(PngChunks, AcceptsAGoodPictureAndReadsItsPlainTexts)
{
    const std::string uri(300, 'u'); // long: other writers would compress it
    const auto png = Sample(4, 3, {{"Thumb::URI", uri}, {"Thumb::MTime", "1700000000"}});
    TPngStructure s;
    std::string why;
    ASSERT_TRUE(CheckPngStructure(png, TPngLimits(), s, &why)) << why;
    EXPECT_EQ(s.width, 4u);
    EXPECT_EQ(s.height, 3u);
    EXPECT_EQ(s.bitDepth, 8);
    EXPECT_EQ(s.colorType, 6);
    ASSERT_TRUE(s.Text("Thumb::URI"));
    EXPECT_EQ(*s.Text("Thumb::URI"), uri);
    EXPECT_EQ(*s.Text("Thumb::MTime"), "1700000000");
    EXPECT_EQ(s.Text("Thumb::Size"), nullptr);
    // Compressed text is never read as a tag.
    TPngStructure z;
    ASSERT_TRUE(CheckPngStructure(WithChunk(png, "zTXt", std::string("Thumb::Size\0\0xx", 15)), TPngLimits(), z));
    EXPECT_EQ(z.Text("Thumb::Size"), nullptr);
    // A highly compressible large picture is not mistaken for an impossible one.
    std::vector<uint8_t> flat(size_t(2000) * 2000 * 4, 0);
    const auto big = EncodePngRgba(flat.data(), 2000, 2000, 8000);
    EXPECT_TRUE(CheckPngStructure(big, TPngLimits(), s, &why)) << why;
}

TEST(PngChunks, RefusesWhatTheBytesCannotHold)
{
    const auto good = Sample();
    const size_t ihdr = ChunkAt(good, "IHDR"), idat = ChunkAt(good, "IDAT"), iend = ChunkAt(good, "IEND");
    ASSERT_NE(idat, std::string::npos);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        TPngLimits limits;
    };
    std::vector<Case> cases;
    const auto add = [&](const char* name, std::vector<uint8_t> b, TPngLimits l = TPngLimits()) {
        cases.push_back({name, std::move(b), l});
    };
    add("empty", {});
    add("signature only", std::vector<uint8_t>(good.begin(), good.begin() + 8));
    {
        auto b = good;
        b[1] = 'Q';
        add("bad signature", b);
    }
    {
        // The regression: a text chunk declaring about 2 GB in a file of a few hundred bytes.
        auto b = WithChunk(good, "tEXt", "Thumb::URI");
        PutBE32(b, ChunkAt(b, "tEXt"), 0x7FFFFFF0u);
        add("text length past the end", b);
    }
    {
        auto b = good;
        PutBE32(b, idat, 0xFFFFFFFFu);
        add("length above 2^31", b);
    }
    add("cut inside a chunk", std::vector<uint8_t>(good.begin(), good.begin() + long(idat) + 10));
    add("no IEND", std::vector<uint8_t>(good.begin(), good.begin() + long(iend)));
    {
        auto b = good;
        b.erase(b.begin() + long(idat), b.begin() + long(iend));
        add("no IDAT", b);
    }
    {
        auto b = good;
        std::memcpy(b.data() + ihdr + 4, "IHDX", 4);
        add("IHDR not first", b);
    }
    {
        auto b = good;
        b[ihdr + 8 + 9] = 5; // colour type 5 does not exist
        add("bad colour type", b);
    }
    {
        auto b = good;
        PutBE32(b, ihdr + 8, 0);
        add("zero width", b);
    }
    {
        // 60000 x 60000 RGBA (14 GB of pixels) from a few dozen bytes of compressed data.
        auto b = good;
        PutBE32(b, ihdr + 8, 60000);
        PutBE32(b, ihdr + 12, 60000);
        add("picture size beyond the data", b);
    }
    {
        TPngLimits small;
        small.maxWidth = 3;
        add("wider than allowed here", good, small);
    }
    add("text chunk above the bound", WithChunk(good, "iTXt", "k" + std::string(5000, 'x')));
    {
        auto b = good;
        b[idat + 5] = '1';
        add("chunk type not letters", b);
    }
    for (const Case& c : cases) {
        TPngStructure s;
        std::string why;
        EXPECT_FALSE(CheckPngStructure(c.bytes, c.limits, s, &why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
    }
}
