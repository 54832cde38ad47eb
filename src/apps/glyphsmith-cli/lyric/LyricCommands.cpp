// Lyric font database commands: create, list, load, save and delete font records.
#include "Cli.h"

#include "LyricConnection.h"
#include "LyricFonts.h"
#include "base/Exceptions.h"
#include "base/Text.h"
#include "fonts/MachineFont.h"
#include "lyric/ConnectionString.h"
#include "lyric/LyricSettings.h"
#include "pictures/Palette.h"

namespace gs::cli {
namespace {

// A connection string, or a plain file name for an SQLite database.
std::string ConnectionArg(const std::string& arg)
{
    // The equals sign decides: "fonts.sqlite" is wrapped as an SQLite connection, "Data Source=x"
    // passes unchanged. A path that itself contains "=" therefore has to be given inside a full
    // connection string.
    return arg.find('=') == std::string::npos ? SqliteConnectionString(arg) : arg;
}

int LyricCreate(const Args& args)
{
    args.expect(1, 1);
    const TLyricLayout layout = args.has("--column") ? llColumn : llRow;
    CreateLyricDatabase(ConnectionArg(args.at(0)), layout);
    Json j;
    j.beginObject().field("layout", layout == llRow ? "row" : "column").endObject().print();
    return 0;
}

// Layout and fonts are both read before anything is printed, so a database error leaves no
// half-written JSON on the output.
int LyricList(const Args& args)
{
    args.expect(1, 1);
    TLyricConnection connection(ConnectionArg(args.at(0)));
    const TLyricLayout layout = connection.DetectLayout();
    const auto fonts = ListLyricFonts(connection);
    Json j;
    j.beginObject().field("layout", layout == llRow ? "row" : "column").key("fonts").beginArray();
    for (const auto& f : fonts)
        j.beginObject()
            .field("recordNumber", f.RecordNumber)
            .field("styleName", f.StyleName)
            .field("height", f.Height)
            .field("edge", f.Edge)
            .field("lastModified", f.LastModified)
            .endObject();
    j.endArray().endObject().print();
    return 0;
}

// Copies one database record into a font file: the record is loaded over a fresh font, which is
// then saved under the third argument.
int LyricLoad(const Args& args)
{
    args.expect(3, 3);
    const int record = int(args.intAt(1, 1, 0x7FFFFFFF));
    TMachineFont font;
    // The loader fills an existing font, so one has to be made first.
    font.NewFont(0);
    int count = 0;
    LoadFromLyric(font, ConnectionArg(args.at(0)), record, count);
    font.SaveToFile(args.at(2));
    // Counts the codes that name a picture file but hold neither kind of picture, reported as
    // "missing". A code with no file name and no picture is simply unused and is not counted.
    int withFileOnly = 0;
    for (int code = 0; code < kFontCodes; ++code)
        if (!font.HasPicture(code) && !font.HasRGBPicture(code) && !font.FileNames[size_t(code)].empty())
            ++withFileOnly;
    // The style name is held as Latin-1 in the font header and is converted because JSON text is
    // UTF-8.
    Json j;
    j.beginObject()
        .field("file", args.at(2))
        .field("recordNumber", record)
        .field("styleName", Latin1ToUtf8(font.FileHeaderName()))
        .field("loaded", count)
        .field("missing", withFileOnly)
        .endObject()
        .print();
    return 0;
}

// Writes a font file into the database. Stored settings supply the picture options, of which only
// the format can be overridden on the command line.
int LyricSave(const Args& args)
{
    args.expect(2, 2);
    // Must come before the settings are read below, or the request would not be built from the
    // working ones.
    LoadWorkingLyricSettings();
    const TLyricSettings& settings = LyricSettings();
    TMachineFont font;
    // An empty file ends the command here, before the database is touched.
    if (!font.LoadFromFile(args.at(1)))
        throw Exception(Format("The font file is empty: %s", args.at(1).c_str()));
    const TMaxPalette palettes;
    TLyricSaveRequest request;
    request.Palette = palettes.SubPalette(1);
    request.SaveOnlyRGB = args.has("--only-rgb");
    request.PictureFormat = int(args.intValue("--format", settings.Pictures_FileFormat(), -1000000, 1000000));
    request.Compression = settings.Pictures_Compression();
    request.ExtAttributes = settings.Pictures_ExtAttributes();
    request.FolderFormatString = settings.PicturesFolder_FormatString();
    std::string folder = args.valueOr("--pictures-folder", "");
    // Without --record the number is -1, and giving -1 means the same as leaving the option out.
    int record = int(args.intValue("--record", -1, -1, 0x7FFFFFFF));
    SaveToLyric(font, ConnectionArg(args.at(0)), request, folder, record);
    Json j;
    j.beginObject().field("recordNumber", record);
    // An empty folder is printed as null, so a reader need not treat "" as a path.
    if (folder.empty())
        j.key("picturesFolder").null();
    else
        j.field("picturesFolder", folder);
    j.endObject().print();
    return 0;
}

int LyricDelete(const Args& args)
{
    args.expect(2, 2);
    // Accepts record 0, unlike lyric-load, which starts at 1.
    const int record = int(args.intAt(1, 0, 0x7FFFFFFF));
    // A record that was not deleted is no error: the status is still 0, and a script has to look
    // at "deleted" to tell.
    const bool deleted = DeleteLyricFont(ConnectionArg(args.at(0)), record);
    Json j;
    j.beginObject().field("recordNumber", record).field("deleted", deleted).endObject().print();
    return 0;
}

// The first braces after the usage text list the options that take a value, the second the plain
// flags. Swapping them would make --column expect a value.
const CommandRegistrar createCommand{Command{"lyric-create", "lyric-create FILE|CONNECTION [--column]", {},
                                             {"--column"}, LyricCreate}};
const CommandRegistrar listCommand{Command{"lyric-list", "lyric-list CONNECTION", {}, {}, LyricList}};
const CommandRegistrar loadCommand{
    Command{"lyric-load", "lyric-load CONNECTION RECNO OUT.fnt", {}, {}, LyricLoad}};
// The three options with a value each have a default in LyricSave, so only the connection and the
// font file are required.
const CommandRegistrar saveCommand{
    Command{"lyric-save",
            "lyric-save CONNECTION FONT.fnt [--record N] [--pictures-folder DIR] [--format N] [--only-rgb]",
            {"--record", "--pictures-folder", "--format"},
            {"--only-rgb"},
            LyricSave}};
const CommandRegistrar deleteCommand{
    Command{"lyric-delete", "lyric-delete CONNECTION RECNO", {}, {}, LyricDelete}};

} // namespace
} // namespace gs::cli
