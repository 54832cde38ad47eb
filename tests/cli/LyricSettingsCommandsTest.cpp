/*
 * Checks the lyric-settings command in both directions: printing a settings file as JSON, and
 * writing a file of defaults. Input files are assembled byte by byte by a helper, so that the
 * version and the folder text can be varied; the defaults are checked by reading back what the
 * tool itself wrote. Broken input and failed writes must end with status 1, wrong arguments with
 * status 2.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/TestSupport.h"

using namespace gs::test;

namespace {

// Builds a settings file in memory as a component stream. Each text is preceded by its length in
// one byte, 14 for "TLyricSettings" and 36 for the title, so a format longer than 255 bytes would
// get a wrong length.
std::vector<uint8_t> Lfs(int versionLow, int versionHigh, const std::string& format)
{
    std::vector<uint8_t> v;
    auto add = [&](const std::string& s) { v.insert(v.end(), s.begin(), s.end()); };
    add("TPF0");
    v.push_back(14);
    add("TLyricSettings");
    v.push_back(0);
    v.push_back(4);
    add("Data");
    for (int b : {0x01, 0x03, versionLow, versionHigh, 0x06, 36})
        v.push_back(uint8_t(b));
    add("Lyric Custom Font Configuration File");
    v.push_back(0x06);
    v.push_back(uint8_t(format.size()));
    add(format);
    // These bytes carry the values ReadsAFile expects after the folder: 0x10, 0x27 is 0x2710 with
    // the low byte first, or 10000, and 0xFF is read as -1.
    for (int b : {0x02, 0x03, 0x03, 0x10, 0x27, 0x02, 0xFF, 0x08, 0x02, 0x00, 0x00, 0x00, 0x00})
        v.push_back(uint8_t(b));
    return v;
}

} // namespace

TEST(LyricSettingsCommand, ReadsAFile)
{
    TempDir dir;
    WriteFile(dir / "a.lfs", Lfs(0x00, 0x01, "C:\\Pic\\%.4d"));
    CliResult r = RunCli({"lyric-settings", (dir / "a.lfs").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"picturesFolderFormatString\": \"C:\\\\Pic\\\\%.4d\", \"picturesFileFormat\": 3, "
                     "\"picturesCompression\": 10000, \"picturesExtAttributes\": -1, "
                     "\"saveOnlyRGBChars\": false}\n");

    // 8-bit text of the original program comes out as UTF-8.
    WriteFile(dir / "latin.lfs", Lfs(0x00, 0x01, "D:\\Caf\xE9"));
    r = RunCli({"lyric-settings", (dir / "latin.lfs").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"D:\\\\Caf\xC3\xA9\""), std::string::npos) << r.out;
}

TEST(LyricSettingsCommand, WritesTheDefaults)
{
    TempDir dir;
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    CliResult w = RunCli({"lyric-settings", "--write-defaults", (dir / "d.lfs").string()});
    // Unset before the first assertion, which could otherwise return from the test with the
    // variable still in place.
    unsetenv("XDG_DATA_HOME");
    ASSERT_EQ(w.status, 0) << w.err;
    const std::string expected = "{\"picturesFolderFormatString\": \"" + (dir / "data").string() +
                                 "/glyphsmith/Pic/%.4d\", \"picturesFileFormat\": 1, \"picturesCompression\": 0, "
                                 "\"picturesExtAttributes\": 0, \"saveOnlyRGBChars\": true}\n";
    EXPECT_EQ(w.out, expected);
    // The variable is gone by now, so equal output shows that the folder was stored in the file.
    CliResult r = RunCli({"lyric-settings", (dir / "d.lfs").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expected);
}

TEST(LyricSettingsCommand, ErrorsAndUsage)
{
    TempDir dir;
    // Differs from the accepted files only in the low version byte, which turns 1.00 into 1.01.
    WriteFile(dir / "new.lfs", Lfs(0x01, 0x01, "x"));
    CliResult r = RunCli({"lyric-settings", (dir / "new.lfs").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.lastErrorLine(), "Cannot handle version: 1.01 of Lyric Custom Font Configuration File.");

    // The class name is announced as 14 characters but the data ends after one.
    WriteFile(dir / "bad.lfs", {'T', 'P', 'F', '0', 14, 'T'});
    r = RunCli({"lyric-settings", (dir / "bad.lfs").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.lastErrorLine().find("Unexpected end of component stream"), std::string::npos) << r.err;

    WriteFile(dir / "text.lfs", {'h', 'e', 'l', 'l', 'o'});
    r = RunCli({"lyric-settings", (dir / "text.lfs").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.lastErrorLine().find("TPF0"), std::string::npos) << r.err;

    EXPECT_EQ(RunCli({"lyric-settings", (dir / "none.lfs").string()}).status, 1);
    // A failed write leaves no file behind.
    r = RunCli({"lyric-settings", "--write-defaults", (dir / "no" / "such" / "x.lfs").string()});
    EXPECT_EQ(r.status, 1);
    // The missing parent folders are not created either.
    EXPECT_FALSE(std::filesystem::exists(dir / "no"));

    EXPECT_EQ(RunCli({"lyric-settings"}).status, 2);
    EXPECT_EQ(RunCli({"lyric-settings", "a.lfs", "b.lfs"}).status, 2);
    EXPECT_EQ(RunCli({"lyric-settings", "--write-defaults", "a.lfs", "b.lfs"}).status, 2);
    EXPECT_EQ(RunCli({"lyric-settings", "--write-defaults"}).status, 2);
}
