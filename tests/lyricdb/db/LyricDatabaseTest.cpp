// The Lyric font database against real engines. Every scenario runs on an SQLite file, on the
// same file reached as an ODBC data source that reports no row counts, and on a private
// PostgreSQL server.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "LyricConnection.h"
#include "LyricEngines.h"
#include "LyricFonts.h"
#include "LyricStyleRows.h"
#include "PostgresServer.h"
#include "base/Exceptions.h"
#include "core/fonts/FontBuilder.h"
#include "core/fonts/FontTestHelpers.h"
#include "fonts/MachineFont.h"
#include "lyric/ConnectionString.h"
#include "lyric/PictureNaming.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace gs {
namespace {

using test::CharRows;
using test::CountRows;
using test::Engine;
using test::Exec;
using test::LetterPixels;
using test::PictureFont;
using test::Rows;
using test::Select;
using test::Text;

// Gives the message of a thrown Exception, or "(no error)" if f returns, so a missing error shows
// up as a plain text difference. Exceptions of other types pass through and fail the test.
std::string ErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.what();
    }
    return "(no error)";
}

// Lists what lies under dir, folders as well as files, relative to dir. The order of directory
// iteration is not defined, hence the sort. A folder that does not exist gives an empty list.
std::vector<std::string> FilesUnder(const fs::path& dir)
{
    std::vector<std::string> files;
    std::error_code ec;
    if (fs::exists(dir, ec))
        for (const auto& e : fs::recursive_directory_iterator(dir))
            files.push_back(fs::relative(e.path(), dir).string());
    std::sort(files.begin(), files.end());
    return files;
}

// Sets an environment variable for the scope.
struct ScopedEnv {
    // Keeps the pointer to the name, not a copy, so the name must outlive this object; the callers
    // pass literals.
    ScopedEnv(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    const char* name_;
    // Empty if the variable was not set at all, which is not the same as set to an empty text: the
    // destructor then removes it.
    std::optional<std::string> old_;
};

// A row-layout database with one font saved into it as record, its pictures under dir.
std::string DatabaseWithOneFont(const Engine& engine, const fs::path& dir, TLyricSaveRequest& request, int& record)
{
    // The format string is left in the caller's request, so that later saves into the same record
    // use the same pictures folder.
    request.FolderFormatString = (dir / "Pic" / "%.4d").string();
    const std::string conn = engine.NewDatabase(llRow);
    std::string folder;
    record = -1;
    EXPECT_TRUE(SaveToLyric(*PictureFont(), conn, request, folder, record));
    return conn;
}

// ---- scenarios ----

void RowLayoutSavesNewPicturesAndLoadsThemBack(const Engine& engine, const fs::path& dir)
{
    const std::string conn = engine.NewDatabase(llRow);
    auto font = PictureFont();
    font->FileNames[70] = "/no/such/folder/kept.tga"; // a name only: kept as a row
    font->MarkSampleChar(66); // not the character a font without a sample would show
    TLyricSaveRequest request;
    // Format 0 gives the unnamed picture the extension .chy. The scenarios that leave
    // PictureFormat alone get .tga files.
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
    // Three rows for two pictures: 65 and 66 have pixels, and 70 has a row because of its name
    // alone.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0].toInt(), 65);
    EXPECT_EQ(Text(rows[0][1]), expectedFolder + "/065.chy");
    EXPECT_EQ(Text(rows[1][1]), expectedFolder + "/letterB.tga");
    EXPECT_EQ(rows[2][0].toInt(), 70);
    EXPECT_EQ(Text(rows[2][1]), "kept.tga"); // its folder is missing: the file part stays
    EXPECT_EQ(font->FileNames[65], "");       // new pictures keep no name in memory
    EXPECT_EQ(font->FileNames[66], "");

    // Reserved1 holds the font's record number, the one that FontRecordID in the character table
    // refers to.
    const Rows style = Select(conn, "SELECT \"StyleName\", \"Height\", \"Edge\", \"LargeThumbnailBitmap\" "
                                    "FROM \"FontStyles\" WHERE \"Reserved1\" = 1");
    ASSERT_EQ(style.size(), 1u);
    EXPECT_EQ(Text(style[0][0]), "Lyric Test");
    EXPECT_EQ(style[0][1].toInt(), font->LyricHeight());
    EXPECT_EQ(Text(style[0][2]), EdgeTypeName(font->EdgeType()));
    const QByteArray thumbnail = style[0][3].toByteArray();
    // A BMP file starts with 54 bytes of headers, so a longer value has pixels too. Byte 18 is the
    // low byte of the width and byte 28 that of the bits per pixel: a picture 100 pixels wide with
    // 24 bits.
    ASSERT_GT(thumbnail.size(), 54);
    EXPECT_EQ(thumbnail.left(2), QByteArray("BM"));
    EXPECT_EQ(uint8_t(thumbnail[18]), 100);
    EXPECT_EQ(uint8_t(thumbnail[28]), 24);

    TMachineFont loaded;
    loaded.NewFont(0);
    int count = 0;
    ASSERT_TRUE(LoadFromLyric(loaded, conn, 1, count));
    // The count is of pictures loaded, not of rows: the row of 70 names a file that is not there.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(loaded.FileHeaderName(), "Lyric Test");
    EXPECT_EQ(LetterPixels(loaded, 65), LetterPixels(*font, 65));
    EXPECT_EQ(loaded.FileNames[65], expectedFolder + "/065.chy");
    EXPECT_FALSE(loaded.HasRGBPicture(70));
    EXPECT_EQ(loaded.FileNames[70], "kept.tga");
    // The stored thumbnail tells which character is the sample; without it 65 would be.
    int sample = -1;
    EXPECT_TRUE(loaded.FindSampleChar(sample));
    EXPECT_EQ(sample, 66);

    // Saving again into the record replaces its character rows and keeps the number.
    loaded.DeleteChar(66, true);
    std::string again;
    // A number that exists makes the save edit that record. With 66 deleted, the rows of 65 and 70
    // remain, and FontStyles still has its one row.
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
    const std::string conn = engine.NewDatabase(llRow);
    // The rows are written by hand, since a save by the program would not produce paths to files
    // that are gone or broken.
    Exec(conn, "INSERT INTO \"FontStyles\" (\"Reserved1\", \"StyleName\", \"Height\", \"Edge\") VALUES (4, 'Old', 30, 'None')");
    const std::string present = (dir / "present.tga").string();
    const std::string gone = (dir / "gone.tga").string();
    const std::string noFolder = (dir / "nofolder" / "x.tga").string();
    const std::string broken = (dir / "broken.tga").string();
    test::WriteFile(broken, {1, 2, 3});
    {
        // Only this file is a real picture. The others stand for a missing file in a folder that
        // exists, a missing folder, and a file too short to be a picture.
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
    // One picture loads, that of 65. The failures do not stop the load; they just do not count.
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(font.HasRGBPicture(65));
    // Loading keeps the whole path even where the folder is missing, so saving the font later does
    // not depend on what could be read today. This differs from a save, which cuts a name in a
    // missing folder to its file part.
    for (auto [code, path] : {std::pair{66, gone}, {67, noFolder}, {68, broken}}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(font.HasRGBPicture(code));
        EXPECT_EQ(font.FileNames[size_t(code)], path);
    }
    EXPECT_FALSE(font.HasRGBPicture(69));
    EXPECT_EQ(font.FileHeaderName(), "Old");

    TMachineFont none;
    none.NewFont(0);
    // FontStyles has the row 4 only, so record 9 fails before any picture is looked for.
    EXPECT_EQ(ErrorOf([&] { LoadFromLyric(none, conn, 9, count); }),
              "Cannot locate Reference Record in FontStyles Table. Reserved1=9");
}

void SaveOnlyRGBSkipsRunLengthCharacters(const Engine& engine, const fs::path& dir)
{
    // Three kinds of cell: 65 has run-length data and no RGB picture, 66 has an RGB picture, and
    // 67 has just a file name.
    test::FontBuilder b;
    b.AddRunLength(65, {test::RunWord(1, 3, 255, 1), test::RunWord(3, 1)});
    b.AddExt(66, 2, 2);
    TMachineFont font;
    ASSERT_TRUE(test::LoadBytes(font, b.Build()));
    font.FileNames[67] = (dir / "only-a-name.tga").string();

    for (bool onlyRGB : {true, false}) {
        SCOPED_TRACE(onlyRGB);
        const std::string conn = engine.NewDatabase(llRow);
        TLyricSaveRequest request;
        request.SaveOnlyRGB = onlyRGB;
        request.FolderFormatString = (dir / (onlyRGB ? "rgb" : "all")).string();
        std::string folder;
        // 0 is not a record in the new database, so the save appends, as it does for -1.
        int record = 0;
        ASSERT_TRUE(SaveToLyric(font, conn, request, folder, record));
        std::vector<int> codes;
        for (const auto& row : CharRows(conn, record))
            codes.push_back(row[0].toInt());
        // The name without a picture is kept both ways; SaveOnlyRGB leaves out 65 alone, its row
        // as well as its file.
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
    // Numbers already in the two tables, and the one the next new font must get. In the third case
    // the largest, 12000, is above 10000, so the search starts at 1; 1 is taken in FontStyles and
    // 2 in BitmapFontTable, which leaves 3. In the fourth the largest of 5 and 9 is 9, so 10
    // follows.
    const Case cases[] = {
        {{}, {}, 1},
        {{12000}, {}, 1},          // a largest number above 10000 starts again at the bottom
        {{12000, 1}, {2}, 3},      // and skips the numbers in use
        {{5}, {9}, 10},            // both tables count
        {{3}, {}, 4},
    };
    for (const Case& c : cases) {
        const std::string conn = engine.NewDatabase(llRow);
        for (int n : c.styles)
            Exec(conn, "INSERT INTO \"FontStyles\" (\"Reserved1\", \"StyleName\") VALUES (?, 'x')", {n});
        // These character rows belong to no style row. Their numbers still count as used, or a new
        // font would take over the leftover pictures.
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
        // The folder is named after the number the save settled on, not after the 77 that was
        // asked for.
        EXPECT_EQ(fs::path(folder).filename().string(), Format("%.4d", c.expected));
    }
}

void FontsAreListedInTheOrderTheyWereAdded(const Engine& engine, const fs::path& dir)
{
    const std::string conn = engine.NewDatabase(llRow);
    // A style above 10000 makes the next fonts start again at 1. So the order of adding, 12000, 1,
    // 2, is not the order of the numbers, and a list sorted by number would fail.
    Exec(conn, "INSERT INTO \"FontStyles\" (\"Reserved1\", \"StyleName\") VALUES (12000, 'oldest')");
    TLyricSaveRequest request;
    request.FolderFormatString = (dir / "order" / "%.4d").string();
    int first = -1, second = -1;
    // The loop goes over pointers, so each save puts its new number straight into first or second.
    for (int* record : {&first, &second}) {
        auto font = PictureFont();
        std::string folder;
        ASSERT_TRUE(SaveToLyric(*font, conn, request, folder, *record));
    }
    ASSERT_EQ(first, 1);
    ASSERT_EQ(second, 2);
    // Editing the first font changes nothing in the order (PostgreSQL moves an edited row).
    auto font = PictureFont(3);
    std::string folder;
    ASSERT_TRUE(SaveToLyric(*font, conn, request, folder, first));
    TLyricConnection c(conn);
    std::vector<int> listed;
    for (const auto& f : ListLyricFonts(c))
        listed.push_back(f.RecordNumber);
    EXPECT_EQ(listed, std::vector<int>({12000, 1, 2})); // the newest last, as the dialog expects
}

void DeleteRemovesOneFontInOneGo(const Engine& engine, const fs::path& dir)
{
    for (TLyricLayout layout : {llRow, llColumn}) {
        SCOPED_TRACE(int(layout));
        const std::string conn = engine.NewDatabase(layout);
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
        // In the row layout two fonts with two pictures each make four rows, of which two must
        // stay. In the column layout a font is one row, so one of two stays.
        const int fontRows = CountRows(conn, fontTable);
        EXPECT_TRUE(DeleteLyricFont(conn, first));
        EXPECT_EQ(CountRows(conn, "FontStyles"), 1);
        EXPECT_EQ(CountRows(conn, fontTable), layout == llRow ? fontRows / 2 : 1);
        EXPECT_FALSE(DeleteLyricFont(conn, first)); // nothing left to delete
        TLyricConnection c(conn);
        const auto fonts = ListLyricFonts(c);
        ASSERT_EQ(fonts.size(), 1u);
        // The counts alone would also fit if the wrong font had gone; the remaining number settles
        // it.
        EXPECT_EQ(fonts[0].RecordNumber, second);
    }
}

void ColumnLayoutRoundTrip(const Engine& engine, const fs::path& dir)
{
    const std::string conn = engine.NewDatabase(llColumn);
    auto font = PictureFont();
    font->FileNames[67] = "/no/folder/c.bmp"; // a name only: column keeps the file part
    TLyricSaveRequest request;
    request.FolderFormatString = (dir / "col" / "%.4d").string();
    std::string folder;
    int record = -1;
    {
        // New pictures go straight to their folder: no temporary folder, shared or private.
        const fs::path tmp = dir / "tmp";
        // TMPDIR points to an empty folder for the time of the save, so a temporary file left in
        // the usual place would show up in the list below. The variable gets its old value back at
        // the end of the block.
        fs::create_directories(tmp);
        ScopedEnv env("TMPDIR", tmp.string());
        ASSERT_TRUE(SaveToLyric(*font, conn, request, folder, record));
        EXPECT_EQ(FilesUnder(tmp), std::vector<std::string>());
    }
    // The engine hands out the ID in this layout, so the test asks for a positive number instead
    // of a fixed one.
    EXPECT_GE(record, 1);
    EXPECT_EQ(folder, (dir / "col" / Format("%.4d", record)).string());
    const Rows row = Select(conn, "SELECT \"KeyA\", \"KeyB\", \"KeyC\", \"KeyD\" FROM \"BitmapFonts\" WHERE \"ID\" = ?", {record});
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(Text(row[0][0]), folder + "/065.tga");
    EXPECT_EQ(Text(row[0][1]), folder + "/letterB.tga");
    EXPECT_EQ(Text(row[0][2]), "c.bmp");
    // NULL and an empty text both mean that the character has no picture.
    EXPECT_TRUE(row[0][3].isNull() || Text(row[0][3]).empty());
    EXPECT_TRUE(fs::is_regular_file(folder + "/065.tga"));
    const Rows style = Select(conn, "SELECT \"StyleName\" FROM \"FontStyles\" WHERE \"Reserved1\" = ?", {record});
    ASSERT_EQ(style.size(), 1u);
    EXPECT_EQ(Text(style[0][0]), "Lyric Test");

    // The number of the row this save added, not the largest: another program adds a row (with a
    // larger ID) at the same moment.
    test::AfterRow(engine, conn, "INSERT", "BitmapFonts", "NEW.\"ID\" < 1000",
                   "INSERT INTO \"BitmapFonts\" (\"ID\", \"KeyA\") VALUES (NEW.\"ID\" + 1000, 'other program')");
    // The trigger answers each new ID below 1000 with a second row 1000 higher; its condition
    // keeps it from firing on the row it added itself. If this save gets ID 2, the table also gets
    // 1002, and a save that read back the largest ID would report 1002.
    auto second = PictureFont(5);
    std::string secondFolder;
    int secondRecord = -1;
    ASSERT_TRUE(SaveToLyric(*second, conn, request, secondFolder, secondRecord));
    EXPECT_LT(secondRecord, 1000);
    EXPECT_EQ(Text(Select(conn, "SELECT \"KeyA\" FROM \"BitmapFonts\" WHERE \"ID\" = ?", {secondRecord})[0][0]),
              secondFolder + "/065.tga");
    EXPECT_EQ(Text(Select(conn, "SELECT \"KeyA\" FROM \"BitmapFonts\" WHERE \"ID\" = ?", {secondRecord + 1000})[0][0]),
              "other program");
    // A style row with the other program's number would mean that the font was tied to the wrong
    // pictures row.
    EXPECT_EQ(Select(conn, "SELECT \"Reserved1\" FROM \"FontStyles\" WHERE \"Reserved1\" >= 1000").size(), 0u);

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
    // The record number goes in as it is, so the save updates the row. The deleted 66 must empty
    // KeyB; leaving that column out of the update would bring the old picture back at the next
    // load.
    int same = record;
    std::string again;
    ASSERT_TRUE(SaveToLyric(loaded, conn, request, again, same));
    EXPECT_EQ(same, record);
    const Rows edited = Select(conn, "SELECT \"KeyA\", \"KeyB\" FROM \"BitmapFonts\" WHERE \"ID\" = ?", {record});
    EXPECT_EQ(Text(edited[0][0]), folder + "/065.tga");
    EXPECT_TRUE(edited[0][1].isNull() || Text(edited[0][1]).empty());
    EXPECT_EQ(Text(Select(conn, "SELECT \"StyleName\" FROM \"FontStyles\" WHERE \"Reserved1\" = ?", {record})[0][0]),
              "Renamed");
    // One row each for the first font and the second one; the edit added none.
    EXPECT_EQ(CountRows(conn, "FontStyles"), 2);

    TMachineFont none;
    none.NewFont(0);
    // A style row without its row in BitmapFonts: the load finds the first and must report the
    // second, with its own message.
    Exec(conn, "INSERT INTO \"FontStyles\" (\"Reserved1\", \"StyleName\") VALUES (500, 'orphan')");
    EXPECT_EQ(ErrorOf([&] { LoadFromLyric(none, conn, 500, count); }), "Cannot locate Record in BitmapFonts Table. ID=500");
}

// A failed save leaves the database, the picture files it overwrote and the folders as they were.
void FailingSaveLeavesNothingHalfWritten(const Engine& engine, const fs::path& dir)
{
    for (TLyricLayout layout : {llRow, llColumn}) {
        SCOPED_TRACE(layout == llRow ? "row layout" : "column layout");
        const fs::path base = dir / (layout == llRow ? "row" : "column");
        const std::string conn = engine.NewDatabase(layout);
        int record = -1;
        {
            // A good save comes first, so that there is a record, a file and a folder that the
            // failing saves could damage. It has 65 only, which leaves 66 free to be a new picture
            // later.
            auto font = PictureFont();
            font->DeleteChar(66, true);
            font->SetFileHeaderName("Good");
            TLyricSaveRequest request;
            request.FolderFormatString = (base / "ok" / "%.4d").string();
            std::string folder;
            ASSERT_TRUE(SaveToLyric(*font, conn, request, folder, record));
        }
        const fs::path picture = base / "ok" / Format("%.4d", record) / "065.tga";
        // The state to compare with is taken here, before the triggers are made and any failing
        // save runs.
        const std::vector<uint8_t> oldPicture = test::ReadFile(picture);
        const Rows styles = Select(conn, "SELECT \"Reserved1\", \"StyleName\" FROM \"FontStyles\"");
        const Rows fontRows = layout == llRow ? CharRows(conn, record) : Select(conn, "SELECT * FROM \"BitmapFonts\"");
        if (layout == llRow) {
            // In the row layout the insert of character 66 fails, or the update of the style row.
            // For a new record the style insert is allowed, so the failure comes in the character
            // rows.
            FailWhen(engine, conn, "BitmapFontTable", {"INSERT"}, "NEW.\"CharCode\" = 66");
            FailWhen(engine, conn, "FontStyles", {"UPDATE"}, "NEW.\"StyleName\" = 'Must not appear'");
        } else {
            // In the column layout the style row is what fails, for an insert as well as an
            // update, so both the new and the existing record end in an error.
            FailWhen(engine, conn, "FontStyles", {"INSERT", "UPDATE"}, "NEW.\"StyleName\" = 'Must not appear'");
        }

        // Each layout fails twice: once while it edits the good record, once while it adds a new
        // one.
        for (int target : {record, -1}) {
            SCOPED_TRACE(target);
            // The record as loaded: 65 names its picture file, which this save overwrites; 66 is
            // new; 67 names a folder that the column layout makes for it.
            TMachineFont font;
            font.NewFont(0);
            int count = 0;
            ASSERT_TRUE(LoadFromLyric(font, conn, record, count));
            font.SetFileHeaderName("Must not appear");
            // A font built from another value gives the pictures other pixels than the file on
            // disk, so a file that was overwritten and not put back differs from oldPicture.
            auto other = PictureFont(9);
            for (int code : {65, 66, 67})
                font.SetCharPicture(other->CreateLetter(65, nullptr)->Info(), other->CreateLetter(65, nullptr)->Pixels(),
                                    false, code == 65 ? picture.string() : std::string(), code);
            font.FileNames[67] = (base / "made" / "sub" / "c.tga").string();
            TLyricSaveRequest request;
            request.FolderFormatString = (base / "failed" / "%.4d").string();
            std::string folder;
            // The save may write to its record argument, so it gets a copy. After a failure that
            // copy must still hold the value passed in, or a caller would take the number of a
            // record that was rolled back.
            int number = target;
            EXPECT_NE(ErrorOf([&] { SaveToLyric(font, conn, request, folder, number); }), "(no error)");
            EXPECT_EQ(number, target);
            EXPECT_EQ(Select(conn, "SELECT \"Reserved1\", \"StyleName\" FROM \"FontStyles\""), styles);
            EXPECT_EQ(layout == llRow ? CharRows(conn, record) : Select(conn, "SELECT * FROM \"BitmapFonts\""), fontRows);
            EXPECT_EQ(test::ReadFile(picture), oldPicture);                 // overwritten, then put back
            // The list has the folder and its one picture, for record 1 "0001" and "0001/065.tga".
            // A backup copy left beside the picture would make it longer.
            EXPECT_EQ(FilesUnder(base / "ok"), std::vector<std::string>({Format("%.4d", record), Format("%.4d/065.tga", record)}));
            EXPECT_FALSE(fs::exists(base / "failed"));                      // the folders it made went again
            EXPECT_FALSE(fs::exists(base / "made"));
            // If the name had been changed in memory, the next save would write to another file
            // than the one the database names.
            EXPECT_EQ(font.FileNames[65], picture.string());                // the font in memory is unchanged
        }
    }
}

// A record deleted by someone else while the save runs is not "saved" into rows without a font.
void RecordDeletedDuringASaveIsReported(const Engine& engine, const fs::path& dir)
{
    TLyricSaveRequest request;
    int record = -1;
    const std::string conn = DatabaseWithOneFont(engine, dir, request, record);
    std::string folder;
    // The save deletes the record's character rows first; the trigger takes the font with them.
    test::AfterRow(engine, conn, "DELETE", "BitmapFontTable", "TRUE",
                   "DELETE FROM \"FontStyles\" WHERE \"Reserved1\" = OLD.\"FontRecordID\"");
    // The font from the helper is saved again, so the save takes the road for an existing record
    // and deletes its old character rows first, which fires the trigger.
    auto font = PictureFont(2);
    int same = record;
    EXPECT_EQ(ErrorOf([&] { SaveToLyric(*font, conn, request, folder, same); }),
              Format("Cannot locate Reference Record in FontStyles Table. Reserved1=%d", record));
    // The style row that the trigger deleted is back, and so are the two character rows: the error
    // rolled back the whole transaction, the trigger's work included.
    EXPECT_EQ(CountRows(conn, "FontStyles"), 1);
    EXPECT_EQ(CharRows(conn, record).size(), 2u);
}

// A thumbnail that cannot be made leaves the stored one in place (a font that loads always draws
// its thumbnail, so the values stand in for such a save); a record that is gone is reported.
void ThumbnailThatCannotBeMadeKeepsTheStoredOne(const Engine& engine, const fs::path& dir)
{
    TLyricSaveRequest request;
    int record = -1;
    const std::string conn = DatabaseWithOneFont(engine, dir, request, record);
    // Reads the row anew at each call, so the checks at the end see what was committed and not an
    // earlier copy.
    const auto style = [&] {
        return Select(conn, "SELECT \"StyleName\", \"LargeThumbnailBitmap\" FROM \"FontStyles\" WHERE \"Reserved1\" = ?",
                      {record})[0];
    };
    const QByteArray stored = style()[1].toByteArray();
    ASSERT_FALSE(stored.isEmpty());

    TLyricConnection c(conn);
    // The steps are run by hand here, in this order: find the layout, collect the values, begin
    // the write, update, commit. That lets the test change the values between collecting and
    // writing.
    c.DetectLayout();
    auto font = PictureFont(4);
    font->SetFileHeaderName("Renamed");
    TStyleValues values = StyleValues(c, llRow, *font, nullptr);
    ASSERT_TRUE(values.thumbnail.has_value());
    // The new thumbnail differs from the stored one. Otherwise the last check could not tell a
    // column left alone from one that was overwritten.
    EXPECT_NE(*values.thumbnail, stored);
    // An empty optional stands for a thumbnail that could not be made; the update must then leave
    // the column out instead of writing NULL.
    values.thumbnail.reset();
    c.BeginWrite();
    // The result is the number of records found, 1 for the real one and 0 for the number after it.
    // The ODBC engine runs this too, and its driver answers -1 for changed rows, so the count
    // cannot come from the driver alone.
    EXPECT_EQ(UpdateStyleRow(c, record, values), 1);
    EXPECT_EQ(UpdateStyleRow(c, record + 1, values), 0);
    c.Commit();
    EXPECT_EQ(Text(style()[0]), "Renamed");
    EXPECT_EQ(style()[1].toByteArray(), stored);
}

// Tables made by other tools: names folded to lower case by the engine (PostgreSQL stores an
// unquoted FontStyles as fontstyles), names in capitals, and a StyleName shorter than ours.
void DatabasesMadeByOtherTools(const Engine& engine, const fs::path& dir)
{
    struct Schema {
        const char* name;
        // Turns a plain name into the way this schema writes it: FontStyles stays bare in the
        // first schema and becomes "FONTSTYLES", quotes included, in the second.
        QString (*quote)(const char*);
    };
    const Schema schemas[] = {
        {"unquoted", [](const char* n) { return QString(n); }},
        {"capitals", [](const char* n) { return QString("\"%1\"").arg(QString(n).toUpper()); }},
    };
    for (const Schema& s : schemas) {
        SCOPED_TRACE(s.name);
        const auto N = s.quote;
        // Row layout.
        const std::string rows = engine.newEmptyDatabase();
        // QString reads %10 as the tenth marker, not as %1 followed by a zero, so the last
        // argument, the blob type, lands there.
        Exec(rows, QString("CREATE TABLE %1 (%2 %3, %4 INTEGER, %5 VARCHAR(20), %6 INTEGER, %7 VARCHAR(16), %8 TIMESTAMP, %9 %10)")
                       .arg(N("FontStyles"), N("ID"), engine.KeyType(), N("Reserved1"), N("StyleName"), N("Height"),
                            N("Edge"), N("LastModified"), N("LargeThumbnailBitmap"), engine.BlobType()));
        Exec(rows, QString("CREATE TABLE %1 (%2 %3, %4 INTEGER, %5 INTEGER, %6 TEXT)")
                       .arg(N("BitmapFontTable"), N("ID"), engine.KeyType(), N("FontRecordID"), N("CharCode"),
                            N("PathAndFile")));
        auto font = PictureFont();
        // Twice the length of the VARCHAR(20) column. PostgreSQL refuses a longer text and SQLite
        // would store it whole, so the same cut result on each engine means that the program
        // shortens the name itself.
        font->SetFileHeaderName("A font name of forty characters in all..");
        TLyricSaveRequest request;
        request.FolderFormatString = (dir / s.name / "%.4d").string();
        std::string folder;
        int record = -1;
        ASSERT_TRUE(SaveToLyric(*font, rows, request, folder, record));
        EXPECT_EQ(record, 1);
        TLyricConnection c(rows);
        const auto fonts = ListLyricFonts(c);
        ASSERT_EQ(fonts.size(), 1u);
        EXPECT_EQ(fonts[0].StyleName, "A font name of forty"); // cut to the column's 20 characters
        // Asked through the connection that is already open, so the names found for one table are
        // seen to work for the other as well.
        EXPECT_EQ(ListLyricFontPictures(c, 1).size(), 2u);
        TMachineFont loaded;
        loaded.NewFont(0);
        int count = 0;
        ASSERT_TRUE(LoadFromLyric(loaded, rows, 1, count));
        EXPECT_EQ(count, 2);
        EXPECT_TRUE(DeleteLyricFont(rows, 1));

        // Column layout.
        const std::string columns = engine.newEmptyDatabase();
        // This FontStyles has no ID and no thumbnail column, and a save has to manage without
        // them.
        Exec(columns, QString("CREATE TABLE %1 (%2 INTEGER, %3 VARCHAR(64), %4 INTEGER, %5 VARCHAR(16), %6 TIMESTAMP)")
                          .arg(N("FontStyles"), N("Reserved1"), N("StyleName"), N("Height"), N("Edge"), N("LastModified")));
        // Columns for two characters are enough here, since the font has pictures in 65 and 66
        // only.
        Exec(columns, QString("CREATE TABLE %1 (%2 %3, %4 TEXT, %5 TEXT)")
                          .arg(N("BitmapFonts"), N("ID"), engine.KeyType(), N("KeyA"), N("KeyB")));
        // The row part left record at 1 and folder filled. Both are cleared, or the save would be
        // given the old folder as if the user had chosen it.
        record = -1;
        folder.clear();
        ASSERT_TRUE(SaveToLyric(*PictureFont(), columns, request, folder, record));
        TMachineFont column;
        column.NewFont(0);
        ASSERT_TRUE(LoadFromLyric(column, columns, record, count));
        EXPECT_EQ(count, 2);
        EXPECT_EQ(LetterPixels(column, 66), LetterPixels(*PictureFont(), 66));
    }
}

// A relative pictures folder lies beside a database file; a server database, which has no file,
// puts it in the per-user data folder, not in whatever folder the program was started from.
void RelativeFormatStringsHaveADefinedBase(const Engine& engine, const fs::path& dir)
{
    // Moves the per-user data folder into the test's own folder, so the PostgreSQL run writes
    // nothing into the real one.
    ScopedEnv data("XDG_DATA_HOME", (dir / "data").string());
    const std::string conn = engine.NewDatabase(llRow);
    const fs::path base = engine.postgres ? dir / "data" / "glyphsmith"
                                          : fs::path(ConnectionDatabaseFile(conn)).parent_path();
    // Three kinds of format string: without a number it is used as it is, below the base; an
    // absolute one ignores the base, and 12 becomes 0012; one that does not take a number is not
    // formatted at all.
    EXPECT_EQ(PicturesFolderName("Pics", 12, conn), (base / "Pics").string());
    EXPECT_EQ(PicturesFolderName("/srv/Pic/%.4d", 12, conn), "/srv/Pic/0012");
    EXPECT_EQ(PicturesFolderName("P%s", 12, conn), (base / "P%s").string()); // unusable format: as it stands

    auto font = PictureFont();
    TLyricSaveRequest request;
    // The first record is number 1, which %.2d turns into Pics01.
    request.FolderFormatString = "Pics%.2d";
    std::string folder;
    int record = -1;
    ASSERT_TRUE(SaveToLyric(*font, conn, request, folder, record));
    EXPECT_EQ(folder, (base / "Pics01").string());
    EXPECT_TRUE(fs::is_regular_file(base / "Pics01" / "065.tga"));
    // The folder the tests run in must stay free of it; a plain relative path would have ended
    // there.
    EXPECT_FALSE(fs::exists(fs::current_path() / "Pics01"));

    // A relative folder given by the user lies there too, wherever the program runs from, and
    // the rows name the pictures so that a load from another folder finds them.
    fs::create_directories(dir / "elsewhere");
    const fs::path before = fs::current_path();
    fs::current_path(dir / "elsewhere");
    // A folder that is not empty on entry goes before the format string in the request: the result
    // is Pics2, not Pics02.
    folder = "Pics2";
    record = -1;
    const bool saved = SaveToLyric(*font, conn, request, folder, record);
    // The current folder belongs to the whole process. It is set back before the ASSERT, which
    // leaves the function when it fails and would let the later scenarios run from elsewhere.
    fs::current_path(before);
    ASSERT_TRUE(saved);
    EXPECT_EQ(folder, (base / "Pics2").string());
    EXPECT_TRUE(fs::is_regular_file(base / "Pics2" / "065.tga"));
    EXPECT_FALSE(fs::exists(dir / "elsewhere" / "Pics2"));
    const Rows rows = CharRows(conn, record);
    ASSERT_FALSE(rows.empty());
    // The row holds the full path, not "Pics2/065.tga", which would mean another place after each
    // change of folder.
    EXPECT_EQ(Text(rows[0][1]), (base / "Pics2" / "065.tga").string());
}

void AFolderThatCannotBeMadeAsksForAnother(const Engine& engine, const fs::path& dir)
{
    const std::string conn = engine.NewDatabase(llRow);
    // A plain file stands where a parent folder would have to be, so creating "sub" below it fails
    // whatever rights the test runs with.
    test::WriteFile(dir / "file", {1});
    const std::string blocked = (dir / "file" / "sub").string();
    TLyricSaveRequest request;
    request.FolderFormatString = blocked;
    {
        auto font = PictureFont();
        std::string folder;
        int record = -1;
        EXPECT_EQ(ErrorOf([&] { SaveToLyric(*font, conn, request, folder, record); }),
                  "Cannot create folder: \"" + blocked + "\".");
        // The error must come without a style row left behind, or the list would show a font
        // without pictures.
        EXPECT_EQ(CountRows(conn, "FontStyles"), 0);
    }
    {
        auto font = PictureFont();
        request.MayPrompt = true;
        int asked = 0;
        // Stands in for the dialog: it puts another folder into chosen, and true tells the save to
        // go on with it.
        request.Prompt = [&](std::string& chosen) {
            ++asked;
            chosen = (dir / "chosen").string();
            return true;
        };
        std::string folder;
        int record = -1;
        ASSERT_TRUE(SaveToLyric(*font, conn, request, folder, record));
        EXPECT_EQ(asked, 1);
        // The chosen folder is used as it was given, with no record number added, and it comes
        // back through folder.
        EXPECT_EQ(folder, (dir / "chosen").string());
        EXPECT_TRUE(fs::is_regular_file(dir / "chosen" / "065.tga"));
    }
}

void LayoutsAndFormatsThatAreRefused(const Engine& engine, const fs::path&)
{
    const std::string other = engine.newEmptyDatabase();
    // A table of another kind: the database is not empty, but neither of the layouts fits it.
    Exec(other, "CREATE TABLE \"Things\" (\"ID\" INTEGER)");
    EXPECT_EQ(ErrorOf([&] { TLyricConnection c(other); c.DetectLayout(); }), "This is not a Lyric Browser Database.");
    // With both tables of the row layout there, the check gets past "not a Lyric Browser Database"
    // and goes on to the columns, where Height is the first one missing.
    Exec(other, "CREATE TABLE \"FontStyles\" (\"Reserved1\" INTEGER, \"StyleName\" TEXT)");
    Exec(other, "CREATE TABLE \"BitmapFontTable\" (\"FontRecordID\" INTEGER, \"CharCode\" INTEGER, \"PathAndFile\" TEXT)");
    EXPECT_EQ(ErrorOf([&] { TLyricConnection c(other); c.DetectLayout(); }), "Field 'Height' not found in table 'FontStyles'.");
    // Creating must refuse a database that has tables of any kind, since these could be someone's
    // data.
    EXPECT_NE(ErrorOf([&] { CreateLyricDatabase(other); }).find("not empty"), std::string::npos);

    auto font = PictureFont();
    TLyricSaveRequest request;
    request.PictureFormat = 6;
    std::string folder;
    int record = -1;
    EXPECT_EQ(ErrorOf([&] { SaveToLyric(*font, engine.NewDatabase(llRow), request, folder, record); }),
              "Cannot save in requested Graphic File Format: 6");
}

using Scenario = void (*)(const Engine&, const fs::path&);
// Each name also serves as the scenario's folder and as part of its test name, so it has to be
// unique and made of letters and digits.
const std::pair<const char*, Scenario> kScenarios[] = {
    {"RowLayoutSavesNewPicturesAndLoadsThemBack", RowLayoutSavesNewPicturesAndLoadsThemBack},
    {"MissingPictureFilesKeepTheirPaths", MissingPictureFilesKeepTheirPaths},
    {"SaveOnlyRGBSkipsRunLengthCharacters", SaveOnlyRGBSkipsRunLengthCharacters},
    {"RecordNumbersOfNewFonts", RecordNumbersOfNewFonts},
    {"FontsAreListedInTheOrderTheyWereAdded", FontsAreListedInTheOrderTheyWereAdded},
    {"DeleteRemovesOneFontInOneGo", DeleteRemovesOneFontInOneGo},
    {"ColumnLayoutRoundTrip", ColumnLayoutRoundTrip},
    {"FailingSaveLeavesNothingHalfWritten", FailingSaveLeavesNothingHalfWritten},
    {"RecordDeletedDuringASaveIsReported", RecordDeletedDuringASaveIsReported},
    {"ThumbnailThatCannotBeMadeKeepsTheStoredOne", ThumbnailThatCannotBeMadeKeepsTheStoredOne},
    {"DatabasesMadeByOtherTools", DatabasesMadeByOtherTools},
    {"RelativeFormatStringsHaveADefinedBase", RelativeFormatStringsHaveADefinedBase},
    {"AFolderThatCannotBeMadeAsksForAnother", AFolderThatCannotBeMadeAsksForAnother},
    {"LayoutsAndFormatsThatAreRefused", LayoutsAndFormatsThatAreRefused},
};

// ---- SQLite and ODBC: one test per scenario ----

class FileEngines : public ::testing::TestWithParam<std::tuple<const char*, size_t>> {};

TEST_P(FileEngines, Scenario)
{
    test::TempDir dir;
    const std::string engineName = std::get<0>(GetParam());
    // Each test has a database engine and a temporary folder of its own, so the scenarios do not
    // depend on their order. The second parameter is an index into kScenarios.
    const Engine engine = engineName == "SQLite" ? test::SqliteEngine(dir / "") : test::OdbcEngine(dir / "");
    const auto& [name, scenario] = kScenarios[std::get<1>(GetParam())];
    const fs::path sub = dir / name;
    fs::create_directories(sub);
    scenario(engine, sub);
}

// The range takes its end from the table, so a new entry there runs on both engines without a
// change here. The names come out like "ODBC_ColumnLayoutRoundTrip".
INSTANTIATE_TEST_SUITE_P(Lyric, FileEngines,
                         ::testing::Combine(::testing::Values("SQLite", "ODBC"),
                                            ::testing::Range(size_t(0), std::size(kScenarios))),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + "_" + kScenarios[std::get<1>(info.param)].first;
                         });

// ---- PostgreSQL: every scenario on one private server ----

TEST(PostgresLyric, AllScenariosOnAPrivateServer)
{
    test::PostgresServer server;
    GS_START_POSTGRES(server);
    test::TempDir dir;
    const Engine engine = test::PostgresEngine(server);
    // The scenarios share the server but make their own databases on it. A failed ASSERT ends just
    // the scenario it stands in, so the loop goes on, and the trace tells which one it was.
    for (const auto& [name, scenario] : kScenarios) {
        SCOPED_TRACE(name);
        const fs::path sub = dir / name;
        fs::create_directories(sub);
        scenario(engine, sub);
    }
    server.Stop();
}

// ---- SQLite files only ----

TEST(SqliteLyric, ConnectionsThatAreRefused)
{
    EnsureQtApplication();
    test::TempDir dir;
    const std::string missing = (dir / "missing.sqlite").string();
    // SQLite by itself makes a new file when it opens a path that does not exist. The connection
    // therefore has to look for the file first, or a mistyped name would give an empty database
    // instead of this message.
    EXPECT_EQ(ErrorOf([&] { TLyricConnection c(SqliteConnectionString(missing)); }),
              "The database file \"" + missing + "\" does not exist.");
    EXPECT_FALSE(fs::exists(missing)); // opening never creates a database

    // Two different refusals: Jet is a provider the program knows and cannot open, so it gets a
    // message of its own, while Oracle falls under the unknown ones.
    EXPECT_NE(ErrorOf([&] { TLyricConnection c("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=old.mdb"); })
                  .find("cannot open Microsoft Access (Jet) databases"),
              std::string::npos);
    EXPECT_NE(ErrorOf([&] { TLyricConnection c("Provider=Oracle;Data Source=x"); }).find("Unknown database provider"),
              std::string::npos);
    // A password never shows in a message.
    EXPECT_EQ(ErrorOf([&] { TLyricConnection c("Provider=PostgreSQL;Host=/nonexistent;Port=1;Password=hunter2"); })
                  .find("hunter2"),
              std::string::npos);
}

} // namespace
} // namespace gs
