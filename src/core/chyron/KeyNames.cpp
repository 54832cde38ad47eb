/*
 * Builds the table of key names once, on first use, from the printable ASCII range and two strings
 * of Alt keys whose order is the code order.
 */
#include "chyron/KeyNames.h"

namespace gs {

namespace {

constexpr char kAltMarker = char(0xCF);

// Keys pressed with Alt for codes 4..31 and 127..190, in code order.
const char kAltKeysLow[] = "1!2@3#4$5%6'7&8*9(0)-_=+`|Qq";
const char kAltKeysHigh[] = "WwEeRrTtYyUuIiOoPp{[}]AaSsDdFfGgHhJjKkLl:;\"\\ZzXxCcVvBbNnMm<,>.?/";

std::array<std::string, 192> BuildKeyNames()
{
    // sizeof counts the closing zero, hence the - 1; the lengths must match the loops below.
    static_assert(sizeof(kAltKeysLow) - 1 == 28, "codes 4..31");
    static_assert(sizeof(kAltKeysHigh) - 1 == 64, "codes 127..190");
    std::array<std::string, 192> names;
    for (int code = 32; code <= 126; ++code)
        names[size_t(code)] = std::string(1, char(code));
    // Code 4 takes "1" and code 5 takes "!", so the position in the string is the code minus 4.
    for (int i = 0; i < 28; ++i)
        names[size_t(4 + i)] = std::string{kAltMarker, kAltKeysLow[i]};
    for (int i = 0; i < 64; ++i)
        names[size_t(127 + i)] = std::string{kAltMarker, kAltKeysHigh[i]};
    names[191] = std::string(1, char(0xBF));
    return names;
}

} // namespace

const std::array<std::string, 192>& CharKeyNames()
{
    static const std::array<std::string, 192> names = BuildKeyNames();
    return names;
}

} // namespace gs
