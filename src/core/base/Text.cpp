/*
 * Trims, folds case, parses numbers and converts text between Latin-1, UTF-8 and fixed-size
 * zero-filled fields, with no state kept between calls. Case folding goes through two ASCII-only
 * helpers, so results do not depend on the locale and bytes above 127 pass unchanged. Utf8ToLatin1
 * steps through its input with DecodeUtf8, which consumes a single byte of a malformed sequence,
 * so the walk moves on whatever the input.
 */
#include "base/Text.h"

#include <algorithm>
#include <cstring>

namespace gs {

std::string Trim(std::string_view s)
{
    size_t b = 0, e = s.size();
    // The cast matters where char is signed: bytes above 127 would be negative there and be
    // trimmed as if they were control characters.
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return std::string(s.substr(b, e - b));
}

static char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
static char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

bool SameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

std::string LowerCase(std::string_view s)
{
    std::string r(s);
    std::transform(r.begin(), r.end(), r.begin(), lowerAscii);
    return r;
}

std::string UpperCase(std::string_view s)
{
    std::string r(s);
    std::transform(r.begin(), r.end(), r.begin(), upperAscii);
    return r;
}

std::string FieldText(const uint8_t* field, size_t size)
{
    // The search stops at size, so a field filled to its last byte needs no terminating zero.
    const void* zero = std::memchr(field, 0, size);
    const size_t n = zero ? size_t(static_cast<const uint8_t*>(zero) - field) : size;
    return std::string(reinterpret_cast<const char*>(field), n);
}

void SetFieldText(uint8_t* field, size_t size, std::string_view text, size_t maxChars)
{
    std::memset(field, 0, size);
    // When the text fills the field no zero is left after it; FieldText reads such a field back in
    // full.
    const size_t n = std::min({text.size(), maxChars, size});
    std::memcpy(field, text.data(), n);
}

std::string Latin1ToUtf8(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (unsigned char c : s) {
        if (c < 0x80) {
            out.push_back(char(c));
        } else {
            // c >> 6 is 2 or 3 here, so the lead byte is 0xC2 or 0xC3: 0xE9 becomes 0xC3 0xA9.
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::string Utf8ToLatin1(std::string_view s, bool* fits)
{
    std::string out;
    out.reserve(s.size());
    bool all = true;
    for (size_t i = 0; i < s.size();) {
        uint32_t cp = 0;
        i += DecodeUtf8(s, i, cp);
        // A malformed byte arrives as U+FFFD and so also turns into "?" and clears the flag; a
        // cut-off 0xE2 0x82 gives two of them.
        if (cp > 0xFF) {
            cp = '?';
            all = false;
        }
        out.push_back(char(cp));
    }
    if (fits)
        *fits = all;
    return out;
}

// The caller must pass i < s.size(), since the first byte is read unchecked. Every malformed case
// returns 1 with U+FFFD already set, so decoding resumes at the very next byte.
size_t DecodeUtf8(std::string_view s, size_t i, uint32_t& codePoint)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    codePoint = 0xFFFD;
    if (c < 0x80) {
        codePoint = c;
        return 1;
    }
    size_t len = 0;
    // least is the smallest code point that needs this length; 0xC0 0x80 decodes to 0, below 0x80,
    // and is rejected as overlong.
    uint32_t cp = 0, least = 0;
    if ((c & 0xE0) == 0xC0) {
        len = 2, cp = c & 0x1F, least = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3, cp = c & 0x0F, least = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4, cp = c & 0x07, least = 0x10000;
    } else {
        return 1;
    }
    if (i + len > s.size())
        return 1;
    for (size_t k = 1; k < len; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 1;
        // Each continuation byte adds six bits: 0xC3 0xA9 starts with 3, and 3 << 6 | 0x29 gives
        // 0xE9.
        cp = cp << 6 | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are malformed.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000))
        return 1;
    codePoint = cp;
    return len;
}

// The inverse of DecodeUtf8 for valid code points; cp is not checked here. U+20AC takes the
// three-byte branch and gives 0xE2 0x82 0xAC.
void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

bool TryStrToInt(std::string_view s, int64_t& value)
{
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < s.size() && s[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // A sign or prefix without digits after it is no number.
    if (i >= s.size())
        return false;
    uint64_t v = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return false;
        v = v * uint64_t(base) + uint64_t(d);
        // Checking after each digit keeps v at or below 2^40 before the next multiplication, so
        // even base 16 cannot overflow 64 bits. On failure value is left untouched.
        if (v > (uint64_t(1) << 40))
            return false;
    }
    value = negative ? -int64_t(v) : int64_t(v);
    return true;
}

// Any base other than 16 is treated as decimal.
int DigitValue(char c, int base)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace gs
