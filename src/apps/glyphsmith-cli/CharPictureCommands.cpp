// Character picture commands: store a picture file as a character, export a character as a
// picture file, and render a font's sample character.
#include <filesystem>
#include <memory>
#include <string>

#include "Cli.h"
#include "base/Exceptions.h"
#include "fonts/MachineFont.h"
#include "pictures/Bitmaps.h"
#include "pictures/Palette.h"
#include "pictures/PictureFiles.h"

namespace gs::cli {
namespace {

// Turns a false result of LoadFromFile into an exception, so the commands below go on only with a
// font that has content.
void LoadNonEmpty(TMachineFont& font, const std::string& path)
{
    if (!font.LoadFromFile(path))
        throw Exception(Format("The font file is empty: %s", path.c_str()));
}

// The picture writers want a folder in the name; a bare name means the current folder.
std::string AbsoluteName(const std::string& name)
{
    // An empty name stays empty because ExportChar passes one on when no --alpha-file is given; a
    // path made from it would look like a real name.
    return name.empty() ? name : std::filesystem::absolute(name).string();
}

// The sub-palette that run-length characters are decoded with: --color N (1-8) of the default
// palette set, or the first of a palette file.
TSubPalette ChosenSubPalette(const Args& args)
{
    // Because of this check a palette file is used only with sub-palette 1: --color is then absent
    // and n below takes its fallback.
    if (args.has("--color") && args.has("--palette"))
        throw UsageError{"--color and --palette exclude each other"};
    // Without --palette the object keeps its default palettes, which --color picks from.
    TMaxPalette palette;
    if (const auto file = args.value("--palette"))
        palette.LoadFromFile(*file);
    // n counts from 1. The sub-palette is returned by value because the palette set it sits in is
    // local and ends with this function.
    const int n = int(args.intValue("--color", 1, 1, TMaxPalette::SubPaletteCount));
    return *palette.SubPalette(n);
}

// The arguments are checked first, then the font and the picture are loaded, and only then is
// anything written. A failure in an earlier step leaves the target file as it was.
int SetChar(const Args& args)
{
    args.expect(3, 3);
    const int code = int(args.intAt(1, 0, kMachineFontChars - 1));
    const std::string& pictureFile = args.at(2);
    const int assoc = int(args.intValue("--assoc", 0, 0, 1));

    TMachineFont font;
    LoadNonEmpty(font, args.at(0));

    // --assoc matters only together with --alpha-file; on its own it is checked for 0 or 1 and
    // then not used.
    std::unique_ptr<TLogo> picture;
    if (const auto alpha = args.value("--alpha-file"))
        LoadLogoWithAlpha(picture, pictureFile, *alpha, assoc != 0);
    else
        picture = LoadLogoFromFile(pictureFile);
    // The null test must come first, since IsEmpty is called through the pointer.
    if (!picture || picture->IsEmpty())
        throw Exception(Format("Cannot load the picture: %s", pictureFile.c_str()));

    // Without -o the output name is the input name, so the changed font is written over the one it
    // was read from.
    font.SetCharPicture(picture->Info(), picture->Pixels(), false, pictureFile, code);
    const std::string out = args.valueOr("-o", args.at(0));
    font.SaveToFile(out);
    // The size and flags reported come from the font's directory entry after the change, not from
    // the picture that was loaded.
    const TCharDirEntry e = font.GetCharInfo(code);
    Json().beginObject()
        .field("file", out)
        .field("code", code)
        .field("width", int(e.Width))
        .field("height", int(e.Height))
        .field("flags", int(e.Flags))
        .field("fileSize", static_cast<long long>(font.FileSize()))
        .endObject().print();
    return 0;
}

// Works from the output name back to the font: the name decides the picture format, which is
// checked before the font is read. The character must have a picture before SaveCharPicture is
// called.
int ExportChar(const Args& args)
{
    args.expect(3, 3);
    const int code = int(args.intAt(1, 0, kMachineFontChars - 1));
    const std::string& out = args.at(2);
    const int quality = int(args.intValue("--quality", 100, 1, 100));
    const TSubPalette palette = ChosenSubPalette(args);

    // The format starts at -1, so a name that sets no format reaches CheckPictureFormat as -1.
    int format = -1;
    IsPictureFileName(out, format);
    TMachineFont::CheckPictureFormat(format);

    TMachineFont font;
    LoadNonEmpty(font, args.at(0));
    if (!font.HasPicture(code))
        throw Exception(Format("Character %d has no picture.", code));

    const std::string alpha = args.valueOr("--alpha-file", "");
    // Used only for the report below: the alpha file is named in the JSON for bitmap and JPEG
    // output, and is null for other formats or when no name was given. SaveCharPicture gets the
    // name in either case.
    const bool separateAlpha = (format == gfBitmap || format == gfJPeg) && !alpha.empty();
    // The name without folder and extension: "out/A.bmp" gives "A".
    const std::string name = std::filesystem::path(out).stem().string();
    if (!font.SaveCharPicture(code, name, quality, format, AbsoluteName(alpha), AbsoluteName(out), &palette, false))
        throw Exception(Format("Cannot write the picture: %s", out.c_str()));
    const TCharDirEntry e = font.GetCharInfo(code);
    Json j;
    j.beginObject()
        .field("file", out)
        .field("code", code)
        .field("format", format)
        .field("width", int(e.Width))
        .field("height", int(e.Height));
    j.key("alphaFile");
    if (separateAlpha)
        j.value(alpha);
    else
        j.null();
    j.endObject().print();
    return 0;
}

int Sample(const Args& args)
{
    args.expect(2, 2);
    const TSubPalette palette = ChosenSubPalette(args);
    TMachineFont font;
    LoadNonEmpty(font, args.at(0));
    // The code found here goes only into the JSON, where -1 remains if FindSampleChar sets
    // nothing; MakeLargeThumbnail is not given it.
    int code = -1;
    font.FindSampleChar(code);
    std::unique_ptr<Bitmap24> bitmap;
    font.MakeLargeThumbnail(&palette, bitmap);

    TLogoInfo info;
    PixelBuffer pixels;
    // The bitmap is turned into info and pixels, which ExchangeImage hands to the picture. The
    // bitmap itself stays alive for the width and height printed at the end.
    BitmapToLogo(bitmap.get(), info, pixels);
    TLogo picture;
    picture.ExchangeImage(info, pixels);
    // The format is fixed to gfBitmap; it is not derived from the extension of OUT as ExportChar
    // does.
    if (!SaveLogoToFile(picture, AbsoluteName(args.at(1)), "", FolderCheck{}, 100, gfBitmap))
        throw Exception(Format("Cannot write the picture: %s", args.at(1).c_str()));
    Json().beginObject()
        .field("file", args.at(1))
        .field("sampleChar", code)
        .field("width", bitmap->Width())
        .field("height", bitmap->Height())
        .endObject().print();
    return 0;
}

// The option names here must match those the function looks up: Args refuses an option that is in
// neither set.
const CommandRegistrar setChar{Command{
    "set-char", "set-char FONT CODE PICTURE [--alpha-file A] [--assoc 0|1] [-o OUT]",
    {"--alpha-file", "--assoc", "-o"}, {}, SetChar}};
const CommandRegistrar exportChar{Command{
    "export-char", "export-char FONT CODE OUT [--color N | --palette FILE.ipf] [--alpha-file A] [--quality Q]",
    {"--color", "--palette", "--alpha-file", "--quality"}, {}, ExportChar}};
// Only --color is listed, so --palette ends as an unknown option before ChosenSubPalette can see
// it.
const CommandRegistrar sample{Command{
    "sample", "sample FONT OUT.bmp [--color N]", {"--color"}, {}, Sample}};

} // namespace
} // namespace gs::cli
