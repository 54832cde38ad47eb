/*
 * Runs the SQL of loading and saving and turns engine failures into exceptions, so callers need
 * not test for errors after a statement. Counting changed rows falls back to a separate query when
 * the engine cannot tell. Columns of a font row are paired with character codes through the shared
 * column map, and loading and saving both use that pairing, so they agree on which column holds
 * which character.
 */
#include "LyricSql.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

#include "base/Exceptions.h"
#include "lyric/CrossChar.h"

namespace gs {

void ThrowDatabaseError(const QString& message)
{
    throw Exception(Format("Database error: %s", S(message).c_str()));
}

QSqlQuery Run(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery query(db);
    // Must be set before the statement runs. Callers can then only step through the result with
    // next(), not go back.
    query.setForwardOnly(true);
    // Statements without values run as they stand: some engines prepare only queries and
    // changes of rows, not the creation of tables.
    if (values.isEmpty()) {
        if (!query.exec(sql))
            ThrowDatabaseError(query.lastError().text());
        return query;
    }
    if (!query.prepare(sql))
        ThrowDatabaseError(query.lastError().text());
    for (const QVariant& v : values)
        query.addBindValue(v);
    if (!query.exec())
        ThrowDatabaseError(query.lastError().text());
    return query;
}

int RowsAffected(const QSqlQuery& query, const std::function<int()>& count)
{
    // Zero is a real answer and is returned as it stands; only a negative number calls count.
    const int rows = query.numRowsAffected();
    return rows >= 0 ? rows : count();
}

int CountRows(const TLyricConnection& c, const char* table, const char* column, const QVariant& value)
{
    QSqlQuery q = Run(c.Database(), QString("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(c.Table(table), c.Field(table, column)),
                      {value});
    return q.next() ? q.value(0).toInt() : 0;
}

std::vector<std::pair<QString, int>> MappedColumns(const QSqlRecord& record)
{
    const TCrossChar& map = CrossChar();
    std::vector<int> indexes(size_t(record.count()), -1);
    std::vector<bool> taken(size_t(map.Count()), false);
    // ID is left out because saving writes to every column returned here, and the record's key
    // must not be overwritten.
    const auto candidate = [&](int i) {
        const QSqlField field = record.field(i);
        return field.name().compare("ID", Qt::CaseInsensitive) != 0 && field.metaType().id() == QMetaType::QString;
    };
    // Exact names claim their map entries first. With columns "keya" and "KeyA" and a map entry
    // "KeyA", the second column gets the code even though it comes later, and "keya" finds the
    // entry taken.
    for (int i = 0; i < record.count(); ++i) {
        if (!candidate(i))
            continue;
        const int index = map.IndexOf(S(record.fieldName(i)));
        if (index >= 0 && !taken[size_t(index)]) {
            indexes[size_t(i)] = index;
            taken[size_t(index)] = true;
        }
    }
    // Engines that fold unquoted names store "keya" for "KeyA".
    for (int i = 0; i < record.count(); ++i) {
        if (!candidate(i) || indexes[size_t(i)] >= 0)
            continue;
        for (int j = 0; j < map.Count(); ++j)
            if (!taken[size_t(j)] && record.fieldName(i).compare(Q(map.Name(j)), Qt::CaseInsensitive) == 0) {
                indexes[size_t(i)] = j;
                taken[size_t(j)] = true;
                break;
            }
    }
    std::vector<std::pair<QString, int>> columns;
    for (int i = 0; i < record.count(); ++i)
        if (indexes[size_t(i)] >= 0)
            columns.emplace_back(record.fieldName(i), map.Code(indexes[size_t(i)]));
    return columns;
}

} // namespace gs
