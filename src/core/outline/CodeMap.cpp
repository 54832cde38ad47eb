/*
 * Keeps a table from character codes to Unicode characters, with None marking a code that has no
 * character. Lookups report a missing entry through their result, while setting a code out of
 * range or reading bad text throws. ApplyFile loads a bounded file and passes its bytes to
 * ApplyText, which changes only the codes the text names, so several maps can be laid over one
 * another.
 */
#include "outline/CodeMap.h"

#include <sstream>
#include <string>

#include "base/Exceptions.h"
#include "base/Text.h"
#include "outline/OutlineFace.h"

namespace gs {

TCodeMap TCodeMap::Default()
{
    TCodeMap map;
    for (int code = 32; code <= 126; ++code)
        map.chars_[code] = uint32_t(code);
    // Codes 127 to 159 are left as a new map has them.
    for (int code = 160; code <= 191; ++code)
        map.chars_[code] = uint32_t(code);
    return map;
}

uint32_t TCodeMap::CharOf(int code) const
{
    if (code < 0 || code >= CodeCount)
        return None;
    return chars_[code];
}

void TCodeMap::Set(int code, uint32_t character)
{
    if (code < 0 || code >= CodeCount)
        throw Exception(Format("Character code %d is out of range (0 to %d)", code, CodeCount - 1));
    chars_[code] = character;
}

int TCodeMap::CodeOf(uint32_t character) const
{
    // Without this test None would match the first unmapped code. When several codes share a
    // character, the lowest one is returned.
    if (character == None)
        return -1;
    for (int code = 0; code < CodeCount; ++code)
        if (chars_[code] == character)
            return code;
    return -1;
}

std::vector<int> TCodeMap::MappedCodes() const
{
    std::vector<int> codes;
    for (int code = 0; code < CodeCount; ++code)
        if (chars_[code] != None)
            codes.push_back(code);
    return codes;
}

namespace {

bool ParseNumber(const std::string& text, int base, uint64_t& value)
{
    // Eight digits reach at most 0xFFFFFFFF in base 16, so the 64-bit value cannot overflow and
    // callers can check the range afterwards. "41" in base 16 gives 4 × 16 + 1 = 65.
    if (text.empty() || text.size() > 8)
        return false;
    value = 0;
    for (char c : text) {
        const int digit = DigitValue(c, base);
        if (digit < 0)
            return false;
        value = value * uint64_t(base) + uint64_t(digit);
    }
    return true;
}

} // namespace

void TCodeMap::ApplyText(std::string_view text, std::string_view sourceName)
{
    // A byte order mark, as some editors write, is no part of the first line.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    std::istringstream lines{std::string(text)};
    std::string line;
    int number = 0;
    TCodeMap result = *this; // a bad line leaves the map as it was
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so that errors name the line as an
        // editor shows it.
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string codeText, charText, extra;
        if (!(words >> codeText))
            continue;
        // Always throws, so the code after each call runs only for a line that passed the check.
        auto fail = [&](const std::string& why) {
            throw Exception(Format("%.*s, line %d: %s", int(sourceName.size()), sourceName.data(), number,
                                   why.c_str()));
        };
        if (!(words >> charText))
            fail("expected \"CODE U+XXXX\"");
        if (words >> extra)
            fail("unexpected text after the character: " + extra);
        uint64_t code = 0;
        if (!ParseNumber(codeText, 10, code) || code >= uint64_t(CodeCount))
            fail("the code must be a number from 0 to 191: " + codeText);
        uint64_t character = 0;
        if (charText == "none" || charText == "NONE") {
            character = None;
        } else {
            // The length test must stay first, since the tests after it index the first two
            // characters. "U+0041" passes and stores 65; surrogates and values above 0x10FFFF are
            // refused.
            if (charText.size() < 3 || (charText[0] != 'U' && charText[0] != 'u') || charText[1] != '+' ||
                !ParseNumber(charText.substr(2), 16, character) || character == 0 || character > 0x10FFFF ||
                (character >= 0xD800 && character <= 0xDFFF))
                fail("the character must be written U+XXXX (a Unicode scalar value above 0): " + charText);
        }
        // A later line for the same code replaces an earlier one.
        result.chars_[size_t(code)] = uint32_t(character);
    }
    *this = result;
}

void TCodeMap::ApplyFile(const std::filesystem::path& file)
{
    // 192 lines of a few words each; a megabyte leaves room for comments.
    const std::vector<uint8_t> bytes = ReadBoundedFile(file, size_t(1) << 20, "Cannot read the map file");
    // The text is only a view into the byte vector, which outlives the call; the file name serves
    // error messages.
    ApplyText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), file.string());
}

} // namespace gs
