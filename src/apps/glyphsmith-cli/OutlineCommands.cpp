// Outline font commands: a machine font rendered from a TrueType/OpenType face, colour or
// bitmap font, and the faces a font file holds.
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "Cli.h"
#include "base/Exceptions.h"
#include "base/Text.h"
#include "fonts/MachineFont.h"
#include "outline/CodeMap.h"
#include "outline/OutlineFace.h"
#include "outline/OutlineFont.h"

namespace gs::cli {
namespace {

// Accepts an optional leading "#": "#FF8000" gives 0xFF8000. The length and digits are checked
// first because stoul alone would also take a sign, a 0x prefix or fewer digits.
uint32_t ParseColor(const std::string& option, std::string text)
{
    if (!text.empty() && text[0] == '#')
        text.erase(0, 1);
    if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        throw UsageError{option + " needs a colour as RRGGBB, not \"" + text + "\""};
    return uint32_t(std::stoul(text, nullptr, 16));
}

// A whole number within min..max; the usage error names the option and its range
// ("--edge-size 65: must be 0 to 64").
int RangedInt(const std::string& option, const std::string& text, int min, int max)
{
    // The message from ParseInt does not name the option, so it is replaced by one that does. The
    // cast to int loses nothing, as the value already lies between two int bounds.
    try {
        return int(ParseInt(text, min, max));
    } catch (const UsageError&) {
        throw UsageError{option + " " + text + ": must be " + std::to_string(min) + " to " + std::to_string(max)};
    }
}

// The fallback is not checked against the range, so a caller can pass one that lies outside it, as
// FromOutline does for --size.
int IntOption(const Args& args, const std::string& option, int fallback, int min, int max)
{
    const auto v = args.value(option);
    return v ? RangedInt(option, *v, min, max) : fallback;
}

// "A,B" as two whole numbers within min..max.
std::pair<int, int> ParsePair(const std::string& option, const std::string& text, int min, int max)
{
    // Splits at the first comma: "3,-2" gives 3 and -2, while "1,2,3" fails because "2,3" is not a
    // number.
    const size_t comma = text.find(',');
    if (comma == std::string::npos)
        throw UsageError{option + " needs two values as A,B"};
    return {RangedInt(option, text.substr(0, comma), min, max), RangedInt(option, text.substr(comma + 1), min, max)};
}

// The position in names is cast to the enum, so the order and number of names must match the
// values of TOutlineEdge.
TOutlineEdge ParseEdge(const std::string& text)
{
    static const char* const names[] = {"none", "border", "shadow", "offset", "combined"};
    for (int i = 0; i < 5; ++i)
        if (text == names[i])
            return TOutlineEdge(i);
    throw UsageError{"--edge must be none, border, shadow, offset or combined"};
}

TOutlineHinting ParseHinting(const std::string& text)
{
    if (text == "none") return ohNone;
    if (text == "light") return ohLight;
    if (text == "full") return ohFull;
    throw UsageError{"--hinting must be none, light or full"};
}

// Goes from cheap checks to costly work: options first, then the code map, then the face, and last
// the built font. The target is written only after at least one character was made.
int FromOutline(const Args& args)
{
    args.expect(2, 2);
    // Must come before the options are read, since the fallback of 0 below is no usable pixel
    // size.
    if (!args.has("--size"))
        throw UsageError{"--size is required"};
    TOutlineStyle style;
    style.PixelSize = IntOption(args, "--size", 0, 1, 4096);
    const int faceIndex = IntOption(args, "--face-index", 0, 0, 65535);
    const int instance = IntOption(args, "--instance", 0, 0, 32767);
    const int number = IntOption(args, "--number", 1000, 0, 9999);
    style.PixelScale = IntOption(args, "--pixel-scale", 1, 1, kMaxPixelScale);
    style.ClipToAdvance = args.has("--clip-to-advance");
    if (auto v = args.value("--color"))
        style.Color = ParseColor("--color", *v);
    // Handled after --color and writes the same field, so the first gradient colour wins when both
    // are given. "FF0000,0000FF" sets Color to FF0000 and GradientColor to 0000FF.
    if (auto v = args.value("--gradient")) {
        const size_t comma = v->find(',');
        if (comma == std::string::npos)
            throw UsageError{"--gradient needs two colours as RRGGBB,RRGGBB"};
        style.Gradient = true;
        style.Color = ParseColor("--gradient", v->substr(0, comma));
        style.GradientColor = ParseColor("--gradient", v->substr(comma + 1));
    }
    style.Edge = ParseEdge(args.valueOr("--edge", "none"));
    // Sets the shadow colour as well, so --shadow-color must be handled after it to have an effect
    // of its own.
    if (auto v = args.value("--edge-color"))
        style.EdgeColor = style.ShadowColor = ParseColor("--edge-color", *v);
    if (auto v = args.value("--shadow-color"))
        style.ShadowColor = ParseColor("--shadow-color", *v);
    // The fallback is the style's own default, so leaving the option out changes nothing.
    style.EdgeSize = IntOption(args, "--edge-size", style.EdgeSize, 0, 64);
    // Without the option the style keeps its default offsets. Both values may be negative.
    if (auto v = args.value("--shadow"))
        std::tie(style.ShadowX, style.ShadowY) = ParsePair("--shadow", *v, -64, 64);
    style.Softness = IntOption(args, "--softness", 0, 0, 32);
    style.Hinting = ParseHinting(args.valueOr("--hinting", "light"));
    std::vector<int> codes;
    if (auto v = args.value("--codes")) {
        // Exception would count as a failed run; turning it into UsageError makes a malformed
        // range list end as wrong usage, with the usage text.
        try {
            codes = ParseCodeRanges(*v);
        } catch (const Exception& e) {
            throw UsageError{e.Message()};
        }
    }

    // The file is applied on top of the default map and does not start from an empty one.
    TCodeMap map = TCodeMap::Default();
    if (auto v = args.value("--map"))
        map.ApplyFile(*v);
    // Tested before the face file is opened. The list is empty when --codes is absent, and the
    // message then names the map as the cause.
    if (ChosenCodes(map, codes).empty())
        throw UsageError{args.value("--codes") ? "--codes " + *args.value("--codes") + " selects no mapped code"
                                               : std::string("the map leaves every code unmapped")};
    TOutlineFace face = TOutlineFace::FromFile(args.at(0), faceIndex, instance);
    TMachineFont font;
    const TOutlineFontResult result = BuildOutlineFont(face, style, map, codes, number, font);
    // Damaged glyphs do not stop the run. The warning goes to standard error, so standard output
    // still holds only the JSON.
    if (!result.Damaged.empty()) {
        std::string list;
        // DamageReasons runs parallel to Damaged, one reason at the same index. Code 65 mapped to
        // 0x41 reads "65 (U+0041: reason)", and a comma goes before every entry but the first.
        for (size_t i = 0; i < result.Damaged.size(); ++i) {
            const int code = result.Damaged[i];
            list += Format("%s%d (U+%04X: %s)", i ? ", " : "", code, unsigned(map.CharOf(code)),
                           result.DamageReasons[i].c_str());
        }
        std::fprintf(stderr, "warning: %s: the glyphs of these codes could not be drawn and are left out: %s\n",
                     args.at(0).c_str(), list.c_str());
    }
    // A font without a single character is no result: the target stays as it was.
    if (result.Chars == 0)
        throw Exception(Format("%s: no character could be made (%zu missing, %zu damaged)", args.at(0).c_str(),
                               result.Missing.size(), result.Damaged.size()));
    font.SaveToFile(args.at(1));

    Json j;
    j.beginObject()
        .field("file", args.at(1))
        .field("family", result.Family)
        .field("style", result.Style)
        .field("size", result.Size)
        .field("lineHeight", result.LineHeight)
        .field("chars", result.Chars);
    // Writes the key even when there are no codes, so the three arrays are present in each result
    // and may be empty.
    auto list = [&](const char* key, const std::vector<int>& codes) {
        j.key(key).beginArray();
        for (int code : codes)
            j.value(code);
        j.endArray();
    };
    list("missing", result.Missing);
    list("widened", result.Widened);
    list("damaged", result.Damaged);
    j.field("edgeType", font.EdgeType()).endObject().print();
    return 0;
}

// Lists what can be passed to from-outline: "index" suits --face-index, and the index of an
// instance suits --instance.
int Faces(const Args& args)
{
    // The file is read with kMaxFaceFileBytes as its limit, and the path is passed a second time,
    // to List, along with the bytes.
    args.expect(1, 1);
    const std::vector<TFaceListing> faces = TOutlineFace::List(
        ReadBoundedFile(args.at(0), kMaxFaceFileBytes, "Cannot read the font file"), args.at(0));
    Json j;
    j.beginObject().key("faces").beginArray();
    for (const TFaceListing& face : faces) {
        j.beginObject().field("index", face.Index).field("family", face.Family).field("style", face.Style);
        // Written for each face, so a face without instances has an empty array.
        j.key("instances").beginArray();
        for (const auto& instance : face.Instances)
            j.beginObject().field("index", instance.Index).field("name", instance.Name).endObject();
        j.endArray().endObject();
    }
    j.endArray().endObject().print();
    return 0;
}

// --clip-to-advance stands in the second set because it takes no value; in the first it would
// swallow the next argument. --size is listed like any other option, and FromOutline itself
// insists on it.
CommandRegistrar fromOutlineCommand{Command{
    "from-outline",
    "from-outline FACE OUT.fnt --size PX [--face-index N] [--instance N] [--number N] [--color RRGGBB] "
    "[--gradient RRGGBB,RRGGBB] [--edge none|border|shadow|offset|combined] [--edge-color RRGGBB] "
    "[--shadow-color RRGGBB] [--edge-size N] [--shadow DX,DY] [--softness R] [--hinting none|light|full] "
    "[--map FILE] [--codes A-B,...] [--clip-to-advance] [--pixel-scale N]",
    {"--size", "--face-index", "--instance", "--number", "--color", "--gradient", "--edge", "--edge-color",
     "--shadow-color", "--edge-size", "--shadow", "--softness", "--hinting", "--map", "--codes", "--pixel-scale"},
    {"--clip-to-advance"},
    FromOutline}};

CommandRegistrar facesCommand{Command{"faces", "faces FACE", {}, {}, Faces}};

} // namespace
} // namespace gs::cli
