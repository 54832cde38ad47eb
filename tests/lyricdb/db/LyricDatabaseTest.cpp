// The Lyric font database against real engines: an SQLite file always, and a private PostgreSQL
// server when its programs are installed.
#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <filesystem>
#include <functional>
#include <memory>

#include "LyricConnection.h"
#include "LyricFonts.h"
#include "PostgresServer.h"
#include "base/Exceptions.h"
#include "core/fonts/FontBuilder.h"
#include "core/fonts/FontTestHelpers.h"
#include "fonts/LogoLetter.h"
#include "fonts/MachineFont.h"
#include "lyric/ConnectionString.h"
#include "lyric/PictureNaming.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace gs {
namespace {

using Rows = std::vector<std::vector<QVariant>>;

Rows Select(const std::string& conn, const QString& sql, const QVariantList& values = {})
{
    TLyricConnection c(conn);
    QSqlQuery q(c.Database());
    if (values.isEmpty()) {
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    } else {
        EXPECT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (const auto& v : values)
            q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    Rows rows;
    while (q.next()) {
        std::vector<QVariant> row;
        for (int i = 0; i < q.record().count(); ++i)
            row.push_back(q.value(i));
        rows.push_back(row);
    }
    return rows;
}

void Exec(const std::string& conn, const QString& sql, const QVariantList& values = {})
{
    TLyricConnection c(conn);
    QSqlQuery q(c.Database());
    if (values.isEmpty()) {
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        return;
    }
    ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
    for (const auto& v : values)
        q.addBindValue(v);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
}

Rows CharRows(const std::string& conn, int record)
{
    return Select(conn,
                  "SELECT \"CharCode\", \"PathAndFile\" FROM \"BitmapFontTable\" WHERE \"FontRecordID\" = ? "
                  "ORDER BY \"CharCode\"",
                  {record});
}

int CountRows(const std::string& conn, const char* table)
{
    return Select(conn, QString("SELECT COUNT(*) FROM \"%1\"").arg(table))[0][0].toInt();
}

// A font with a 3 x 2 picture at 65 that came from no file, and a picture for 66 from a file
// name that names no folder.
std::unique_ptr<TMachineFont> PictureFont()
{
    auto font = std::make_unique<TMachineFont>();
    font->NewFont(7);
    font->SetFileHeaderName("Lyric Test");
    for (int code : {65, 66}) {
        TLogoInfo info = NewLogoInfo(3, 2);
        std::vector<uint32_t> pixels(6);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = 0xFF | uint32_t(code + i * 40) << 8 | uint32_t(i * 30) << 24; // opaque
        font->SetCharPicture(info, pixels.data(), false, code == 66 ? "letterB.tga" : "", code);
    }
    return font;
}

std::vector<uint32_t> LetterPixels(const TMachineFont& font, int code)
{
    auto letter = font.CreateLetter(code, nullptr);
    if (!letter || letter->IsEmpty())
        return {};
    return {letter->Pixels(), letter->Pixels() + size_t(letter->GetWidth()) * letter->GetHeight()};
}

// What a scenario needs from an engine: fresh databases, and a way to make the next write of a
// character row fail.
struct Engine {
    std::function<std::string(TLyricLayout)> newDatabase;
    std::function<void(const std::string&)> failOnCharCode66;
};

std::string Text(const QVariant& v) { return v.toString().toStdString(); }

// ---- scenarios ----

void RowLayoutSavesNewPicturesAndLoadsThemBack(const Engine& engine, const fs::path& dir)
{
    const std::string conn = engine.newDatabase(llRow);
    auto font = PictureFont();
    font->FileNames[70] = "/no/such/folder/kept.tga"; // a name only: kept as a row
    TLyricSaveRequest request;
    request.PictureFormat = 0;
    request.FolderFormatString = (dir / "Pic" / "%.4d").string();
    std::string folder;
    int record = -1;
    ASSERT_TRUE(SaveToLyric(*font, conn, request, folder, record));
    EXPECT_EQ(record, 1);
    const std::string expectedFolder = (dir / "Pic" / "0001").string();
    EXPECT_EQ(folder, expectedFolder);
    EXPECT_TRUE(fs::is_regular_file(expectedFolder + "/065.chy"));
    EXPECT_TRUE(fs::is_regular_file(expectedFolder + "/letterB.tga")); // its own name and format
    const Rows rows = CharRows(conn, 1);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0].toInt(), 65);
    EXPECT_EQ(Text(rows[0][1]), expectedFolder + "/065.chy");
    EXPECT_EQ(Text(rows[1][1]), expectedFolder + "/letterB.tga");
    EXPECT_EQ(rows[2][0].toInt(), 70);
    EXPECT_EQ(Text(rows[2][1]), "kept.tga"); // its folder is missing: the file part stays
    EXPECT_EQ(font->FileNames[65], "");       // new pictures keep no name in memory
    EXPECT_EQ(font->FileNames[66], "");

    const Rows style = Select(conn, "SELECT \"StyleName\", \"Height\", \"Edge\", \"LargeThumbnailBitmap\" "
                                    "FROM \"FontStyles\" WHERE \"Reserved1\" = 1");
    ASSERT_EQ(style.size(), 1u);
    EXPECT_EQ(Text(style[0][0]), "Lyric Test");
    EXPECT_EQ(style[0][1].toInt(), font->LyricHeight());
    EXPECT_EQ(Text(style[0][2]), EdgeTypeName(font->EdgeType()));
    const QByteArray thumbnail = style[0][3].toByteArray();
    ASSERT_GT(thumbnail.size(), 54);
    EXPECT_EQ(thumbnail.left(2), QByteArray("BM"));
    EXPECT_EQ(uint8_t(thumbnail[18]), 100);
    EXPECT_EQ(uint8_t(thumbnail[28]), 24);

    TMachineFont loaded;
    loaded.NewFont(0);
    int count = 0;
    ASSERT_TRUE(LoadFromLyric(loaded, conn, 1, count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(loaded.FileHeaderName(), "Lyric Test");
    EXPECT_EQ(LetterPixels(loaded, 65), LetterPixels(*font, 65));
    EXPECT_EQ(loaded.FileNames[65], expectedFolder + "/065.chy");
    EXPECT_FALSE(loaded.HasRGBPicture(70));
    EXPECT_EQ(loaded.FileNames[70], "kept.tga");
    int sample = -1;
    EXPECT_TRUE(loaded.FindSampleChar(sample));
    EXPECT_EQ(sample, 65);

    // Saving again into the record replaces its character rows and keeps the number.
    loaded.DeleteChar(66, true);
    std::string again;
    int same = 1;
    ASSERT_TRUE(SaveToLyric(loaded, conn, request, again, same));
    EXPECT_EQ(same, 1);
    EXPECT_EQ(CharRows(conn, 1).size(), 2u);
    EXPECT_EQ(CountRows(conn, "FontStyles"), 1);

    TLyricConnection c(conn);
    const auto fonts = ListLyricFonts(c);
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0].RecordNumber, 1);
    EXPECT_EQ(fonts[0].StyleName, "Lyric Test");
    EXPECT_FALSE(fonts[0].LastModified.empty());
}

void MissingPictureFilesKeepTheirPaths(const Engine& engine, const fs::path& dir)
{
    const std::string conn = engine.newDatabase(llRow);
    Exec(conn, "INSERT INTO \"FontStyles\" (\"Reserved1\", \"StyleName\", \"Height\", \"Edge\") VALUES (4, 'Old', 30, 'None')");
    const std::string present = (dir / "present.tga").string();
    const std::string gone = (dir / "gone.tga").string();
    const std::string noFolder = (dir / "nofolder" / "x.tga").string();
    const std::string broken = (dir / "broken.tga").string();
    test::WriteFile(broken, {1, 2, 3});
    {
        auto font = PictureFont();
        ASSERT_TRUE(font->SaveCharPicture(65, "", 0, 1, "", present, nullptr, false));
    }
    const char* insert = "INSERT INTO \"BitmapFontTable\" (\"FontRecordID\", \"CharCode\", \"PathAndFile\") VALUES (?, ?, ?)";
    Exec(conn, insert, {4, 65, QString::fromStdString(present)});
    Exec(conn, insert, {4, 66, QString::fromStdString(gone)});
    Exec(conn, insert, {4, 67, QString::fromStdString(noFolder)});
    Exec(conn, insert, {4, 68, QString::fromStdString(broken)});
    Exec(conn, insert, {4, 300, QString::fromStdString(present)}); // no such code: ignored
    Exec(conn, insert, {5, 69, QString::fromStdString(present)});  // another font

    TMachineFont font;
    font.NewFont(0);
    int count = 0;
    ASSERT_TRUE(LoadFromLyric(font, conn, 4, count));
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(font.HasRGBPicture(65));
    for (auto [code, path] : {std::pair{66, gone}, {67, noFolder}, {68, broken}}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(font.HasRGBPicture(code));
        EXPECT_EQ(font.FileNames[size_t(code)], path);
    }
    EXPECT_FALSE(font.HasRGBPicture(69));
    EXPECT_EQ(font.FileHeaderName(), "Old");

    TMachineFont none;
    none.NewFont(0);
    try {
        LoadFromLyric(none, conn, 9, count);
        ADD_FAILURE() << "loaded a record that does not exist";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Cannot locate Reference Record in FontStyles Table. Reserved1=9");
    }
}

void SaveOnlyRGBSkipsRunLengthCharacters(const Engine& engine, const fs::path& dir)
{
    test::FontBuilder b;
    b.AddRunLength(65, {test::RunWord(1, 3, 255, 1), test::RunWord(3, 1)});
    b.AddExt(66, 2, 2);
    TMachineFont font;
    ASSERT_TRUE(test::LoadBytes(font, b.Build()));
    font.FileNames[67] = (dir / "only-a-name.tga").string();

    for (bool onlyRGB : {true, false}) {
        SCOPED_TRACE(onlyRGB);
        const std::string conn = engine.newDatabase(llRow);
        TLyricSaveRequest request;
        request.SaveOnlyRGB = onlyRGB;
        request.FolderFormatString = (dir / (onlyRGB ? "rgb" : "all")).string();
        std::string folder;
        int record = 0;
        ASSERT_TRUE(SaveToLyric(font, conn, request, folder, record));
        std::vector<int> codes;
        for (const auto& row : CharRows(conn, record))
            codes.push_back(row[0].toInt());
        EXPECT_EQ(codes, onlyRGB ? std::vector<int>({66, 67}) : std::vector<int>({65, 66, 67}));
        EXPECT_EQ(fs::exists(fs::path(folder) / "065.tga"), !onlyRGB);
    }
}

void RecordNumbersOfNewFonts(const Engine& engine, const fs::path& dir)
{
    struct Case {
        std::vector<int> styles, chars;
        int expected;
    };
    const Case cases[] = {
        {{}, {}, 1},
        {{12000}, {}, 1},          // a largest number above 10000 starts again at the bottom
        {{12000, 1}, {2}, 3},      // and skips the numbers in use
        {{5}, {9}, 10},            // both tables count
        {{3}, {}, 4},
    };
    for (const Case& c : cases) {
        const std::string conn = engine.newDatabase(llRow);
        for (int n : c.styles)
            Exec(conn, "INSERT INTO \"FontStyles\" (\"Reserved1\", \"StyleName\") VALUES (?, 'x')", {n});
        for (int n : c.chars)
            Exec(conn, "INSERT INTO \"BitmapFontTable\" (\"FontRecordID\", \"CharCode\", \"PathAndFile\") VALUES (?, 1, 'a.tga')",
                 {n});
        auto font = PictureFont();
        TLyricSaveRequest request;
        request.FolderFormatString = (dir / "num" / "%.4d").string();
        std::string folder;
        int record = 77; // does not exist: appends
        ASSERT_TRUE(SaveToLyric(*font, conn, request, folder, record));
        EXPECT_EQ(record, c.expected);
        EXPECT_EQ(fs::path(folder).filename().string(), Format("%.4d", c.expected));
    }
}

void DeleteRemovesOneFontInOneGo(const Engine& engine, const fs::path& dir)
{
    for (TLyricLayout layout : {llRow, llColumn}) {
        SCOPED_TRACE(int(layout));
        const std::string conn = engine.newDatabase(layout);
        int first = -1, second = -1;
        for (int* record : {&first, &second}) {
            auto font = PictureFont();
            TLyricSaveRequest request;
            request.FolderFormatString = (dir / (layout == llRow ? "delrow" : "delcol") / "%.4d").string();
            std::string folder;
            ASSERT_TRUE(SaveToLyric(*font, conn, request, folder, *record));
        }
        ASSERT_NE(first, second);
        const char* fontTable = layout == llRow ? "BitmapFontTable" : "BitmapFonts";
        const int fontRows = CountRows(conn, fontTable);
        EXPECT_TRUE(DeleteLyricFont(conn, first));
        EXPECT_EQ(CountRows(conn, "FontStyles"), 1);
        EXPECT_EQ(CountRows(conn, fontTable), layout == llRow ? fontRows / 2 : 1);
        EXPECT_FALSE(DeleteLyricFont(conn, first)); // nothing left to delete
        TLyricConnection c(conn);
        const auto fonts = ListLyricFonts(c);
        ASSERT_EQ(fonts.size(), 1u);
        EXPECT_EQ(fonts[0].RecordNumber, second);
    }
}

void ColumnLayoutRoundTrip(const Engine& engine, const fs::path& dir)
{
    const std::string conn = engine.newDatabase(llColumn);
    auto font = PictureFont();
    font->FileNames[67] = "/no/folder/c.bmp"; // a name only: column keeps the file part
    TLyricSaveRequest request;
    request.FolderFormatString = (dir / "col" / "%.4d").string();
    std::string folder;
    int record = -1;
    ASSERT_TRUE(SaveToLyric(*font, conn, request, folder, record));
    EXPECT_GE(record, 1);
    EXPECT_EQ(folder, (dir / "col" / Format("%.4d", record)).string());
    const Rows row = Select(conn, "SELECT \"KeyA\", \"KeyB\", \"KeyC\", \"KeyD\" FROM \"BitmapFonts\" WHERE \"ID\" = ?", {record});
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(Text(row[0][0]), folder + "/065.tga");
    EXPECT_EQ(Text(row[0][1]), folder + "/letterB.tga");
    EXPECT_EQ(Text(row[0][2]), "c.bmp");
    EXPECT_TRUE(row[0][3].isNull() || Text(row[0][3]).empty());
    EXPECT_TRUE(fs::is_regular_file(folder + "/065.tga"));
    const Rows style = Select(conn, "SELECT \"StyleName\" FROM \"FontStyles\" WHERE \"Reserved1\" = ?", {record});
    ASSERT_EQ(style.size(), 1u);
    EXPECT_EQ(Text(style[0][0]), "Lyric Test");

    TMachineFont loaded;
    loaded.NewFont(0);
    int count = 0;
    ASSERT_TRUE(LoadFromLyric(loaded, conn, record, count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(LetterPixels(loaded, 65), LetterPixels(*font, 65));
    EXPECT_EQ(loaded.FileNames[67], "c.bmp");

    // Editing the record writes in place and keeps the number.
    loaded.SetFileHeaderName("Renamed");
    loaded.DeleteChar(66, true);
    int same = record;
    std::string again;
    ASSERT_TRUE(SaveToLyric(loaded, conn, request, again, same));
    EXPECT_EQ(same, record);
    const Rows edited = Select(conn, "SELECT \"KeyA\", \"KeyB\" FROM \"BitmapFonts\" WHERE \"ID\" = ?", {record});
    EXPECT_EQ(Text(edited[0][0]), folder + "/065.tga");
    EXPECT_TRUE(edited[0][1].isNull() || Text(edited[0][1]).empty());
    EXPECT_EQ(Text(Select(conn, "SELECT \"StyleName\" FROM \"FontStyles\" WHERE \"Reserved1\" = ?", {record})[0][0]),
              "Renamed");
    EXPECT_EQ(CountRows(conn, "FontStyles"), 1);

    TMachineFont none;
    none.NewFont(0);
    Exec(conn, "INSERT INTO \"FontStyles\" (\"Reserved1\", \"StyleName\") VALUES (500, 'orphan')");
    try {
        LoadFromLyric(none, conn, 500, count);
        ADD_FAILURE() << "loaded a record without its font row";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Cannot locate Record in BitmapFonts Table. ID=500");
    }
}

void FailingSaveLeavesNothingHalfWritten(const Engine& engine, const fs::path& dir)
{
    const std::string conn = engine.newDatabase(llRow);
    // A font saved before, whose rows must survive a failed save over it.
    {
        auto font = PictureFont();
        font->DeleteChar(66, true);
        TLyricSaveRequest request;
        request.FolderFormatString = (dir / "ok" / "%.4d").string();
        std::string folder;
        int record = -1;
        ASSERT_TRUE(SaveToLyric(*font, conn, request, folder, record));
        ASSERT_EQ(record, 1);
    }
    const Rows before = CharRows(conn, 1);
    engine.failOnCharCode66(conn);

    for (int target : {-1, 1}) {
        SCOPED_TRACE(target);
        auto font = PictureFont();
        font->SetFileHeaderName("Must not appear");
        TLyricSaveRequest request;
        request.FolderFormatString = (dir / "failed" / "%.4d").string();
        std::string folder;
        int record = target;
        EXPECT_ANY_THROW(SaveToLyric(*font, conn, request, folder, record));
        EXPECT_EQ(record, target);
        EXPECT_EQ(CountRows(conn, "FontStyles"), 1);
        EXPECT_EQ(CharRows(conn, 1), before);
        EXPECT_EQ(CountRows(conn, "BitmapFontTable"), int(before.size()));
        EXPECT_TRUE(Select(conn, "SELECT * FROM \"FontStyles\" WHERE \"StyleName\" = 'Must not appear'").empty());
        // The pictures it wrote for a new record went again, with the folder made for them.
        EXPECT_FALSE(fs::exists(dir / "failed" / "0002" / "065.tga"));
        EXPECT_FALSE(fs::exists(dir / "failed" / "0002"));
        EXPECT_EQ(font->FileNames[66], "letterB.tga"); // the font in memory is unchanged
    }
}

void RunAll(const Engine& engine, const fs::path& dir)
{
    const std::pair<const char*, void (*)(const Engine&, const fs::path&)> scenarios[] = {
        {"row layout", RowLayoutSavesNewPicturesAndLoadsThemBack},
        {"missing files", MissingPictureFilesKeepTheirPaths},
        {"only RGB", SaveOnlyRGBSkipsRunLengthCharacters},
        {"record numbers", RecordNumbersOfNewFonts},
        {"delete", DeleteRemovesOneFontInOneGo},
        {"column layout", ColumnLayoutRoundTrip},
        {"failing save", FailingSaveLeavesNothingHalfWritten},
    };
    for (const auto& [name, scenario] : scenarios) {
        SCOPED_TRACE(name);
        const fs::path sub = dir / name;
        fs::create_directories(sub);
        scenario(engine, sub);
    }
}

// ---- SQLite ----

class SqliteLyric : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApplication();
        engine.newDatabase = [this](TLyricLayout layout) {
            const std::string conn = SqliteConnectionString((dir / Format("db%d.sqlite", ++databases)).string());
            CreateLyricDatabase(conn, layout);
            return conn;
        };
        engine.failOnCharCode66 = [](const std::string& conn) {
            Exec(conn, "CREATE TRIGGER fail66 BEFORE INSERT ON \"BitmapFontTable\" WHEN NEW.\"CharCode\" = 66 "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        };
    }
    test::TempDir dir;
    Engine engine;
    int databases = 0;
};

TEST_F(SqliteLyric, RowLayoutSavesNewPicturesAndLoadsThemBack) { RowLayoutSavesNewPicturesAndLoadsThemBack(engine, dir / ""); }
TEST_F(SqliteLyric, MissingPictureFilesKeepTheirPaths) { MissingPictureFilesKeepTheirPaths(engine, dir / ""); }
TEST_F(SqliteLyric, SaveOnlyRGBSkipsRunLengthCharacters) { SaveOnlyRGBSkipsRunLengthCharacters(engine, dir / ""); }
TEST_F(SqliteLyric, RecordNumbersOfNewFonts) { RecordNumbersOfNewFonts(engine, dir / ""); }
TEST_F(SqliteLyric, DeleteRemovesOneFontInOneGo) { DeleteRemovesOneFontInOneGo(engine, dir / ""); }
TEST_F(SqliteLyric, ColumnLayoutRoundTrip) { ColumnLayoutRoundTrip(engine, dir / ""); }
TEST_F(SqliteLyric, FailingSaveLeavesNothingHalfWritten) { FailingSaveLeavesNothingHalfWritten(engine, dir / ""); }

TEST_F(SqliteLyric, RelativeFormatStringsLiveBesideTheDatabase)
{
    const std::string conn = engine.newDatabase(llRow);
    EXPECT_EQ(PicturesFolderName("Pics", 12, conn), (dir / "Pics").string());
    EXPECT_EQ(PicturesFolderName("/srv/Pic/%.4d", 12, conn), "/srv/Pic/0012");
    EXPECT_EQ(PicturesFolderName("P%s", 12, conn), (dir / "P%s").string()); // unusable format: as it stands

    auto font = PictureFont();
    TLyricSaveRequest request;
    request.FolderFormatString = "Pics%.2d";
    std::string folder;
    int record = -1;
    ASSERT_TRUE(SaveToLyric(*font, conn, request, folder, record));
    EXPECT_EQ(folder, (dir / "Pics01").string());
    EXPECT_TRUE(fs::is_regular_file(dir / "Pics01" / "065.tga"));
}

TEST_F(SqliteLyric, AFolderThatCannotBeMadeAsksForAnother)
{
    const std::string conn = engine.newDatabase(llRow);
    test::WriteFile(dir / "file", {1});
    const std::string blocked = (dir / "file" / "sub").string();
    TLyricSaveRequest request;
    request.FolderFormatString = blocked;
    {
        auto font = PictureFont();
        std::string folder;
        int record = -1;
        try {
            SaveToLyric(*font, conn, request, folder, record);
            ADD_FAILURE() << "saved into a folder that cannot exist";
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot create folder: \"" + blocked + "\".");
        }
        EXPECT_EQ(CountRows(conn, "FontStyles"), 0);
    }
    {
        auto font = PictureFont();
        request.MayPrompt = true;
        int asked = 0;
        request.Prompt = [&](std::string& chosen) {
            ++asked;
            chosen = (dir / "chosen").string();
            return true;
        };
        std::string folder;
        int record = -1;
        ASSERT_TRUE(SaveToLyric(*font, conn, request, folder, record));
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(folder, (dir / "chosen").string());
        EXPECT_TRUE(fs::is_regular_file(dir / "chosen" / "065.tga"));
    }
}

TEST_F(SqliteLyric, ConnectionsAndLayoutsThatAreRefused)
{
    const auto message = [](const std::function<void()>& f) -> std::string {
        try {
            f();
        } catch (const Exception& e) {
            return e.what();
        }
        return "(no error)";
    };
    const std::string missing = (dir / "missing.sqlite").string();
    EXPECT_EQ(message([&] { TLyricConnection c(SqliteConnectionString(missing)); }),
              "The database file \"" + missing + "\" does not exist.");
    EXPECT_FALSE(fs::exists(missing)); // opening never creates a database

    EXPECT_NE(message([&] { TLyricConnection c("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=old.mdb"); })
                  .find("cannot open Microsoft Access (Jet) databases"),
              std::string::npos);
    EXPECT_NE(message([&] { TLyricConnection c("Provider=Oracle;Data Source=x"); }).find("Unknown database provider"),
              std::string::npos);
    // A password never shows in a message.
    EXPECT_EQ(message([&] { TLyricConnection c("Provider=PostgreSQL;Host=/nonexistent;Port=1;Password=hunter2"); })
                  .find("hunter2"),
              std::string::npos);

    const std::string other = SqliteConnectionString((dir / "other.sqlite").string());
    { TLyricConnection create(other, true); }
    Exec(other, "CREATE TABLE \"Things\" (\"ID\" INTEGER)");
    EXPECT_EQ(message([&] { TLyricConnection c(other); c.DetectLayout(); }), "This is not a Lyric Browser Database.");
    Exec(other, "CREATE TABLE \"FontStyles\" (\"Reserved1\" INTEGER, \"StyleName\" TEXT)");
    Exec(other, "CREATE TABLE \"BitmapFontTable\" (\"FontRecordID\" INTEGER, \"CharCode\" INTEGER, \"PathAndFile\" TEXT)");
    EXPECT_EQ(message([&] { TLyricConnection c(other); c.DetectLayout(); }),
              "Field 'Height' not found in table 'FontStyles'.");
    EXPECT_NE(message([&] { CreateLyricDatabase(other); }).find("not empty"), std::string::npos);

    auto font = PictureFont();
    TLyricSaveRequest request;
    request.PictureFormat = 6;
    std::string folder;
    int record = -1;
    EXPECT_EQ(message([&] { SaveToLyric(*font, engine.newDatabase(llRow), request, folder, record); }),
              "Cannot save in requested Graphic File Format: 6");
}

// ---- PostgreSQL ----

TEST(PostgresLyric, AllScenariosOnAPrivateServer)
{
    if (!test::PostgresServer::Available())
        GTEST_SKIP() << "PostgreSQL server programs are not installed; skipping the PostgreSQL tests";
    EnsureQtApplication();
    test::PostgresServer server;
    const std::string problem = server.Start();
    ASSERT_EQ(problem, "");
    test::TempDir dir;
    int databases = 0;
    Engine engine;
    engine.newDatabase = [&](TLyricLayout layout) {
        const std::string name = Format("lyric%d", ++databases);
        Exec(server.ConnectionString("postgres"), QString("CREATE DATABASE %1").arg(QString::fromStdString(name)));
        const std::string conn = server.ConnectionString(name);
        CreateLyricDatabase(conn, layout);
        return conn;
    };
    engine.failOnCharCode66 = [](const std::string& conn) {
        Exec(conn, "CREATE FUNCTION fail66() RETURNS trigger AS $$ BEGIN IF NEW.\"CharCode\" = 66 THEN "
                   "RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        Exec(conn, "CREATE TRIGGER fail66 BEFORE INSERT ON \"BitmapFontTable\" FOR EACH ROW EXECUTE FUNCTION fail66()");
    };
    RunAll(engine, dir / "");
    server.Stop();
}

} // namespace
} // namespace gs
