/*
 * Checks the block of bytes in which a picture travels over the clipboard, along with its checksum
 * and key. A block holds a descriptor, a text and the pixels, each preceded by a 32-bit
 * little-endian size. Good blocks come from EncodeLogoClipBlock, while Block builds ones whose
 * sizes disagree with their contents; Decode then runs DecodeLogoClipBlock and gathers the
 * results. That decoder is lenient and fills in what it cannot read, whereas ReadPastedLogoBlock,
 * tested last, accepts only a whole picture and otherwise explains why not.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/ByteOrder.h"
#include "pictures/LogoClipBlock.h"
#include "clipboard/LogoClipboard.h"

using namespace gs;

namespace {

// With the default seed, neighbouring pixels differ by a fixed odd step modulo 2^32, so no two are
// alike and a misplaced pixel shows. The first is 0x01020304 and the second 0xA03B7FC1.
std::vector<uint32_t> Ramp(size_t count, uint32_t seed = 0x01020304)
{
    std::vector<uint32_t> p(count);
    for (size_t i = 0; i < count; ++i)
        p[i] = seed * uint32_t(i + 1) + 0x9E3779B9u * uint32_t(i);
    return p;
}

// The byte order is fixed here, so the hand-made blocks do not depend on the machine.
void PutU32(std::vector<uint8_t>& v, uint32_t x)
{
    uint8_t b[4];
    storeU32LE(b, x);
    v.insert(v.end(), b, b + 4);
}

// A block laid out by hand, so that every size field can lie.
std::vector<uint8_t> Block(uint32_t infoSize, const std::vector<uint8_t>& infoBytes, uint32_t textSize,
                           const std::string& text, uint32_t pixelSize, const std::vector<uint8_t>& pixelBytes)
{
    std::vector<uint8_t> b;
    PutU32(b, infoSize);
    b.insert(b.end(), infoBytes.begin(), infoBytes.end());
    PutU32(b, textSize);
    b.insert(b.end(), text.begin(), text.end());
    PutU32(b, pixelSize);
    b.insert(b.end(), pixelBytes.begin(), pixelBytes.end());
    return b;
}

std::vector<uint8_t> Packed(const TLogoInfo& info)
{
    const auto a = info.ToBytes();
    return {a.begin(), a.end()};
}

std::vector<uint8_t> Bytes(const std::vector<uint32_t>& pixels)
{
    std::vector<uint8_t> b(pixels.size() * 4);
    std::memcpy(b.data(), pixels.data(), b.size());
    return b;
}

// The defaults matter: after a refused block they show whether the decoder left something behind
// in its output arguments.
struct Decoded {
    bool ok = false;
    TLogoInfo info;
    PixelBuffer pixels;
    std::string description, fileName;
};

Decoded Decode(const std::vector<uint8_t>& block)
{
    Decoded d;
    d.ok = DecodeLogoClipBlock(block, d.info, d.pixels, d.description, d.fileName);
    return d;
}

} // namespace

TEST(LogoChecksum, RotatesAndXorsEachByte)
{
    // Worked through: 0x61, then 0x61 << 5 ^ 0x62 = 0xC42, then 0xC42 << 5 ^ 0x63 = 0x18823.
    EXPECT_EQ(LogoChecksum("abc", 3), 0x00018823u);
    EXPECT_EQ(LogoChecksum("", 0), 0u);
    // A null pointer gives 0 whatever the length says, so nothing is read.
    EXPECT_EQ(LogoChecksum(nullptr, 10), 0u);
    // Seven bytes rotate the first one all the way round (35 bits = 3 mod 32): order matters.
    EXPECT_NE(LogoChecksum("ab", 2), LogoChecksum("ba", 2));
    const uint8_t ff[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // The value for "abc" never reaches the top bits, so a plain shift would pass that check.
    // Eight bytes push bits out at the top, and this loop brings them back in at the bottom.
    uint32_t h = 0;
    for (uint8_t b : ff)
        h = ((h << 5) | (h >> 27)) ^ b;
    EXPECT_EQ(LogoChecksum(ff, 8), h);
}

TEST(LogoClipKey, IsPackedDescriptorThenChecksum)
{
    TLogoInfo info = NewTGALogoInfo(2, 1);
    info.ColorKey = 0x00A0B0C0;
    const uint32_t pixels[2] = {0x61626364, 0x01020304};
    const TLogoKey key = LogoClipKey(info, pixels);
    const auto packed = info.ToBytes();
    EXPECT_TRUE(std::equal(packed.begin(), packed.end(), key.begin()));
    // The checksum follows the 12 descriptor bytes and covers both pixels, 2 * 4 = 8 bytes. A
    // change to either the descriptor or the pixels therefore changes what the key is made from.
    EXPECT_EQ(loadU32LE(key.data() + 12), LogoChecksum(pixels, 8));
}

TEST(LogoClipBlock, EncodesTheDocumentedLayout)
{
    TLogoInfo info = NewLogoInfo(3, 2);
    info.MixModeDisabled = 1;
    const auto pixels = Ramp(6);
    const auto block = EncodeLogoClipBlock(info, pixels.data(), "Letter A", "/fonts/a.chy");
    const std::string text = "Letter A\r\n/fonts/a.chy";
    // The fixed part is three sizes of 4 bytes and the 12-byte descriptor, 24 in all. With 22
    // bytes of text and 6 * 4 = 24 of pixels the block is 70 bytes long, and its pixels start at
    // 46.
    ASSERT_EQ(block.size(), 24 + text.size() + 24);
    EXPECT_EQ(loadU32LE(&block[0]), 12u);
    EXPECT_EQ(std::vector<uint8_t>(block.begin() + 4, block.begin() + 16), Packed(info));
    EXPECT_EQ(loadU32LE(&block[16]), text.size());
    EXPECT_EQ(std::string(block.begin() + 20, block.begin() + 20 + long(text.size())), text);
    EXPECT_EQ(loadU32LE(&block[20 + text.size()]), 24u);
    EXPECT_EQ(std::vector<uint8_t>(block.begin() + 24 + long(text.size()), block.end()), Bytes(pixels));

    // Without a file name the text is the description alone.
    EXPECT_EQ(EncodeLogoClipBlock(info, pixels.data(), "x", "").size(), 24u + 1 + 24);
    // Nothing to copy: no width, no height or no pixels.
    EXPECT_TRUE(EncodeLogoClipBlock(NewLogoInfo(0, 2), pixels.data(), "x", "").empty());
    EXPECT_TRUE(EncodeLogoClipBlock(NewLogoInfo(3, 0), pixels.data(), "x", "").empty());
    EXPECT_TRUE(EncodeLogoClipBlock(info, nullptr, "x", "").empty());
}

TEST(LogoClipBlock, RoundTripsPictureAndTexts)
{
    TLogoInfo info = NewTGALogoInfo(5, 3);
    info.GlobalAlpha = 77;
    info.UseColorKey = 1;
    info.ColorKey = 0x00112233;
    const auto pixels = Ramp(15);
    struct Case {
        std::string description, fileName;
    } cases[] = {{"Letter A", "/tmp/a.tga"}, {"only a description", ""}, {"", ""}, {"", "/x/y.bmp"}};
    // An empty description in front of a file name has to survive as an empty first line;
    // otherwise the name would come back as the description.
    for (const Case& c : cases) {
        const Decoded d = Decode(EncodeLogoClipBlock(info, pixels.data(), c.description, c.fileName));
        ASSERT_TRUE(d.ok) << c.description;
        EXPECT_EQ(d.info, info);
        // The descriptor has a global alpha of 77 and a colour key, yet the pixels come back
        // untouched: the block carries them as they are, without applying either.
        EXPECT_EQ(std::memcmp(d.pixels.get(), pixels.data(), pixels.size() * 4), 0);
        EXPECT_EQ(d.description, c.description);
        EXPECT_EQ(d.fileName, c.fileName);
    }
}

TEST(LogoClipBlock, TextLinesSplitOnAnyLineBreak)
{
    const TLogoInfo info = NewLogoInfo(1, 1);
    const std::vector<uint8_t> px = {1, 2, 3, 4};
    struct Case {
        std::string text, description, fileName;
    } cases[] = {
        {"single line", "single line", ""},
        {"desc\r\nfile", "desc", "file"},
        {"desc\nfile", "desc", "file"},
        {"desc\rfile\r\nextra", "desc", "file"},
        {"desc\r\n", "desc\r\n", ""}, // one line: the whole text
        {"", "", ""},
    };
    // The first line is the description and the second the file name; later lines are dropped. A
    // break with nothing after it does not start a second line, so that text is kept whole, break
    // included.
    for (const Case& c : cases) {
        const Decoded d = Decode(Block(12, Packed(info), uint32_t(c.text.size()), c.text, 4, px));
        EXPECT_TRUE(d.ok);
        EXPECT_EQ(d.description, c.description) << c.text;
        EXPECT_EQ(d.fileName, c.fileName) << c.text;
    }
}

TEST(LogoClipBlock, ShortPixelCountLeavesTransparentTail)
{
    const TLogoInfo info = NewLogoInfo(4, 2);
    const auto pixels = Ramp(8);
    auto half = Bytes(pixels);
    half.resize(12); // three pixels
    const Decoded d = Decode(Block(12, Packed(info), 1, "t", 12, half));
    // Three of eight pixels are enough for this decoder to succeed. The buffer still has the full
    // size of the picture, with zeros where no bytes came.
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.info, info);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(d.pixels[i], i < 3 ? pixels[i] : 0u) << i;
}

TEST(LogoClipBlock, MalformedSizesCopyAtMostWhatIsExpected)
{
    const TLogoInfo info = NewLogoInfo(2, 2);
    const auto pixels = Ramp(4);
    const auto px = Bytes(pixels);

    // A pixel count larger than the picture: only the picture's bytes are taken.
    {
        // The block declares and holds 24 pixel bytes, but a 2 x 2 picture has room for 16.
        // Copying by the declared size would run past the buffer.
        auto more = px;
        more.insert(more.end(), 8, 0xEE);
        const Decoded d = Decode(Block(12, Packed(info), 0, "", 24, more));
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(std::memcmp(d.pixels.get(), pixels.data(), 16), 0);
    }
    // A longer descriptor: its first 12 bytes count and the read skips the rest.
    {
        auto longInfo = Packed(info);
        longInfo.insert(longInfo.end(), {9, 9, 9, 9});
        const Decoded d = Decode(Block(16, longInfo, 3, "abc", 16, px));
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.info, info);
        // The text is found only if the read moves on by the declared 16 bytes. Moving on by 12
        // would take the extra bytes for the text size.
        EXPECT_EQ(d.description, "abc");
    }
    // A shorter descriptor: the missing bytes keep the empty descriptor's values.
    {
        TLogoInfo odd = info;
        odd.ColorKey = 0xDDCCBBAA;
        odd.MixModeDisabled = 1;
        auto shortInfo = Packed(odd);
        // Of the colour key 0xDDCCBBAA only the low bytes AA and BB are left, which gives
        // 0x0000BBAA. The mixing flag lies beyond the cut and falls back to 0.
        shortInfo.resize(9); // up to and including the lowest two bytes of the colour key
        const Decoded d = Decode(Block(9, shortInfo, 0, "", 16, px));
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.info.Width, 2);
        EXPECT_EQ(d.info.Height, 2);
        EXPECT_EQ(d.info.ColorKey, 0x0000BBAAu);
        EXPECT_EQ(d.info.MixModeDisabled, 0);
    }
    // Negative sizes count as zero.
    {
        // Read as signed numbers the two sizes are -16 and -1. Taken as unsigned they would ask
        // for about 4 GB each.
        const Decoded d = Decode(Block(12, Packed(info), 0xFFFFFFF0u, "", 0xFFFFFFFFu, px));
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.description, "");
        // A negative pixel count copies nothing.
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(d.pixels[i], 0u);
    }
}

TEST(LogoClipBlock, NeverReadsPastTheEnd)
{
    const TLogoInfo info = NewLogoInfo(3, 3);
    const auto pixels = Ramp(9);
    const auto full = EncodeLogoClipBlock(info, pixels.data(), "desc", "file");
    // Every cut of a good block decodes without reading past its end (the sanitizers watch the
    // copies); the pixels that are there arrive, the rest is zero.
    for (size_t cut = 0; cut <= full.size(); ++cut) {
        // The vector is made at exactly the cut length, so reading even one byte too many leaves
        // the allocation and can be noticed.
        std::vector<uint8_t> part(full.begin(), full.begin() + long(cut)); // exact-size allocation
        const Decoded d = Decode(part);
        if (cut < 4 + 12) {
            // No whole descriptor: at most part of the width arrived.
            if (d.ok) {
                EXPECT_FALSE(d.info.IsEmpty());
            }
            continue;
        }
        ASSERT_TRUE(d.ok) << cut;
        // The pixels start after the 24 fixed bytes and the 10 bytes of "desc", the line break and
        // "file".
        const size_t pixelStart = 24 + 10;
        for (size_t i = 0; i < 9; ++i) {
            // Pixel i counts as present only when all four of its bytes are, so pixel 0 needs a
            // cut of at least 38. A pixel cut in the middle is not checked.
            const bool there = cut >= pixelStart + 4 * (i + 1);
            if (there) {
                EXPECT_EQ(d.pixels[i], pixels[i]) << cut << " " << i;
            }
        }
        if (cut < pixelStart) {
            for (size_t i = 0; i < 9; ++i) {
                EXPECT_EQ(d.pixels[i], 0u);
            }
        }
    }
    // A text that claims more than the block holds is cut; there is no pixel count any more.
    const Decoded d = Decode(Block(12, Packed(info), 1000, "short", 0, {}));
    EXPECT_EQ(d.description.substr(0, 5), "short");
    // After "short" the block holds just the 4 bytes meant as the pixel size. They may be taken
    // into the text, which makes 5 + 4 = 9 the upper limit.
    EXPECT_LE(d.description.size(), 9u);
}

TEST(LogoClipBlock, HugeDeclaredPictureWithoutPixelsIsRefused)
{
    // The descriptor asks for 65535 * 65535 * 4 bytes, about 17 GB, while the block brings four.
    // The decoder must refuse before it allocates, and hand back an empty descriptor that no
    // caller can mistake for a picture.
    const TLogoInfo huge = NewLogoInfo(65535, 65535);
    const Decoded d = Decode(Block(12, Packed(huge), 0, "", 16, {1, 2, 3, 4}));
    EXPECT_FALSE(d.ok);
    EXPECT_FALSE(d.pixels);
    EXPECT_TRUE(d.info.IsEmpty());

    // An empty descriptor never makes a buffer.
    const Decoded e = Decode(Block(12, Packed(NewLogoInfo(0, 7)), 0, "", 0, {}));
    EXPECT_FALSE(e.ok);
    EXPECT_FALSE(e.pixels);
}

TEST(LogoClipBlock, PastingTakesOnlyAWholePicture)
{
    const TLogoInfo info = NewLogoInfo(3, 2);
    const auto pixels = Ramp(6);
    const std::string text = "pic\r\n/pics/a.tga";
    // An empty error text marks a block that must be accepted. What counts is the smaller of the
    // declared size and the bytes really there: 99 declared with 24 present is whole, while 8
    // declared with 24 present is not.
    struct Case {
        const char* name;
        std::vector<uint8_t> block;
        std::string error;
    } cases[] = {
        {"whole", Block(12, Packed(info), uint32_t(text.size()), text, 24, Bytes(pixels)), ""},
        {"size field larger than the picture, bytes there",
         Block(12, Packed(info), uint32_t(text.size()), text, 99, Bytes(pixels)), ""},
        {"pixels cut short", Block(12, Packed(info), uint32_t(text.size()), text, 24, std::vector<uint8_t>(20, 1)),
         "The clipboard picture is incomplete: 20 of 24 pixel bytes."},
        {"declared short", Block(12, Packed(info), uint32_t(text.size()), text, 8, Bytes(pixels)),
         "The clipboard picture is incomplete: 8 of 24 pixel bytes."},
        {"empty picture", Block(12, Packed(NewLogoInfo(0, 5)), 0, "", 0, {}), "The clipboard picture is empty."},
        {"a few bytes", {12, 0, 0}, "The clipboard picture is damaged: its block is too short."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLogoInfo got;
        PixelBuffer gotPixels;
        std::string description, fileName, error;
        const bool ok = ReadPastedLogoBlock(c.block, got, gotPixels, description, fileName, error);
        EXPECT_EQ(error, c.error);
        // Success and an error text exclude each other, so a caller may go by either one.
        EXPECT_EQ(ok, c.error.empty());
        if (ok) {
            EXPECT_EQ(got, info);
            EXPECT_EQ(std::memcmp(gotPixels.get(), pixels.data(), 24), 0);
            EXPECT_EQ(description, "pic");
            EXPECT_EQ(fileName, "/pics/a.tga");
        } else {
            // After a refusal all outputs must be empty, even where the descriptor and text could
            // be read, so that no half-filled result reaches the caller.
            EXPECT_TRUE(got.IsEmpty());
            EXPECT_FALSE(gotPixels);
            EXPECT_TRUE(description.empty() && fileName.empty());
        }
    }
}
