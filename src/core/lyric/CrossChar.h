#pragma once
// The column map of Lyric databases in the column layout: which text column of the font table
// holds the picture file of which character code.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gs {

class TCrossChar {
public:
    // The built-in map of the printable codes 32–126.
    TCrossChar();
    // A map built from lines of "name=code".
    explicit TCrossChar(std::string_view text);

    // Replaces the map with the pairs of the text. Blank lines, lines without "=" or ending in
    // "=", and lines whose code is not a whole number 0–191 are dropped; of pairs that repeat a
    // code or a name only the first stays.
    void SetText(std::string_view text);
    static std::string BuiltInText();

    int Count() const { return int(pairs_.size()); }
    // Name of the pair; empty out of range.
    std::string Name(int index) const;
    // Code of the pair; −1 out of range.
    int Code(int index) const;
    // Index of the pair with this name (trimmed first); −1 when empty or absent.
    int IndexOf(std::string_view name) const;

private:
    std::vector<std::pair<std::string, int>> pairs_;
};

// The shared map, built from the built-in text on first use.
const TCrossChar& CrossChar();

} // namespace gs
