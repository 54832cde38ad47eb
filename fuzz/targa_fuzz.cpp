// ReadTarga over arbitrary bytes: it must refuse bad files with an exception and never read or
// write outside its buffers. The rows of an uncompressed file read one at a time are the rows it
// reads. Whatever it reads, WriteTarga writes and ReadTarga reads back the same, except that a
// pending black key, which a file cannot record, is applied on the way.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "base/ByteOrder.h"
#include "base/Exceptions.h"
#include "base/Stream.h"
#include "pictures/PixelKernels.h"
#include "pictures/Targa.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Huge pictures only test the allocator; keep the runs fast.
    if (size >= 18 && size_t(gs::loadU16LE(data + 12)) * gs::loadU16LE(data + 14) > (size_t(1) << 22))
        return 0;
    gs::TLogoInfo info;
    gs::PixelBuffer pixels;
    bool hasAlpha = false;
    try {
        gs::ReadTarga(std::span<const uint8_t>(data, size), info, pixels, hasAlpha);
    } catch (const gs::Exception&) {
        return 0;
    }
    gs::TTargaRows rows;
    if (rows.Open(std::span<const uint8_t>(data, size))) {
        std::vector<uint32_t> row(info.Width);
        for (size_t y = 0; y < info.Height; ++y) {
            rows.Row(y, row.data());
            if (!(rows.Info() == info) || std::memcmp(row.data(), pixels.get() + y * info.Width, row.size() * 4) != 0) {
                std::fprintf(stderr, "targa_fuzz: a row read alone differs\n");
                std::abort();
            }
        }
    }
    if (info.Width > 32767 || info.Height > 32767)
        return 0; // more than the writer stores
    gs::TMemoryStream out;
    gs::WriteTarga(info, pixels.get(), out);
    if (info.UseColorKey && info.ColorKey == 0) {
        gs::ClearKeyedPels(pixels.get(), 0, std::ptrdiff_t(info.PixelCount()));
        info.UseColorKey = 0;
        if (info.Format == gs::fmBitmap) {
            info.Format = gs::fmTGA;
            hasAlpha = true;
        }
    }
    gs::TLogoInfo again;
    gs::PixelBuffer back;
    bool backAlpha = false;
    gs::ReadTarga(out.Bytes(), again, back, backAlpha);
    if (!(again == info) || backAlpha != hasAlpha ||
        std::memcmp(back.get(), pixels.get(), info.PixelCount() * 4) != 0) {
        std::fprintf(stderr, "targa_fuzz: a written picture read back differently\n");
        std::abort();
    }
    return 0;
}
