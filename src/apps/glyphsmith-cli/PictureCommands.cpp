// Picture file commands: what a picture file loads as, and conversion between the formats.
#include <climits>
#include <filesystem>

#include "Cli.h"
#include "base/Exceptions.h"
#include "base/Stream.h"
#include "pictures/PictureFiles.h"

namespace gs::cli {

namespace {

// Compares the end of the stem, with folder and extension dropped, so "logo_AssocAlpha.png" gives
// true. The match is case-sensitive, and the strict size test wants at least one character before
// the suffix: the stem "_AssocAlpha" has 11 characters, as many as the suffix, and gives false.
bool EndsWithAssocAlpha(const std::string& alphaFile)
{
    const std::string stem = std::filesystem::path(alphaFile).stem().string();
    const std::string suffix = "_AssocAlpha";
    return stem.size() > suffix.size() && stem.compare(stem.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The picture as loaded: with its alpha file when one is given. --assoc defaults to what the
// alpha file's name says ("_AssocAlpha").
std::unique_ptr<TLogo> LoadPicture(const Args& args, const std::string& file)
{
    std::error_code ec;
    // With the error_code overload a failed lookup gives false instead of a filesystem exception,
    // so a missing file and a folder both end in the same EFOpenError.
    if (!std::filesystem::is_regular_file(file, ec))
        throw EFOpenError(Format("Cannot open file: \"%s\".", file.c_str()));
    const std::string alphaFile = args.valueOr("--alpha-file", "");
    std::unique_ptr<TLogo> logo;
    if (!alphaFile.empty()) {
        if (!std::filesystem::is_regular_file(alphaFile, ec))
            throw EFOpenError(Format("Cannot open file: \"%s\".", alphaFile.c_str()));
        // The file name only supplies the default; an explicit --assoc of 0 or 1 overrides it.
        const bool assoc = args.intValue("--assoc", EndsWithAssocAlpha(alphaFile) ? 1 : 0, 0, 1) != 0;
        // A failed load may leave something in the pointer. Dropping it sends this case through
        // the same check as a failed plain load.
        if (!LoadLogoWithAlpha(logo, file, alphaFile, assoc))
            logo.reset();
    } else {
        args.intValue("--assoc", 0, 0, 1); // checked for consistency even when unused
        logo = LoadLogoFromFile(file);
    }
    // Both branches meet here, so callers can use the returned pointer and its pixels without
    // testing them again.
    if (!logo || logo->IsEmpty())
        throw Exception("Unknown Graphic Format");
    return logo;
}

// Serves the success and the failure path of PictureInfo, so a script finds the same keys either
// way. The format field comes from the loaded picture and detectedFormat from the earlier look at
// the file, so the two are reported separately.
void PrintInfo(const TLogoInfo& info, const std::string& name, int detected, bool byContent)
{
    Json json;
    json.beginObject()
        .field("format", int(info.Format))
        .field("width", int(info.Width))
        .field("height", int(info.Height))
        .field("globalAlpha", int(info.GlobalAlpha))
        .field("useColorKey", info.UseColorKey != 0)
        .field("colorKey", static_cast<long long>(info.ColorKey))
        .field("mixModeDisabled", info.MixModeDisabled != 0)
        .field("name", name)
        .field("detectedFormat", detected)
        .field("byContent", byContent)
        .endObject()
        .print();
}

// Detection comes first, then loading, then the optional raw file, and the JSON last, so a raw
// file that cannot be written leaves no success answer on standard output.
int PictureInfo(const Args& args)
{
    args.expect(1, 1);
    const std::string file = args.at(0);
    int detected = -1;
    bool byContent = false;
    if (!DetectPictureFile(file, detected, byContent)) {
        // What was found (nothing) goes out before the failure, for scripts that read it.
        PrintInfo(NewLogoInfo(0, 0), "", -1, false);
        throw Exception("Unknown Graphic Format");
    }
    std::unique_ptr<TLogo> logo = LoadPicture(args, file);
    const TLogoInfo& info = logo->Info();
    if (auto raw = args.value("--raw")) {
        // Four bytes a pixel without any header: a 100 x 50 picture gives 20,000 bytes, and the
        // reader needs the width and height from the JSON. The cast stands before the
        // multiplication so that the product is computed in 64 bits.
        SaveFileAtomically(*raw, [&](TStream& out) { out.WriteBuffer(logo->Pixels(), int64_t(info.PixelCount()) * 4); });
    }
    PrintInfo(info, logo->Name(), detected, byContent);
    return 0;
}

// The output name is checked before the input is touched, so an unsupported extension fails with
// nothing read or written.
int ConvertPicture(const Args& args)
{
    args.expect(2, 2);
    const std::string in = args.at(0);
    // Absolute, so that a bare file name still names its folder.
    const std::string out = std::filesystem::absolute(args.at(1)).string();
    const std::string outAlpha =
        args.has("--out-alpha-file") ? std::filesystem::absolute(*args.value("--out-alpha-file")).string() : "";
    int format = -1;
    if (!IsPictureFileName(out, format) || format < 0)
        throw Exception("Unknown Graphic Format");
    // The limits only keep the cast to int from losing bits. A quality of 500 passes here and
    // reaches SaveLogoToFile unchanged.
    const int quality = int(args.intValue("--quality", 100, INT_MIN, INT_MAX));
    int detected = -1;
    bool byContent = false;
    // Only the yes or no counts here; unlike PictureInfo, nothing later uses the two results.
    if (!DetectPictureFile(in, detected, byContent))
        throw Exception("Unknown Graphic Format");
    std::unique_ptr<TLogo> logo = LoadPicture(args, in);
    if (!SaveLogoToFile(*logo, out, outAlpha, nullptr, quality, format))
        throw Exception(Format("Cannot save to \"%s\".", out.c_str()));
    Json json;
    json.beginObject()
        .field("output", out)
        .field("alphaFile", outAlpha)
        .field("format", format)
        .field("width", logo->GetWidth())
        .field("height", logo->GetHeight())
        .endObject()
        .print();
    return 0;
}

// Registration happens in the constructors of these namespace-scope objects. The first list holds
// the options that take a value, the second the bare flags, empty for both commands.
CommandRegistrar pictureInfo{Command{"picture-info", "picture-info PICTURE [--alpha-file A] [--assoc 0|1] [--raw OUT]",
                                     {"--alpha-file", "--assoc", "--raw"}, {}, PictureInfo}};
CommandRegistrar convertPicture{
    Command{"convert", "convert IN OUT [--alpha-file A] [--assoc 0|1] [--out-alpha-file A] [--quality Q]",
            {"--alpha-file", "--assoc", "--out-alpha-file", "--quality"}, {}, ConvertPicture}};

} // namespace

} // namespace gs::cli
