/*
 * Makes random GUIDs from a per-thread generator and prints them as text in stored byte order.
 */
#include "base/Guid.h"

#include <cstdio>
#include <random>

namespace gs {

TGuid TGuid::New()
{
    // One generator per thread, seeded from the system's entropy source.
    thread_local std::mt19937_64 engine([] {
        std::random_device rd;
        std::seed_seq seq{rd(), rd(), rd(), rd(), rd(), rd(), rd(), rd()};
        return std::mt19937_64(seq);
    }());
    TGuid g;
    for (int i = 0; i < 16; i += 8) {
        uint64_t v = engine();
        for (int k = 0; k < 8; ++k)
            g.bytes[size_t(i + k)] = uint8_t(v >> (8 * k));
    }
    // The high half of byte 6 becomes the version, 4, and the top two bits of byte 8 the variant,
    // binary 10: 0xFF turns into 0x4F and 0xBF.
    g.bytes[6] = uint8_t((g.bytes[6] & 0x0F) | 0x40);
    g.bytes[8] = uint8_t((g.bytes[8] & 0x3F) | 0x80);
    return g;
}

std::string TGuid::ToString() const
{
    // The text takes 38 characters and a terminator.
    char buf[40];
    const auto& b = bytes;
    std::snprintf(buf, sizeof buf,
                  "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    return buf;
}

} // namespace gs
