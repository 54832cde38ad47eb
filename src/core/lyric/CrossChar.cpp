/*
 * Keeps an ordered list of name and code pairs that can be read by index or searched by name. The
 * built-in map is first generated as "name=code" text and then goes through the same parser as a
 * caller's text, so both obey the same rules. The parser lets no name and no code in twice, so a
 * search by name has at most one answer.
 */
#include "lyric/CrossChar.h"

#include <cstdint>

#include "base/Text.h"

namespace gs {

namespace {

// Names of the codes 32–126 in code order; the letter and digit runs are filled in below.
const char* const kPunctuationNames[] = {
    "KeySpace", "KeyExclamationPoint", "KeyDoubleQuote", "KeyPoundSign", "KeyDollarSign",
    "KeyPercentSign", "KeyAmpersand", "KeySingleQuote", "KeyLeftParentheses", "KeyRightParentheses",
    "KeyAsterisk", "KeyPlusSign", "KeyComma", "KeyMinusSign", "KeyPeriod", "KeySlash", // 32–47
};
const char* const kAfterDigits[] = {
    "KeyColon", "KeySemiColon", "KeyLessThanSign", "KeyEqualSign", "KeyGreaterThanSign",
    "KeyQuestionMark", "KeyAtSign", // 58–64
};
const char* const kAfterCapitals[] = {
    "KeyLeftBrace", "KeyBackSlash", "KeyRightBrace", "KeyCaret", "KeyUnderscore", "KeyApostrophe", // 91–96
};
const char* const kAfterSmall[] = {
    "KeyLeftCurlyBrace", "KeyPipe", "KeyRightCurlyBrace", "KeyTilda", // 123–126
};

} // namespace

// Codes are not written in the tables but counted up from 32, one per line, so the order of the
// runs fixes every code. The runs hold 16, 10, 7, 26, 6, 26 and 4 names, 95 in all, ending at 126.
// Adding or dropping a name shifts all codes after it.
std::string TCrossChar::BuiltInText()
{
    std::string text;
    int code = 32;
    auto line = [&](const std::string& name) {
        text += name + "=" + std::to_string(code++) + "\r\n";
    };
    for (const char* n : kPunctuationNames)
        line(n);
    for (char c = '0'; c <= '9'; ++c)
        line(std::string("Key") + c);
    for (const char* n : kAfterDigits)
        line(n);
    for (char c = 'A'; c <= 'Z'; ++c)
        line(std::string("Key") + c);
    for (const char* n : kAfterCapitals)
        line(n);
    // The small letters, codes 97 to 122, are named with the capital after "KeyLower": "a" is
    // KeyLowerA.
    for (char c = 'A'; c <= 'Z'; ++c)
        line(std::string("KeyLower") + c);
    for (const char* n : kAfterSmall)
        line(n);
    return text;
}

TCrossChar::TCrossChar()
{
    SetText(BuiltInText());
}

TCrossChar::TCrossChar(std::string_view text)
{
    SetText(text);
}

void TCrossChar::SetText(std::string_view text)
{
    pairs_.clear();
    size_t start = 0;
    // At the last line the end is the text size, so the next start lies one past it and stops the
    // loop. Empty text gives one blank line, which is dropped.
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        // A CR LF pair ends one line.
        start = end + ((end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ? 2 : 1);

        size_t eq = line.find('=');
        if (Trim(line).empty() || eq == std::string_view::npos || eq + 1 == line.size())
            continue;
        std::string name = Trim(line.substr(0, eq));
        int64_t code = 0;
        if (name.empty() || !TryStrToInt(Trim(line.substr(eq + 1)), code) || code < 0 || code > 191)
            continue;
        bool repeated = false;
        // Names are compared exactly, case included. After A=65, both B=65 and A=66 are dropped.
        for (const auto& p : pairs_)
            if (p.first == name || p.second == code) {
                repeated = true;
                break;
            }
        if (!repeated)
            pairs_.emplace_back(std::move(name), int(code));
    }
}

std::string TCrossChar::Name(int index) const
{
    return (index >= 0 && index < Count()) ? pairs_[size_t(index)].first : std::string();
}

int TCrossChar::Code(int index) const
{
    return (index >= 0 && index < Count()) ? pairs_[size_t(index)].second : -1;
}

// Returns a position in the list, not a character code; pass it to Code to get that.
int TCrossChar::IndexOf(std::string_view name) const
{
    std::string key = Trim(name);
    if (key.empty())
        return -1;
    for (size_t i = 0; i < pairs_.size(); ++i)
        if (pairs_[i].first == key)
            return int(i);
    return -1;
}

const TCrossChar& CrossChar()
{
    static const TCrossChar shared;
    return shared;
}

} // namespace gs
