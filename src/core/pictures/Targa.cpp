#include "pictures/Targa.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/ByteOrder.h"
#include "base/Exceptions.h"
#include "base/Parallel.h"
#include "pictures/PixelKernels.h"

namespace gs {

namespace {

constexpr char kFooterSignature[] = "TRUEVISION-XFILE"; // followed by "." and a zero byte
constexpr size_t kHeaderSize = 18;
constexpr size_t kExtensionSize = 495;
constexpr size_t kFooterSize = 26;
// Pictures made as they are written come a slice of rows at a time, about this many bytes; rows go
// to the stream in pieces small enough to stay in the cache between encoding and writing.
constexpr size_t kSliceBytes = size_t(4) << 20;
constexpr size_t kPieceBytes = size_t(256) << 10;

[[noreturn]] void EndOfData() { throw EStreamError("Unexpected end of data stream."); }

// Row converters: n pixels of file bytes to memory pixels (A, B, G, R), with orAlpha or-ed into
// every pixel (0xFF where the alpha is to be discarded). The caller has checked that the bytes are
// there; the loops are plain word operations the compiler can vectorise.
using RowDecoder = void (*)(const uint8_t* src, uint32_t* dst, size_t n, uint32_t orAlpha);

// File B, G, R, A read as a little-endian word and rotated so that memory holds A, B, G, R.
void DecodeRow32(const uint8_t* src, uint32_t* dst, size_t n, uint32_t orAlpha)
{
    for (size_t i = 0; i < n; ++i) {
        uint32_t v;
        std::memcpy(&v, src + 4 * i, 4);
        dst[i] = (v << 8 | v >> 24) | orAlpha;
    }
}

void DecodeRow24(const uint8_t* src, uint32_t* dst, size_t n, uint32_t)
{
    for (size_t i = 0; i < n; ++i, src += 3)
        dst[i] = 0xFFu | uint32_t(src[0]) << 8 | uint32_t(src[1]) << 16 | uint32_t(src[2]) << 24;
}

// The little-endian word ARRRRRGGGGGBBBBB; each channel shifted left by 3, alpha from the top bit.
void DecodeRow16(const uint8_t* src, uint32_t* dst, size_t n, uint32_t orAlpha)
{
    for (size_t i = 0; i < n; ++i, src += 2) {
        const uint32_t w = uint32_t(src[0]) | uint32_t(src[1]) << 8;
        const uint32_t r = (w >> 10 & 0x1F) << 3, g = (w >> 5 & 0x1F) << 3, b = (w & 0x1F) << 3;
        dst[i] = (w & 0x8000 ? 0xFFu : 0u) | b << 8 | g << 16 | r << 24 | orAlpha;
    }
}

RowDecoder DecoderFor(int bytesPerPixel)
{
    switch (bytesPerPixel) {
    case 4: return DecodeRow32;
    case 3: return DecodeRow24;
    default: return DecodeRow16;
    }
}

// Run-length packets decoded straight into the picture's rows (top row first for a top-down file,
// bottom row first otherwise); a packet may run on over several rows, and one that runs past the
// picture's end is cut there. Each packet's bytes are checked once before it is decoded.
void DecodeRunLength(const uint8_t* src, const uint8_t* end, uint32_t* out, size_t width, size_t height,
                     bool bottomUp, int bpp, RowDecoder decode, uint32_t orAlpha)
{
    const size_t pixelBytes = size_t(bpp);
    size_t left = width * height, x = 0;
    uint32_t* line = out + (bottomUp ? height - 1 : 0) * width;
    while (left > 0) {
        if (src >= end)
            EndOfData();
        const uint8_t header = *src++;
        size_t n = std::min(size_t(header & 0x7F) + 1, left);
        const bool repeat = (header & 0x80) != 0;
        if (size_t(end - src) < (repeat ? pixelBytes : n * pixelBytes))
            EndOfData();
        uint32_t value = 0;
        if (repeat) {
            decode(src, &value, 1, orAlpha);
            src += pixelBytes;
        }
        left -= n;
        while (n > 0) {
            const size_t k = std::min(n, width - x);
            if (repeat) {
                std::fill(line + x, line + x + k, value);
            } else {
                decode(src, line + x, k, orAlpha);
                src += k * pixelBytes;
            }
            x += k;
            n -= k;
            if (x == width && left + n > 0) {
                x = 0;
                line = bottomUp ? line - width : line + width;
            }
        }
    }
}

// Memory pixels (A, B, G, R) to file bytes B, G, R, A.
void EncodeRow32(const uint32_t* src, uint8_t* dst, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        const uint32_t v = src[i] >> 8 | src[i] << 24;
        std::memcpy(dst + 4 * i, &v, 4);
    }
}

// What WriteTarga changes in every pixel before it writes it (see WriteTarga).
struct WriteFixes {
    bool opaque = false;    // an fmBitmap picture: alpha 255 everywhere
    bool clearKey = false;  // keyed pixels become 0
    uint32_t key = 0;       // as a pixel with its alpha byte cleared
    uint32_t globalAlpha = 255;
    bool premultiplied = false; // colour scales with the global alpha as well
    bool any() const { return opaque || clearKey || globalAlpha != 255; }
};

void ApplyWriteFixes(uint32_t* row, size_t n, const WriteFixes& f)
{
    const auto count = std::ptrdiff_t(n);
    if (f.opaque)
        FillPelChannel(row, 0xFF, count, 0);
    if (f.clearKey)
        ClearKeyedPels(row, f.key, count);
    if (f.globalAlpha == 255)
        return;
    if (f.premultiplied) {
        ScalePels(row, uint8_t(f.globalAlpha), count);
        return;
    }
    const uint32_t g = f.globalAlpha;
    for (size_t i = 0; i < n; ++i)
        row[i] = (row[i] & 0xFFFFFF00u) | (((row[i] & 0xFF) * g) >> 8);
}

} // namespace

namespace {

// What a file's header and extension area say, checked: the picture's descriptor and where and how
// its pixels are stored.
struct TargaLayout {
    TLogoInfo info;
    bool hasAlpha = true;
    size_t width = 0, height = 0;
    int bpp = 0;
    bool runLength = false;
    bool bottomUp = true;
    uint32_t orAlpha = 0; // 0xFF when the alpha is discarded
    const uint8_t* pixels = nullptr;
    const uint8_t* end = nullptr;
};

TargaLayout ParseTarga(std::span<const uint8_t> data)
{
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

    TargaLayout t;
    t.info = NewTGALogoInfo(int(width), int(height));
    t.width = width;
    t.height = height;
    t.bpp = bpp;
    t.runLength = imageType == 10;
    t.bottomUp = (d[17] & 0x20) == 0;
    t.pixels = d + dataStart;
    t.end = d + len;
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
                t.info.ColorKey = __builtin_bswap32(key) >> 8;
                t.info.UseColorKey = 1;
            }
        }
    }
    if (kind == 4 && bpp == 4)
        t.info.Format = fmRGBA;
    // Discarded alpha becomes 255 as the pixels are converted.
    const bool discardAlpha = kind < 2 && bpp != 3;
    if (discardAlpha)
        t.orAlpha = 0xFF;
    if (bpp == 3 || discardAlpha) {
        t.info.Format = fmBitmap;
        t.hasAlpha = false;
    }
    return t;
}

} // namespace

bool ReadTarga(std::span<const uint8_t> data, TLogoInfo& info, PixelBuffer& pixels, bool& hasAlpha)
{
    info = NewTGALogoInfo(0, 0);
    pixels.reset();
    hasAlpha = true;
    const TargaLayout t = ParseTarga(data);
    const RowDecoder decode = DecoderFor(t.bpp);
    PixelBuffer buffer = AllocLargePixels(t.width * t.height);
    uint32_t* out = buffer.get();
    if (!t.runLength) {
        // All the rows were checked to be there.
        const size_t rowBytes = t.width * size_t(t.bpp);
        for (size_t y = 0; y < t.height; ++y)
            decode(t.pixels + y * rowBytes, out + (t.bottomUp ? t.height - 1 - y : y) * t.width, t.width, t.orAlpha);
    } else {
        DecodeRunLength(t.pixels, t.end, out, t.width, t.height, t.bottomUp, t.bpp, decode, t.orAlpha);
    }
    info = t.info;
    hasAlpha = t.hasAlpha;
    pixels = std::move(buffer);
    return true;
}

bool TTargaRows::Open(std::span<const uint8_t> data)
{
    *this = TTargaRows();
    const TargaLayout t = ParseTarga(data);
    if (t.runLength)
        return false;
    info_ = t.info;
    hasAlpha_ = t.hasAlpha;
    pixels_ = t.pixels;
    rowBytes_ = t.width * size_t(t.bpp);
    bottomUp_ = t.bottomUp;
    orAlpha_ = t.orAlpha;
    decode_ = DecoderFor(t.bpp);
    return true;
}

void TTargaRows::Row(size_t y, uint32_t* out) const
{
    if (!decode_ || y >= info_.Height)
        return;
    const size_t fileRow = bottomUp_ ? info_.Height - 1 - y : y;
    decode_(pixels_ + fileRow * rowBytes_, out, info_.Width, orAlpha_);
}

namespace {

// A file being written: the descriptor it records and what is applied to the pixels on the way.
struct TargaOut {
    TLogoInfo info;
    WriteFixes fixes;
    size_t width = 0, height = 0;
    std::vector<uint32_t> fixed; // one row, when there are fixes
    std::vector<uint8_t> piece;  // encoded rows on their way to the stream
};

// Checks the size, works out the fixes and writes the header.
TargaOut BeginTarga(const TLogoInfo& srcInfo, TStream& stream)
{
    if (srcInfo.Width < 1 || srcInfo.Width > 32767 || srcInfo.Height < 1 || srcInfo.Height > 32767)
        throw Exception("Invalid Graphic Size. Cannot store TGA to Stream.");
    TargaOut out;
    out.width = srcInfo.Width;
    out.height = srcInfo.Height;
    // A pending global alpha, or a black key (which the file cannot record: zero means "no key"),
    // is applied to the pixels as they are written; the descriptor written says what is left.
    TLogoInfo& info = out.info;
    info = srcInfo;
    WriteFixes& fixes = out.fixes;
    if (info.GlobalAlpha != 255 || (info.UseColorKey && info.ColorKey == 0)) {
        fixes.opaque = info.Format == fmBitmap;
        if (info.UseColorKey && (info.ColorKey == 0 || info.GlobalAlpha != 255)) {
            fixes.clearKey = true;
            fixes.key = (info.ColorKey & 0xFF) << 24 | (info.ColorKey >> 8 & 0xFF) << 16 |
                        (info.ColorKey >> 16 & 0xFF) << 8;
            info.UseColorKey = 0;
            if (info.Format == fmBitmap)
                info.Format = fmTGA;
        }
        if (info.GlobalAlpha != 255) {
            // Premultiplied colour scales with its alpha; unassociated colour keeps its value and
            // only the alpha takes the global factor.
            fixes.globalAlpha = info.GlobalAlpha;
            fixes.premultiplied = info.Format == fmRGBA;
            info.GlobalAlpha = 255;
            if (info.Format == fmBitmap)
                info.Format = fmTGA;
        }
    }
    if (fixes.any())
        out.fixed.resize(out.width);
    const size_t rowBytes = out.width * 4;
    out.piece.resize(std::clamp<size_t>(kPieceBytes / rowBytes, 1, out.height) * rowBytes);

    uint8_t header[kHeaderSize] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    storeU16LE(header + 12, uint16_t(out.width));
    storeU16LE(header + 14, uint16_t(out.height));
    header[16] = 32;
    header[17] = 0x08; // 8 attribute bits, rows bottom-up
    stream.WriteBuffer(header, sizeof header);
    return out;
}

// Writes count rows (top-down at rows) bottom row first, a piece at a time.
void WriteTargaBlock(TargaOut& out, const uint32_t* rows, size_t count, TStream& stream)
{
    const size_t width = out.width, rowBytes = width * 4;
    const size_t perPiece = out.piece.size() / rowBytes;
    for (size_t y = count; y > 0;) {
        const size_t n = std::min(perPiece, y);
        uint8_t* dst = out.piece.data();
        for (size_t i = 0; i < n; ++i, dst += rowBytes) {
            const uint32_t* row = rows + (--y) * width;
            if (out.fixes.any()) {
                std::memcpy(out.fixed.data(), row, rowBytes);
                ApplyWriteFixes(out.fixed.data(), width, out.fixes);
                row = out.fixed.data();
            }
            EncodeRow32(row, dst, width);
        }
        stream.WriteBuffer(out.piece.data(), int64_t(n * rowBytes));
    }
}

// The extension area that records the alpha convention and a pending key, and the footer.
void EndTarga(const TargaOut& out, TStream& stream)
{
    const TLogoInfo& info = out.info;
    uint8_t tail[kExtensionSize + kFooterSize] = {};
    uint8_t* ext = tail;
    storeU16LE(ext, uint16_t(kExtensionSize));
    if (info.UseColorKey) {
        ext[470] = uint8_t(info.ColorKey >> 16); // B
        ext[471] = uint8_t(info.ColorKey >> 8);  // G
        ext[472] = uint8_t(info.ColorKey);       // R
    }
    ext[494] = info.Format == fmRGBA ? 4 : info.Format == fmBitmap ? 1 : 3;
    uint8_t* footer = tail + kExtensionSize;
    storeU32LE(footer, uint32_t(kHeaderSize + out.height * out.width * 4)); // where the extension area is
    storeU32LE(footer + 4, 0);                                               // no developer directory
    std::memcpy(footer + 8, kFooterSignature, 16);
    footer[24] = '.';
    footer[25] = 0;
    stream.WriteBuffer(tail, sizeof tail);
}

} // namespace

void WriteTarga(const TLogoInfo& info, const uint32_t* pixels, TStream& stream)
{
    if (!pixels)
        throw Exception("Invalid Graphic Size. Cannot store TGA to Stream.");
    TargaOut out = BeginTarga(info, stream);
    WriteTargaBlock(out, pixels, out.height, stream);
    EndTarga(out, stream);
}

void WriteTargaRows(const TLogoInfo& info, const TargaRowFill& fill, TStream& stream)
{
    if (!fill)
        throw Exception("Invalid Graphic Size. Cannot store TGA to Stream.");
    TargaOut out = BeginTarga(info, stream);
    const size_t width = out.width, height = out.height;
    const size_t perSlice = std::clamp<size_t>(kSliceBytes / (width * 4), 1, height);
    // Two slices: the next one is made on a thread of its own while the last one is written.
    std::vector<uint32_t> ready(perSlice * width), making(perSlice * width);
    const auto sliceStart = [&](size_t end) { return end - std::min(perSlice, end); };
    size_t end = height;
    fill(sliceStart(end), end, ready.data());
    while (end > 0) {
        const size_t start = sliceStart(end);
        const size_t nextStart = sliceStart(start);
        // Part 0, the write, stays on this thread; part 1 makes the next slice beside it.
        RunInParallel(start > 0 ? 2 : 1, [&](int part) {
            if (part == 0)
                WriteTargaBlock(out, ready.data(), end - start, stream);
            else
                fill(nextStart, start, making.data());
        });
        std::swap(ready, making);
        end = start;
    }
    EndTarga(out, stream);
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
    TFileStream in(fileName, FileMode::OpenRead);
    const TStreamBytes data = ReadRestOfStream(in);
    if (data.Got != data.Size)
        throw EStreamError(Format("Error Reading Stream. %s", fileName.c_str()));
    TLogoInfo info;
    PixelBuffer pixels;
    bool hasAlpha = false;
    if (ReadTarga(data.Delivered(), info, pixels, hasAlpha))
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
