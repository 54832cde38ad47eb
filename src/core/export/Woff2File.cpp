// WOFF2 through the reference encoder.
#include "export/Woff2File.h"

#include <woff2/encode.h>

#include "base/Exceptions.h"

namespace gs {

std::vector<uint8_t> EncodeWoff2(const std::vector<uint8_t>& ttf)
{
    std::vector<uint8_t> out(woff2::MaxWOFF2CompressedSize(ttf.data(), ttf.size()));
    size_t length = out.size();
    if (!woff2::ConvertTTFToWOFF2(ttf.data(), ttf.size(), out.data(), &length))
        throw Exception("The WOFF2 encoder refused the font");
    out.resize(length);
    return out;
}

} // namespace gs
