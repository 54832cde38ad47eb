/*
 * Renders a chosen set of machine font codes from an outline face and stores the pictures in a
 * machine font. The codes are filtered through the code map, the renderer's line is fitted to all
 * their characters, and only then is each one drawn, so every picture has the same height and
 * baseline. Pictures are collected first and handed on last, and a new font is filled aside and
 * assigned at the end, so an exception on the way leaves the caller's font as it was.
 */
#include "outline/OutlineFont.h"

#include <set>

#include "base/Exceptions.h"
#include "base/Text.h"
#include "fonts/MachineFont.h"
#include "outline/OutlineFace.h"

namespace gs {

// Family and style may each be empty; the blanks are put only between parts that exist, so a
// nameless face at 48 pixels is just "48".
std::string OutlineFontName(const TOutlineFace& face, int pixelSize)
{
    std::string name = face.Family();
    const std::string style = face.Style();
    if (!style.empty())
        name += (name.empty() ? "" : " ") + style;
    return name + (name.empty() ? "" : " ") + std::to_string(pixelSize);
}

TOutlineFontResult RenderOutlineCodes(TOutlineFace& face, const TOutlineStyle& style, const TCodeMap& map,
                                      const std::vector<int>& codes,
                                      const std::function<void(int, const TLogoInfo&, const uint32_t*)>& store)
{
    TOutlineRenderer renderer(face, style);
    const std::vector<int> chosen = ChosenCodes(map, codes);
    std::vector<uint32_t> characters;
    for (int code : chosen)
        characters.push_back(map.CharOf(code));
    // Must come before the first Render and before the height is read: both depend on the fitted
    // line.
    renderer.FitLine(characters);
    TOutlineFontResult result;
    result.Family = face.Family();
    result.Style = face.Style();
    result.Size = style.PixelSize;
    result.LineHeight = renderer.PictureHeight();

    // A finished picture waiting for the others, since a later code may still raise.
    struct TRendered {
        int Code;
        TLogoInfo Info;
        PixelBuffer Pixels;
    };
    std::vector<TRendered> pictures;
    for (int code : chosen) {
        TRendered r{code, {}, {}};
        const TGlyphOutcome outcome = renderer.Render(map.CharOf(code), r.Info, r.Pixels);
        switch (outcome.Status) {
        case TGlyphStatus::Rendered:
            // Set only for pictures that were made; a missing or damaged glyph is never listed as
            // widened.
            if (outcome.Widened)
                result.Widened.push_back(code);
            pictures.push_back(std::move(r));
            break;
        case TGlyphStatus::Missing: result.Missing.push_back(code); break;
        case TGlyphStatus::Damaged:
            result.Damaged.push_back(code);
            result.DamageReasons.push_back(outcome.Reason);
            break;
        }
    }
    for (const TRendered& r : pictures)
        store(r.Code, r.Info, r.Pixels.get());
    result.Chars = int(pictures.size());
    return result;
}

// Keeps the order of codes and any duplicates in it; ParseCodeRanges delivers them sorted and
// single.
std::vector<int> ChosenCodes(const TCodeMap& map, const std::vector<int>& codes)
{
    std::vector<int> chosen;
    for (int code : codes.empty() ? map.MappedCodes() : codes)
        if (map.CharOf(code) != TCodeMap::None)
            chosen.push_back(code);
    return chosen;
}

TOutlineFontResult BuildOutlineFont(TOutlineFace& face, const TOutlineStyle& style, const TCodeMap& map,
                                    const std::vector<int>& codes, int fontNumber, TMachineFont& font)
{
    if (fontNumber < 0 || fontNumber > 9999)
        throw Exception(Format("The font number must be 0 to 9999, not %d", fontNumber));
    // Filled in place of the caller's font, which is touched only by the Assign at the end.
    TMachineFont made;
    made.NewFont(fontNumber);
    const TOutlineFontResult result =
        RenderOutlineCodes(face, style, map, codes, [&](int code, const TLogoInfo& info, const uint32_t* pixels) {
            made.SetCharPicture(info, pixels, false, "", code);
        });
    // The font's texts are 8-bit; a name outside Latin-1 keeps what fits.
    const std::string name = Utf8ToLatin1(OutlineFontName(face, style.PixelSize));
    made.SetFileHeaderName(name);
    made.SetFontHeaderName(name);
    made.MutableHeader().EdgeType = uint8_t(style.Edge);
    font.Assign(made);
    return result;
}

// "65-67,66" gives 65, 66, 67. Empty text, a trailing comma or a blank raises, because a number is
// required at the start and after each comma or hyphen.
std::vector<int> ParseCodeRanges(const std::string& text)
{
    // The set both sorts the codes and drops those named twice.
    std::set<int> codes;
    size_t pos = 0;
    // Reads a code at the position and moves it past the digits. At most four digits are taken, so
    // stoi cannot overflow; 12345 is read as 1234 and refused as above 191.
    auto number = [&](size_t& at) {
        size_t end = at;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9' && end - at < 4)
            ++end;
        if (end == at)
            throw Exception(Format("Bad code list \"%s\": a code is expected at position %zu", text.c_str(), at + 1));
        const int value = std::stoi(text.substr(at, end - at));
        if (value >= TCodeMap::CodeCount)
            throw Exception(Format("Bad code list \"%s\": code %d is above %d", text.c_str(), value,
                                   TCodeMap::CodeCount - 1));
        at = end;
        return value;
    };
    while (true) {
        const int first = number(pos);
        // A single code is treated as a range of one.
        int last = first;
        if (pos < text.size() && text[pos] == '-') {
            ++pos;
            last = number(pos);
            if (last < first)
                throw Exception(Format("Bad code list \"%s\": range %d-%d runs backwards", text.c_str(), first, last));
        }
        for (int c = first; c <= last; ++c)
            codes.insert(c);
        // Tested before the comma, so text may end only after a number.
        if (pos == text.size())
            break;
        if (text[pos] != ',')
            throw Exception(Format("Bad code list \"%s\": unexpected \"%c\"", text.c_str(), text[pos]));
        ++pos;
    }
    return {codes.begin(), codes.end()};
}

} // namespace gs
