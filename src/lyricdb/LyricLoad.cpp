// Loading a Lyric font record into a machine font.
#include <QByteArray>
#include <QSqlRecord>
#include <filesystem>
#include <map>
#include <memory>

#include "LyricFonts.h"
#include "LyricSql.h"
#include "base/Exceptions.h"
#include "fonts/MachineFont.h"
#include "lyric/CrossChar.h"
#include "lyric/LargeThumbnailBlob.h"
#include "lyric/PictureNaming.h"
#include "pictures/PictureFiles.h"

namespace fs = std::filesystem;

namespace gs {

namespace {

// Passing an error_code keeps the test from throwing: a path that is missing, unreadable or names
// a folder gives false.
bool FileExists(const std::string& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// A style row's texts are the font's 8-bit header texts.
std::string FromStyleText(const QVariant& v) { return v.toString().toLatin1().toStdString(); }

} // namespace

// Failures of the connection, the queries or the record lookup leave as exceptions; a normal
// return is true even when some or all pictures are missing, so count is what tells them apart.
bool LoadFromLyric(TMachineFont& font, const std::string& connectionString, int recordNumber, int& count)
{
    count = 0;
    TLyricConnection connection(connectionString);
    const TLyricLayout layout = connection.DetectLayout();
    const QSqlDatabase db = connection.Database();
    const auto T = [&](const char* n) { return connection.Table(n); };

    QSqlQuery style = Run(db, QString("SELECT * FROM %1 WHERE %2 = ?").arg(T("FontStyles"), connection.Field("FontStyles", "Reserved1")),
                          {recordNumber});
    // Both layouts need the style row. Stopping here leaves the font untouched, because nothing
    // has been written to it yet.
    if (!style.next())
        throw Exception(Format("Cannot locate Reference Record in %s Table. %s=%d", "FontStyles", "Reserved1",
                               recordNumber));
    const QSqlRecord styleRecord = style.record();
    // Field names of a record compare without regard to case.
    const auto styleValue = [&](const char* name) {
        // A column the table lacks gives an invalid QVariant, which turns into empty text or an
        // empty byte array further down, so a database without a thumbnail column still loads.
        return styleRecord.indexOf(QLatin1String(name)) >= 0 ? style.value(QLatin1String(name)) : QVariant();
    };
    const std::string styleName = FromStyleText(styleValue("StyleName"));
    const QByteArray thumbnail = styleValue("LargeThumbnailBitmap").toByteArray();

    // Empties the character but keeps the path from the record. The code indexes FileNames
    // directly, so it must already be in range.
    const auto storeFileName = [&](int code, const std::string& path) {
        font.DeleteChar(code, true);
        font.FileNames[size_t(code)] = path;
    };
    // Ends in one of two ways: the picture is set and counted, or the character is emptied and
    // keeps its path. The count rises only after SetCharPicture has returned, so a picture that
    // throws there is not counted.
    const auto loadPicture = [&](int code, const std::string& path) {
        try {
            std::unique_ptr<TLogo> logo = LoadLogoFromFile(path);
            if (logo && !logo->IsEmpty()) {
                font.SetCharPicture(logo->Info(), logo->Pixels(), false, path, code);
                ++count;
                return;
            }
            storeFileName(code, path);
        } catch (const std::exception&) {
            // One bad picture file costs only its character, which keeps the path.
            try {
                storeFileName(code, path);
            } catch (const std::exception&) {
            }
        }
    };

    if (layout == llRow) {
        const auto F = [&](const char* n) { return connection.Field("BitmapFontTable", n); };
        QSqlQuery chars = Run(db,
                              QString("SELECT %1, %2 FROM %3 WHERE %4 = ?")
                                  .arg(F("CharCode"), F("PathAndFile"), T("BitmapFontTable"), F("FontRecordID")),
                              {recordNumber});
        // Remembers the answer for each folder, so 200 characters in one folder cost a single
        // folder test, and files in a missing folder are not probed at all.
        std::map<std::string, bool> folders;
        std::vector<std::pair<std::string, int>> found;
        while (chars.next()) {
            bool ok = false;
            const int code = chars.value(0).toInt(&ok);
            // The code becomes an array index, so rows whose value is not a number from 0 to 255
            // are passed over.
            if (!ok || code < 0 || code > 255)
                continue;
            const std::string path = S(chars.value(1).toString());
            const std::string folder = PathFolderPart(path);
            auto it = folders.find(folder);
            // A bare file name has no folder part; it counts as present here and FileExists
            // decides alone.
            if (it == folders.end())
                it = folders.emplace(folder, folder.empty() || FolderExists(folder)).first;
            if (it->second && !path.empty() && FileExists(path))
                found.emplace_back(path, code);
            else
                storeFileName(code, path);
        }
        // Loading waits until all rows are read, after the missing files have been stored. If code
        // 65 has two rows, one missing and one found, the found one is handled last whatever the
        // row order; of two found, the later row wins.
        for (const auto& [path, code] : found)
            loadPicture(code, path);
        // Runs after the pictures are in the font, since the blob is matched against it. The span
        // only borrows the bytes, which thumbnail holds until the function returns.
        if (!thumbnail.isEmpty())
            MatchLargeThumbnailBlob(font, std::span(reinterpret_cast<const uint8_t*>(thumbnail.constData()),
                                                    size_t(thumbnail.size())));
    } else {
        QSqlQuery row = Run(
            db, QString("SELECT * FROM %1 WHERE %2 = ?").arg(T("BitmapFonts"), connection.Field("BitmapFonts", "ID")),
            {recordNumber});
        if (!row.next())
            throw Exception(Format("Cannot locate Record in %s Table. %s=%d", "BitmapFonts", "ID", recordNumber));
        // Without this check an empty map would match no columns and the load would succeed with
        // no pictures.
        if (CrossChar().Count() == 0)
            throw Exception("Invalid Column Map.");
        const QSqlRecord record = row.record();
        struct Entry {
            std::string path;
            int code;
            bool found;
        };
        std::vector<Entry> entries;
        for (const auto& [column, code] : MappedColumns(record)) {
            const std::string path = S(record.value(column).toString());
            // A null or empty column leaves its character as the caller prepared it, whereas the
            // row layout empties the character for a row with an empty path.
            if (path.empty())
                continue;
            const std::string folder = PathFolderPart(path);
            entries.push_back({path, code, (folder.empty() || FolderExists(folder)) && FileExists(path)});
        }
        for (const Entry& e : entries) {
            if (e.found)
                loadPicture(e.code, e.path);
            else
                try {
                    storeFileName(e.code, e.path);
                } catch (const std::exception&) {
                }
        }
    }
    font.SetFileHeaderName(styleName);
    return true;
}

} // namespace gs
