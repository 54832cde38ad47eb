// Deleting and listing Lyric font records, and creating an empty Lyric font database.
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlIndex>
#include <QSqlRecord>

#include "LyricFonts.h"
#include "LyricSql.h"
#include "base/Exceptions.h"
#include "lyric/CrossChar.h"

namespace gs {

namespace {

// Reuses an earlier detection, so the tables are examined once per connection. Callers need it
// even when they know the layout, because it also fills in the stored names that Table and Field
// return.
TLyricLayout Detected(TLyricConnection& connection)
{
    return connection.Layout() == llDetect ? connection.DetectLayout() : connection.Layout();
}

} // namespace

bool DeleteLyricFont(TLyricConnection& connection, TLyricLayout layout, int recordNumber)
{
    // Runs even when a layout is given, for the sake of the stored names; the caller's layout
    // still decides which font table is cleared.
    const TLyricLayout detected = Detected(connection);
    if (layout == llDetect)
        layout = detected;
    QSqlDatabase db = connection.Database();
    connection.BeginWrite();
    int deleted = 0;
    try {
        const auto remove = [&](const char* table, const char* column) {
            // Counted before the DELETE, since afterwards the matching rows are gone. Both
            // statements are inside the write transaction, so no other writer's committed change
            // is mixed into a half-done delete on SQLite, which is locked from the start.
            const int before = CountRows(connection, table, column, recordNumber);
            QSqlQuery q = Run(db, QString("DELETE FROM %1 WHERE %2 = ?").arg(connection.Table(table), connection.Field(table, column)),
                              {recordNumber});
            deleted += RowsAffected(q, [before] { return before; });
        };
        // The style and its pictures go in one transaction; a failure in the second DELETE also
        // brings the style row back.
        remove("FontStyles", "Reserved1");
        if (layout == llRow)
            remove("BitmapFontTable", "FontRecordID");
        else
            remove("BitmapFonts", "ID");
        connection.Commit();
    } catch (...) {
        connection.Rollback();
        throw;
    }
    // A row from either table is enough: no style row but three picture rows still gives 3 and so
    // true. An unknown record number gives false, not an error.
    return deleted > 0;
}

bool DeleteLyricFont(const std::string& connectionString, int recordNumber)
{
    TLyricConnection connection(connectionString);
    return DeleteLyricFont(connection, llDetect, recordNumber);
}

std::vector<TLyricFontEntry> ListLyricFonts(TLyricConnection& connection)
{
    const TLyricLayout layout = Detected(connection);
    const QSqlDatabase db = connection.Database();
    const auto F = [&](const char* n) { return connection.Field("FontStyles", n); };
    // Rows whose Reserved1 is null, zero or negative are not listed. The columns are read by
    // position below, so their order here must match the value() calls.
    QString sql = QString("SELECT %1, %2, %3, %4, %5 FROM %6 WHERE %1 > 0")
                      .arg(F("Reserved1"), F("StyleName"), F("Height"), F("Edge"), F("LastModified"),
                           connection.Table("FontStyles"));
    // The subquery also leaves out styles that have no row in the font table.
    if (layout == llColumn) {
        // The font table's order: its ID is the record number.
        sql += QString(" AND %1 IN (SELECT %2 FROM %3) ORDER BY %1")
                   .arg(F("Reserved1"), connection.Field("BitmapFonts", "ID"), connection.Table("BitmapFonts"));
    } else {
        // The style table's order, which is the order the fonts were added: numbers of new fonts
        // start again from 1 above 10000, so the newest font need not have the largest number.
        const QSqlIndex key = db.primaryIndex(connection.Table("FontStyles"));
        QStringList keys;
        for (int i = 0; i < key.count(); ++i)
            keys << db.driver()->escapeIdentifier(key.fieldName(i), QSqlDriver::FieldName);
        // A table without a primary key gets no ORDER BY, and the order is then up to the engine.
        if (!keys.isEmpty())
            sql += " ORDER BY " + keys.join(", ");
    }
    QSqlQuery q = Run(db, sql);
    std::vector<TLyricFontEntry> fonts;
    while (q.next()) {
        TLyricFontEntry e;
        e.RecordNumber = q.value(0).toInt();
        e.StyleName = S(q.value(1).toString());
        e.Height = q.value(2).toInt();
        e.Edge = S(q.value(3).toString());
        const QVariant modified = q.value(4);
        const QDateTime when = modified.toDateTime();
        // A null date becomes an empty string, a readable one ISO text such as
        // 2001-02-03T04:05:06, and anything else is passed on as stored.
        e.LastModified = modified.isNull() ? std::string() : S(when.isValid() ? when.toString(Qt::ISODate) : modified.toString());
        fonts.push_back(std::move(e));
    }
    return fonts;
}

// The first string of a pair depends on the layout: the character code as text for rows, the
// column's name for columns. An unknown record number gives an empty list.
std::vector<std::pair<std::string, std::string>> ListLyricFontPictures(TLyricConnection& connection, int recordNumber)
{
    const TLyricLayout layout = Detected(connection);
    std::vector<std::pair<std::string, std::string>> pictures;
    if (layout == llRow) {
        const auto F = [&](const char* n) { return connection.Field("BitmapFontTable", n); };
        // One entry per row, including rows with an empty path, whereas the column layout below
        // leaves empty paths out.
        QSqlQuery q = Run(connection.Database(),
                          QString("SELECT %1, %2 FROM %3 WHERE %4 = ? ORDER BY %1")
                              .arg(F("CharCode"), F("PathAndFile"), connection.Table("BitmapFontTable"), F("FontRecordID")),
                          {recordNumber});
        while (q.next())
            pictures.emplace_back(S(q.value(0).toString()), S(q.value(1).toString()));
    } else {
        QSqlQuery q = Run(connection.Database(),
                          QString("SELECT * FROM %1 WHERE %2 = ?")
                              .arg(connection.Table("BitmapFonts"), connection.Field("BitmapFonts", "ID")),
                          {recordNumber});
        // The font is a single row with its pictures spread over the columns, so one next() is
        // enough. MappedColumns picks the columns that stand for characters.
        if (q.next()) {
            const QSqlRecord record = q.record();
            for (const auto& [column, code] : MappedColumns(record)) {
                (void)code;
                const QString path = record.value(column).toString();
                if (!path.isEmpty())
                    pictures.emplace_back(S(column), S(path));
            }
        }
    }
    return pictures;
}

void CreateLyricDatabase(const std::string& connectionString, TLyricLayout layout)
{
    // The true permits a missing SQLite file to be created. An existing one is opened as well,
    // which is why the check for tables follows.
    TLyricConnection connection(connectionString, true);
    QSqlDatabase db = connection.Database();
    if (!db.tables(QSql::Tables).isEmpty())
        throw Exception("The database is not empty: a Lyric font database is made only in an empty one.");
    const bool pg = connection.IsPostgreSQL();
    const QString key = pg ? "SERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY AUTOINCREMENT";
    const QString blob = pg ? "BYTEA" : "BLOB";
    // Quoting keeps the mixed case of the names on PostgreSQL, which folds unquoted names to lower
    // case.
    const auto N = [&](const char* n) { return db.driver()->escapeIdentifier(QLatin1String(n), QSqlDriver::FieldName); };
    QStringList statements;
    // %9 is either a complete extra column with its leading comma, for llRow, or nothing, so the
    // closing bracket fits both.
    statements << QString("CREATE TABLE %1 (%2 %3, %4 INTEGER, %5 VARCHAR(64), %6 INTEGER, %7 VARCHAR(16), "
                          "%8 TIMESTAMP%9)")
                      .arg(N("FontStyles"), N("ID"), key, N("Reserved1"), N("StyleName"), N("Height"), N("Edge"),
                           N("LastModified"),
                           layout == llRow ? QString(", %1 %2").arg(N("LargeThumbnailBitmap"), blob) : QString());
    // One style row per record number: two programs adding fonts at once cannot take the same one.
    statements << QString("CREATE UNIQUE INDEX %1 ON %2 (%3) WHERE %3 > 0")
                      .arg(N("FontStylesReserved1"), N("FontStyles"), N("Reserved1"));
    // Any layout but llRow, llDetect included, creates the column tables.
    if (layout == llRow) {
        statements << QString("CREATE TABLE %1 (%2 %3, %4 INTEGER, %5 INTEGER, %6 TEXT)")
                          .arg(N("BitmapFontTable"), N("ID"), key, N("FontRecordID"), N("CharCode"), N("PathAndFile"));
        // Listing and deleting look pictures up by FontRecordID. The index is not unique because a
        // font has a row for each of its characters.
        statements << QString("CREATE INDEX %1 ON %2 (%3)")
                          .arg(N("BitmapFontTableFontRecordID"), N("BitmapFontTable"), N("FontRecordID"));
    } else {
        QString columns;
        // Each name in the character map becomes a TEXT column for a picture path.
        const TCrossChar& map = CrossChar();
        for (int i = 0; i < map.Count(); ++i)
            columns += QString(", %1 TEXT").arg(db.driver()->escapeIdentifier(Q(map.Name(i)), QSqlDriver::FieldName));
        statements << QString("CREATE TABLE %1 (%2 %3%4)").arg(N("BitmapFonts"), N("ID"), key, columns);
    }
    // The statements are all built by now, so the transaction covers only their execution. SQLite
    // and PostgreSQL undo CREATE TABLE on rollback, so a failure leaves the database empty and the
    // call can be repeated.
    connection.BeginWrite();
    try {
        // Order matters: each index comes after the table it belongs to.
        for (const QString& sql : statements)
            Run(db, sql);
        connection.Commit();
    } catch (...) {
        connection.Rollback();
        throw;
    }
}

} // namespace gs
