// WOFF2 through the reference encoder.
#include "export/Woff2File.h"

#include <woff2/encode.h>

#include "base/Exceptions.h"

namespace gs {

std::vector<uint8_t> EncodeWoff2(const std::vector<uint8_t>& ttf)
{
    std::vector<uint8_t> out(woff2::MaxWOFF2CompressedSize(ttf.data(), ttf.size()));
    size_t length = out.size();
    // Brotli's top qualities take three times as long for 2 % less: most of the font is PNG data,
    // compressed already.
    woff2::WOFF2Params params;
    params.brotli_quality = 5;
    if (!woff2::ConvertTTFToWOFF2(ttf.data(), ttf.size(), out.data(), &length, params))
        throw Exception("The WOFF2 encoder refused the font");
    out.resize(length);
    return out;
}

} // namespace gs
