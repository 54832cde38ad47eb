#pragma once
// The Chyron keyboard (47 character keys, each with the codes it produces plain, with Shift, with
// Alt and with Shift and Alt) and the key swap map of ".map" files that remaps character codes.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gs {

class TMaxKbdKey {
public:
    std::string Caption;
    int32_t Index = 0;
    // Codes 0..191; anything else means the key produces no character in that layer.
    int16_t Plain = -1;
    int16_t Shift = -1;
    int16_t Alt = -1;
    int16_t ShiftAlt = -1;
    int32_t Row = 0;    // 0 (digits) .. 3 (bottom)
    int32_t Column = 0; // from the left, 0 .. 11
    int32_t X = 0;      // half-key units: 2 × column + the row's stagger
    int32_t Y = 0;      // half-key units: 2 × row

    void Assign(const TMaxKbdKey& source) { *this = source; }
};

struct TMaxKbdPair {
    int32_t From = 0;
    int32_t To = 0;
    bool operator==(const TMaxKbdPair&) const = default;
};

class TMaxKbdSW {
public:
    TMaxKbdSW() { pairs_.reserve(192); }

    // The "to" of the first pair from this code; the code itself when there is none.
    int SwapCode(int code) const;
    // Reads the file whole; this map changes only when the file was read.
    void LoadMapFile(const std::filesystem::path& path);
    // Writes the kept text verbatim, atomically.
    void SaveMapFile(const std::filesystem::path& path) const;
    // Empties this map and copies the source's text and pairs; with none the map is only emptied.
    void Assign(const TMaxKbdSW* source);
    void Clear();

    // Keeps the text and builds the pairs from its lines (what LoadMapFile does with the bytes).
    void SetText(std::string text);

    const std::string& Text() const { return text_; }
    const std::vector<TMaxKbdPair>& Pairs() const { return pairs_; }

private:
    std::string text_;
    std::vector<TMaxKbdPair> pairs_;
};

class TMaxKbd {
public:
    TMaxKbd() { BuildKeys(nullptr); }

    // Rebuilds the 47 keys of the built-in table; with a swap map, every code in 0..191 is
    // replaced by the map's SwapCode of it.
    void BuildKeys(const TMaxKbdSW* swapMap);
    // The first key at this place; none when no key is there.
    const TMaxKbdKey* FindKey(int32_t row, int32_t column) const;

    int Count() const { return int(keys_.size()); }
    const TMaxKbdKey& Key(int index) const { return *keys_.at(size_t(index)); }

private:
    std::vector<std::unique_ptr<TMaxKbdKey>> keys_;
};

// "Cust_Kbd.map" in the config folder.
std::filesystem::path DefaultKeyboardMapFile(const std::filesystem::path& configDir);

// Start-up: loads "Cust_Kbd.map" of the config folder into the map; a missing or unreadable
// file leaves the map empty, silently.
void LoadStartupKeyboardMap(TMaxKbdSW& map, const std::filesystem::path& configDir);

// "Load Map": reads the chosen file into the map, then keeps a copy of it as "Cust_Kbd.map" in
// the config folder (created when missing) so that it is loaded again at the next start. A file
// that cannot be read leaves the map and "Cust_Kbd.map" as they were.
void LoadAndKeepKeyboardMap(TMaxKbdSW& map, const std::filesystem::path& file,
                            const std::filesystem::path& configDir);

// The process-wide keyboard and swap map. InitKeyboardMaps does the start-up work: the swap map
// from the config folder, the keyboard from the built-in table without it.
TMaxKbdSW& KeySwapMap();
TMaxKbd& Keyboard();
void InitKeyboardMaps(const std::filesystem::path& configDir);

} // namespace gs
