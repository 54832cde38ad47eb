#include "chyron/KeyMaps.h"

#include "base/Stream.h"
#include "base/Text.h"

namespace gs {

namespace {

struct KeyRow {
    const char* caption;
    int row, column;
    int plain, shift, alt, shiftAlt;
};

// The 47 character keys in index order.
constexpr KeyRow kKeys[] = {
    {"1", 0, 0, 49, 33, 4, 5},       {"2", 0, 1, 50, 64, 6, 7},
    {"3", 0, 2, 51, 35, 8, 9},       {"4", 0, 3, 52, 36, 10, 11},
    {"5", 0, 4, 53, 37, 12, 13},     {"6", 0, 5, 54, 39, 14, 15},
    {"7", 0, 6, 55, 38, 16, 17},     {"8", 0, 7, 56, 42, 18, 19},
    {"9", 0, 8, 57, 40, 20, 21},     {"0", 0, 9, 48, 41, 22, 23},
    {"0+1", 0, 10, 45, 95, 24, 25},  {"0+2", 0, 11, 61, 43, 26, 27},
    {"Q", 1, 0, 113, 81, 31, 30},    {"W", 1, 1, 119, 87, 128, 127},
    {"E", 1, 2, 101, 69, 130, 129},  {"R", 1, 3, 114, 82, 132, 131},
    {"T", 1, 4, 116, 84, 134, 133},  {"Y", 1, 5, 121, 89, 136, 135},
    {"U", 1, 6, 117, 85, 138, 137},  {"I", 1, 7, 105, 73, 140, 139},
    {"O", 1, 8, 111, 79, 142, 141},  {"P", 1, 9, 112, 80, 144, 143},
    {"P+1", 1, 10, 91, 123, 146, 145}, {"P+2", 1, 11, 93, 125, 148, 147},
    {"A", 2, 0, 97, 65, 150, 149},   {"S", 2, 1, 115, 83, 152, 151},
    {"D", 2, 2, 100, 68, 154, 153},  {"F", 2, 3, 102, 70, 156, 155},
    {"G", 2, 4, 103, 71, 158, 157},  {"H", 2, 5, 104, 72, 160, 159},
    {"J", 2, 6, 106, 74, 162, 161},  {"K", 2, 7, 107, 75, 164, 163},
    {"L", 2, 8, 108, 76, 166, 165},  {"L+1", 2, 9, 59, 58, 168, 167},
    {"L+2", 2, 10, 92, 34, 170, 169}, {"L+3", 2, 11, 96, 124, 28, 29},
    {"Z+1", 3, 0, 191, -1, -1, -1},  {"Z", 3, 1, 122, 90, 172, 171},
    {"X", 3, 2, 120, 88, 174, 173},  {"C", 3, 3, 99, 67, 176, 175},
    {"V", 3, 4, 118, 86, 178, 177},  {"B", 3, 5, 98, 66, 180, 179},
    {"N", 3, 6, 110, 78, 182, 181},  {"M", 3, 7, 109, 77, 184, 183},
    {"M+1", 3, 8, 44, 60, 186, 185}, {"M+2", 3, 9, 46, 62, 188, 187},
    {"M+3", 3, 10, 47, 63, 190, 189},
};
static_assert(std::size(kKeys) == 47);

// Half-key stagger of each row.
constexpr int kStagger[] = {0, 1, 2, 1};

constexpr bool IsCharCode(int code) { return code >= 0 && code <= 191; }

// One number of a map line, read from the start of s: an optional sign (skipped, it does not
// change the value), then decimal digits, or hexadecimal ones after "$", "x", "X", "0x" or "0X".
// Returns the position of the first character that cannot continue the number, or npos when
// the number runs to the end of s. Values beyond the code range saturate, so they stay invalid.
size_t ReadMapNumber(std::string_view s, int64_t& value)
{
    value = 0;
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    int base = 10;
    if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    for (; i < s.size(); ++i) {
        const int digit = DigitValue(s[i], base);
        if (digit < 0)
            return i;
        if (value < 1000000)
            value = value * base + digit;
    }
    return std::string_view::npos;
}

// The pair of one map line, or false when the line does not give one.
bool ParseMapLine(std::string_view rawLine, TMaxKbdPair& pair)
{
    if (rawLine.find('\0') != std::string_view::npos)
        return false;
    std::string line = Trim(rawLine);
    if (line.empty())
        return false;
    int64_t from = 0, to = 0;
    size_t end = ReadMapNumber(line, from);
    if (end == std::string_view::npos)
        return false; // one number and nothing after it
    std::string rest = Trim(std::string_view(line).substr(end));
    if (ReadMapNumber(rest, to) == std::string_view::npos)
        return false; // two numbers and nothing after them
    if (!IsCharCode(int(from)) || !IsCharCode(int(to)) || from == to)
        return false;
    pair = {int32_t(from), int32_t(to)};
    return true;
}

} // namespace

// --- swap map -------------------------------------------------------------------------------

int TMaxKbdSW::SwapCode(int code) const
{
    for (const auto& p : pairs_)
        if (p.From == code)
            return p.To;
    return code;
}

void TMaxKbdSW::Clear()
{
    pairs_.clear();
    text_.clear();
}

void TMaxKbdSW::Assign(const TMaxKbdSW* source)
{
    if (source == this)
        return;
    Clear();
    if (!source)
        return;
    text_ = source->text_;
    pairs_ = source->pairs_;
}

void TMaxKbdSW::SetText(std::string text)
{
    Clear();
    text_ = std::move(text);
    // Every CR and every LF ends a line; empty lines fall out in ParseMapLine.
    std::string_view all(text_);
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = all.size();
        TMaxKbdPair pair;
        if (ParseMapLine(all.substr(start, end - start), pair)) {
            bool known = false;
            for (const auto& p : pairs_)
                if (p.From == pair.From) {
                    known = true; // the first line for a code wins
                    break;
                }
            if (!known)
                pairs_.push_back(pair);
        }
        start = end + 1;
    }
}

void TMaxKbdSW::LoadMapFile(const std::filesystem::path& path)
{
    std::vector<uint8_t> bytes = ReadWholeFile(path);
    TMaxKbdSW read;
    read.SetText(std::string(bytes.begin(), bytes.end()));
    Assign(&read);
}

void TMaxKbdSW::SaveMapFile(const std::filesystem::path& path) const
{
    SaveFileAtomically(path, [this](TStream& out) {
        if (!text_.empty())
            out.WriteBuffer(text_.data(), int64_t(text_.size()));
    });
}

// --- keyboard -------------------------------------------------------------------------------

void TMaxKbd::BuildKeys(const TMaxKbdSW* swapMap)
{
    keys_.clear();
    keys_.reserve(std::size(kKeys));
    auto code = [swapMap](int c) {
        return int16_t((swapMap && IsCharCode(c)) ? swapMap->SwapCode(c) : c);
    };
    int index = 0;
    for (const KeyRow& k : kKeys) {
        auto key = std::make_unique<TMaxKbdKey>();
        key->Caption = k.caption;
        key->Index = index++;
        key->Plain = code(k.plain);
        key->Shift = code(k.shift);
        key->Alt = code(k.alt);
        key->ShiftAlt = code(k.shiftAlt);
        key->Row = k.row;
        key->Column = k.column;
        key->X = 2 * k.column + kStagger[k.row];
        key->Y = 2 * k.row;
        keys_.push_back(std::move(key));
    }
}

const TMaxKbdKey* TMaxKbd::FindKey(int32_t row, int32_t column) const
{
    for (const auto& k : keys_)
        if (k->Row == row && k->Column == column)
            return k.get();
    return nullptr;
}

// --- files and process-wide state -----------------------------------------------------------

std::filesystem::path DefaultKeyboardMapFile(const std::filesystem::path& configDir)
{
    return configDir / "Cust_Kbd.map";
}

void LoadStartupKeyboardMap(TMaxKbdSW& map, const std::filesystem::path& configDir)
{
    try {
        auto file = DefaultKeyboardMapFile(configDir);
        if (std::filesystem::exists(file)) {
            map.LoadMapFile(file);
            return;
        }
    } catch (...) {
        // Nothing is reported at start-up; the map is simply empty.
    }
    map.Clear();
}

void LoadAndKeepKeyboardMap(TMaxKbdSW& map, const std::filesystem::path& file,
                            const std::filesystem::path& configDir)
{
    map.LoadMapFile(file);
    std::filesystem::create_directories(configDir);
    map.SaveMapFile(DefaultKeyboardMapFile(configDir));
}

TMaxKbdSW& KeySwapMap()
{
    static TMaxKbdSW map;
    return map;
}

TMaxKbd& Keyboard()
{
    static TMaxKbd keyboard;
    return keyboard;
}

void InitKeyboardMaps(const std::filesystem::path& configDir)
{
    LoadStartupKeyboardMap(KeySwapMap(), configDir);
    Keyboard().BuildKeys(nullptr);
}

} // namespace gs
