// lyric-settings FILE.lfs: the values of a Lyric settings file.
// lyric-settings --write-defaults OUT.lfs: writes a settings file with the built-in defaults.
#include "Cli.h"
#include "base/Text.h"
#include "lyric/LyricSettings.h"

namespace gs::cli {

namespace {

// Checks the byte structure: the lead byte tells how many continuation bytes must follow. The
// bytes C3 A9 pass, as C3 asks for one more and A9 starts with the bits 10. A lone Latin-1 E9 at
// the end of the text asks for two more and fails. Empty and plain ASCII text pass.
bool IsUtf8(const std::string& s)
{
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = s[i];
        size_t more;
        if (c < 0x80)
            more = 0;
        else if ((c >> 5) == 0x6)
            more = 1;
        else if ((c >> 4) == 0xE)
            more = 2;
        else if ((c >> 3) == 0x1E)
            more = 3;
        else
            return false;
        // i is below the size here, so the subtraction cannot wrap around; the test keeps the loop
        // below inside the string.
        if (more > s.size() - i - 1)
            return false;
        for (size_t k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2)
                return false;
        i += more + 1;
    }
    return true;
}

void PrintSettings(const TLyricSettings& s)
{
    // Files of the original program hold 8-bit text; JSON wants UTF-8.
    const std::string& format = s.PicturesFolder_FormatString();
    Json json;
    json.beginObject()
        .field("picturesFolderFormatString", IsUtf8(format) ? format : Latin1ToUtf8(format))
        .field("picturesFileFormat", s.Pictures_FileFormat())
        .field("picturesCompression", s.Pictures_Compression())
        .field("picturesExtAttributes", s.Pictures_ExtAttributes())
        .field("saveOnlyRGBChars", s.Save_Only_RGBChars())
        .endObject();
    json.print();
}

int RunLyricSettings(const Args& args)
{
    // This form takes no positionals, so a settings file named beside --write-defaults is a usage
    // error and nothing is written.
    if (auto out = args.value("--write-defaults")) {
        args.expect(0, 0);
        TLyricSettings defaults(DefaultLyricSettings());
        defaults.SaveToFile(*out);
        // Prints the object that was just saved; the file is not read again.
        PrintSettings(defaults);
        return 0;
    }
    args.expect(1, 1);
    TLyricSettings s;
    s.LoadFromFile(args.at(0));
    PrintSettings(s);
    return 0;
}

CommandRegistrar lyricSettingsCommand{Command{"lyric-settings",
                                              "lyric-settings FILE.lfs | lyric-settings --write-defaults OUT.lfs",
                                              {"--write-defaults"}, {}, RunLyricSettings}};

} // namespace

} // namespace gs::cli
