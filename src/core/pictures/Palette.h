#pragma once
// The program's palette set: eight 32-entry sub-palettes (numbered 1-8) from which run-length
// characters take their colours, with the default contents, colour access by body / edge / colour
// number, and the palette file (".ipf": one component in the binary component stream).
#include <array>
#include <cstdint>
#include <filesystem>
#include <span>

#include "base/Stream.h"
#include "pictures/PaletteTypes.h"

namespace gs {

class TMaxPalette {
public:
    static constexpr size_t DataSize = 1024;
    static constexpr int SubPaletteCount = 8;
    static constexpr int SubColorCount = 29;

    TMaxPalette() { LoadDefault(); }

    static bool IsValidColorIndex(int n) { return n >= 1 && n <= SubPaletteCount; }
    static bool IsValidSubColorIndex(int c) { return c >= 1 && c <= SubColorCount; }
    // Raise "Invalid Color Index" / "Invalid Subpalette Color Index".
    static void CheckColorIndex(int n);
    static void CheckSubColorIndex(int c);

    // Colours in the layout 0x00BBGGRR. Setters resolve system colours (high bit set) first and
    // write only the red, green and blue bytes of the entry.
    uint32_t GetBodyColor(int n) const;
    void SetBodyColor(int n, uint32_t color);
    uint32_t GetEdgeColor(int n) const;
    void SetEdgeColor(int n, uint32_t color);
    uint32_t GetSubColor(int n, int c) const;
    void SetSubColor(int n, int c, uint32_t color);

    // Replaces all 1024 bytes; any other length raises "Invalid Palette Size".
    void SetData(std::span<const uint8_t> bytes);
    std::span<const uint8_t, DataSize> Data() const;
    void LoadDefault();
    void Assign(const TMaxPalette& source) { subs_ = source.subs_; }
    bool SameAs(const TMaxPalette& other) const { return subs_ == other.subs_; }

    // Position 1-8 in the user interface's order -> sub-palette number; -1 for other positions.
    static int PaletteNumberOf(int position);
    // The sub-palette shown at a position / with a number, or nullptr outside 1-8.
    TSubPalette* SubPalette(int position);
    const TSubPalette* SubPalette(int position) const;
    TSubPalette* SubPaletteByNumber(int n);
    const TSubPalette* SubPaletteByNumber(int n) const;

    // The component stream ("TPF0") holding this palette. Reading replaces the palette only when
    // the whole stream is sound; otherwise it raises and leaves the palette unchanged.
    void WriteToStream(TStream& stream) const;
    void ReadFromStream(TStream& stream);
    void LoadFromFile(const std::filesystem::path& path);
    // Atomic: a failed save leaves the file that was there.
    void SaveToFile(const std::filesystem::path& path) const;

private:
    std::array<TSubPalette, SubPaletteCount> subs_{};
};

static_assert(sizeof(std::array<TSubPalette, 8>) == TMaxPalette::DataSize);

// The default palette's 1024 bytes.
const std::array<uint8_t, TMaxPalette::DataSize>& DefaultPaletteData();

// The program-wide palette set, created with the default contents on first use.
TMaxPalette& ProgramPalette();

// Resolves a system colour (0x80000000 | index) to its RGB value; other colours pass unchanged.
uint32_t ColorToRGB(uint32_t color);

} // namespace gs
