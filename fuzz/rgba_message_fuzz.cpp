// Chyron RGBA messages (all message types, still-store types included) from outside data.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "base/Stream.h"
#include "pictures/RGBAMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    gs::TMemoryStream stream(data, size);
    std::string name;
    gs::TLogoInfo info;
    gs::PixelBuffer pixels;
    try {
        if (!gs::ReadRGBAMsg(stream, name, info, pixels))
            return 0;
    } catch (const std::exception&) {
        if (!info.IsEmpty() || pixels)
            std::abort(); // a failed read leaves nothing behind
        return 0;
    }
    if (info.IsEmpty() || !pixels || info.Format != gs::fmRGBA || info.GlobalAlpha != 255)
        std::abort();
    // What was read writes back and reads again unchanged.
    std::vector<uint8_t> bytes;
    if (!gs::LogoToRGBAMsg(info, pixels.get(), name, bytes))
        std::abort();
    gs::TMemoryStream again(bytes);
    std::string name2;
    gs::TLogoInfo info2;
    gs::PixelBuffer pixels2;
    gs::ReadRGBAMsg(again, name2, info2, pixels2);
    if (!(info2 == info) || std::memcmp(pixels2.get(), pixels.get(), info.PixelCount() * 4) != 0)
        std::abort();
    return 0;
}
