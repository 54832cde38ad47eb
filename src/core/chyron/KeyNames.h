#pragma once
// Names of the 192 character codes as keys of the Chyron keyboard.
#include <array>
#include <string>

namespace gs {

// One entry per code 0..191, Latin-1 bytes: empty (0-3), the character itself (32-126), 0xBF (191),
// or 0xCF followed by the key pressed with Alt (4-31, 127-190).
const std::array<std::string, 192>& CharKeyNames();

} // namespace gs
