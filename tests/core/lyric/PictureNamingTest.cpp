/*
 * Checks how picture paths are made from a folder pattern and a record number, from a typed file
 * name, and from a folder and a character code. Two tests run tables of cases, each under a
 * SCOPED_TRACE so that a failure names its input. No folder is looked up on disk: a probe over a
 * fixed set answers whether one exists.
 */
#include <gtest/gtest.h>

#include <set>

#include "lyric/PictureNaming.h"

namespace gs {
namespace {

TEST(PictureNaming, FolderFormatTakesOneNumberAndNothingElse)
{
    struct Case {
        const char* format;
        int number;
        bool ok;
        const char* result;
    };
    // The number is written by the pattern's own conversion: 12 through %.4d gives 0012, 255
    // through %05x gives 000ff.
    const Case cases[] = {
        {"/data/Pic/%.4d", 12, true, "/data/Pic/0012"},
        {"Pics", 12, true, "Pics"},
        {"/p/%d-%%", 7, true, "/p/7-%"},
        {"/p/%05x", 255, true, "/p/000ff"},
        {"/p/%s", 1, false, ""},        // a text conversion would read memory that is not there
        {"/p/%d/%d", 1, false, ""},     // one number only
        {"/p/%n", 1, false, ""},
        {"/p/%999999d", 1, false, ""},  // absurd widths
        {"/p/%", 1, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        std::string out;
        EXPECT_EQ(FormatWithRecordNumber(c.format, c.number, out), c.ok);
        if (c.ok) {
            EXPECT_EQ(out, c.result);
        }
    }
}

TEST(PictureNaming, NamesFormatsAndFolders)
{
    const std::set<std::string> existing{"/fonts/a"};
    const TFolderProbe probe = [&](const std::string& f) { return existing.count(f) > 0; };
    struct Case {
        const char* name;
        // Counts only where the name does not settle the format: x.BMP turns a choice of 1 into 2,
        // while x.png keeps the choice 3 and becomes x.jpg.
        int chosen;
        const char* result;
        int format;
        const char* folder;
    };
    const Case cases[] = {
        {"", 1, "", 1, ""},
        {"/fonts/a/noext", 1, "", 1, ""},                  // no extension: no name
        {"/fonts/a/x.BMP", 1, "/fonts/a/x.BMP", 2, "/fonts/a"}, // known extension decides
        {"/fonts/a/x.png", 3, "/fonts/a/x.jpg", 3, "/fonts/a"}, // other extension replaced
        {"/fonts/a/.0042", 2, "/fonts/a/.0042", 0, "/fonts/a"}, // a dot and digits: an RGBA message
        {"/fonts/a/.abc", 1, "/fonts/a/.abc.tga", 1, "/fonts/a"},
        {"/gone/x.tga", 0, "x.tga", 1, ""},                // a missing folder leaves the file part
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TPictureName n = FixPictureFileName(c.name, c.chosen, probe);
        EXPECT_EQ(n.Name, c.result);
        EXPECT_EQ(n.Format, c.format);
        EXPECT_EQ(n.Folder, c.folder);
    }
    // The code is padded to three digits and the format picks the extension: 65 with format 0
    // gives 065.chy.
    EXPECT_EQ(NewPictureFileName("/pics/0001", 65, 0), "/pics/0001/065.chy");
    EXPECT_EQ(NewPictureFileName("/pics", 7, 5), "/pics/007.tif");
}

} // namespace
} // namespace gs
