/*
 * Encodes tiny pictures with EncodePngRgba and takes the bytes apart again, so that the tests see
 * the chunks as they lie in the file and not as a decoder would present them. Chunks walks the
 * file from behind the eight signature bytes and reads each length with BE32.
 */
#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "pictures/PngFile.h"

#include <string>

using namespace gs;

namespace {

uint32_t BE32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// The chunk types in file order, with each chunk's data.
std::vector<std::pair<std::string, std::string>> Chunks(const std::vector<uint8_t>& png)
{
    std::vector<std::pair<std::string, std::string>> chunks;
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = BE32(png, at);
        std::string type(png.begin() + long(at) + 4, png.begin() + long(at) + 8);
        std::string data(png.begin() + long(at) + 8, png.begin() + long(at) + 8 + long(length));
        chunks.emplace_back(type, data);
        // The length counts the data alone; length field, type and checksum add four bytes each.
        at += 12 + length;
    }
    return chunks;
}

} // namespace

TEST(PngFile, WritesRgbaOrRgbWithPlainTextChunks)
{
    // 2 x 1: one half-transparent red pixel, one opaque green one.
    const uint8_t rgba[] = {255, 0, 0, 128, 0, 255, 0, 255};
    const std::string longUri = "file:///home/someone/fonts/a/rather/long/path/to/a/font/Station.fnt";
    auto png = EncodePngRgba(rgba, 2, 1, 8, {{"Thumb::URI", longUri}, {"Thumb::MTime", "1700000000"}});
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::string(png.begin(), png.begin() + 8), "\x89PNG\r\n\x1a\n");
    auto chunks = Chunks(png);
    ASSERT_FALSE(chunks.empty());
    EXPECT_EQ(chunks.front().first, "IHDR");
    // Width and height take eight bytes and the bit depth one, which puts the colour type at byte
    // 9.
    EXPECT_EQ(uint8_t(chunks.front().second[9]), 6); // RGBA
    int texts = 0;
    for (const auto& [type, data] : chunks) {
        EXPECT_NE(type, "zTXt");
        EXPECT_NE(type, "iTXt");
        if (type == "tEXt") {
            ++texts;
            if (data.rfind("Thumb::URI", 0) == 0) {
                // The zero byte between keyword and text is built by count, because a string
                // literal would end at it.
                EXPECT_EQ(data, "Thumb::URI" + std::string(1, '\0') + longUri);
            }
        }
    }
    EXPECT_EQ(texts, 2);
    EXPECT_EQ(chunks.back().first, "IEND");

    const uint8_t opaque[] = {1, 2, 3, 255, 4, 5, 6, 255};
    // Both pixels have alpha 255, so with the last argument set the alpha channel can be left out.
    auto rgb = Chunks(EncodePngRgba(opaque, 2, 1, 8, {}, 9, true));
    EXPECT_EQ(uint8_t(rgb.front().second[9]), 2); // RGB
}

TEST(PngFile, RefusesEmptyPictures)
{
    const uint8_t px[4] = {};
    EXPECT_THROW(EncodePngRgba(px, 0, 1, 4), Exception);
    EXPECT_THROW(EncodePngRgba(px, 1, 0, 4), Exception);
    EXPECT_THROW(EncodePngRgba(nullptr, 1, 1, 4), Exception);
}
