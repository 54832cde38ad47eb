#pragma once
// Names of the picture files of Lyric fonts: the pictures folder made from a format string and a
// record number, and the file name a character's picture is saved under.
#include <functional>
#include <string>

namespace gs {

// Formats a pictures-folder format string with the record number. Only one integer conversion
// ("%d", "%i", "%u", "%x", "%X" or "%o" with flags "-+ 0#", width and precision) and "%%" are
// accepted, since the string comes from a settings file; false for anything else.
bool FormatWithRecordNumber(const std::string& format, int number, std::string& result);

// The pictures folder a format string gives for a record: formatted with the record number (the
// string itself when it cannot be). A relative result lies in the folder of the database file
// that the connection string names; a database without a file of its own (a server) has the
// per-user data folder as its base instead, never the current folder.
std::string PicturesFolderName(const std::string& formatString, int recordNumber, const std::string& connectionString);
// A folder the user gave, placed by the same rule: a relative one lies beside the database file
// (in the per-user data folder for a server), whatever the current folder is.
std::string LyricFolderBesideDatabase(const std::string& folder, const std::string& connectionString);

// "chy", "tga", "bmp", "jpg", "psd", "tif" by format number 0-5; empty otherwise.
std::string LyricPictureExtension(int format);

// Tells whether a folder may be used (exists, or was created); callers cache the answer.
using TFolderProbe = std::function<bool(const std::string& folder)>;

struct TPictureName {
    std::string Name;   // empty: the character has no name of its own
    int Format = 0;     // the format the picture is saved in
    std::string Folder; // empty when the name has no usable folder
};

// The name a character's picture is saved under, from its stored name and the chosen format: a
// name without extension counts as none; a known extension decides the format; any other
// extension is replaced by the chosen one (a name that is "." and digits keeps its name and is
// saved as an RGBA message). A name whose folder the probe refuses is reduced to its file part.
TPictureName FixPictureFileName(const std::string& name, int chosenFormat, const TFolderProbe& probe);

// "FOLDER/065.chy": a new picture's file in the pictures folder.
std::string NewPictureFileName(const std::string& folder, int code, int format);

// The file part and the folder part of a path ("/" or "\" separate).
std::string PathFilePart(const std::string& path);
std::string PathFolderPart(const std::string& path);

} // namespace gs
