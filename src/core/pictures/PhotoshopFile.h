#pragma once
// Photoshop files as written: 8-bit RGB with a fourth (unassociated alpha) channel, raw planes.
#include <cstdint>
#include <vector>

#include "pictures/LogoTypes.h"

namespace gs {

// False with empty Bytes when the picture is empty or has no pixels. The planes take the R, G, B
// and A bytes as they are: callers pass unassociated pixels.
bool LogoToPSD(const TLogoInfo& info, const uint32_t* pixels, std::vector<uint8_t>& bytes);

} // namespace gs
