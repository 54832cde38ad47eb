#pragma once
// The database engines the Lyric scenarios run on, and small helpers to look into a database
// behind the program's back.
#include <QString>
#include <QVariant>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LyricConnection.h"
#include "PostgresServer.h"

namespace gs {
class TMachineFont;
}

namespace gs::test {

struct Engine {
    std::string name;
    // PostgreSQL: a server database (no file of its own) and its SQL dialect; otherwise SQLite's.
    bool postgres = false;
    std::function<std::string()> newEmptyDatabase;

    // A new database with the tables of the layout, as the program makes them.
    std::string NewDatabase(TLyricLayout layout) const;
    QString BlobType() const { return postgres ? "BYTEA" : "BLOB"; }
    QString KeyType() const { return postgres ? "SERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY AUTOINCREMENT"; }
};

// SQLite files in dir; "Provider=SQLite".
Engine SqliteEngine(const std::filesystem::path& dir);
// The same files reached as an ODBC data source that reports no row counts (CountlessOdbcDriver).
Engine OdbcEngine(const std::filesystem::path& dir);
// Databases on a running private server.
Engine PostgresEngine(const PostgresServer& server);

using Rows = std::vector<std::vector<QVariant>>;
Rows Select(const std::string& conn, const QString& sql, const QVariantList& values = {});
void Exec(const std::string& conn, const QString& sql, const QVariantList& values = {});
Rows CharRows(const std::string& conn, int record);
int CountRows(const std::string& conn, const char* table);
std::string Text(const QVariant& v);

// Makes statements on the table fail while condition (SQL on NEW) holds; events "INSERT",
// "UPDATE" or both.
void FailWhen(const Engine& engine, const std::string& conn, const char* table, const std::vector<const char*>& events,
              const QString& condition);
// Runs the statement after each row inserted into ("INSERT", SQL on NEW) or deleted from
// ("DELETE", SQL on OLD) the table while the condition holds.
void AfterRow(const Engine& engine, const std::string& conn, const char* event, const char* table,
              const QString& condition, const QString& statement);

// A font with a 3 x 2 picture at 65 that came from no file, and one for 66 from a file name that
// names no folder; seed changes the pixels.
std::unique_ptr<TMachineFont> PictureFont(uint32_t seed = 0);
std::vector<uint32_t> LetterPixels(const TMachineFont& font, int code);

} // namespace gs::test
