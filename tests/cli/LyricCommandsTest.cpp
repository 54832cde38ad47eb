/*
 * Takes a lyric database through its life with the command-line tool: create, list, save a font,
 * load it back, delete it. The steps of the first test share one database file and depend on their
 * order, since the record saved is the one later loaded and deleted. The second test checks that
 * failures give status 1 and wrong arguments status 2.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/TestSupport.h"

using namespace gs::test;

namespace {

TEST(LyricCommands, CreateSaveListLoadDelete)
{
    TempDir dir;
    // Set before the first command, so that each run below sees it.
    setenv("GLYPHSMITH_CONFIG_DIR", (dir / "config").c_str(), 1);
    const std::string db = (dir / "fonts.sqlite").string();
    CliResult r = RunCli({"lyric-create", db});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"layout\": \"row\"}\n");
    r = RunCli({"lyric-list", db});
    EXPECT_EQ(r.out, "{\"layout\": \"row\", \"fonts\": []}\n");

    ASSERT_EQ(RunCli({"new", "12", (dir / "f.fnt").string()}).status, 0);
    // Record 3 is asked for while the table is empty; the reply reports number 1, which load and
    // delete use below.
    r = RunCli({"lyric-save", db, (dir / "f.fnt").string(), "--record", "3", "--pictures-folder",
                (dir / "pics").string(), "--format", "0"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"recordNumber\": 1, \"picturesFolder\": \"" + (dir / "pics").string() + "\"}\n");
    // A connection string reaches the same database as the bare path.
    r = RunCli({"lyric-list", "Provider=SQLite;Data Source=" + db});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"recordNumber\": 1, \"styleName\": "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"edge\": \"None\""), std::string::npos) << r.out;

    r = RunCli({"lyric-load", db, "1", (dir / "out.fnt").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "out.fnt"));
    r = RunCli({"lyric-load", db, "2", (dir / "none.fnt").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.lastErrorLine(), "Cannot locate Reference Record in FontStyles Table. Reserved1=2");

    r = RunCli({"lyric-delete", db, "1"});
    EXPECT_EQ(r.out, "{\"recordNumber\": 1, \"deleted\": true}\n");
    // Deleting a record that is gone is reported as false in the JSON, not as an error message.
    r = RunCli({"lyric-delete", db, "1"});
    EXPECT_EQ(r.out, "{\"recordNumber\": 1, \"deleted\": false}\n");
}

TEST(LyricCommands, ErrorsAndUsage)
{
    TempDir dir;
    CliResult r = RunCli({"lyric-list", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=old.mdb"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.lastErrorLine().find("Convert the database to SQLite"), std::string::npos) << r.err;
    r = RunCli({"lyric-list", (dir / "missing.sqlite").string()});
    EXPECT_EQ(r.status, 1);
    // Listing must not create the database it fails to find.
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.sqlite"));
    // The quote around the data source is never closed.
    r = RunCli({"lyric-list", "Provider=SQLite;Data Source=\"open"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(RunCli({"lyric-load", "x.sqlite", "abc", "o.fnt"}).status, 2);
    EXPECT_EQ(RunCli({"lyric-save", "x.sqlite"}).status, 2);
}

} // namespace
