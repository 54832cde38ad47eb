#pragma once
// Lyric fonts in their database: loading a record into a machine font, saving a machine font as
// a record (with its picture files), deleting a record, listing the records, and creating an
// empty database.
#include <functional>
#include <string>
#include <vector>

#include "LyricConnection.h"
#include "pictures/PaletteTypes.h"

namespace gs {

class TMachineFont;
class TPictureFilesUndo;

// Asked for another pictures folder when the chosen one cannot be created; false: cancelled.
using TFolderPrompt = std::function<bool(std::string& folder)>;

// Loads the record's pictures and file names into the font, which the caller has prepared
// (normally with NewFont); count is the number of pictures loaded.
bool LoadFromLyric(TMachineFont& font, const std::string& connectionString, int recordNumber, int& count);

struct TLyricSaveRequest {
    bool MayPrompt = false;
    TFolderPrompt Prompt;            // used when MayPrompt is set
    const TSubPalette* Palette = nullptr;
    bool SaveOnlyRGB = false;
    int Compression = 0;             // carried for the caller; pictures are written uncompressed
    int ExtAttributes = 0;
    int PictureFormat = 1;
    std::string FolderFormatString;  // empty: the working Lyric settings' format string
};

// Writes the font as a record; a record number below 1, or one that does not exist, appends a
// new record. On success recordNumber holds the record written and picturesFolder the folder
// used (when a new picture was written or a folder had been given).
bool SaveToLyric(TMachineFont& font, const std::string& connectionString, const TLyricSaveRequest& request,
                 std::string& picturesFolder, int& recordNumber);

// Deletes the style row and the character rows (or the font row) of the record in one
// transaction; true when any row was deleted. layout llDetect finds it first.
bool DeleteLyricFont(TLyricConnection& connection, TLyricLayout layout, int recordNumber);
bool DeleteLyricFont(const std::string& connectionString, int recordNumber);

struct TLyricFontEntry {
    int RecordNumber = 0;
    std::string StyleName;
    int Height = 0;
    std::string Edge;
    std::string LastModified; // ISO 8601 when the engine gives a date
};

// The fonts of the database with record numbers above 0, in the order of the database's own
// font table (the order in which they were added), as the record dialog lists them.
std::vector<TLyricFontEntry> ListLyricFonts(TLyricConnection& connection);

// The picture files of a record as (label, path): row layout the character code as text, column
// layout the column name.
std::vector<std::pair<std::string, std::string>> ListLyricFontPictures(TLyricConnection& connection, int recordNumber);

// Creates the tables of a layout in an empty database (SQLite file, created when missing, or an
// empty PostgreSQL database); the column layout gets one text column per entry of the column map.
void CreateLyricDatabase(const std::string& connectionString, TLyricLayout layout = llRow);

// Resolves and creates the pictures folder of a record (see TLyricSaveRequest); raises
// "Cannot create folder: \"%s\"." when no folder can be made. The folders it makes are
// remembered in undo when given.
void ResolvePicturesFolder(bool mayPrompt, const TFolderPrompt& prompt, const std::string& formatString,
                           std::string& folder, int recordNumber, const std::string& connectionString,
                           TPictureFilesUndo* undo = nullptr);

} // namespace gs
