/*
 * Gives tests fresh databases on three engines and direct SQL access to them. An Engine's
 * newEmptyDatabase callback returns a connection string, NewDatabase adds the tables, and Select
 * and Exec open a connection of their own from that string on each call. FailWhen and AfterRow
 * plant triggers through Exec, in the SQL dialect picked by the postgres flag. PictureFont builds
 * fonts with predictable pixels, and LetterPixels reads pixels back for comparison.
 */
#include "LyricEngines.h"

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <atomic>

#include "CountlessOdbcDriver.h"
#include "LyricFonts.h"
#include "base/Exceptions.h"
#include "fonts/LogoLetter.h"
#include "fonts/MachineFont.h"
#include "lyric/ConnectionString.h"

namespace gs::test {

namespace {

// Shared by file and server databases, so a number is used once per process whichever engine asks;
// the first is db1.sqlite or lyric1.
std::atomic<int> databaseCounter{0};

std::string FileDatabase(const std::filesystem::path& dir, const std::string& provider)
{
    TConnectionString cs;
    cs.Set("Provider", provider);
    cs.Set("Data Source", (dir / Format("db%d.sqlite", ++databaseCounter)).string());
    const std::string conn = cs.ToString();
    TLyricConnection create(conn, true);
    return conn;
}

// A failing statement is recorded by EXPECT_TRUE and does not throw, so the caller carries on and
// Select then returns no rows. The returned query still works on c's database, so c must outlive
// it.
QSqlQuery RunQuery(const TLyricConnection& c, const QString& sql, const QVariantList& values)
{
    QSqlQuery q(c.Database());
    if (values.isEmpty()) {
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return q;
    }
    EXPECT_TRUE(q.prepare(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    for (const auto& v : values)
        q.addBindValue(v);
    EXPECT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    return q;
}

} // namespace

std::string Engine::NewDatabase(TLyricLayout layout) const
{
    const std::string conn = newEmptyDatabase();
    CreateLyricDatabase(conn, layout);
    return conn;
}

Engine SqliteEngine(const std::filesystem::path& dir)
{
    EnsureQtApplication();
    return {"SQLite", false, [dir] { return FileDatabase(dir, "SQLite"); }};
}

Engine OdbcEngine(const std::filesystem::path& dir)
{
    EnsureQtApplication();
    RegisterCountlessOdbcDriver();
    return {"ODBC", false, [dir] { return FileDatabase(dir, "MSDASQL"); }};
}

Engine PostgresEngine(const PostgresServer& server)
{
    EnsureQtApplication();
    // The server is captured by reference and must outlive the Engine and its copies. CREATE
    // DATABASE has to be sent from a database that already exists, hence the connection to
    // "postgres".
    return {"PostgreSQL", true, [&server] {
                const std::string name = Format("lyric%d", ++databaseCounter);
                Exec(server.ConnectionString("postgres"), QString("CREATE DATABASE %1").arg(QString::fromStdString(name)));
                return server.ConnectionString(name);
            }};
}

Rows Select(const std::string& conn, const QString& sql, const QVariantList& values)
{
    TLyricConnection c(conn);
    // Declared after c and so destroyed before it, as Qt wants queries gone before their
    // connection is removed. The rows hold copied values and stay usable afterwards.
    QSqlQuery q = RunQuery(c, sql, values);
    Rows rows;
    while (q.next()) {
        std::vector<QVariant> row;
        for (int i = 0; i < q.record().count(); ++i)
            row.push_back(q.value(i));
        rows.push_back(row);
    }
    return rows;
}

void Exec(const std::string& conn, const QString& sql, const QVariantList& values)
{
    TLyricConnection c(conn);
    RunQuery(c, sql, values);
}

Rows CharRows(const std::string& conn, int record)
{
    // The quotes keep the mixed case on PostgreSQL, which folds unquoted names to lower case.
    return Select(conn,
                  "SELECT \"CharCode\", \"PathAndFile\" FROM \"BitmapFontTable\" WHERE \"FontRecordID\" = ? "
                  "ORDER BY \"CharCode\"",
                  {record});
}

int CountRows(const std::string& conn, const char* table)
{
    return Select(conn, QString("SELECT COUNT(*) FROM \"%1\"").arg(table))[0][0].toInt();
}

// SQL NULL and an empty string both come out as "".
std::string Text(const QVariant& v) { return v.toString().toStdString(); }

void FailWhen(const Engine& engine, const std::string& conn, const char* table, const std::vector<const char*>& events,
              const QString& condition)
{
    static std::atomic<int> counter{0};
    const QString name = QString("refuse%1").arg(++counter);
    if (engine.postgres) {
        // RETURN NEW lets the row through; NULL from a BEFORE trigger would silently skip it. A
        // condition that evaluates to NULL does not refuse the row.
        Exec(conn, QString("CREATE FUNCTION %1() RETURNS trigger AS $$ BEGIN IF %2 THEN RAISE EXCEPTION 'refused'; "
                           "END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                       .arg(name, condition));
        QStringList on;
        for (const char* e : events)
            on << e;
        Exec(conn, QString("CREATE TRIGGER %1 BEFORE %2 ON \"%3\" FOR EACH ROW EXECUTE FUNCTION %1()")
                       .arg(name, on.join(" OR "), table));
        return;
    }
    // A SQLite trigger takes one event, so each gets its own, such as refuse1INSERT and
    // refuse1UPDATE. ABORT undoes only the failing statement and leaves the transaction open,
    // while the PostgreSQL exception fails the transaction as a whole.
    for (const char* e : events)
        Exec(conn, QString("CREATE TRIGGER %1%2 BEFORE %2 ON \"%3\" WHEN %4 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                       .arg(name, e, table, condition));
}

void AfterRow(const Engine& engine, const std::string& conn, const char* event, const char* table,
              const QString& condition, const QString& statement)
{
    static std::atomic<int> counter{0};
    const QString name = QString("after%1").arg(++counter);
    if (engine.postgres) {
        // The result of an AFTER row trigger is ignored, so NULL serves for INSERT and DELETE
        // alike. The statement is passed without its final semicolon, which the template adds.
        Exec(conn, QString("CREATE FUNCTION %1() RETURNS trigger AS $$ BEGIN IF %2 THEN %3; END IF; RETURN NULL; "
                           "END $$ LANGUAGE plpgsql")
                       .arg(name, condition, statement));
        Exec(conn, QString("CREATE TRIGGER %1 AFTER %2 ON \"%3\" FOR EACH ROW EXECUTE FUNCTION %1()")
                       .arg(name, event, table));
        return;
    }
    Exec(conn, QString("CREATE TRIGGER %1 AFTER %2 ON \"%3\" WHEN %4 BEGIN %5; END")
                   .arg(name, event, table, condition, statement));
}

std::unique_ptr<TMachineFont> PictureFont(uint32_t seed)
{
    auto font = std::make_unique<TMachineFont>();
    font->NewFont(7);
    font->SetFileHeaderName("Lyric Test");
    for (int code : {65, 66}) {
        TLogoInfo info = NewLogoInfo(3, 2);
        std::vector<uint32_t> pixels(6);
        // Code, index and seed all feed the value, so letters and seeds differ. With code 65 and
        // seed 0, pixel 1 has 65 + 40 = 105 and 30, giving 0x1E0069FF; at pixel 5 the sum 265
        // carries into the next byte, giving 0x960109FF.
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = 0xFF | uint32_t(code + i * 40 + seed) << 8 | uint32_t(i * 30 + seed * 7) << 24; // opaque
        font->SetCharPicture(info, pixels.data(), false, code == 66 ? "letterB.tga" : "", code);
    }
    return font;
}

std::vector<uint32_t> LetterPixels(const TMachineFont& font, int code)
{
    // A missing letter and an empty one both give an empty vector, so two absent letters compare
    // equal.
    auto letter = font.CreateLetter(code, nullptr);
    if (!letter || letter->IsEmpty())
        return {};
    return {letter->Pixels(), letter->Pixels() + size_t(letter->GetWidth()) * letter->GetHeight()};
}

} // namespace gs::test
