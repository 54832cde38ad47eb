/*
 * Decodes JPEG data into opaque pixels and encodes a picture's colour or its alpha plane, using
 * libjpeg. The outer functions prepare the error manager and a zeroed library structure, then run
 * the library in DecodeSteps or EncodeSteps. Those work under setjmp and answer false on an error.
 * The caller then destroys the library structure and only afterwards throws, since Raise doesn't
 * return. Working buffers are held by the callers, so a jump out of the library leaves their
 * destructors to run as usual.
 */
#include "pictures/JpegFile.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include <jpeglib.h>

#include "base/Exceptions.h"

namespace gs {

namespace {

// The library reports a fatal error by calling error_exit, which must not return. It jumps back
// to the setjmp in the one function that drives the library; that function holds no object with
// a destructor, and the caller destroys the library's state and owns every buffer, so nothing
// leaks and no destructor is skipped.
struct ErrorManager {
    // Must stay the first member: ErrorExit turns the library's pointer to pub into a pointer to
    // the whole ErrorManager.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// The text is formatted before the jump, while the library structure still describes the error;
// Raise reads it from err later.
void ErrorExit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// The library's default prints its messages to stderr; with this handler warnings are dropped and
// decoding goes on.
void SilentMessage(j_common_ptr) {}

void InitErrors(ErrorManager& err)
{
    jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    err.pub.output_message = SilentMessage;
    err.message[0] = 0;
}

[[noreturn]] void Raise(const ErrorManager& err)
{
    throw Exception(std::string("JPEG error: ") + err.message);
}

// What DecodeSteps hands back; the pixel buffer is owned by the caller's PixelBuffer.
struct DecodeTarget {
    // Set by ReadJpegSize, which leaves the allocation callbacks null because DecodeSteps returns
    // before it would use them.
    bool headerOnly = false;
    unsigned width = 0, height = 0;
    // Plain function pointers with an owner let DecodeSteps obtain memory without holding an
    // object that has a destructor.
    uint32_t* (*allocate)(void* owner, size_t count) = nullptr;
    void* owner = nullptr;
    uint8_t* row = nullptr; // scan-line buffer (caller-owned, sized by allocateRow)
    uint8_t* (*allocateRow)(void* owner, size_t bytes) = nullptr;
};

constexpr size_t kMaxPixels = size_t(1) << 28; // 1 GiB of pixels

// Returns false after a library error (the message is in err).
bool DecodeSteps(jpeg_decompress_struct* cinfo, ErrorManager* err, const uint8_t* data, size_t size,
                 DecodeTarget* target)
{
    // setjmp gives 0 on the first pass and 1 when ErrorExit jumps back. It must come before the
    // first library call, which may already fail.
    if (setjmp(err->jump))
        return false;
    jpeg_create_decompress(cinfo);
    jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(cinfo, TRUE);
    target->width = cinfo->image_width;
    target->height = cinfo->image_height;
    if (target->headerOnly)
        return true;
    // The sizes must fit the 16-bit fields of TLogoInfo and the pixel limit: 16384 x 16384 is just
    // accepted, 20000 x 20000 isn't.
    if (target->width == 0 || target->height == 0 || target->width > 65535 || target->height > 65535 ||
        size_t(target->width) * target->height > kMaxPixels) {
        std::snprintf(err->message, sizeof err->message, "Image too large");
        return false;
    }
    bool cmyk = false;
    // The library doesn't convert CMYK or YCCK to RGB, so these are taken as CMYK and converted in
    // the loop below.
    switch (cinfo->jpeg_color_space) {
    case JCS_GRAYSCALE: cinfo->out_color_space = JCS_GRAYSCALE; break;
    case JCS_CMYK:
    case JCS_YCCK: cinfo->out_color_space = JCS_CMYK; cmyk = true; break;
    default: cinfo->out_color_space = JCS_RGB; break;
    }
    // Files with the Adobe marker are taken to store inverted inks, with 255 for no ink.
    const bool inverted = cmyk && cinfo->saw_Adobe_marker;
    jpeg_start_decompress(cinfo);
    const unsigned w = cinfo->output_width, h = cinfo->output_height;
    const int comps = cinfo->output_components;
    if (w != target->width || h != target->height || (comps != 1 && comps != 3 && comps != 4)) {
        std::snprintf(err->message, sizeof err->message, "Unsupported output format");
        return false;
    }
    uint32_t* out = target->allocate(target->owner, size_t(w) * h);
    uint8_t* row = target->allocateRow(target->owner, size_t(w) * comps);
    if (!out || !row) {
        std::snprintf(err->message, sizeof err->message, "Out of memory");
        return false;
    }
    while (cinfo->output_scanline < h) {
        const unsigned y = cinfo->output_scanline;
        JSAMPROW rows[1] = {row};
        if (jpeg_read_scanlines(cinfo, rows, 1) != 1)
            break;
        uint32_t* dst = out + size_t(y) * w;
        for (unsigned x = 0; x < w; ++x) {
            uint32_t r, g, b;
            if (comps == 1) {
                r = g = b = row[x];
            } else if (comps == 3) {
                r = row[3 * x];
                g = row[3 * x + 1];
                b = row[3 * x + 2];
            } else {
                uint32_t c = row[4 * x], m = row[4 * x + 1], yy = row[4 * x + 2], k = row[4 * x + 3];
                // Inks are turned into remaining light, so black scales each colour down: c = 200
                // and k = 128 then give red 200 * 128 / 255 = 100.
                if (!inverted) {
                    c = 255 - c; m = 255 - m; yy = 255 - yy; k = 255 - k;
                }
                r = c * k / 255;
                g = m * k / 255;
                b = yy * k / 255;
            }
            dst[x] = 0xFFu | b << 8 | g << 16 | r << 24;
        }
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

// Lives in ReadJpeg, outside the function the jump leaves, so both buffers are released on success
// and on a throw.
struct DecodeOwner {
    PixelBuffer pixels;
    std::unique_ptr<uint8_t[]> row;
};

uint32_t* AllocateOutput(void* owner, size_t count)
{
    // No exception may leave the function that holds the jump buffer: failures return none.
    auto* o = static_cast<DecodeOwner*>(owner);
    o->pixels.reset(new (std::nothrow) uint32_t[count]);
    if (!o->pixels)
        return nullptr;
    // Rows a short file never delivers stay mid-grey, as the library fills missing data.
    std::fill(o->pixels.get(), o->pixels.get() + count, 0x808080FFu);
    return o->pixels.get();
}

uint8_t* AllocateRow(void* owner, size_t bytes)
{
    auto* o = static_cast<DecodeOwner*>(owner);
    o->row.reset(new (std::nothrow) uint8_t[bytes]);
    return o->row.get();
}

// row must hold 3 bytes a pixel for colour, 1 for grey; nothing here is owned.
struct EncodeSource {
    const uint32_t* pixels;
    unsigned width, height;
    bool grey;
    uint8_t* row;
};

bool EncodeSteps(jpeg_compress_struct* cinfo, ErrorManager* err, int quality, const EncodeSource* src,
                 unsigned char** outBuffer, unsigned long* outSize)
{
    if (setjmp(err->jump))
        return false;
    jpeg_create_compress(cinfo);
    jpeg_mem_dest(cinfo, outBuffer, outSize);
    cinfo->image_width = src->width;
    cinfo->image_height = src->height;
    // Both fields must be set before jpeg_set_defaults, which derives the file's colour space from
    // the input's. The quality follows because the defaults would overwrite it.
    cinfo->input_components = src->grey ? 1 : 3;
    cinfo->in_color_space = src->grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, quality, TRUE);
    jpeg_start_compress(cinfo, TRUE);
    while (cinfo->next_scanline < src->height) {
        const uint32_t* p = src->pixels + size_t(cinfo->next_scanline) * src->width;
        for (unsigned x = 0; x < src->width; ++x) {
            if (src->grey) {
                src->row[x] = uint8_t(p[x]);
            } else {
                src->row[3 * x] = uint8_t(p[x] >> 24);
                src->row[3 * x + 1] = uint8_t(p[x] >> 16);
                src->row[3 * x + 2] = uint8_t(p[x] >> 8);
            }
        }
        JSAMPROW rows[1] = {src->row};
        jpeg_write_scanlines(cinfo, rows, 1);
    }
    jpeg_finish_compress(cinfo);
    return true;
}

std::vector<uint8_t> Encode(const TLogoInfo& info, const uint32_t* pixels, int quality, bool grey)
{
    if (info.IsEmpty() || !pixels)
        return {};
    // Out-of-range values become the highest quality: 0 and 101 both give 100.
    if (quality < 1 || quality > 100)
        quality = 100;
    std::vector<uint8_t> row(size_t(info.Width) * 3);
    EncodeSource src{pixels, info.Width, info.Height, grey, row.data()};
    jpeg_compress_struct cinfo;
    // If creation itself fails, the zeroed structure lets jpeg_destroy_compress find no memory to
    // release.
    std::memset(&cinfo, 0, sizeof cinfo);
    ErrorManager err;
    InitErrors(err);
    cinfo.err = &err.pub;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool ok = EncodeSteps(&cinfo, &err, quality, &src, &buffer, &size);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> bytes;
    if (ok && buffer)
        bytes.assign(buffer, buffer + size);
    // buffer started null, so the library allocated it with malloc; it needs free, not delete.
    std::free(buffer);
    if (!ok)
        Raise(err);
    return bytes;
}

} // namespace

void ReadJpeg(std::span<const uint8_t> data, TLogoInfo& info, PixelBuffer& pixels)
{
    info = NewLogoInfo(0, 0);
    info.Format = fmBitmap;
    pixels.reset();
    DecodeOwner owner;
    DecodeTarget target;
    target.allocate = AllocateOutput;
    target.allocateRow = AllocateRow;
    target.owner = &owner;
    jpeg_decompress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    ErrorManager err;
    InitErrors(err);
    cinfo.err = &err.pub;
    const bool ok = DecodeSteps(&cinfo, &err, data.data(), data.size(), &target);
    jpeg_destroy_decompress(&cinfo);
    // info and pixels still hold the empty values set above when this throws.
    if (!ok)
        Raise(err);
    info.Width = uint16_t(target.width);
    info.Height = uint16_t(target.height);
    pixels = std::move(owner.pixels);
}

// Reads the header only and reports failure by its result instead of an exception; both sizes are
// then 0. The size limits for decoding aren't applied.
bool ReadJpegSize(std::span<const uint8_t> data, int& width, int& height)
{
    DecodeTarget target;
    target.headerOnly = true;
    jpeg_decompress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    ErrorManager err;
    InitErrors(err);
    cinfo.err = &err.pub;
    const bool ok = DecodeSteps(&cinfo, &err, data.data(), data.size(), &target);
    jpeg_destroy_decompress(&cinfo);
    width = int(target.width);
    height = int(target.height);
    return ok;
}

std::vector<uint8_t> EncodeJpegColor(const TLogoInfo& info, const uint32_t* pixels, int quality)
{
    return Encode(info, pixels, quality, false);
}

// The alpha byte of each pixel becomes the single grey component; the colour isn't stored.
std::vector<uint8_t> EncodeJpegAlpha(const TLogoInfo& info, const uint32_t* pixels, int quality)
{
    return Encode(info, pixels, quality, true);
}

} // namespace gs
