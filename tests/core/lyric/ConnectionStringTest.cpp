/*
 * Checks how a connection string is split into named items and how other strings are derived from
 * it. Parse yields the items, Value looks one up without regard to case and gives an empty string
 * for a missing name, and ToString leads back to text that parses the same. Malformed text makes
 * Parse throw, whereas ConnectionDatabaseFile answers it with an empty string.
 */
#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "lyric/ConnectionString.h"
#include "support/TestSupport.h"

namespace gs {
namespace {

TEST(ConnectionString, ItemsQuotesBracesAndCaseOfNames)
{
    const auto cs = TConnectionString::Parse(
        " Provider = PostgreSQL ;Host=/tmp/x;;password=\"a;b\"\"c\";User ID='o''neil';"
        "Driver={SQL Server; v2}};x};Port=5432");
    EXPECT_EQ(cs.Value("provider"), "PostgreSQL");
    EXPECT_EQ(cs.Value("HOST"), "/tmp/x");
    // Inside quotes a semicolon is plain text and a doubled quote stands for one.
    EXPECT_EQ(cs.Value("Password"), "a;b\"c");
    EXPECT_EQ(cs.Value("User ID"), "o'neil");
    // A braced value, unlike a quoted one, keeps its braces and its doubled brace as written.
    EXPECT_EQ(cs.Value("Driver"), "{SQL Server; v2}};x}");
    EXPECT_EQ(cs.Value("Port"), "5432");
    EXPECT_EQ(cs.Value("Missing"), "");
    // Written out and read again, every value survives.
    const auto again = TConnectionString::Parse(cs.ToString());
    ASSERT_EQ(again.Items().size(), cs.Items().size());
    for (size_t i = 0; i < cs.Items().size(); ++i) {
        EXPECT_EQ(again.Items()[i].Name, cs.Items()[i].Name);
        EXPECT_EQ(again.Items()[i].Value, cs.Items()[i].Value);
    }
}

TEST(ConnectionString, MalformedTextIsRefusedWithAMessage)
{
    for (const char* text : {"Provider", "Data Source=\"open", "Driver={x", "=value", "A='x' y"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(TConnectionString::Parse(text), Exception);
    }
    EXPECT_NO_THROW(TConnectionString::Parse(""));
    EXPECT_NO_THROW(TConnectionString::Parse(";;"));
}

TEST(ConnectionString, DatabaseFileAndPasswordlessForm)
{
    test::TempDir dir;
    const std::string file = (dir / "fonts.sqlite").string();
    test::WriteFile(file, {1});
    EXPECT_EQ(ConnectionDatabaseFile("Provider=SQLite;Data Source=" + file), file);
    // A data source that is no file gives way to the initial catalog.
    EXPECT_EQ(ConnectionDatabaseFile("Data Source=server1;Initial Catalog=" + file), file);
    // The catalog is returned although no such file exists.
    EXPECT_EQ(ConnectionDatabaseFile("Data Source=;Initial Catalog=cat"), "cat");
    EXPECT_EQ(ConnectionDatabaseFile("Data Source=\"unterminated"), "");

    // Both spellings, Password and PWD, are removed; the other items keep their order.
    EXPECT_EQ(ConnectionStringWithoutPassword("Provider=PostgreSQL;Password=s3;Host=h;PWD=x;User ID=u"),
              "Provider=PostgreSQL;Host=h;User ID=u");
    // The semicolon in the path would end the item early if the value were not quoted.
    EXPECT_EQ(TConnectionString::Parse(SqliteConnectionString("/a b/c;d.sqlite")).Value("Data Source"),
              "/a b/c;d.sqlite");
}

} // namespace
} // namespace gs
