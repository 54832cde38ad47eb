// Machine font commands: inspect a font, make a blank one, copy one through the reader and the
// writer, delete a character, switch a character's mix mode.
#include <string>

#include "Cli.h"
#include "base/Exceptions.h"
#include "base/Text.h"
#include "fonts/MachineFont.h"

namespace gs::cli {
namespace {

// Json passes bytes from 0x80 up through as they are, so the Latin-1 text of these fixed-size
// fields is converted to UTF-8 first.
std::string Text(const uint8_t* field, size_t size) { return Latin1ToUtf8(FieldText(field, size)); }

// Fails on an empty file, unlike Info. Returns the font it was given, now filled.
TMachineFont& Load(TMachineFont& font, const std::string& path)
{
    if (!font.LoadFromFile(path))
        throw Exception(Format("The font file is empty: %s", path.c_str()));
    return font;
}

// Without -o the font is written back over the file it was read from.
void Save(TMachineFont& font, const Args& args)
{
    font.SaveToFile(args.valueOr("-o", args.at(0)));
}

// Calls LoadFromFile directly and not through Load, so an empty file is reported with "empty" set
// to true and does not end as an error.
int Info(const Args& args)
{
    args.expect(1, 1);
    TMachineFont font;
    font.LoadFromFile(args.at(0)); // an empty file gives an empty font
    const TFontHeader& h = font.Header();
    // Two text fields are cut from this block by offset: bytes 8 to 67 and bytes 68 to 135. The
    // block must therefore hold at least 136 bytes.
    const auto& fileHeader = font.FileHeaderBlock();
    Json j;
    j.beginObject()
        .field("empty", font.IsEmpty())
        .field("fileHeaderName", Text(fileHeader.data() + 8, 60))
        .field("effectName", Text(fileHeader.data() + 68, 68))
        .field("fontHeaderName", Text(h.Name.data(), h.Name.size()))
        .field("displayName", Latin1ToUtf8(font.DisplayName()))
        .field("fontNumber", Text(h.FontNumber.data(), h.FontNumber.size()))
        .field("heightA", int(h.HeightA))
        .field("heightB", int(h.HeightB))
        .field("widthC", int(h.WidthC))
        .field("heightExtension", int(h.HeightExtension))
        .field("lyricHeight", int(font.LyricHeight()))
        .field("edgeType", font.EdgeType())
        .field("headerFlags", int(h.Flags))
        .field("totalSize", h.TotalSize)
        .field("encodedSize", h.EncodedSize)
        .field("kerningSize", int(h.KerningSize))
        .field("specialSize", h.SpecialSize)
        .field("samplePresent", int(h.SamplePresent))
        .field("placementPresent", font.PlacementPresent())
        .field("fileSize", static_cast<long long>(font.FileSize()))
        .field("sampleChar", [&] { int c = -1; font.FindSampleChar(c); return c; }());
    j.key("chars").beginArray();
    for (int code = 0; code < kMachineFontChars; ++code) {
        const TCharDirEntry e = font.GetCharInfo(code);
        // Codes whose flags are 0 are left out, so the array can be shorter than the code range or
        // empty. Readers must go by the "code" field, not by the position in the array.
        if (e.Flags == 0)
            continue;
        j.beginObject()
            .field("code", code)
            .field("flags", int(e.Flags))
            .field("aux", int(e.Aux))
            .field("metricA", int(e.MetricA))
            .field("metricB", int(e.MetricB))
            .field("metricC", int(e.MetricC))
            .field("metricD", int(e.MetricD))
            .field("offset", e.DataOffset)
            .field("width", int(e.Width))
            .field("height", int(e.Height))
            .field("hasPicture", font.HasPicture(code))
            .field("hasRGBPicture", font.HasRGBPicture(code))
            .field("hasExtPicture", font.HasExtPicture(code))
            .field("mixDisabled", font.GetMixDisabled(code))
            .field("specialSize", static_cast<long long>(font.SpecialRecord(code).size()))
            .endObject();
    }
    j.endArray().endObject().print();
    return 0;
}

int New(const Args& args)
{
    args.expect(2, 2);
    // A number such as -1 arrives as a positional, since Args does not treat a dash and a digit as
    // an option, and is refused here as out of range.
    const int number = int(args.intAt(0, 0, 9999));
    TMachineFont font;
    font.NewFont(number);
    font.SaveToFile(args.at(1));
    Json().beginObject().field("file", args.at(1)).field("fileSize", static_cast<long long>(font.FileSize()))
        .endObject().print();
    return 0;
}

// Load throws on an empty input before SaveToFile is reached, so OUT is then not written.
int Copy(const Args& args)
{
    args.expect(2, 2);
    TMachineFont font;
    Load(font, args.at(0));
    font.SaveToFile(args.at(1));
    Json().beginObject().field("file", args.at(1)).field("fileSize", static_cast<long long>(font.FileSize()))
        .endObject().print();
    return 0;
}

// The font is saved even when DeleteChar returns false; the caller learns from the "deleted" field
// whether a character was removed.
int DeleteChar(const Args& args)
{
    args.expect(2, 2);
    const int code = int(args.intAt(1, 0, 255));
    TMachineFont font;
    Load(font, args.at(0));
    const bool deleted = font.DeleteChar(code, true);
    Save(font, args);
    // The "file" field repeats the choice of target made in Save, here and in SetMix; a change to
    // one must be made to the other.
    Json().beginObject()
        .field("file", args.valueOr("-o", args.at(0)))
        .field("code", code)
        .field("deleted", deleted)
        .field("fileSize", static_cast<long long>(font.FileSize()))
        .endObject().print();
    return 0;
}

// "on" passes true to SetMixDisabled, so "set-mix FONT 65 on" asks for the disabled state of
// character 65, and "off" clears it.
int SetMix(const Args& args)
{
    args.expect(3, 3);
    // The range ends at 191, lower than the 255 that DeleteChar accepts.
    const int code = int(args.intAt(1, 0, 191));
    const std::string& state = args.at(2);
    // Checked before the font is loaded, so a misspelt state leaves the file untouched.
    if (state != "on" && state != "off")
        throw UsageError{"expected on or off, not " + state};
    TMachineFont font;
    Load(font, args.at(0));
    font.SetMixDisabled(code, state == "on");
    Save(font, args);
    // Both states are read back from the font after the change and not copied from the arguments,
    // so the output shows what the font now holds.
    Json().beginObject()
        .field("file", args.valueOr("-o", args.at(0)))
        .field("code", code)
        .field("hasExtPicture", font.HasExtPicture(code))
        .field("mixDisabled", font.GetMixDisabled(code))
        .endObject().print();
    return 0;
}

// The first three commands declare no options, so Args refuses anything that looks like one; their
// output file is a positional. The last two take -o because they change a font in place by
// default.
CommandRegistrar infoCommand{Command{"info", "info FONT", {}, {}, Info}};
CommandRegistrar newCommand{Command{"new", "new NUMBER OUT", {}, {}, New}};
CommandRegistrar copyCommand{Command{"copy", "copy IN OUT", {}, {}, Copy}};
CommandRegistrar deleteCommand{Command{"delete-char", "delete-char FONT CODE [-o OUT]", {"-o"}, {}, DeleteChar}};
CommandRegistrar mixCommand{Command{"set-mix", "set-mix FONT CODE on|off [-o OUT]", {"-o"}, {}, SetMix}};

} // namespace
} // namespace gs::cli
