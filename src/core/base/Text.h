#pragma once
// Small text helpers shared by the core: trimming, case-insensitive comparison, 8-bit texts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace gs {

// Removes leading and trailing characters up to and including space (as the original tools did).
std::string Trim(std::string_view s);
// ASCII case-insensitive equality.
bool SameText(std::string_view a, std::string_view b);
std::string LowerCase(std::string_view s);
std::string UpperCase(std::string_view s);

// A zero-filled 8-bit text field: the bytes up to the first zero within the field.
std::string FieldText(const uint8_t* field, size_t size);
// Stores text into a zero-filled field, at most maxChars characters.
void SetFieldText(uint8_t* field, size_t size, std::string_view text, size_t maxChars);

// Stored 8-bit texts read as Latin-1 where bytes above 127 occur.
std::string Latin1ToUtf8(std::string_view s);
// The other way: characters above U+00FF become "?"; fits (when given) tells whether none did.
std::string Utf8ToLatin1(std::string_view s, bool* fits = nullptr);

// One character of UTF-8 text at s[i]: its code point (U+FFFD for a malformed sequence) and the
// number of bytes it takes (at least 1).
size_t DecodeUtf8(std::string_view s, size_t i, uint32_t& codePoint);
void AppendUtf8(std::string& out, uint32_t codePoint);

// Whole-number parsing as the original tools did it: optional sign, decimal digits or "$"/"0x"
// for hexadecimal, nothing else. Returns false for anything else.
bool TryStrToInt(std::string_view s, int64_t& value);

// The value of one digit in base 10 or 16 (either case), or -1 for any other character.
int DigitValue(char c, int base);

} // namespace gs
