// Outline font commands: a machine font rendered from a TrueType/OpenType face.
#include <string>
#include <tuple>
#include <vector>

#include "Cli.h"
#include "base/Exceptions.h"
#include "fonts/MachineFont.h"
#include "outline/CodeMap.h"
#include "outline/OutlineFace.h"
#include "outline/OutlineFont.h"

namespace gs::cli {
namespace {

uint32_t ParseColor(const std::string& option, std::string text)
{
    if (!text.empty() && text[0] == '#')
        text.erase(0, 1);
    if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        throw UsageError{option + " needs a colour as RRGGBB, not \"" + text + "\""};
    return uint32_t(std::stoul(text, nullptr, 16));
}

// "A,B" as two whole numbers within min..max.
std::pair<int, int> ParsePair(const std::string& option, const std::string& text, int min, int max)
{
    const size_t comma = text.find(',');
    if (comma == std::string::npos)
        throw UsageError{option + " needs two values as A,B"};
    return {int(ParseInt(text.substr(0, comma), min, max)), int(ParseInt(text.substr(comma + 1), min, max))};
}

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

int FromOutline(const Args& args)
{
    args.expect(2, 2);
    if (!args.has("--size"))
        throw UsageError{"--size is required"};
    TOutlineStyle style;
    style.PixelSize = int(args.intValue("--size", 0, 1, 4096));
    const int faceIndex = int(args.intValue("--face-index", 0, 0, 65535));
    const int instance = int(args.intValue("--instance", 0, 0, 65535));
    const int number = int(args.intValue("--number", 1000, 0, 9999));
    if (auto v = args.value("--color"))
        style.Color = ParseColor("--color", *v);
    if (auto v = args.value("--gradient")) {
        const size_t comma = v->find(',');
        if (comma == std::string::npos)
            throw UsageError{"--gradient needs two colours as RRGGBB,RRGGBB"};
        style.Gradient = true;
        style.Color = ParseColor("--gradient", v->substr(0, comma));
        style.GradientColor = ParseColor("--gradient", v->substr(comma + 1));
    }
    style.Edge = ParseEdge(args.valueOr("--edge", "none"));
    if (auto v = args.value("--edge-color"))
        style.EdgeColor = style.ShadowColor = ParseColor("--edge-color", *v);
    if (auto v = args.value("--shadow-color"))
        style.ShadowColor = ParseColor("--shadow-color", *v);
    style.EdgeSize = int(args.intValue("--edge-size", style.EdgeSize, 0, 64));
    if (auto v = args.value("--shadow"))
        std::tie(style.ShadowX, style.ShadowY) = ParsePair("--shadow", *v, -64, 64);
    style.Softness = int(args.intValue("--softness", 0, 0, 32));
    style.Hinting = ParseHinting(args.valueOr("--hinting", "light"));
    std::vector<int> codes;
    if (auto v = args.value("--codes")) {
        try {
            codes = ParseCodeRanges(*v);
        } catch (const Exception& e) {
            throw UsageError{e.Message()};
        }
    }

    TCodeMap map = TCodeMap::Default();
    if (auto v = args.value("--map"))
        map.ApplyFile(*v);
    TOutlineFace face = TOutlineFace::FromFile(args.at(0), faceIndex, instance);
    TMachineFont font;
    const TOutlineFontResult result = BuildOutlineFont(face, style, map, codes, number, font);
    font.SaveToFile(args.at(1));

    Json j;
    j.beginObject()
        .field("file", args.at(1))
        .field("family", result.Family)
        .field("style", result.Style)
        .field("size", result.Size)
        .field("lineHeight", result.LineHeight)
        .field("chars", result.Chars);
    j.key("missing").beginArray();
    for (int code : result.Missing)
        j.value(code);
    j.endArray().field("edgeType", font.EdgeType()).endObject().print();
    return 0;
}

CommandRegistrar fromOutlineCommand{Command{
    "from-outline",
    "from-outline FACE OUT.fnt --size PX [--face-index N] [--instance N] [--number N] [--color RRGGBB] "
    "[--gradient RRGGBB,RRGGBB] [--edge none|border|shadow|offset|combined] [--edge-color RRGGBB] "
    "[--shadow-color RRGGBB] [--edge-size N] [--shadow DX,DY] [--softness R] [--hinting none|light|full] "
    "[--map FILE] [--codes A-B,...]",
    {"--size", "--face-index", "--instance", "--number", "--color", "--gradient", "--edge", "--edge-color",
     "--shadow-color", "--edge-size", "--shadow", "--softness", "--hinting", "--map", "--codes"},
    {},
    FromOutline}};

} // namespace
} // namespace gs::cli
