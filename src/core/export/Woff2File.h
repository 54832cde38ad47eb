#pragma once
// WOFF2: the tables of a TrueType file compressed with Brotli, none of them transformed.
#include <cstdint>
#include <vector>

namespace gs {

// The WOFF2 form of a TrueType file (as BuildColorOpenType writes them: tables in tag order, each
// padded to four bytes); raises an Exception for a file it cannot read.
std::vector<uint8_t> EncodeWoff2(const std::vector<uint8_t>& ttf);

} // namespace gs
