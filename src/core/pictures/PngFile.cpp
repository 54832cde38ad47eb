#include "pictures/PngFile.h"

#include <png.h>

#include <csetjmp>

#include "base/Exceptions.h"

namespace gs {

namespace {

// libpng is C: an exception must not unwind through it (its structures would leak), so the
// callbacks turn one into png_error, which longjmps back to the setjmp below.
void AppendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    bool failed = false;
    try {
        out->insert(out->end(), data, data + length);
    } catch (...) {
        failed = true;
    }
    if (failed)
        png_error(png, "out of memory");
}

void NoFlush(png_structp) {}

[[noreturn]] void RaiseError(png_structp png, png_const_charp message)
{
    try {
        *static_cast<std::string*>(png_get_error_ptr(png)) = message ? message : "unknown error";
    } catch (...) {
        // The message is lost; the caller reports "out of memory".
    }
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// Every libpng call that may longjmp, in a frame of its own that holds nothing with a destructor,
// so the jump skips no C++ object.
bool WriteUnderJump(png_structp png, png_infop info, std::vector<uint8_t>* out, int width, int height,
                    bool opaque, int compression, png_text* chunks, int chunkCount,
                    png_const_bytep* rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, out, AppendBytes, NoFlush);
    png_set_compression_level(png, compression < 0 || compression > 9 ? 9 : compression);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (chunkCount > 0)
        png_set_text(png, info, chunks, chunkCount);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows));
    png_write_end(png, info);
    return true;
}

} // namespace

std::vector<uint8_t> EncodePngRgba(const uint8_t* rgba, int width, int height, size_t stride,
                                   const std::vector<TPngText>& texts, int compression, bool dropOpaqueAlpha)
{
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535 || !rgba)
        throw Exception(Format("Cannot write a PNG picture of %d x %d pixels", width, height));

    bool opaque = dropOpaqueAlpha;
    for (int y = 0; opaque && y < height; ++y) {
        const uint8_t* row = rgba + size_t(y) * stride;
        for (int x = 0; x < width; ++x)
            if (row[x * 4 + 3] != 255) {
                opaque = false;
                break;
            }
    }
    // Rows to hand libpng: straight RGBA as given, or RGB with the alpha bytes dropped.
    std::vector<uint8_t> rgb;
    if (opaque) {
        rgb.resize(size_t(width) * 3 * size_t(height));
        for (int y = 0; y < height; ++y) {
            const uint8_t* in = rgba + size_t(y) * stride;
            uint8_t* out = rgb.data() + size_t(y) * width * 3;
            for (int x = 0; x < width; ++x) {
                out[x * 3] = in[x * 4];
                out[x * 3 + 1] = in[x * 4 + 1];
                out[x * 3 + 2] = in[x * 4 + 2];
            }
        }
    }

    std::vector<png_text> chunks(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        chunks[i] = {};
        chunks[i].compression = PNG_TEXT_COMPRESSION_NONE;
        chunks[i].key = const_cast<png_charp>(texts[i].key.c_str());
        chunks[i].text = const_cast<png_charp>(texts[i].value.c_str());
        chunks[i].text_length = texts[i].value.size();
    }
    std::vector<png_const_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[size_t(y)] = opaque ? rgb.data() + size_t(y) * width * 3 : rgba + size_t(y) * stride;

    std::vector<uint8_t> out;
    std::string error;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, RaiseError, IgnoreWarning);
    if (!png)
        throw Exception("Cannot write a PNG picture: out of memory");
    png_infop info = png_create_info_struct(png);
    const bool written = info && WriteUnderJump(png, info, &out, width, height, opaque, compression,
                                                chunks.data(), int(chunks.size()), rows.data());
    png_destroy_write_struct(&png, &info);
    if (!written)
        throw Exception("Cannot write a PNG picture: " + (error.empty() ? std::string("out of memory") : error));
    return out;
}

} // namespace gs
