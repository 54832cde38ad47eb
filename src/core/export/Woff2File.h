#pragma once
// WOFF2 through the reference encoder.
#include <cstdint>
#include <vector>

namespace gs {

// The WOFF2 form of a TrueType file; raises an Exception when the encoder refuses it.
std::vector<uint8_t> EncodeWoff2(const std::vector<uint8_t>& ttf);

} // namespace gs
