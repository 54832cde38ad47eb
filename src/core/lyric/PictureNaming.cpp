/*
 * Builds the folder and file names under which character pictures are stored. A folder format
 * string is expanded with the record number and, when relative, anchored to the database file's
 * folder or the user data folder. File names are split into folder, stem and extension, and the
 * extension settles the picture format. Nothing here creates a file; whether a folder is usable is
 * asked of the caller's probe.
 */
#include "lyric/PictureNaming.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include <filesystem>

#include "base/ConfigPaths.h"
#include "base/Exceptions.h"
#include "lyric/ConnectionString.h"

namespace gs {

namespace {

// The position is the format number, so 2 gives "bmp"; reordering would change the meaning of
// stored format numbers.
const char* const kExtensions[] = {"chy", "tga", "bmp", "jpg", "psd", "tif"};

size_t LastSeparator(const std::string& path)
{
    return path.find_last_of("/\\");
}

bool SameTextAscii(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && !b[i];
}

} // namespace

std::string PicturesFolderName(const std::string& formatString, int recordNumber, const std::string& connectionString)
{
    std::string name;
    if (!FormatWithRecordNumber(formatString, recordNumber, name))
        name = formatString;
    return LyricFolderBesideDatabase(name, connectionString);
}

std::string LyricFolderBesideDatabase(const std::string& folder, const std::string& connectionString)
{
    namespace fs = std::filesystem;
    // Settings files from the original tools hold drive letters and backslashes.
    const bool absolute =
        !folder.empty() && (folder[0] == '/' || folder[0] == '\\' || (folder.size() > 1 && folder[1] == ':'));
    if (folder.empty() || absolute)
        return folder;
    std::error_code ec;
    const std::string databaseFile = ConnectionDatabaseFile(connectionString);
    fs::path base;
    // Only a database that exists as a regular file gives a base folder; a server name or a
    // missing file falls through to the user data folder.
    if (!databaseFile.empty() && fs::is_regular_file(databaseFile, ec))
        base = fs::absolute(fs::path(databaseFile), ec).parent_path();
    else
        base = UserDataDir();
    return (base / folder).string();
}

// Copies plain text and hands the one accepted conversion to snprintf: "Pic/%.4d" with 7 becomes
// "Pic/0007". On failure the result argument is left untouched.
bool FormatWithRecordNumber(const std::string& format, int number, std::string& result)
{
    std::string out;
    bool converted = false;
    for (size_t i = 0; i < format.size();) {
        const char c = format[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        // Only one number is passed to snprintf, so a second conversion would read an argument
        // that is not there.
        if (converted)
            return false;
        // %[flags][width][.precision]conversion, with small widths only.
        size_t j = i + 1;
        // strchr also finds the terminating zero of its list, so a zero byte inside the format is
        // ruled out first, here and at the conversion letter.
        while (j < format.size() && format[j] != 0 && std::strchr("-+ 0#", format[j]))
            ++j;
        size_t digits = 0;
        while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j])))
            ++j, ++digits;
        // At most two digits keep width and precision below 100, well within the 256-byte buffer.
        // A "*" is no digit and fails at the conversion letter.
        if (digits > 2)
            return false;
        if (j < format.size() && format[j] == '.') {
            ++j;
            digits = 0;
            while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j])))
                ++j, ++digits;
            if (digits > 2)
                return false;
        }
        if (j >= format.size() || format[j] == 0 || !std::strchr("diuxXo", format[j]))
            return false;
        const std::string conversion = format.substr(i, j - i + 1);
        char buffer[256];
        const int written = std::snprintf(buffer, sizeof buffer, conversion.c_str(), number);
        if (written < 0 || size_t(written) >= sizeof buffer)
            return false;
        out += buffer;
        converted = true;
        i = j + 1;
    }
    result = out;
    return true;
}

std::string LyricPictureExtension(int format)
{
    return format >= 0 && format < 6 ? kExtensions[format] : std::string();
}

std::string PathFilePart(const std::string& path)
{
    const size_t sep = LastSeparator(path);
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string PathFolderPart(const std::string& path)
{
    const size_t sep = LastSeparator(path);
    if (sep == std::string::npos)
        return {};
    // For "/a.bmp" the folder is "/" itself; an empty string would mean that the path has no
    // folder.
    return sep == 0 ? path.substr(0, 1) : path.substr(0, sep);
}

// Works out extension and format first and the folder last, because dropping the folder shortens
// the finished name.
TPictureName FixPictureFileName(const std::string& name, int chosenFormat, const TFolderProbe& probe)
{
    TPictureName result;
    result.Format = chosenFormat;
    const std::string file = PathFilePart(name);
    const size_t dot = file.rfind('.');
    if (dot == std::string::npos)
        return result; // no extension: no name
    result.Name = name;
    const std::string ext = file.substr(dot + 1);
    int known = -1;
    for (int f = 0; f < 6; ++f)
        if (SameTextAscii(ext, kExtensions[f]))
            known = f;
    // Offset of the file part within the full name, needed because the dot was found in the file
    // part alone. For "pics/a.xyz" with format 2, fileStart is 5 and dot is 1, so seven characters
    // "pics/a." are kept and "bmp" follows.
    const size_t fileStart = name.size() - file.size();
    if (known >= 0) {
        result.Format = known;
    } else if (dot != 0) {
        result.Name = name.substr(0, fileStart + dot + 1) + LyricPictureExtension(chosenFormat);
    } else if (dot + 1 < file.size() && std::isdigit(static_cast<unsigned char>(file[dot + 1]))) {
        result.Format = 0; // ".0042" and the like: a machine font's own naming
    } else {
        // The only dot leads the name, so the text after it is the name rather than an extension:
        // ".abc" with format 2 becomes ".abc.bmp".
        result.Name = name + "." + LyricPictureExtension(chosenFormat);
    }
    result.Folder = PathFolderPart(result.Name);
    // An empty probe counts as a refusal, so without one no folder survives.
    if (!result.Folder.empty() && !(probe && probe(result.Folder)))
        result.Folder.clear();
    if (result.Folder.empty())
        result.Name = PathFilePart(result.Name);
    return result;
}

std::string NewPictureFileName(const std::string& folder, int code, int format)
{
    return Format("%s/%.3d.%s", folder.c_str(), code, LyricPictureExtension(format).c_str());
}

} // namespace gs
