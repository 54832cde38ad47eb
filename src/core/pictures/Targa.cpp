#include "pictures/Targa.h"

#include <cstring>
#include <vector>

#include "base/ByteOrder.h"
#include "base/Exceptions.h"
#include "pictures/LogoOps.h"
#include "pictures/PixelKernels.h"

namespace gs {

namespace {

constexpr char kFooterSignature[] = "TRUEVISION-XFILE"; // followed by "." and a zero byte
constexpr size_t kHeaderSize = 18;
constexpr size_t kExtensionSize = 495;
constexpr size_t kFooterSize = 26;

[[noreturn]] void EndOfData() { throw EStreamError("Unexpected end of data stream."); }

// File bytes B, G, R, A read as a little-endian word, rotated so that memory holds A, B, G, R.
inline uint32_t FromBGRA(const uint8_t* p) { uint32_t v = loadU32LE(p); return v << 8 | v >> 24; }
inline uint32_t FromBGR(const uint8_t* p) { return 0xFFu | uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24; }
inline uint32_t From16(const uint8_t* p)
{
    const uint32_t w = loadU16LE(p);
    const uint32_t r = (w >> 10 & 0x1F) << 3, g = (w >> 5 & 0x1F) << 3, b = (w & 0x1F) << 3;
    return (w & 0x8000 ? 0xFFu : 0u) | b << 8 | g << 16 | r << 24;
}

inline uint32_t ConvertPixel(const uint8_t* p, int bytesPerPixel)
{
    switch (bytesPerPixel) {
    case 4: return FromBGRA(p);
    case 3: return FromBGR(p);
    default: return From16(p);
    }
}

} // namespace

bool ReadTarga(std::span<const uint8_t> data, TLogoInfo& info, PixelBuffer& pixels, bool& hasAlpha)
{
    info = NewTGALogoInfo(0, 0);
    pixels.reset();
    hasAlpha = true;

    const uint8_t* d = data.data();
    const size_t len = data.size();
    if (len < kHeaderSize)
        EndOfData();
    const uint8_t imageType = d[2];
    if (imageType != 2 && imageType != 10)
        throw Exception("Only unmapped RGB and unmapped RLE images are supported.");
    const size_t idLength = d[0];
    size_t mapBytes = 0;
    if (d[1] != 0) {
        const int entryBits = d[7];
        if (entryBits != 16 && entryBits != 24 && entryBits != 32)
            throw Exception(Format("Invalid Color Map Entry Size: %d bits", entryBits));
        mapBytes = size_t(entryBits / 8) * loadU16LE(d + 5);
    }
    const size_t dataStart = kHeaderSize + idLength + mapBytes;
    if (len < dataStart)
        EndOfData();
    const int depth = d[16];
    if (depth != 16 && depth != 24 && depth != 32)
        throw Exception(Format("Invalid Image Pixel Size: %d bits", depth));
    const int bpp = depth / 8;
    const int attrBits = d[17] & 0x0F;
    if (attrBits != 0 && attrBits != 1 && attrBits != 8)
        throw Exception(Format("Invalid Pixel Attr Size: %d BPP.", attrBits));
    const size_t width = loadU16LE(d + 12), height = loadU16LE(d + 14);
    if (width < 1)
        throw Exception(Format("Invalid Picture Width: %d.", int(width)));
    if (height < 1)
        throw Exception(Format("Invalid Picture Height: %d.", int(height)));
    const size_t count = width * height;
    const size_t imageBytes = count * size_t(bpp);
    if (imageType == 2 && len < dataStart + imageBytes)
        EndOfData();
    if (imageType == 10) {
        if (bpp == 2)
            throw Exception("RLE Targa 16 is not suported");
        // Each packet of 1 + bpp bytes yields at most 128 pixels: data that cannot fill the
        // buffer is refused before the buffer is allocated.
        const size_t packets = (len - dataStart) / size_t(1 + bpp) + 1;
        if (count > packets * 128)
            EndOfData();
    }
    const bool bottomUp = (d[17] & 0x20) == 0;

    TLogoInfo result = NewTGALogoInfo(0, 0);
    int kind = 3;
    // Uncompressed pixels must all precede the footer; run-length pixels may take far fewer
    // bytes than the picture, so a compressed file's footer is looked for whenever one fits.
    const size_t minPixelBytes = imageType == 2 ? imageBytes : 0;
    if (len >= minPixelBytes + kHeaderSize + kFooterSize + idLength + mapBytes &&
        std::memcmp(d + len - 18, kFooterSignature, 16) == 0) {
        const size_t ext = loadU32LE(d + len - kFooterSize);
        if (ext != 0 && ext + kExtensionSize + kFooterSize <= len) {
            const int attrType = d[ext + 494];
            if (attrType < 5)
                kind = attrType == 0 ? 3 : attrType;
            const uint32_t key = loadU32LE(d + ext + 470);
            if (key != 0) {
                result.ColorKey = __builtin_bswap32(key) >> 8;
                result.UseColorKey = 1;
            }
        }
    }
    if (kind == 4 && bpp == 4)
        result.Format = fmRGBA;
    const bool discardAlpha = kind < 2 && bpp != 3;

    PixelBuffer buffer = AllocPixels(count);
    uint32_t* out = buffer.get();
    const uint8_t* src = d + dataStart;
    if (imageType == 2) {
        const size_t rowBytes = width * size_t(bpp);
        for (size_t y = 0; y < height; ++y) {
            uint32_t* row = out + (bottomUp ? height - 1 - y : y) * width;
            const uint8_t* s = src + y * rowBytes;
            for (size_t x = 0; x < width; ++x, s += bpp)
                row[x] = ConvertPixel(s, bpp);
        }
    } else {
        const uint8_t* end = d + len;
        size_t filled = 0;
        while (filled < count) {
            if (src >= end)
                EndOfData();
            const uint8_t header = *src++;
            size_t n = size_t(header & 0x7F) + 1;
            if (n > count - filled)
                n = count - filled;
            if (header & 0x80) {
                if (size_t(end - src) < size_t(bpp))
                    EndOfData();
                const uint32_t v = ConvertPixel(src, bpp);
                src += bpp;
                std::fill(out + filled, out + filled + n, v);
            } else {
                if (size_t(end - src) < n * size_t(bpp))
                    EndOfData();
                for (size_t i = 0; i < n; ++i, src += bpp)
                    out[filled + i] = ConvertPixel(src, bpp);
            }
            filled += n;
        }
        if (bottomUp)
            FlipLogo(NewTGALogoInfo(int(width), int(height)), out);
    }
    if (bpp == 3) {
        result.Format = fmBitmap;
        hasAlpha = false;
    }
    if (discardAlpha) {
        for (size_t i = 0; i < count; ++i)
            out[i] |= 0xFFu;
        result.Format = fmBitmap;
        hasAlpha = false;
    }
    result.Width = uint16_t(width);
    result.Height = uint16_t(height);
    info = result;
    pixels = std::move(buffer);
    return true;
}

void WriteTarga(const TLogoInfo& srcInfo, const uint32_t* srcPixels, TStream& stream)
{
    if (srcInfo.Width < 1 || srcInfo.Width > 32767 || srcInfo.Height < 1 || srcInfo.Height > 32767 || !srcPixels)
        throw Exception("Invalid Graphic Size. Cannot store TGA to Stream.");
    const size_t width = srcInfo.Width, height = srcInfo.Height, count = width * height;

    TLogoInfo info = srcInfo;
    const uint32_t* pixels = srcPixels;
    std::vector<uint32_t> work;
    if (info.GlobalAlpha != 255 || (info.UseColorKey && info.ColorKey == 0)) {
        work.assign(srcPixels, srcPixels + count);
        if (info.Format == fmBitmap)
            for (auto& p : work)
                p |= 0xFFu;
        if (info.UseColorKey && (info.ColorKey == 0 || info.GlobalAlpha != 255)) {
            const uint32_t key = (info.ColorKey & 0xFF) << 24 | (info.ColorKey >> 8 & 0xFF) << 16 |
                                 (info.ColorKey >> 16 & 0xFF) << 8;
            ClearKeyedPels(work.data(), key, std::ptrdiff_t(count));
            info.UseColorKey = 0;
            if (info.Format == fmBitmap)
                info.Format = fmTGA;
        }
        if (info.GlobalAlpha != 255) {
            // Premultiplied colour scales with its alpha; unassociated colour keeps its value and
            // only the alpha takes the global factor.
            const uint32_t f = info.GlobalAlpha;
            for (auto& p : work) {
                const uint32_t a = ((p & 0xFF) * f) >> 8;
                if (info.Format == fmRGBA) {
                    const uint32_t b = ((p >> 8 & 0xFF) * f) >> 8, g = ((p >> 16 & 0xFF) * f) >> 8,
                                   r = ((p >> 24) * f) >> 8;
                    p = a | b << 8 | g << 16 | r << 24;
                } else {
                    p = (p & 0xFFFFFF00u) | a;
                }
            }
            info.GlobalAlpha = 255;
            if (info.Format == fmBitmap)
                info.Format = fmTGA;
        }
        pixels = work.data();
    }

    std::vector<uint8_t> bytes;
    bytes.reserve(kHeaderSize + count * 4 + kExtensionSize + kFooterSize);
    ByteWriter w(bytes);
    const uint8_t header[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    w.writeBytes(header, sizeof header);
    w.writeU16LE(uint16_t(width));
    w.writeU16LE(uint16_t(height));
    w.writeU8(32);
    w.writeU8(0x08);
    const size_t pixelStart = bytes.size();
    bytes.resize(pixelStart + count * 4);
    uint8_t* dst = bytes.data() + pixelStart;
    for (size_t y = height; y-- > 0;) {
        const uint32_t* row = pixels + y * width;
        for (size_t x = 0; x < width; ++x, dst += 4)
            storeU32LE(dst, row[x] >> 8 | row[x] << 24);
    }
    const size_t extOffset = bytes.size();
    bytes.resize(extOffset + kExtensionSize, 0);
    uint8_t* ext = bytes.data() + extOffset;
    storeU16LE(ext, uint16_t(kExtensionSize));
    if (info.UseColorKey) {
        ext[470] = uint8_t(info.ColorKey >> 16); // B
        ext[471] = uint8_t(info.ColorKey >> 8);  // G
        ext[472] = uint8_t(info.ColorKey);       // R
    }
    ext[494] = info.Format == fmRGBA ? 4 : info.Format == fmBitmap ? 1 : 3;
    w.writeU32LE(uint32_t(extOffset));
    w.writeU32LE(0);
    w.writeBytes(kFooterSignature, 16);
    w.writeU8('.');
    w.writeU8(0);
    stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
}

// ---- TTGA ----

TTGA::TTGA() : info_(NewTGALogoInfo(0, 0)) {}

void TTGA::SetImage(const TLogoInfo& info, PixelBuffer pixels)
{
    info_ = info;
    pixels_ = std::move(pixels);
}

PixelBuffer TTGA::ReleasePixels(TLogoInfo& info)
{
    info = info_;
    info_ = NewTGALogoInfo(0, 0);
    return std::move(pixels_);
}

void TTGA::LoadFromFile(const std::filesystem::path& fileName)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fileName, ec))
        throw EFOpenError("Cannot open file.");
    const std::vector<uint8_t> data = ReadWholeFile(fileName);
    TLogoInfo info;
    PixelBuffer pixels;
    bool hasAlpha = false;
    if (ReadTarga(data, info, pixels, hasAlpha))
        SetImage(info, std::move(pixels));
}

void TTGA::SaveToFile(const std::filesystem::path& fileName)
{
    SaveFileAtomically(fileName, [this](TStream& out) { SaveToStream(out); });
}

void TTGA::SaveToStream(TStream& stream) { WriteTarga(info_, pixels_.get(), stream); }

void TTGA::Assign(const TTGA& source)
{
    if (&source == this)
        return;
    PixelBuffer copy;
    if (!source.GetEmpty()) {
        const size_t n = size_t(source.info_.Width) * source.info_.Height;
        copy = AllocPixels(n);
        std::memcpy(copy.get(), source.pixels_.get(), n * 4);
        info_ = source.info_;
    } else {
        info_ = NewTGALogoInfo(0, 0);
    }
    pixels_ = std::move(copy);
}

void TTGA::Assign(const TLogo& source)
{
    PixelBuffer copy;
    if (!source.Info().IsEmpty() && source.Pixels()) {
        const size_t n = size_t(source.Info().Width) * source.Info().Height;
        copy = AllocPixels(n);
        std::memcpy(copy.get(), source.Pixels(), n * 4);
        info_ = source.Info();
    } else {
        info_ = NewTGALogoInfo(0, 0);
    }
    pixels_ = std::move(copy);
}

} // namespace gs
