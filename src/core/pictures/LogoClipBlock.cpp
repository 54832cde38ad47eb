// The clipboard block of one picture: a pure encoder and a decoder that trusts no size it reads.
#include "pictures/LogoClipBlock.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "base/ByteOrder.h"
#include "base/Exceptions.h"

namespace gs {

std::string LogoClipText(const std::string& description, const std::string& fileName)
{
    if (fileName.empty())
        return description;
    return description + "\r\n" + fileName;
}

std::vector<uint8_t> EncodeLogoClipBlock(const TLogoInfo& info, const uint32_t* pixels,
                                         const std::string& description, const std::string& fileName)
{
    std::vector<uint8_t> block;
    if (info.IsEmpty() || !pixels)
        return block;
    const std::string text = LogoClipText(description, fileName);
    const size_t pixelBytes = info.PixelCount() * 4;
    // Both sizes travel as 32-bit signed integers.
    if (pixelBytes > size_t(INT32_MAX) || text.size() > size_t(INT32_MAX) - 24 - pixelBytes)
        throw Exception(Format("The picture is too large for the clipboard: %d x %d", int(info.Width),
                               int(info.Height)));
    block.reserve(24 + text.size() + pixelBytes);
    ByteWriter w(block);
    w.writeU32LE(uint32_t(TLogoInfo::PackedSize));
    const auto packed = info.ToBytes();
    w.writeBytes(packed.data(), packed.size());
    w.writeU32LE(uint32_t(text.size()));
    w.writeBytes(text.data(), text.size());
    w.writeU32LE(uint32_t(pixelBytes));
    w.writeBytes(pixels, pixelBytes);
    return block;
}

namespace {

// Splits the text the way a list of lines reads it: CR, LF and CR LF all end a line, and a final
// line break adds no empty line.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(text.substr(start, i - start));
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

// A 32-bit signed size read from the block; a negative one counts as 0.
size_t SizeAt(const uint8_t* p)
{
    const int32_t v = loadI32LE(p);
    return v < 0 ? 0 : size_t(v);
}

} // namespace

bool DecodeLogoClipBlock(std::span<const uint8_t> block, TLogoInfo& info, PixelBuffer& pixels,
                         std::string& description, std::string& fileName, size_t* pixelBytesFound)
{
    if (pixelBytesFound)
        *pixelBytesFound = 0;
    info = NewLogoInfo(0, 0);
    pixels.reset();
    description.clear();
    fileName.clear();

    const uint8_t* data = block.data();
    const size_t size = block.size();
    size_t pos = 0;
    auto left = [&] { return size - pos; };

    // Descriptor: as many of its 12 bytes as the block announces (and holds); the rest keeps the
    // empty descriptor's values.
    if (left() < 4)
        return false;
    const size_t infoSize = SizeAt(data + pos);
    pos += 4;
    auto packed = info.ToBytes();
    const size_t infoTaken = std::min({infoSize, packed.size(), left()});
    if (infoTaken)
        std::memcpy(packed.data(), data + pos, infoTaken);
    info = TLogoInfo::FromBytes(packed.data());
    pos += std::min(infoSize, left());

    // Text: cut at the end of the block when it claims more.
    size_t pixelBytes = 0;
    if (left() >= 4) {
        const size_t textSize = SizeAt(data + pos);
        pos += 4;
        const size_t textTaken = std::min(textSize, left());
        const std::string text(reinterpret_cast<const char*>(data + pos), textTaken);
        pos += textTaken;
        const std::vector<std::string> lines = SplitLines(text);
        if (lines.size() > 1) {
            description = lines[0];
            fileName = lines[1];
        } else {
            description = text;
        }
        if (left() >= 4) {
            pixelBytes = SizeAt(data + pos);
            pos += 4;
        }
    }

    const size_t expected = info.PixelCount() * 4;
    if (expected == 0)
        return false;
    const size_t copied = std::min({pixelBytes, expected, left()});
    if (pixelBytesFound)
        *pixelBytesFound = copied;
    if (copied < expected && expected > kMaxPaddedClipBytes) {
        info = NewLogoInfo(0, 0);
        return false;
    }
    pixels = copied == expected ? AllocPixels(info.PixelCount()) : AllocZeroPixels(info.PixelCount());
    if (copied)
        std::memcpy(pixels.get(), data + pos, copied);
    return true;
}

bool ReadPastedLogoBlock(std::span<const uint8_t> block, TLogoInfo& info, PixelBuffer& pixels,
                         std::string& description, std::string& fileName, std::string& error)
{
    error.clear();
    size_t found = 0;
    const bool decoded = DecodeLogoClipBlock(block, info, pixels, description, fileName, &found);
    const size_t expected = info.PixelCount() * 4;
    if (block.size() < 24)
        error = "The clipboard picture is damaged: its block is too short.";
    else if (info.IsEmpty())
        error = "The clipboard picture is empty.";
    else if (!decoded || found < expected)
        error = Format("The clipboard picture is incomplete: %zu of %zu pixel bytes.", found, expected);
    if (error.empty())
        return true;
    info = NewLogoInfo(0, 0);
    pixels.reset();
    description.clear();
    fileName.clear();
    return false;
}

} // namespace gs
