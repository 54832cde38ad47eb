#pragma once
// Which Unicode character each machine font code stands for. Outline fonts are rendered through it
// and web exports name their glyphs by it, so both agree on what a code means.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace gs {

class TCodeMap {
public:
    static constexpr int CodeCount = 192; // machine font codes 0..191
    static constexpr uint32_t None = 0;   // the code stands for no character

    // 32-126 as themselves, 160-191 as Latin-1 (U+00A0..U+00BF); every other code unmapped.
    static TCodeMap Default();
    // An empty map: no code stands for a character.
    TCodeMap() { chars_.fill(None); }

    uint32_t CharOf(int code) const;
    // Sets (or with None clears) a code's character. Codes outside 0..191 raise an Exception.
    void Set(int code, uint32_t character);

    // The first code that stands for the character, or -1.
    int CodeOf(uint32_t character) const;
    // Every mapped code in ascending order.
    std::vector<int> MappedCodes() const;

    // Map file lines: "CODE U+XXXX" (or a plain hexadecimal number after "U+"), blank lines and
    // "#" comments; each line replaces that code's character in this map, so a file extends or
    // replaces the default. "CODE none" unmaps a code. A bad line raises an Exception naming the
    // source and the line number: "%s, line %d: %s".
    void ApplyText(std::string_view text, std::string_view sourceName);
    void ApplyFile(const std::filesystem::path& file);

    bool operator==(const TCodeMap&) const = default;

private:
    std::array<uint32_t, CodeCount> chars_;
};

} // namespace gs
