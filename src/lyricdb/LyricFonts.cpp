/*
 * Loads, saves, deletes and lists machine fonts kept in a Lyric database, and creates such a
 * database. In the row layout a character is a row of BitmapFontTable; in the column layout a font
 * is one row of BitmapFonts with a text column per mapped character. Both keep a style row in
 * FontStyles, tied to the font by Reserved1. The character tables hold paths, not pictures, so a
 * save writes picture files and rows together: the rows change inside one transaction, and a
 * failure rolls them back and then removes newly made files through TDiskUndo. SQL statements go
 * through Run, which turns engine errors into exceptions.
 */
#include "LyricFonts.h"

#include <QByteArray>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "base/ByteOrder.h"
#include "base/Exceptions.h"
#include "fonts/MachineFont.h"
#include "lyric/ConnectionString.h"
#include "lyric/CrossChar.h"
#include "lyric/LyricSettings.h"
#include "lyric/PictureNaming.h"
#include "pictures/Bitmaps.h"
#include "pictures/BmpFile.h"
#include "pictures/PictureFiles.h"

namespace fs = std::filesystem;

namespace gs {

namespace {

// Paths, names and messages cross between std::string and QString as UTF-8; style texts use
// Latin-1 instead, see ToStyleText.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// Prepared statement with its values bound in order; raises with the engine's message.
QSqlQuery Run(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery query(db);
    // This has to be set before the statement runs. The result can then only be walked forward
    // with next, which is how the callers read it, and the driver need not keep rows already
    // passed.
    query.setForwardOnly(true);
    // Statements without values run as they stand: some engines prepare only queries and
    // changes of rows, not the creation of tables.
    if (values.isEmpty()) {
        if (!query.exec(sql))
            throw Exception(Format("Database error: %s", S(query.lastError().text()).c_str()));
        return query;
    }
    if (!query.prepare(sql))
        throw Exception(Format("Database error: %s", S(query.lastError().text()).c_str()));
    // The question marks are filled by position, so a caller lists its values in the order in
    // which the marks stand in the SQL.
    for (const QVariant& v : values)
        query.addBindValue(v);
    if (!query.exec())
        throw Exception(Format("Database error: %s", S(query.lastError().text()).c_str()));
    return query;
}

bool IsTextField(const QSqlField& field)
{
    // Judged by the Qt type to which the driver maps the column, so numeric and binary columns are
    // turned away.
    return field.metaType().id() == QMetaType::QString;
}

bool SameName(const QString& a, const char* b)
{
    // Case is ignored because engines differ in how they report names: PostgreSQL folds unquoted
    // ones to lower case, so id has to match ID.
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

bool FileExists(const std::string& path)
{
    // The overload with an error code makes a path that cannot be examined count as absent instead
    // of throwing. FolderExists works the same way.
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool FolderExists(const std::string& path)
{
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// A style row's texts are the font's 8-bit header texts.
std::string FromStyleText(const QVariant& v) { return v.toString().toLatin1().toStdString(); }
// Latin-1 maps each byte to the character of the same number, so byte 0xE9 becomes U+00E9 and
// FromStyleText turns it back into 0xE9. Going through Q instead would read the bytes as UTF-8 and
// damage such texts.
QString ToStyleText(const std::string& s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

// Gives the thumbnail as a complete BMP file held in memory, the form MatchStoredThumbnail reads
// back. A font without a thumbnail and a failed encoding both end at the null value below.
QVariant LargeThumbnailBlob(const TMachineFont& font, const TSubPalette* palette)
{
    try {
        std::unique_ptr<Bitmap24> bitmap;
        if (font.MakeLargeThumbnail(palette, bitmap) && bitmap && !bitmap->IsEmpty()) {
            TLogoInfo info;
            PixelBuffer pixels;
            BitmapToLogo(bitmap.get(), info, pixels);
            const std::vector<uint8_t> file = EncodeBmp24(info, pixels.get());
            return QByteArray(reinterpret_cast<const char*>(file.data()), qsizetype(file.size()));
        }
    } catch (const std::exception&) {
        // The thumbnail is a convenience of the browser; the font is saved without it.
    }
    // A null that still carries the byte array type, so that it is bound as a binary NULL and not
    // as a value of unknown type.
    return QVariant(QMetaType(QMetaType::QByteArray));
}

// The sample character from a stored 100 x 100 24-bit bitmap file.
void MatchStoredThumbnail(TMachineFont& font, const QByteArray& blob)
{
    try {
        const auto* data = reinterpret_cast<const uint8_t*>(blob.constData());
        const size_t size = size_t(blob.size());
        // A BMP file begins with a 14-byte file header and a 40-byte info header, 54 bytes
        // together. This test has to come before the reads at offsets 18, 22 and 28, which rely on
        // those bytes being there.
        if (size < 54 || data[0] != 'B' || data[1] != 'M')
            return;
        const int32_t width = int32_t(loadU32LE(data + 18));
        // The height is signed: positive for rows stored bottom up, negative for top down. The
        // bytes 9C FF FF FF load as 0xFFFFFF9C, which is -100 and is accepted below.
        const int32_t height = int32_t(loadU32LE(data + 22));
        const uint16_t bits = loadU16LE(data + 28);
        if (bits != 24 || width != 100 || (height != 100 && height != -100))
            return;
        TLogoInfo info;
        PixelBuffer pixels;
        ReadBmp({data, size}, info, pixels);
        if (auto bitmap = LogoToBitmap(info, pixels.get()))
            font.MatchLargeThumbnail(*bitmap);
    } catch (const std::exception&) {
    }
}

// Columns of the column layout that the column map names, with their codes.
std::vector<std::pair<QString, int>> MappedColumns(const QSqlRecord& record)
{
    // Pairs follow the order of the record's columns. Columns the map does not name are skipped,
    // so loading ignores them and saving leaves them as they are.
    std::vector<std::pair<QString, int>> columns;
    const TCrossChar& map = CrossChar();
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        if (SameName(field.name(), "ID") || !IsTextField(field))
            continue;
        const int index = map.IndexOf(S(field.name()));
        if (index >= 0)
            columns.emplace_back(field.name(), map.Code(index));
    }
    return columns;
}

QString Escape(const QSqlDatabase& db, const QString& name)
{
    // The driver supplies the quoting, which lets column names that are not plain identifiers, or
    // that clash with SQL words, stand in a statement.
    return db.driver()->escapeIdentifier(name, QSqlDriver::FieldName);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Loading

bool LoadFromLyric(TMachineFont& font, const std::string& connectionString, int recordNumber, int& count)
{
    // Counts only pictures that were really loaded; characters that merely keep their path are
    // left out. It is zeroed before anything can throw, so a failed load does not leave an old
    // count behind.
    count = 0;
    TLyricConnection connection(connectionString);
    const TLyricLayout layout = connection.DetectLayout();
    const QSqlDatabase db = connection.Database();
    const auto T = [&](const char* n) { return connection.Table(n); };
    const auto F = [&](const char* n) { return connection.Field(n); };

    QSqlQuery style = Run(db, QString("SELECT * FROM %1 WHERE %2 = ?").arg(T("FontStyles"), F("Reserved1")),
                          {recordNumber});
    // Both layouts need the style row, so its absence ends the load before the font is touched.
    if (!style.next())
        throw Exception(Format("Cannot locate Reference Record in %s Table. %s=%d", "FontStyles", "Reserved1",
                               recordNumber));
    const std::string styleName = FromStyleText(style.value("StyleName"));
    const QSqlRecord styleRecord = style.record();
    QByteArray thumbnail;
    // The thumbnail column is optional. Asking the record first avoids reading a column this table
    // may lack.
    if (styleRecord.indexOf("LargeThumbnailBitmap") >= 0)
        thumbnail = style.value("LargeThumbnailBitmap").toByteArray();

    // Leaves the character without a picture but with its path. The path is set after DeleteChar,
    // so that the deletion cannot take it away again.
    const auto storeFileName = [&](int code, const std::string& path) {
        font.DeleteChar(code, true);
        font.FileNames[size_t(code)] = path;
    };
    // Loads one file into the font. An empty picture and an unreadable file end alike, with just
    // the path stored, and the load goes on to the next character.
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
        QSqlQuery chars = Run(db,
                              QString("SELECT %1, %2 FROM %3 WHERE %4 = ?")
                                  .arg(F("CharCode"), F("PathAndFile"), T("BitmapFontTable"), F("FontRecordID")),
                              {recordNumber});
        // Characters of a font often share a folder, so the answer for each folder is kept. With
        // 200 paths into one missing folder, the folder is tested once and no file in it is looked
        // for.
        std::map<std::string, bool> folders;
        std::vector<std::pair<std::string, int>> found;
        while (chars.next()) {
            bool ok = false;
            const int code = chars.value(0).toInt(&ok);
            // The code indexes FileNames without a further check in storeFileName, so a value that
            // is not a number, or one such as -1 or 256, has to be dropped here.
            if (!ok || code < 0 || code > 255)
                continue;
            const std::string path = S(chars.value(1).toString());
            const std::string folder = PathFolderPart(path);
            auto it = folders.find(folder);
            if (it == folders.end())
                it = folders.emplace(folder, folder.empty() || FolderExists(folder)).first;
            // An empty folder part means a bare file name, which passed the folder test above and
            // is looked up in the current directory.
            if (it->second && !path.empty() && FileExists(path))
                found.emplace_back(path, code);
            else
                storeFileName(code, path);
        }
        // Pictures are read only after the query has been walked to its end, so slow file work
        // does not hold up reading the rows.
        for (const auto& [path, code] : found)
            loadPicture(code, path);
        if (!thumbnail.isEmpty())
            MatchStoredThumbnail(font, thumbnail);
    } else {
        QSqlQuery row =
            Run(db, QString("SELECT * FROM %1 WHERE %2 = ?").arg(T("BitmapFonts"), F("ID")), {recordNumber});
        if (!row.next())
            throw Exception(Format("Cannot locate Record in %s Table. %s=%d", "BitmapFonts", "ID", recordNumber));
        // With an empty map MappedColumns would match nothing and the font would come back blank
        // without any message, so this is raised as an error.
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
            if (path.empty())
                continue;
            const std::string folder = PathFolderPart(path);
            entries.push_back({path, code, (folder.empty() || FolderExists(folder)) && FileExists(path)});
        }
        // Found files are loaded and the others keep their path. A failure to store a path is
        // swallowed, so one character cannot stop the rest.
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

// ---------------------------------------------------------------------------------------------
// Folders

std::string PicturesFolderName(const std::string& formatString, int recordNumber, const std::string& connectionString)
{
    // A format string that FormatWithRecordNumber does not accept is used as it stands.
    std::string name;
    if (!FormatWithRecordNumber(formatString, recordNumber, name))
        name = formatString;
    // Drive letters and backslashes are tested by hand, so that a path like C:\Fonts counts as
    // absolute on every platform. A single character has no second one to test, hence the size
    // check.
    const bool absolute = !name.empty() && (name[0] == '/' || name[0] == '\\' || (name.size() > 1 && name[1] == ':'));
    if (!name.empty() && !absolute) {
        const std::string databaseFile = ConnectionDatabaseFile(connectionString);
        if (!databaseFile.empty()) {
            // A relative name is placed beside the database file: Pictures7 with the database
            // /data/lyric.db gives /data/Pictures7. When the connection names no file, the name
            // stays relative to the current directory.
            std::error_code ec;
            const fs::path base = fs::absolute(fs::path(databaseFile), ec).parent_path();
            name = (base / name).string();
        }
    }
    return name;
}

// Makes sure the pictures folder exists, asking the user for another one when it cannot be made.
// On success folder holds the one to use. The caller's value is replaced by the user's choice only
// after that choice has been created.
void ResolvePicturesFolder(bool mayPrompt, const TFolderPrompt& prompt, const std::string& formatString,
                           std::string& folder, int recordNumber, const std::string& connectionString)
{
    if (folder.empty())
        folder = PicturesFolderName(formatString, recordNumber, connectionString);
    const auto create = [](const std::string& path) {
        if (path.empty())
            return false;
        std::error_code ec;
        fs::create_directories(path, ec);
        // Asks whether the folder is there now, since create_directories returns false both on
        // failure and when nothing had to be made.
        return FolderExists(path);
    };
    if (create(folder))
        return;
    // Built before the prompt so that it names the folder first tried. It is thrown when prompting
    // is not allowed, no prompt is set, or the user gives no folder.
    const Exception firstError(Format("Cannot create folder: \"%s\".", folder.c_str()));
    if (mayPrompt && prompt) {
        std::string chosen;
        if (prompt(chosen) && !chosen.empty()) {
            if (!create(chosen))
                throw Exception(Format("Cannot create folder: \"%s\".", chosen.c_str()));
            folder = chosen;
            return;
        }
    }
    throw firstError;
}

// Claims a numbered folder that did not exist before; the caller has to remove it. SaveToLyric
// does so both when it succeeds and when it fails.
std::string MakeTemporaryPicturesFolder()
{
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec) / "glyphsmith-TMP";
    fs::create_directories(base, ec);
    for (int n = 1; n <= 999; ++n) {
        const fs::path candidate = base / Format("%.3d", n);
        // create_directory is true only when this call made the folder, so testing and claiming
        // are one step and two running programs cannot get the same one. If 001 and 002 are there
        // already, the result is 003.
        if (fs::create_directory(candidate, ec) && !ec)
            return candidate.string();
    }
    throw Exception(Format("Cannot create folder: \"%s\".", (base / "001").string().c_str()));
}

// ---------------------------------------------------------------------------------------------
// Saving

namespace {

// The plan for one character of a save. An entry with isNew set has a picture but no folder of its
// own, so its path is filled in later; an entry with neither flag still carries a path to be
// stored, or an empty one.
struct TSaveEntry {
    int code = 0;
    QString column;        // column layout
    std::string path;      // final path; empty for a new picture until the folder is known
    std::string fileName;  // a new picture's own file name, when it has one
    int format = 0;
    bool hasPicture = false;
    bool isNew = false;
};

// Undoes what a failed save wrote to disk: files it created and folders it made for them.
struct TDiskUndo {
    // Only files that were absent before the save belong here, because Run deletes every file
    // listed.
    std::vector<std::string> createdFiles;
    std::vector<std::string> createdFolders;
    void Run()
    {
        std::error_code ec;
        for (const auto& f : createdFiles)
            fs::remove(f, ec);
        // Folders are listed from the outermost inwards and removed in reverse, since a folder can
        // go only after the ones inside it. The error code keeps a folder that still has content
        // from raising an exception.
        for (auto it = createdFolders.rbegin(); it != createdFolders.rend(); ++it)
            fs::remove(*it, ec); // only when empty
    }
};

bool WritePicture(const TMachineFont& font, const TSaveEntry& e, const std::string& path,
                  const TLyricSaveRequest& request, TDiskUndo& undo)
{
    // Has to be asked before writing, because afterwards the file is there in either case and an
    // older file would be taken for a new one and deleted by the undo.
    const bool existed = FileExists(path);
    const bool written =
        font.SaveCharPicture(e.code, std::string(), 0, e.format, std::string(), path, request.Palette, request.SaveOnlyRGB);
    if (written && !existed)
        undo.createdFiles.push_back(path);
    return written;
}

// Picks a number free in both tables, so that a new font does not take over characters or a style
// row left by another. The column layout does not use this; there the database gives the ID.
int NextRecordNumber(const TLyricConnection& c)
{
    const QSqlDatabase db = c.Database();
    std::set<int> used;
    const std::pair<const char*, const char*> sources[] = {{"BitmapFontTable", "FontRecordID"},
                                                           {"FontStyles", "Reserved1"}};
    for (const auto& [table, column] : sources) {
        QSqlQuery q = Run(db, QString("SELECT DISTINCT %1 FROM %2").arg(c.Field(column), c.Table(table)));
        while (q.next())
            if (!q.value(0).isNull())
                used.insert(q.value(0).toInt());
    }
    // A set is ordered, so its last element is the largest number. The lower bound of 0 keeps the
    // result at 1 or more even when only negative numbers are in use.
    int largest = used.empty() ? 0 : std::max(0, *used.rbegin());
    // Numbers above 10000 belong to other tools; new fonts start again from the bottom.
    if (largest > 10000)
        largest = 0;
    int number = largest + 1;
    // Matters after the restart from the bottom. With 1, 2 and 12000 in use, largest becomes 0,
    // then 1 and 2 are passed over and the result is 3. With 1 and 5 in use the result is 6 at
    // once.
    while (used.count(number))
        ++number;
    return number;
}

} // namespace

// Saves the font under recordNumber if that record exists, otherwise as a new record with a number
// of its own. The font's file names, recordNumber and picturesFolder change only after the commit,
// so the caller's values survive a failed save. Errors are thrown.
bool SaveToLyric(TMachineFont& font, const std::string& connectionString, const TLyricSaveRequest& request,
                 std::string& picturesFolder, int& recordNumber)
{
    const int chosenFormat = TMachineFont::CheckPictureFormat(request.PictureFormat);
    const std::string formatString =
        request.FolderFormatString.empty() ? LyricSettings().PicturesFolder_FormatString() : request.FolderFormatString;

    TLyricConnection connection(connectionString);
    const TLyricLayout layout = connection.DetectLayout();
    QSqlDatabase db = connection.Database();
    const auto T = [&](const char* n) { return connection.Table(n); };
    const auto F = [&](const char* n) { return connection.Field(n); };

    bool exists = false;
    if (recordNumber >= 1) {
        // In the column layout a font counts as existing only if both its style row and its
        // BitmapFonts row are there. With one of them missing, the save makes a new record.
        exists = Run(db, QString("SELECT %1 FROM %2 WHERE %1 = ?").arg(F("Reserved1"), T("FontStyles")), {recordNumber})
                     .next();
        if (exists && layout == llColumn)
            exists = Run(db, QString("SELECT %1 FROM %2 WHERE %1 = ?").arg(F("ID"), T("BitmapFonts")), {recordNumber})
                         .next();
    }
    // From here on -1 means that no number is known yet. The row layout chooses one at the start
    // of the transaction; the column layout learns it after its insert.
    int number = exists ? recordNumber : -1;
    std::string folder = picturesFolder;
    const bool folderGiven = !folder.empty();
    bool folderResolved = false;
    bool newWritten = false;
    TDiskUndo undo;
    std::string tempFolder;

    // Runs when the first new picture needs a home, so a save without new pictures neither creates
    // a folder nor prompts for one. Later calls return at once.
    const auto resolveFolder = [&](int recNo) {
        if (folderResolved)
            return;
        if (folder.empty())
            folder = PicturesFolderName(formatString, recNo, connectionString);
        // The folders this save makes, so that a failure can take them away again.
        std::vector<std::string> missing;
        // Walks upwards to the first folder that exists, and has to do so before anything is
        // created. For /a/b/c with only /a present, missing becomes /a/b, /a/b/c. A root is its
        // own parent, so the break prevents an endless loop when even the root is absent.
        for (fs::path p = folder; !p.empty() && !FolderExists(p.string()); p = p.parent_path()) {
            missing.insert(missing.begin(), p.string());
            if (p == p.parent_path())
                break;
        }
        ResolvePicturesFolder(request.MayPrompt, request.Prompt, formatString, folder, recNo, connectionString);
        // If the user chose another folder, the list describes folders that were not used, and it
        // is dropped.
        if (!missing.empty() && missing.back() == folder)
            undo.createdFolders = missing;
        folderResolved = true;
    };

    // Folder tests once per save; the column layout creates the folders of its pictures.
    std::map<std::pair<std::string, bool>, bool> folderCache;
    const auto probeFor = [&](bool create) {
        return TFolderProbe([&folderCache, create](const std::string& f) {
            // The create flag is part of the key because the answers differ: a folder found
            // missing by a plain test may still be made by a creating one, and must not be
            // answered from the plain result.
            auto key = std::make_pair(f, create);
            auto it = folderCache.find(key);
            if (it != folderCache.end())
                return it->second;
            bool ok = FolderExists(f);
            if (!ok && create) {
                std::error_code ec;
                fs::create_directories(f, ec);
                ok = FolderExists(f);
            }
            folderCache.emplace(key, ok);
            return ok;
        });
    };

    // Decides what happens to one character, without writing its picture. No entry is returned for
    // a code the font does not have under the SaveOnlyRGB setting.
    const auto plan = [&](int code, bool createFolders) -> std::optional<TSaveEntry> {
        bool hasPicture = false;
        if (!font.CharExists(code, request.SaveOnlyRGB, &hasPicture))
            return std::nullopt;
        TSaveEntry e;
        e.code = code;
        e.hasPicture = hasPicture;
        // Folders are created only for characters that have a picture to write; a character with a
        // mere path does not cause one.
        const TPictureName fixed =
            FixPictureFileName(font.FileNames[size_t(code)], chosenFormat, probeFor(createFolders && hasPicture));
        e.format = fixed.Format;
        // A picture without a folder goes to the pictures folder, under its own file name if it
        // has one. Otherwise the existing path is kept, and the picture, if there is one, is
        // written there.
        if (hasPicture && fixed.Folder.empty()) {
            e.isNew = true;
            e.fileName = fixed.Name;
        } else {
            e.path = fixed.Name;
        }
        return e;
    };
    const auto newPath = [&](const std::string& inFolder, const TSaveEntry& e) {
        return e.fileName.empty() ? NewPictureFileName(inFolder, e.code, e.format) : inFolder + "/" + e.fileName;
    };

    const QVariant now = QDateTime::currentDateTime();
    const QSqlRecord styleRecord = db.record(T("FontStyles"));
    QString styleName = ToStyleText(font.FileHeaderName());
    // Drivers that do not know the length report -1 or 0, and then the name is not cut. Where 64
    // is reported, a name of 80 characters is stored as its first 64, which keeps strict engines
    // from refusing the row.
    const int nameSize = styleRecord.field("StyleName").length();
    if (nameSize > 0)
        styleName = styleName.left(nameSize);
    const QString edge = QString::fromLatin1(EdgeTypeName(font.EdgeType()));
    const int height = font.LyricHeight();

    std::vector<TSaveEntry> entries;
    // Everything that changes the database from here to the commit belongs to one transaction, and
    // files are written during it, so the catch block below has to undo both.
    if (!db.transaction())
        throw Exception(Format("Database error: %s", S(db.lastError().text()).c_str()));
    try {
        if (layout == llRow) {
            if (number < 0)
                number = NextRecordNumber(connection);
            else
                Run(db, QString("DELETE FROM %1 WHERE %2 = ?").arg(T("BitmapFontTable"), F("FontRecordID")), {number});
            // The old character rows of an existing font are already deleted, so codes that get no
            // entry here are gone from the record after the save.
            for (int code = 0; code < kFontCodes; ++code) {
                auto e = plan(code, false);
                if (!e)
                    continue;
                if (e->isNew) {
                    resolveFolder(number);
                    e->path = newPath(folder, *e);
                    newWritten = true;
                }
                // A picture whose own folder has vanished is not written, but its path is still
                // stored below. Only new pictures use the folder from resolveFolder.
                if (e->hasPicture && (PathFolderPart(e->path).empty() || FolderExists(PathFolderPart(e->path))))
                    WritePicture(font, *e, e->path, request, undo);
                if (!e->path.empty())
                    entries.push_back(*e);
            }
            const bool hasThumbnail = styleRecord.indexOf("LargeThumbnailBitmap") >= 0;
            const QVariant thumbnail = hasThumbnail ? LargeThumbnailBlob(font, request.Palette) : QVariant();
            if (exists) {
                // The statement and its value list grow together: the optional thumbnail comes
                // after the fixed columns, and the record number for the WHERE clause has to be
                // bound last.
                QString sql = QString("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ?, %5 = ?")
                                  .arg(T("FontStyles"), F("StyleName"), F("LastModified"), F("Height"), F("Edge"));
                QVariantList values{styleName, now, height, edge};
                if (hasThumbnail) {
                    sql += QString(", %1 = ?").arg(F("LargeThumbnailBitmap"));
                    values << thumbnail;
                }
                sql += QString(" WHERE %1 = ?").arg(F("Reserved1"));
                values << number;
                Run(db, sql, values);
            } else {
                QString sql = QString("INSERT INTO %1 (%2, %3, %4, %5, %6")
                                  .arg(T("FontStyles"), F("Reserved1"), F("StyleName"), F("LastModified"), F("Height"),
                                       F("Edge"));
                QVariantList values{number, styleName, now, height, edge};
                if (hasThumbnail) {
                    sql += QString(", %1").arg(F("LargeThumbnailBitmap"));
                    values << thumbnail;
                }
                // Five marks for the fixed columns and a sixth only when the thumbnail column was
                // added above, so that columns, marks and values agree in number.
                sql += QString(") VALUES (?, ?, ?, ?, ?%1)").arg(hasThumbnail ? ", ?" : "");
                Run(db, sql, values);
            }
            const QString insertChar = QString("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
                                           .arg(T("BitmapFontTable"), F("FontRecordID"), F("CharCode"), F("PathAndFile"));
            for (const TSaveEntry& e : entries)
                Run(db, insertChar, {number, e.code, Q(e.path)});
        } else {
            const QSqlRecord fontRecord = db.record(T("BitmapFonts"));
            // Entries are made per column, not per code, so only characters with a mapped column
            // are saved. A character the font lacks still gets an entry with an empty path, which
            // lets the update below clear its column.
            for (const auto& [column, code] : MappedColumns(fontRecord)) {
                auto e = plan(code, true);
                TSaveEntry entry = e ? *e : TSaveEntry{};
                entry.code = code;
                entry.column = column;
                entries.push_back(entry);
            }
            // For an existing record the number is known, so new pictures get their final path
            // right away. For a new record they are left without a path here.
            if (number >= 0) {
                for (TSaveEntry& e : entries) {
                    if (e.isNew) {
                        resolveFolder(number);
                        e.path = newPath(folder, e);
                        newWritten = true;
                    }
                }
            }
            // Existing pictures are written in place; those whose file cannot be written stay out.
            for (TSaveEntry& e : entries) {
                // New pictures of a record without a number have no path yet and are written
                // later, by way of the temporary folder.
                if (!e.hasPicture || (e.isNew && number < 0))
                    continue;
                if (!WritePicture(font, e, e.path, request, undo))
                    e.path.clear();
            }
            // The folder name may contain the record number, but the database assigns that only on
            // insert. So the row goes in first with the paths already known, and the columns of
            // new pictures are filled by updates afterwards.
            if (number < 0) {
                QStringList columns;
                QVariantList values;
                for (const TSaveEntry& e : entries)
                    if (!e.isNew && !e.path.empty()) {
                        columns << Escape(db, e.column);
                        values << Q(e.path);
                    }
                // An INSERT with an empty column list is not valid SQL in SQLite or PostgreSQL, so
                // a row without any path is made from the defaults.
                if (columns.isEmpty())
                    Run(db, QString("INSERT INTO %1 DEFAULT VALUES").arg(T("BitmapFonts")));
                else
                    Run(db, QString("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(T("BitmapFonts"), columns.join(", "),
                                     QStringList(QList<QString>(values.size(), "?")).join(", ")),
                        values);
                // New pictures wait in a temporary folder until the record number is known.
                tempFolder = MakeTemporaryPicturesFolder();
                for (TSaveEntry& e : entries)
                    if (e.isNew) {
                        e.path = newPath(tempFolder, e);
                        // An entry whose picture could not be written loses its path and is passed
                        // over below, so its column stays NULL.
                        if (!WritePicture(font, e, e.path, request, undo))
                            e.path.clear();
                    }
                QSqlQuery last = Run(db, QString("SELECT MAX(%1) FROM %2").arg(F("ID"), T("BitmapFonts")));
                if (!last.next() || last.value(0).isNull())
                    throw Exception("Cannot locate Record in BitmapFonts Table.");
                number = last.value(0).toInt();
                for (TSaveEntry& e : entries) {
                    if (!e.isNew || e.path.empty())
                        continue;
                    // Now the number is known and the final folder can be named. Only the first
                    // picture does this work.
                    resolveFolder(number);
                    newWritten = true;
                    const std::string target = folder + "/" + PathFilePart(e.path);
                    // Asked before the copy, which overwrites, so that the undo list gets only
                    // files this save brought into being.
                    const bool existed = FileExists(target);
                    fs::copy_file(e.path, target, fs::copy_options::overwrite_existing);
                    if (!existed)
                        undo.createdFiles.push_back(target);
                    // Copying and then removing also works when the temporary folder lies on
                    // another file system, where a rename would fail. A leftover that cannot be
                    // removed here goes with the whole folder below.
                    std::error_code ec;
                    fs::remove(e.path, ec);
                    e.path = target;
                    Run(db, QString("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(T("BitmapFonts"), Escape(db, e.column), F("ID")),
                        {Q(e.path), number});
                }
                std::error_code ec;
                fs::remove_all(tempFolder, ec);
                // The empty name tells the catch block that there is no temporary folder left to
                // remove.
                tempFolder.clear();
            } else {
                QStringList sets;
                QVariantList values;
                for (const TSaveEntry& e : entries) {
                    sets << QString("%1 = ?").arg(Escape(db, e.column));
                    // An empty path is written as a NULL of string type. This is how the columns
                    // of deleted characters, and of pictures that could not be written, are
                    // cleared.
                    values << (e.path.empty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(Q(e.path)));
                }
                if (!sets.isEmpty()) {
                    values << number;
                    Run(db, QString("UPDATE %1 SET %2 WHERE %3 = ?").arg(T("BitmapFonts"), sets.join(", "), F("ID")),
                        values);
                }
            }
            // Looked up again because the number may just have been assigned: a new BitmapFonts
            // row can receive an ID for which a style row already exists, and that row is then
            // updated instead of being doubled.
            const bool styleExists =
                Run(db, QString("SELECT %1 FROM %2 WHERE %1 = ?").arg(F("Reserved1"), T("FontStyles")), {number}).next();
            if (styleExists)
                Run(db,
                    QString("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ?, %5 = ? WHERE %6 = ?")
                        .arg(T("FontStyles"), F("StyleName"), F("LastModified"), F("Height"), F("Edge"), F("Reserved1")),
                    {styleName, now, height, edge, number});
            else
                Run(db,
                    QString("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES (?, ?, ?, ?, ?)")
                        .arg(T("FontStyles"), F("Reserved1"), F("StyleName"), F("LastModified"), F("Height"), F("Edge")),
                    {number, styleName, now, height, edge});
        }
        if (!db.commit())
            throw Exception(Format("Database error: %s", S(db.lastError().text()).c_str()));
    } catch (...) {
        // The database goes back first, then the new files and the folders made for them, then the
        // temporary folder. The file removals use error codes, so they do not replace the
        // exception that is rethrown.
        db.rollback();
        undo.Run();
        if (!tempFolder.empty()) {
            std::error_code ec;
            fs::remove_all(tempFolder, ec);
        }
        throw;
    }

    // Reached only after the commit. Stored paths go back into the font, while pictures that were
    // new get an empty name. In the column layout an entry without a path leaves the font's name
    // alone, so a picture that could not be written keeps it.
    for (const TSaveEntry& e : entries) {
        if (e.path.empty() && layout == llColumn && !e.isNew)
            continue;
        font.FileNames[size_t(e.code)] = e.isNew ? std::string() : e.path;
    }
    recordNumber = number;
    // The caller learns the folder only if new pictures went into it; a folder the caller gave is
    // returned in any case, changed if the user chose another.
    if (newWritten || folderGiven)
        picturesFolder = folder;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Deleting, listing, creating

bool DeleteLyricFont(TLyricConnection& connection, TLyricLayout layout, int recordNumber)
{
    // Removes the rows of both tables in one transaction, so that a style row cannot outlive its
    // characters or the reverse. The picture files on disk are left alone.
    if (layout == llDetect)
        layout = connection.DetectLayout();
    QSqlDatabase db = connection.Database();
    if (!db.transaction())
        throw Exception(Format("Database error: %s", S(db.lastError().text()).c_str()));
    int deleted = 0;
    try {
        const auto remove = [&](const char* table, const char* column) {
            QSqlQuery q = Run(db, QString("DELETE FROM %1 WHERE %2 = ?").arg(connection.Table(table), connection.Field(column)),
                              {recordNumber});
            // Drivers report -1 when they do not know the number of rows; counting that as 0 keeps
            // it from cancelling rows deleted from the other table.
            deleted += std::max(0, q.numRowsAffected());
        };
        remove("FontStyles", "Reserved1");
        if (layout == llRow)
            remove("BitmapFontTable", "FontRecordID");
        else
            remove("BitmapFonts", "ID");
        if (!db.commit())
            throw Exception(Format("Database error: %s", S(db.lastError().text()).c_str()));
    } catch (...) {
        db.rollback();
        throw;
    }
    // True if either table lost a row, so a record with only a style row also counts as deleted.
    return deleted > 0;
}

bool DeleteLyricFont(const std::string& connectionString, int recordNumber)
{
    TLyricConnection connection(connectionString);
    return DeleteLyricFont(connection, llDetect, recordNumber);
}

// Returns the fonts in ascending order of record number, using the connection's layout if it is
// already known and detecting it otherwise.
std::vector<TLyricFontEntry> ListLyricFonts(TLyricConnection& connection)
{
    const TLyricLayout layout = connection.Layout() == llDetect ? connection.DetectLayout() : connection.Layout();
    const auto T = [&](const char* n) { return connection.Table(n); };
    const auto F = [&](const char* n) { return connection.Field(n); };
    // Rows with a NULL, zero or negative number are not listed; a comparison with NULL is not true
    // in SQL.
    QString sql = QString("SELECT %1, %2, %3, %4, %5 FROM %6 WHERE %1 > 0")
                      .arg(F("Reserved1"), F("StyleName"), F("Height"), F("Edge"), F("LastModified"), T("FontStyles"));
    // In the column layout a style row without its BitmapFonts row could not be loaded, so it is
    // left out of the list.
    if (layout == llColumn)
        sql += QString(" AND %1 IN (SELECT %2 FROM %3)").arg(F("Reserved1"), F("ID"), T("BitmapFonts"));
    sql += QString(" ORDER BY %1").arg(F("Reserved1"));
    QSqlQuery q = Run(connection.Database(), sql);
    std::vector<TLyricFontEntry> fonts;
    while (q.next()) {
        TLyricFontEntry e;
        e.RecordNumber = q.value(0).toInt();
        e.StyleName = S(q.value(1).toString());
        e.Height = q.value(2).toInt();
        e.Edge = S(q.value(3).toString());
        const QVariant modified = q.value(4);
        const QDateTime when = modified.toDateTime();
        // A value that Qt can read as a date and time is given in ISO form. Anything else is
        // passed on as the text the engine returned, and NULL becomes an empty string.
        e.LastModified = modified.isNull() ? std::string() : S(when.isValid() ? when.toString(Qt::ISODate) : modified.toString());
        fonts.push_back(std::move(e));
    }
    return fonts;
}

// The first text of a pair depends on the layout: the character code in digits for rows, the
// column name for columns. An unknown record gives an empty list, where LoadFromLyric would throw.
std::vector<std::pair<std::string, std::string>> ListLyricFontPictures(TLyricConnection& connection, int recordNumber)
{
    const TLyricLayout layout = connection.Layout() == llDetect ? connection.DetectLayout() : connection.Layout();
    std::vector<std::pair<std::string, std::string>> pictures;
    if (layout == llRow) {
        QSqlQuery q = Run(connection.Database(),
                          QString("SELECT %1, %2 FROM %3 WHERE %4 = ? ORDER BY %1")
                              .arg(connection.Field("CharCode"), connection.Field("PathAndFile"),
                                   connection.Table("BitmapFontTable"), connection.Field("FontRecordID")),
                          {recordNumber});
        while (q.next())
            pictures.emplace_back(S(q.value(0).toString()), S(q.value(1).toString()));
    } else {
        QSqlQuery q = Run(connection.Database(),
                          QString("SELECT * FROM %1 WHERE %2 = ?").arg(connection.Table("BitmapFonts"), connection.Field("ID")),
                          {recordNumber});
        if (q.next()) {
            const QSqlRecord record = q.record();
            for (const auto& [column, code] : MappedColumns(record)) {
                (void)code;
                const QString path = record.value(column).toString();
                // Columns without a path are skipped, so the list holds only characters that have
                // one. The row layout returns its rows as they are, even with an empty path.
                if (!path.isEmpty())
                    pictures.emplace_back(S(column), S(path));
            }
        }
    }
    return pictures;
}

void CreateLyricDatabase(const std::string& connectionString, TLyricLayout layout)
{
    TLyricConnection connection(connectionString, true);
    QSqlDatabase db = connection.Database();
    // Any table at all stops the creation, so existing data cannot be mixed with the new tables.
    if (!db.tables(QSql::Tables).isEmpty())
        throw Exception("The database is not empty: a Lyric font database is made only in an empty one.");
    const bool pg = connection.IsPostgreSQL();
    // The database numbers the ID column itself in both dialects. The column layout depends on
    // this, since SaveToLyric inserts its row without an ID and reads the number back.
    const QString key = pg ? "SERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY AUTOINCREMENT";
    const QString blob = pg ? "BYTEA" : "BLOB";
    const auto T = [&](const char* n) { return connection.Table(n); };
    const auto F = [&](const char* n) { return connection.Field(n); };
    QStringList statements;
    // The last placeholder adds the thumbnail column for the row layout and is empty for the
    // column layout, whose saves write no thumbnail.
    statements << QString("CREATE TABLE %1 (%2 %3, %4 INTEGER, %5 VARCHAR(64), %6 INTEGER, %7 VARCHAR(16), "
                          "%8 TIMESTAMP%9)")
                      .arg(T("FontStyles"), F("ID"), key, F("Reserved1"), F("StyleName"), F("Height"), F("Edge"),
                           F("LastModified"),
                           layout == llRow ? QString(", %1 %2").arg(F("LargeThumbnailBitmap"), blob) : QString());
    // Style rows are found by Reserved1 and not by ID when loading, saving and deleting, hence the
    // index.
    statements << QString("CREATE INDEX %1 ON %2 (%3)").arg(F("FontStylesReserved1"), T("FontStyles"), F("Reserved1"));
    if (layout == llRow) {
        statements << QString("CREATE TABLE %1 (%2 %3, %4 INTEGER, %5 INTEGER, %6 TEXT)")
                          .arg(T("BitmapFontTable"), F("ID"), key, F("FontRecordID"), F("CharCode"), F("PathAndFile"));
        statements << QString("CREATE INDEX %1 ON %2 (%3)")
                          .arg(F("BitmapFontTableFontRecordID"), T("BitmapFontTable"), F("FontRecordID"));
    } else {
        QString columns;
        const TCrossChar& map = CrossChar();
        // The columns have to be of a text type, because MappedColumns passes over others. Names
        // come from the column map, so a database made here fits the map in use at that moment.
        for (int i = 0; i < map.Count(); ++i)
            columns += QString(", %1 TEXT").arg(Escape(db, Q(map.Name(i))));
        statements << QString("CREATE TABLE %1 (%2 %3%4)").arg(T("BitmapFonts"), F("ID"), key, columns);
    }
    if (!db.transaction())
        throw Exception(Format("Database error: %s", S(db.lastError().text()).c_str()));
    // The tables are made in one transaction, so a statement that fails part way does not leave a
    // half-built database that the test for emptiness would then refuse.
    try {
        for (const QString& sql : statements)
            Run(db, sql);
        if (!db.commit())
            throw Exception(Format("Database error: %s", S(db.lastError().text()).c_str()));
    } catch (...) {
        db.rollback();
        throw;
    }
}

} // namespace gs
