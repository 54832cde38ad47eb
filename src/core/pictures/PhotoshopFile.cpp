#include "pictures/PhotoshopFile.h"

#include "base/ByteOrder.h"

namespace gs {

bool LogoToPSD(const TLogoInfo& info, const uint32_t* pixels, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    if (info.IsEmpty() || !pixels)
        return false;
    const size_t count = size_t(info.Width) * info.Height;
    constexpr size_t kHeader = 40;
    bytes.reserve(kHeader + count * 4);
    ByteWriter w(bytes);
    w.writeBytes("8BPS", 4);
    w.writeU16BE(1);
    w.writeZeros(6);
    w.writeU16BE(4);
    w.writeU32BE(info.Height);
    w.writeU32BE(info.Width);
    w.writeU16BE(8);
    w.writeU16BE(3);
    w.writeU32BE(0); // colour mode data
    w.writeU32BE(0); // image resources
    w.writeU32BE(0); // layer and mask information
    w.writeU16BE(0); // raw
    bytes.resize(kHeader + count * 4);
    uint8_t* planes = bytes.data() + kHeader;
    // Plane order red, green, blue, alpha; pixel bits R 24-31, G 16-23, B 8-15, A 0-7.
    static constexpr int kShift[4] = {24, 16, 8, 0};
    for (int c = 0; c < 4; ++c) {
        uint8_t* plane = planes + size_t(c) * count;
        for (size_t i = 0; i < count; ++i)
            plane[i] = uint8_t(pixels[i] >> kShift[c]);
    }
    return true;
}

} // namespace gs
