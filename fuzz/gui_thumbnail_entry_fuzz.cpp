// Outside data of the font browser: an entry of the desktop's thumbnail cache (any program may
// have written it) and the headers of a file in a listed folder. Any bytes must give a miss or a
// clean rejection, never a crash. An entry the quick RGB reader takes must read as libpng reads it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/Stream.h"
#include "features/browser/BrowseData.h"
#include "features/browser/PngRgbReader.h"
#include "features/browser/ThumbnailCache.h"
#include "pictures/PngChunks.h"

#include <QBuffer>
#include <png.h>

namespace {

void CompareQuickReaderWithLibpng(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    gs::TPngLimits limits;
    limits.maxWidth = 1024;
    limits.maxHeight = 1024;
    gs::TPngStructure png;
    if (!gs::CheckPngStructure(bytes, limits, png) || png.bitDepth != 8 || png.colorType != 2)
        return;
    const size_t stride = size_t(png.width) * 3;
    std::vector<uint8_t> quick(stride * png.height);
    if (!gs::gui::ReadPlainRgbPng(bytes, png.width, png.height, quick.data(), stride))
        return;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size))
        return;
    image.format = PNG_FORMAT_BGR;
    std::vector<uint8_t> full(stride * png.height);
    if (!png_image_finish_read(&image, nullptr, full.data(), png_int_32(stride), nullptr)) {
        png_image_free(&image);
        return; // libpng refuses what the quick reader took: a damaged entry shown, never wrong memory
    }
    if (std::memcmp(quick.data(), full.data(), full.size()) != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace gs::gui;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer entry;
    entry.setData(bytes);
    entry.open(QIODevice::ReadOnly);
    TThumbFileFacts facts;
    facts.path = QStringLiteral("/fonts/a font.fnt");
    facts.mtime = 1700000000;
    facts.size = 4242;
    (void)CurrentThumbnail(entry, facts);
    CompareQuickReaderWithLibpng(data, size);

    gs::TMemoryStream stream(data, size);
    try {
        (void)TFFileHash::Read(stream);
    } catch (const std::exception&) {
    }
    return 0;
}
