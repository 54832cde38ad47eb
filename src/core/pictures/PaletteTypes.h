#pragma once
// A 32-entry palette as run-length characters use it: 4 bytes an entry, byte 0 green, byte 1 blue,
// byte 2 unused, byte 3 red. A palette set holds eight of these; a machine font holds one.
#include <array>
#include <cstdint>

namespace gs {

using TSubPalette = std::array<uint8_t, 128>;

inline uint8_t PaletteRed(const TSubPalette& p, int entry) { return p[size_t(entry) * 4 + 3]; }
inline uint8_t PaletteGreen(const TSubPalette& p, int entry) { return p[size_t(entry) * 4 + 0]; }
inline uint8_t PaletteBlue(const TSubPalette& p, int entry) { return p[size_t(entry) * 4 + 1]; }

} // namespace gs
