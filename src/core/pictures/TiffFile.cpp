/*
 * Reads and writes TIFF pictures through libtiff, on disk or in memory, and converts between its
 * R, G, B, A bytes and the program's pixels. Reading opens a handle, checks the size, allocates,
 * lets ReadImage fill the buffer bottom-up and has BridgeToPixels turn it into the final layout.
 * Writing goes through memory: EncodeTiff builds the complete file in a vector and TiffWrite then
 * stores it, so a failed encoding never touches an existing file. The error record and the memory
 * file are handed to libtiff by address, so they are declared before the handle and destroyed
 * after it.
 */
#include "pictures/TiffFile.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include <tiffio.h>

#include "base/Exceptions.h"
#include "base/Stream.h"
#include "base/Text.h"

namespace gs {

namespace {

// libtiff is C: its handlers must not throw. They record the first error; the caller turns a
// failure into an exception. Warnings are dropped.
struct Diagnostics {
    // An empty string means no error so far; OnError and EncodeTiff test the first byte.
    char error[256] = {0};
};

// The nonzero result tells libtiff that the message is dealt with and must not go on to the
// process-wide handler.
int OnError(TIFF*, void* user, const char* module, const char* fmt, va_list ap)
{
    auto* diag = static_cast<Diagnostics*>(user);
    if (diag && !diag->error[0]) {
        // Longer messages are cut at 199 characters, and the module name is put in front in a
        // second bounded step.
        char text[200];
        std::vsnprintf(text, sizeof text, fmt, ap);
        std::snprintf(diag->error, sizeof diag->error, "%s: %s", module ? module : "TIFF", text);
    }
    return 1;
}

int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct OptionsDeleter {
    void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};
// Closing a handle opened for writing still writes, so the MemoryFile behind it must be alive when
// this runs.
struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// The options carry the address of diag, which must therefore outlive any handle opened with them.
// If their allocation fails the result is null, and libtiff opens with its defaults.
std::unique_ptr<TIFFOpenOptions, OptionsDeleter> MakeOptions(Diagnostics& diag)
{
    // Messages that reach the process-wide handlers (codecs reporting without a handle) would
    // go to standard error: nobody reads them there.
    static const bool silenced = [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
        return true;
    }();
    (void)silenced;
    std::unique_ptr<TIFFOpenOptions, OptionsDeleter> opts(TIFFOpenOptionsAlloc());
    if (opts) {
        TIFFOpenOptionsSetErrorHandlerExtR(opts.get(), OnError, &diag);
        TIFFOpenOptionsSetWarningHandlerExtR(opts.get(), OnWarning, &diag);
        // 512 << 20 is 536870912 bytes, the most libtiff may allocate at once for its own use. The
        // picture buffer is not counted, since the callers here allocate it.
        TIFFOpenOptionsSetMaxSingleMemAlloc(opts.get(), tmsize_t(512) << 20);
    }
    return opts;
}

// ---- memory I/O for libtiff ----

struct MemoryFile {
    const uint8_t* data = nullptr;      // reading
    std::vector<uint8_t>* out = nullptr; // writing
    // The length libtiff sees; while writing, MemWrite keeps it equal to out->size().
    uint64_t size = 0;
    // May lie past size while writing, because MemSeek allows it there.
    uint64_t pos = 0;
};

// Gives a short count at the end: with size 100, pos 90 and n 20 it copies 10 bytes and returns
// 10. The test of pos against size must come first, or the unsigned subtraction would wrap.
tmsize_t MemRead(thandle_t h, void* buf, tmsize_t n)
{
    auto* f = static_cast<MemoryFile*>(h);
    if (n <= 0 || f->pos >= f->size)
        return 0;
    const uint64_t count = std::min<uint64_t>(uint64_t(n), f->size - f->pos);
    // libtiff may read back what it has written. The pointer is fetched on each call because a
    // resize can move the vector's storage.
    const uint8_t* src = f->out ? f->out->data() : f->data;
    std::memcpy(buf, src + f->pos, size_t(count));
    f->pos += count;
    return tmsize_t(count);
}

// Overwrites or extends the vector at pos. An exception must not pass through libtiff's C frames,
// so a failed resize becomes -1 with pos and size unchanged.
tmsize_t MemWrite(thandle_t h, void* buf, tmsize_t n)
{
    auto* f = static_cast<MemoryFile*>(h);
    if (!f->out || n < 0)
        return -1;
    const uint64_t end = f->pos + uint64_t(n);
    try {
        // A write past the end fills the gap with zeros: at size 8 and pos 20, four bytes give end
        // 24, and bytes 8 to 19 become 0.
        if (end > f->out->size())
            f->out->resize(size_t(end));
    } catch (...) {
        return -1;
    }
    if (n)
        std::memcpy(f->out->data() + f->pos, buf, size_t(n));
    f->pos = end;
    f->size = std::max<uint64_t>(f->size, end);
    return n;
}

toff_t MemSeek(thandle_t h, toff_t off, int whence)
{
    auto* f = static_cast<MemoryFile*>(h);
    int64_t base = 0;
    switch (whence) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = int64_t(f->pos); break;
    case SEEK_END: base = int64_t(f->size); break;
    default: return toff_t(-1);
    }
    // toff_t is unsigned, so a backward offset arrives wrapped; the cast to int64_t restores its
    // sign.
    const int64_t target = base + int64_t(off);
    // Reading may go to the end but not past it; writing may go further. A refused seek leaves pos
    // where it was.
    if (target < 0 || (!f->out && uint64_t(target) > f->size))
        return toff_t(-1);
    f->pos = uint64_t(target);
    return f->pos;
}

int MemClose(thandle_t) { return 0; }
toff_t MemSize(thandle_t h) { return static_cast<MemoryFile*>(h)->size; }
// Zero means that no mapping is available, so libtiff fetches its data through MemRead.
int MemMap(thandle_t, void**, toff_t*) { return 0; }
void MemUnmap(thandle_t, void*, toff_t) {}

// libtiff keeps the address of file as its client handle, so file must neither move nor die before
// the handle is closed.
TiffHandle OpenMemory(MemoryFile& file, const char* mode, TIFFOpenOptions* opts)
{
    return TiffHandle(TIFFClientOpenExt("memory", mode, &file, MemRead, MemWrite, MemSeek, MemClose, MemSize,
                                        MemMap, MemUnmap, opts));
}

TiffHandle OpenFile(const char* fileName, TIFFOpenOptions* opts)
{
    // "m": no memory mapping, so a file that shrinks while read cannot fault.
    return TiffHandle(TIFFOpenExt(fileName, "rm", opts));
}

// False when either tag is missing. A zero size passes; LoadFromFile and ReadTiffMemory reject it
// themselves.
bool ImageSize(TIFF* tif, uint32_t& w, uint32_t& h)
{
    w = h = 0;
    return TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w) == 1 && TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h) == 1;
}

// Plain 8-bit RGB(A) strips with unassociated or no alpha are read as they are, so that
// unassociated colour survives exactly; everything else goes through libtiff's RGBA reader.
bool IsPlainRgba(TIFF* tif)
{
    uint16_t photometric = 0, bits = 0, spp = 0, planar = PLANARCONFIG_CONTIG, orientation = ORIENTATION_TOPLEFT;
    // Tiled images have no scanlines for ReadImage to read, so they take the general route.
    if (TIFFIsTiled(tif) || !TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric) || photometric != PHOTOMETRIC_RGB)
        return false;
    // A missing tag yields its TIFF default, which is 1 for both bits and samples, so such a file
    // is not plain.
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    if (bits != 8 || planar != PLANARCONFIG_CONTIG || orientation != ORIENTATION_TOPLEFT)
        return false;
    if (spp == 3)
        return true;
    if (spp != 4)
        return false;
    // Four samples count as plain only if the file itself declares the fourth as unassociated
    // alpha; an undeclared or associated one goes to the RGBA reader.
    uint16_t extraCount = 0;
    uint16_t* extra = nullptr;
    return TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) == 1 && extraCount == 1 &&
           extra[0] == EXTRASAMPLE_UNASSALPHA;
}

// Fills buffer (R, G, B, A bytes, rows bottom-up, unassociated) from an open handle.
bool ReadImage(TIFF* tif, uint32_t* buffer, uint32_t w, uint32_t h)
{
    if (IsPlainRgba(tif)) {
        uint16_t spp = 0;
        TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
        const tmsize_t lineSize = TIFFScanlineSize(tif);
        // The loop below takes w * spp bytes from each line, so a shorter scanline must not get
        // that far.
        if (lineSize < tmsize_t(w) * spp)
            return false;
        std::unique_ptr<uint8_t[]> line(new (std::nothrow) uint8_t[size_t(lineSize)]);
        if (!line)
            return false;
        for (uint32_t y = 0; y < h; ++y) {
            if (TIFFReadScanline(tif, line.get(), y, 0) < 0)
                return false;
            // The file's top row goes last in the buffer: with h = 3, y = 0 lands in row 2.
            uint8_t* dst = reinterpret_cast<uint8_t*>(buffer + size_t(h - 1 - y) * w);
            const uint8_t* s = line.get();
            for (uint32_t x = 0; x < w; ++x, s += spp, dst += 4) {
                dst[0] = s[0];
                dst[1] = s[1];
                dst[2] = s[2];
                dst[3] = spp == 4 ? s[3] : 255;
            }
        }
        return true;
    }
    // BOTLEFT gives the same row order as the branch above. The final 0 lets libtiff go on past
    // damaged data, which can leave pixels unfilled; LoadFromFile and ReadTiffMemory zero the
    // buffer beforehand for that reason.
    if (!TIFFReadRGBAImageOriented(tif, w, h, buffer, ORIENTATION_BOTLEFT, 0))
        return false;
    // libtiff's RGBA reader delivers associated alpha: take it back to unassociated colour.
    uint8_t* p = reinterpret_cast<uint8_t*>(buffer);
    for (size_t i = 0, n = size_t(w) * h; i < n; ++i, p += 4) {
        const unsigned a = p[3];
        if (a == 255)
            continue;
        // With alpha 128, a colour of 64 becomes 64 * 255 / 128 = 127. A colour above its alpha,
        // such as 200, would give 398 and is held at 255. Alpha 0 would divide by zero, so its
        // colour is set to 0.
        for (int c = 0; c < 3; ++c)
            p[c] = a == 0 ? 0 : uint8_t(std::min(255u, unsigned(p[c]) * 255 / a));
    }
    return true;
}

// Takes rows top-down, unlike the buffer ReadImage fills. The tags set here meet the test in
// IsPlainRgba, so such a file is read back without any alpha arithmetic.
bool WriteImage(TIFF* tif, uint32_t w, uint32_t h, const uint32_t* buffer)
{
    const uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
    // The strip size comes last because TIFFDefaultStripSize works it out from the width and
    // sample layout set before it.
    if (!TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w) || !TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h) ||
        !TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8) || !TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4) ||
        !TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) ||
        !TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) ||
        !TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) ||
        !TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra) ||
        !TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW) ||
        !TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0)))
        return false;
    std::unique_ptr<uint8_t[]> line(new (std::nothrow) uint8_t[size_t(w) * 4]);
    if (!line)
        return false;
    for (uint32_t y = 0; y < h; ++y) {
        // TIFFWriteScanline takes a non-const row and may alter it while encoding, so it gets a
        // copy.
        std::memcpy(line.get(), buffer + size_t(y) * w, size_t(w) * 4);
        if (TIFFWriteScanline(tif, line.get(), y, 0) < 0)
            return false;
    }
    return TIFFWriteDirectory(tif) == 1;
}

[[noreturn]] void ReadFault() { throw Exception("Error reading TIFF File"); }

// Buffer in the bridge's layout (R, G, B, A bytes, bottom-up) to our pixels, in place.
void BridgeToPixels(uint32_t* pixels, size_t w, size_t h)
{
    // On a little-endian machine the bytes 10 20 30 FF load as 0xFF302010 and become 0x102030FF:
    // red in the top byte, alpha in the lowest.
    for (size_t i = 0, n = w * h; i < n; ++i)
        pixels[i] = __builtin_bswap32(pixels[i]);
    // h must not be 0, or h - 1 would wrap; both callers reject that size first. The middle row of
    // an odd height stays in place.
    for (size_t top = 0, bottom = h - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels + top * w, pixels + (top + 1) * w, pixels + bottom * w);
}

// A picture of 1 GiB is the most a file may ask us to allocate.
constexpr size_t kMaxTiffPixels = size_t(1) << 28;

} // namespace

bool TiffAvailable() { return true; }

// width and height must not be null and are written only on success; unused may be null.
bool TiffGetInfo(const char* fileName, int* width, int* height, int* unused)
{
    Diagnostics diag;
    auto opts = MakeOptions(diag);
    TiffHandle tif = OpenFile(fileName, opts.get());
    uint32_t w = 0, h = 0;
    if (!tif || !ImageSize(tif.get(), w, h) || w > 0x7FFFFFFF || h > 0x7FFFFFFF)
        return false;
    *width = int(w);
    *height = int(h);
    if (unused)
        *unused = 0;
    return true;
}

bool TiffRead(const char* fileName, uint32_t* buffer, int width, int height)
{
    Diagnostics diag;
    auto opts = MakeOptions(diag);
    TiffHandle tif = OpenFile(fileName, opts.get());
    uint32_t w = 0, h = 0;
    // The file is opened anew by name and may have changed since TiffGetInfo measured it.
    // Comparing sizes keeps ReadImage from writing beyond a buffer allocated for the earlier size.
    if (!tif || !ImageSize(tif.get(), w, h) || int64_t(w) != width || int64_t(h) != height)
        return false;
    return ReadImage(tif.get(), buffer, w, h);
}

std::vector<uint8_t> EncodeTiff(int width, int height, const uint32_t* rgbaTopDown)
{
    if (width <= 0 || height <= 0 || !rgbaTopDown)
        return {};
    std::vector<uint8_t> bytes;
    MemoryFile file;
    file.out = &bytes;
    Diagnostics diag;
    auto opts = MakeOptions(diag);
    TiffHandle tif = OpenMemory(file, "w", opts.get());
    if (!tif || !WriteImage(tif.get(), uint32_t(width), uint32_t(height), rgbaTopDown))
        return {};
    // TIFFClose returns nothing, so a write that fails during closing shows only in diag; the test
    // must follow the reset.
    tif.reset(); // flushes the directory
    if (diag.error[0])
        return {};
    return bytes;
}

bool TiffWrite(const char* fileName, int width, int height, const uint32_t* buffer)
{
    const std::vector<uint8_t> bytes = EncodeTiff(width, height, buffer);
    if (bytes.empty())
        return false;
    try {
        SaveFileAtomically(fileName, [&](TStream& out) { out.WriteBuffer(bytes.data(), int64_t(bytes.size())); });
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void ReadTiffMemory(std::span<const uint8_t> data, TLogoInfo& info, PixelBuffer& pixels, size_t maxPixels)
{
    // The results are cleared first and filled only at the very end, so any exception leaves an
    // empty descriptor and no pixels.
    info = NewTGALogoInfo(0, 0);
    pixels.reset();
    MemoryFile file;
    file.data = data.data();
    file.size = data.size();
    Diagnostics diag;
    auto opts = MakeOptions(diag);
    TiffHandle tif = OpenMemory(file, "rm", opts.get());
    uint32_t w = 0, h = 0;
    if (!tif || !ImageSize(tif.get(), w, h))
        ReadFault();
    // With the default maxPixels, 16384 x 16384 = 268435456 just passes and 20000 x 20000 =
    // 400000000 does not.
    if (w == 0 || h == 0 || w > 65535 || h > 65535 || size_t(w) * h > maxPixels)
        throw Exception("Invalid Graphic Size");
    PixelBuffer buffer = AllocPixels(size_t(w) * h);
    std::fill(buffer.get(), buffer.get() + size_t(w) * h, 0u);
    if (!ReadImage(tif.get(), buffer.get(), w, h))
        ReadFault();
    BridgeToPixels(buffer.get(), w, h);
    info = NewTGALogoInfo(int(w), int(h));
    pixels = std::move(buffer);
}

// ---- TTIFF ----

void TTIFF::LoadFromFile(const std::filesystem::path& fileName)
{
    // The error_code overload reports trouble without throwing, so a missing file or a folder ends
    // in EFOpenError.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fileName, ec))
        throw EFOpenError("Cannot open file.");
    int w = 0, h = 0, unused = 0;
    // A file libtiff cannot open fails here too and so gets the size message.
    if (!TiffGetInfo(fileName.c_str(), &w, &h, &unused) || w <= 0 || h <= 0 || w > 65535 || h > 65535 ||
        size_t(w) * size_t(h) > kMaxTiffPixels)
        throw Exception("Invalid Graphic Size");
    PixelBuffer buffer = AllocPixels(size_t(w) * size_t(h));
    std::fill(buffer.get(), buffer.get() + size_t(w) * size_t(h), 0u);
    if (!TiffRead(fileName.c_str(), buffer.get(), w, h))
        ReadFault();
    BridgeToPixels(buffer.get(), size_t(w), size_t(h));
    // The members change only here, so a failed load keeps the previous picture.
    SetImage(NewTGALogoInfo(w, h), std::move(buffer));
}

void TTIFF::SaveToFile(const std::filesystem::path& fileName)
{
    // A blank name or an empty picture is passed over silently: no file, no exception.
    if (Trim(fileName.string()).empty() || GetEmpty())
        return;
    const size_t w = info_.Width, h = info_.Height;
    std::vector<uint32_t> copy(w * h);
    // The byte swap is its own inverse. It works on a copy so that the picture in memory stays as
    // it is, and no flip is needed because TiffWrite takes rows top-down.
    for (size_t i = 0; i < w * h; ++i)
        copy[i] = __builtin_bswap32(pixels_[i]);
    if (!TiffAvailable() || !TiffWrite(fileName.c_str(), int(w), int(h), copy.data()))
        throw Exception("Error writing TIFF file");
}

} // namespace gs
