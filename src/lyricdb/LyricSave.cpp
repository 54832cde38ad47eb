// Saving a machine font as a Lyric font record, with its picture files.
#include <QByteArray>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlRecord>
#include <QUuid>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "LyricFonts.h"
#include "LyricSql.h"
#include "LyricStyleRows.h"
#include "base/Exceptions.h"
#include "fonts/MachineFont.h"
#include "lyric/LyricSettings.h"
#include "lyric/PictureFilesUndo.h"
#include "lyric/PictureNaming.h"

namespace fs = std::filesystem;

namespace gs {

namespace {

// How often a new font looks for a free record number when other programs keep taking the one
// it found.
constexpr int kClaimAttempts = 50;

struct TSaveEntry {
    int code = 0;
    QString column;        // column layout
    std::string path;      // final path; empty for a new picture until the folder is known
    std::string fileName;  // a new picture's own file name, when it has one
    int format = 0;
    bool hasPicture = false;
    bool isNew = false;
};

[[noreturn]] void RecordGone(int number)
{
    throw Exception(Format("Cannot locate Reference Record in %s Table. %s=%d", "FontStyles", "Reserved1", number));
}

// Inside the save's transaction. PostgreSQL also locks the style row, so that a delete of the
// font waits for the save to end.
bool RecordExists(const TLyricConnection& c, TLyricLayout layout, int number)
{
    const QSqlDatabase db = c.Database();
    const QString reserved = c.Field("FontStyles", "Reserved1");
    QString sql = QString("SELECT %1 FROM %2 WHERE %1 = ?").arg(reserved, c.Table("FontStyles"));
    if (c.IsPostgreSQL())
        sql += " FOR UPDATE";
    if (!Run(db, sql, {number}).next())
        return false;
    if (layout == llColumn) {
        const QString id = c.Field("BitmapFonts", "ID");
        return Run(db, QString("SELECT %1 FROM %2 WHERE %1 = ?").arg(id, c.Table("BitmapFonts")), {number}).next();
    }
    return true;
}

// The smallest number above the largest one in use; a largest number above 10000 counts as 0.
int NextRecordNumber(const TLyricConnection& c)
{
    const QSqlDatabase db = c.Database();
    std::set<int> used;
    const std::pair<const char*, const char*> sources[] = {{"BitmapFontTable", "FontRecordID"},
                                                           {"FontStyles", "Reserved1"}};
    for (const auto& [table, column] : sources) {
        QSqlQuery q = Run(db, QString("SELECT DISTINCT %1 FROM %2").arg(c.Field(table, column), c.Table(table)));
        while (q.next())
            if (!q.value(0).isNull())
                used.insert(q.value(0).toInt());
    }
    int largest = used.empty() ? 0 : std::max(0, *used.rbegin());
    // Numbers above 10000 belong to other tools; new fonts start again from the bottom.
    if (largest > 10000)
        largest = 0;
    int number = largest + 1;
    while (used.count(number))
        ++number;
    return number;
}

// Appends an empty font row of the column layout and returns the ID the database gave it.
int InsertFontRow(const TLyricConnection& c, const std::vector<TSaveEntry>& entries)
{
    const QSqlDatabase db = c.Database();
    const QString table = c.Table("BitmapFonts");
    const QString id = c.Field("BitmapFonts", "ID");
    if (c.HasReturning()) {
        QSqlQuery q = Run(db, QString("INSERT INTO %1 DEFAULT VALUES RETURNING %2").arg(table, id));
        if (q.next() && !q.value(0).isNull())
            return q.value(0).toInt();
    } else if (!entries.empty()) {
        // Engines without RETURNING: a mark that no other row holds finds the new row again.
        const QString column = db.driver()->escapeIdentifier(entries.front().column, QSqlDriver::FieldName);
        const QString mark = "glyphsmith-new-font:" + QUuid::createUuid().toString(QUuid::WithoutBraces);
        Run(db, QString("INSERT INTO %1 (%2) VALUES (?)").arg(table, column), {mark});
        QSqlQuery q = Run(db, QString("SELECT %1 FROM %2 WHERE %3 = ?").arg(id, table, column), {mark});
        if (q.next() && !q.value(0).isNull())
            return q.value(0).toInt();
    }
    throw Exception(Format("Cannot locate Record in %s Table.", "BitmapFonts"));
}

bool WritePicture(const TMachineFont& font, const TSaveEntry& e, const TLyricSaveRequest& request,
                  TPictureFilesUndo& undo)
{
    undo.BeforeWrite(e.path);
    return font.SaveCharPicture(e.code, std::string(), 0, e.format, std::string(), e.path, request.Palette,
                                request.SaveOnlyRGB);
}

} // namespace

bool SaveToLyric(TMachineFont& font, const std::string& connectionString, const TLyricSaveRequest& request,
                 std::string& picturesFolder, int& recordNumber)
{
    const int chosenFormat = TMachineFont::CheckPictureFormat(request.PictureFormat);
    const std::string formatString =
        request.FolderFormatString.empty() ? LyricSettings().PicturesFolder_FormatString() : request.FolderFormatString;

    TLyricConnection connection(connectionString);
    const TLyricLayout layout = connection.DetectLayout();
    QSqlDatabase db = connection.Database();
    const TStyleValues style = StyleValues(connection, layout, font, request.Palette);

    std::string folder = picturesFolder;
    const bool folderGiven = !folder.empty();
    bool folderResolved = false;
    bool newWritten = false;
    TPictureFilesUndo undo;

    const auto resolveFolder = [&](int recNo) {
        if (folderResolved)
            return;
        ResolvePicturesFolder(request.MayPrompt, request.Prompt, formatString, folder, recNo, connectionString, &undo);
        folderResolved = true;
    };

    // Folder tests once per save; the column layout creates the folders of its pictures.
    std::map<std::pair<std::string, bool>, bool> folderCache;
    const auto probeFor = [&](bool create) {
        return TFolderProbe([&folderCache, &undo, create](const std::string& f) {
            const auto key = std::make_pair(f, create);
            const auto it = folderCache.find(key);
            if (it != folderCache.end())
                return it->second;
            const bool ok = FolderExists(f) || (create && undo.CreateFolder(f));
            folderCache.emplace(key, ok);
            return ok;
        });
    };

    const auto plan = [&](int code, bool createFolders) -> std::optional<TSaveEntry> {
        bool hasPicture = false;
        if (!font.CharExists(code, request.SaveOnlyRGB, &hasPicture))
            return std::nullopt;
        TSaveEntry e;
        e.code = code;
        e.hasPicture = hasPicture;
        const TPictureName fixed =
            FixPictureFileName(font.FileNames[size_t(code)], chosenFormat, probeFor(createFolders && hasPicture));
        e.format = fixed.Format;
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

    // The record: the given one when it exists, looked at inside the transaction; otherwise a new
    // one. A new row-layout record claims its number with its style row at once, and takes the
    // next number when another program has just taken that one (the style table's record
    // numbers are unique).
    int number = -1;
    bool exists = false;
    for (int attempt = 1;; ++attempt) {
        number = -1;
        connection.BeginWrite();
        try {
            exists = recordNumber >= 1 && RecordExists(connection, layout, recordNumber);
            if (exists) {
                number = recordNumber;
            } else if (layout == llRow) {
                number = NextRecordNumber(connection);
                InsertStyleRow(connection, number, style);
            }
            break;
        } catch (const Exception&) {
            connection.Rollback();
            if (number > 0 && attempt < kClaimAttempts && CountRows(connection, "FontStyles", "Reserved1", number) > 0)
                continue;
            throw;
        }
    }

    std::vector<TSaveEntry> entries;
    try {
        if (layout == llRow) {
            const auto F = [&](const char* n) { return connection.Field("BitmapFontTable", n); };
            if (exists)
                Run(db, QString("DELETE FROM %1 WHERE %2 = ?").arg(connection.Table("BitmapFontTable"), F("FontRecordID")),
                    {number});
            for (int code = 0; code < kFontCodes; ++code) {
                auto e = plan(code, false);
                if (!e)
                    continue;
                if (e->isNew) {
                    resolveFolder(number);
                    e->path = newPath(folder, *e);
                    newWritten = true;
                }
                if (e->hasPicture && (PathFolderPart(e->path).empty() || FolderExists(PathFolderPart(e->path))))
                    WritePicture(font, *e, request, undo);
                if (!e->path.empty())
                    entries.push_back(*e);
            }
            if (exists && UpdateStyleRow(connection, number, style) <= 0)
                RecordGone(number); // deleted by someone else while this save ran
            const QString insertChar = QString("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
                                           .arg(connection.Table("BitmapFontTable"), F("FontRecordID"), F("CharCode"),
                                                F("PathAndFile"));
            for (const TSaveEntry& e : entries)
                Run(db, insertChar, {number, e.code, Q(e.path)});
        } else {
            for (const auto& [column, code] : MappedColumns(db.record(connection.Table("BitmapFonts")))) {
                auto e = plan(code, true);
                TSaveEntry entry = e ? *e : TSaveEntry{};
                entry.code = code;
                entry.column = column;
                entries.push_back(entry);
            }
            // A new record's number is known as soon as its row is added, so its pictures go
            // straight to their folder.
            if (!exists)
                number = InsertFontRow(connection, entries);
            for (TSaveEntry& e : entries) {
                if (e.isNew) {
                    resolveFolder(number);
                    e.path = newPath(folder, e);
                    newWritten = true;
                }
                // A picture that cannot be written leaves its column empty.
                if (e.hasPicture && !WritePicture(font, e, request, undo))
                    e.path.clear();
            }
            QStringList sets;
            QVariantList values;
            for (const TSaveEntry& e : entries) {
                sets << QString("%1 = ?").arg(db.driver()->escapeIdentifier(e.column, QSqlDriver::FieldName));
                values << (e.path.empty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(Q(e.path)));
            }
            if (!sets.isEmpty()) {
                values << number;
                const QSqlQuery q = Run(db, QString("UPDATE %1 SET %2 WHERE %3 = ?")
                                                .arg(connection.Table("BitmapFonts"), sets.join(", "),
                                                     connection.Field("BitmapFonts", "ID")),
                                        values);
                if (RowsAffected(q, [&] { return CountRows(connection, "BitmapFonts", "ID", number); }) <= 0)
                    throw Exception(Format("Cannot locate Record in %s Table. %s=%d", "BitmapFonts", "ID", number));
            }
            if (UpdateStyleRow(connection, number, style) <= 0)
                InsertStyleRow(connection, number, style);
        }
        connection.Commit();
    } catch (...) {
        connection.Rollback();
        undo.Rollback();
        throw;
    }
    undo.Commit();

    for (const TSaveEntry& e : entries) {
        if (e.path.empty() && layout == llColumn && !e.isNew)
            continue;
        font.FileNames[size_t(e.code)] = e.isNew ? std::string() : e.path;
    }
    recordNumber = number;
    if (newWritten || folderGiven)
        picturesFolder = folder;
    return true;
}

} // namespace gs
