// Palette set commands: the colours of a palette file (or of the default palette), and writing
// the default palette to a file.
#include "Cli.h"
#include "pictures/Palette.h"

namespace gs::cli {

namespace {

int PaletteInfo(const Args& args)
{
    args.expect(0, 1);
    TMaxPalette palette;
    if (args.count() == 1)
        palette.LoadFromFile(args.at(0));
    Json json;
    json.beginObject().key("subPalettes").beginArray();
    for (int n = 1; n <= TMaxPalette::SubPaletteCount; ++n) {
        const TSubPalette& sub = *palette.SubPaletteByNumber(n);
        json.beginArray();
        for (int e = 0; e < 32; ++e)
            json.beginArray()
                .value(int(PaletteRed(sub, e)))
                .value(int(PaletteGreen(sub, e)))
                .value(int(PaletteBlue(sub, e)))
                .endArray();
        json.endArray();
    }
    json.endArray().endObject().print();
    return 0;
}

int PaletteSave(const Args& args)
{
    args.expect(1, 1);
    TMaxPalette palette;
    palette.SaveToFile(args.at(0));
    Json json;
    json.beginObject().field("output", args.at(0)).endObject().print();
    return 0;
}

CommandRegistrar paletteInfo{Command{"palette-info", "palette-info [FILE.ipf]", {}, {}, PaletteInfo}};
CommandRegistrar paletteSave{Command{"palette-save", "palette-save OUT.ipf", {}, {}, PaletteSave}};

} // namespace

} // namespace gs::cli
