// Export commands: a machine font as one picture file per character.
#include <string>

#include "Cli.h"
#include "base/Exceptions.h"
#include "fonts/FontPictureExport.h"
#include "fonts/MachineFont.h"
#include "pictures/Palette.h"

namespace gs::cli {
namespace {

// Maps the exact lower-case name to the number stored in Picture_Format; "TGA" is refused.
int PictureFormatOf(const std::string& name)
{
    if (name == "tga") return 0;
    if (name == "chy") return 1;
    if (name == "bmp") return 2;
    if (name == "jpg") return 3;
    throw UsageError{"--format must be tga, chy, bmp or jpg"};
}

// Fills the whole export record from the options before the font is loaded, so wrong usage is
// reported without reading a file or writing a picture.
int Export(const Args& args)
{
    args.expect(2, 2);
    TSaveFontPicturesDlgRec rec;
    rec.Base_Folder = args.at(1);
    rec.Root_File_Name = args.valueOr("--root", "");
    rec.Picture_Format = PictureFormatOf(args.valueOr("--format", "tga"));
    rec.Save_Alpha = args.has("--alpha");
    rec.Compression_Quality = int(args.intValue("--quality", 100, 1, 100));
    // Sub-palettes count from 1, and the range check keeps the number within the set that
    // SubPaletteByNumber is asked for below.
    const int color = int(args.intValue("--color", 1, 1, TMaxPalette::SubPaletteCount));

    TMachineFont font;
    if (!font.LoadFromFile(args.at(0)))
        throw Exception(Format("The font file is empty: %s", args.at(0).c_str()));
    const TMaxPalette palettes;
    // The names returned here are listed in the JSON in the same order; an empty result gives an
    // empty array.
    const auto files = ExportFontPictures(&font, palettes.SubPaletteByNumber(color), rec);

    Json j;
    j.beginObject().key("files").beginArray();
    for (const std::string& file : files)
        j.value(file);
    j.endArray().endObject().print();
    return 0;
}

CommandRegistrar exportCommand{Command{
    "export", "export FONT DIR [--format tga|chy|bmp|jpg] [--root NAME] [--alpha] [--quality Q] [--color N]",
    {"--format", "--root", "--quality", "--color"}, {"--alpha"}, Export}};

} // namespace
} // namespace gs::cli
