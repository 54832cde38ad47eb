#pragma once
// Statement helpers shared by the Lyric database code (not for other callers).
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "LyricConnection.h"

namespace gs {

// Runs a statement with its values bound in order; raises "Database error: …" with the engine's
// message.
QSqlQuery Run(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});

// The rows a statement changed. Some engines (ODBC drivers among them) do not tell and report
// -1; the count then comes from the query that the caller gives.
int RowsAffected(const QSqlQuery& query, const std::function<int()>& count);

// "SELECT COUNT(*) FROM table WHERE column = value".
int CountRows(const TLyricConnection& c, const char* table, const char* column, const QVariant& value);

// The text columns of a column-layout font row that the column map names, with their codes.
// Names are compared exactly, then without regard to case for engines that fold them.
std::vector<std::pair<QString, int>> MappedColumns(const QSqlRecord& record);

[[noreturn]] void ThrowDatabaseError(const QString& message);

inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline std::string S(const QString& s) { return s.toStdString(); }

// Whether path names a folder; anything that cannot be asked counts as no.
inline bool FolderExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

} // namespace gs
