// Clipboard picture blocks from other programs: any bytes decode without reading past the block,
// the result is a picture that matches its descriptor, and a decoded picture encodes to a block
// that decodes to the same picture. The paste rule built on the decoder takes a whole picture or
// gives a reason and nothing else.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pictures/LogoClipBlock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input's size, so that any read past the end is caught.
    std::vector<uint8_t> block(data, data + size);
    gs::TLogoInfo info;
    gs::PixelBuffer pixels;
    std::string description, fileName;
    const bool ok = gs::DecodeLogoClipBlock(block, info, pixels, description, fileName);
    if (ok != bool(pixels) || (ok && info.IsEmpty()))
        std::abort();
    if (description.size() > size || fileName.size() > size)
        std::abort();
    {
        gs::TLogoInfo pastedInfo;
        gs::PixelBuffer pasted;
        std::string pastedDescription, pastedFileName, error;
        const bool taken =
            gs::ReadPastedLogoBlock(block, pastedInfo, pasted, pastedDescription, pastedFileName, error);
        if (taken != error.empty() || taken != bool(pasted) || (taken && !ok) ||
            (!taken && (!pastedInfo.IsEmpty() || !pastedDescription.empty())))
            std::abort();
        if (taken && (!(pastedInfo == info) || std::memcmp(pasted.get(), pixels.get(), info.PixelCount() * 4) != 0))
            std::abort();
    }
    if (!ok)
        return 0;
    // The buffer must hold Width x Height pixels: its first and last are read (under ASan).
    volatile uint32_t edge = pixels[0] ^ pixels[info.PixelCount() - 1];
    (void)edge;
    // Round trip; big padded pictures are left out to keep the runs fast.
    if (info.PixelCount() > (size_t(1) << 18))
        return 0;
    const auto again = gs::EncodeLogoClipBlock(info, pixels.get(), description, fileName);
    gs::TLogoInfo info2;
    gs::PixelBuffer pixels2;
    std::string description2, fileName2;
    if (!gs::DecodeLogoClipBlock(again, info2, pixels2, description2, fileName2))
        std::abort();
    if (!(info2 == info) || std::memcmp(pixels.get(), pixels2.get(), info.PixelCount() * 4) != 0)
        std::abort();
    return 0;
}
