/*
 * Appends message parts in file order to a byte vector, so the order of the Put calls is the
 * layout. The two Build functions join a file header, a message header, type-dependent blocks, a
 * picture header and pixels. Their field structs default to a valid 2 x 2 message, so a test
 * changes just the fields it is about.
 */
#pragma once
// Builds Chyron RGBA and still-store messages byte by byte, independently of the writer, so the
// reader tests can vary every field.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/ByteOrder.h"

namespace gs::test {

// Pads short text with zeros and cuts long text at size bytes; text that fills the field gets no
// terminating zero.
inline void PutText(std::vector<uint8_t>& out, const std::string& text, size_t size)
{
    std::vector<uint8_t> field(size, 0);
    std::memcpy(field.data(), text.data(), std::min(text.size(), size));
    out.insert(out.end(), field.begin(), field.end());
}

// Appends 4 + 4 + 60 + 60 + 8 = 136 bytes, so the message header starts at offset 136.
inline void PutFileHeader(std::vector<uint8_t>& out, uint32_t type, const std::string& description)
{
    ByteWriter w(out);
    w.writeU32BE(type);
    w.writeU32BE(0xFFFFFFFF);
    PutText(out, description, 60);
    PutText(out, "", 60);
    w.writeZeros(8);
}

// Appends 16 bytes, of which words 0 and 3 can be varied.
inline void PutMsgHeader(std::vector<uint8_t>& out, uint16_t word0, uint16_t word3)
{
    ByteWriter w(out);
    const uint16_t words[8] = {word0, 0xABCD, 0xABCD, word3, 0xABCD, 0xABCD, 0xABCD, 0xABCD};
    for (uint16_t v : words)
        w.writeU16BE(v);
}

// Appends 14 bytes. In a type 715 message they start at 136 + 16 = 152 and the pixels at 166.
inline void PutRGBAHeader(std::vector<uint8_t>& out, uint32_t dataSize, uint16_t width, uint16_t height)
{
    ByteWriter w(out);
    w.writeU32BE(dataSize);
    w.writeU16BE(0);
    w.writeU16BE(7); // X and Y are not read back
    w.writeU16BE(9);
    w.writeU16BE(width);
    w.writeU16BE(height);
}

// Pixel i of a test picture: distinct bytes A, B, G, R.
inline std::vector<uint8_t> TestPixelBytes(size_t count)
{
    std::vector<uint8_t> bytes(count * 4);
    // Bytes wrap at 256 and, 7 being odd, the pattern repeats after 256 bytes or 64 pixels. Pixel
    // 0 is 1, 8, 15, 22.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 7 + 1);
    return bytes;
}

struct RGBAMessageFields {
    uint32_t type = 715;
    std::string description = "RGBA: Test";
    uint16_t word0 = 0x8000;
    uint16_t word3 = 0x001C;
    uint16_t width = 2, height = 2;
    // 64 bits wide so that -1 stays apart from each possible 32-bit size.
    int64_t dataSize = -1;        // -1: width * height * 4
    uint16_t extraCount = 0;      // type 716: words of 4 bytes in the extra block
    // Independent of the size in the header, so a message can be cut short while its header still
    // looks right.
    int64_t pixelBytes = -1;      // -1: width * height * 4
};

inline std::vector<uint8_t> BuildRGBAMessage(const RGBAMessageFields& s)
{
    std::vector<uint8_t> out;
    PutFileHeader(out, s.type, s.description);
    PutMsgHeader(out, s.word0, s.word3);
    // The block sits before the picture header and moves it by 4 + 4 * extraCount bytes.
    if (s.type == 716) {
        ByteWriter w(out);
        w.writeU16BE(0);
        w.writeU16BE(s.extraCount);
        for (int i = 0; i < s.extraCount * 4; ++i)
            w.writeU8(0xEE);
    }
    const size_t natural = size_t(s.width) * s.height * 4;
    PutRGBAHeader(out, s.dataSize < 0 ? uint32_t(natural) : uint32_t(s.dataSize), s.width, s.height);
    // These types have their pixels at offset 1024. The filler differs from the pixel pattern, so
    // reading straight after the header would be noticed.
    if (s.type == 720 || s.type == 722)
        out.resize(1024, 0x55);
    const size_t n = s.pixelBytes < 0 ? natural : size_t(s.pixelBytes);
    // Rounds up to whole pixels, then copies n bytes: for n = 15 it makes 16 and uses 15.
    const auto pixels = TestPixelBytes((n + 3) / 4);
    out.insert(out.end(), pixels.begin(), pixels.begin() + n);
    return out;
}

struct StillMessageFields {
    uint32_t type = 717;
    std::string description = "Still Store Message: Sunset";
    uint16_t word0 = 0x8000;
    uint16_t word3 = 0x0404;
    std::vector<uint8_t> dbData;  // N = its size
    uint16_t width = 2, height = 2;
    uint32_t clipSignature = 0;
    int64_t pixelBytes = -1;      // -1: all
};

inline std::vector<uint8_t> BuildStillMessage(const StillMessageFields& s)
{
    std::vector<uint8_t> out;
    PutFileHeader(out, s.type, s.description);
    PutMsgHeader(out, s.word0, s.word3);
    ByteWriter w(out);
    w.writeU16BE(0x1234);
    // The length field has 16 bits, so dbData must stay below 65536 bytes.
    w.writeU16BE(uint16_t(s.dbData.size()));
    w.writeBytes(s.dbData.data(), s.dbData.size());
    PutRGBAHeader(out, 0xDEADBEEF, s.width, s.height); // data size is not read by the still reader
    if (s.type == 722) {
        w.writeU32BE(s.clipSignature);
        w.writeU32BE(3);
        w.writeZeros(70);
        // Headers and data take 248 + N bytes here, so padding applies below N = 776; longer data
        // pushes the pixels past 1024.
        if (out.size() < 1024)
            out.resize(1024, 0x55);
    }
    const auto pixels = TestPixelBytes(size_t(s.width) * s.height);
    const size_t n = s.pixelBytes < 0 ? pixels.size() : size_t(s.pixelBytes);
    out.insert(out.end(), pixels.begin(), pixels.begin() + std::min(n, pixels.size()));
    return out;
}

} // namespace gs::test
