/*
 * Checks a settings object in its three roles: as a binary component stream, as a source of change
 * signals, and as files on disk. Streams are either written by the object or built by hand with
 * Stream, then read back and compared through Equals. A load that fails keeps the old values but
 * still signals once, which Counter makes visible. The last test points the config and data
 * folders at a temporary place through environment variables and uses the shared LyricSettings(),
 * so it has to put both back at its end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "base/ComponentStream.h"
#include "lyric/LyricSettings.h"
#include "support/TestSupport.h"

using namespace gs;

namespace {

// Adds the characters alone; the length byte in front has to be appended separately by the caller.
void Append(std::vector<uint8_t>& v, const std::string& s) { v.insert(v.end(), s.begin(), s.end()); }
void Append(std::vector<uint8_t>& v, std::initializer_list<int> bytes)
{
    for (int b : bytes)
        v.push_back(uint8_t(b));
}

// Counts change signals.
struct Counter {
    // The handler holds this pointer, so a Counter must not be copied or moved, and must live as
    // long as the settings can still signal.
    explicit Counter(TLyricSettings& s) { s.AddChangeHandler([this](TLyricSettings&) { ++count; }); }
    int count = 0;
};

// A settings stream written by hand, so the reader is not only tested against its own writer.
std::vector<uint8_t> Stream(const std::function<void(TComponentWriter&)>& data, int version = 256)
{
    std::vector<uint8_t> out;
    TComponentWriter w(out);
    w.WriteRootHeader("TLyricSettings");
    w.WritePropertyName("Data");
    w.WriteListBegin();
    // The version is one number with the major part in the high byte: 256 is 1.00 and 257 is 1.01.
    w.WriteInteger(version);
    w.WriteString("Lyric Custom Font Configuration File");
    data(w);
    // Three ends in a row: the first closes the value list of Data, the second the properties, the
    // third the empty list of child components.
    w.WriteListEnd();
    w.WriteListEnd();
    w.WriteListEnd();
    return out;
}

// Returns the message so that its exact text can be compared. Anything not derived from Exception
// passes through and fails the test.
std::string StreamErrorOf(TLyricSettings& s, const std::vector<uint8_t>& bytes)
{
    try {
        s.LoadFromBytes(bytes);
    } catch (const Exception& e) {
        return e.what();
    }
    return "no error";
}

} // namespace

TEST(LyricSettings, DefaultsAreWrittenByteForByte)
{
    TLyricSettings s;
    EXPECT_EQ(s.Pictures_FileFormat(), 1);
    EXPECT_EQ(s.Pictures_Compression(), 0);
    EXPECT_EQ(s.Pictures_ExtAttributes(), 0);
    EXPECT_TRUE(s.Save_Only_RGBChars());
    s.SetPicturesFolder_FormatString("C:\\Pic\\%.4d");

    std::vector<uint8_t> expected;
    Append(expected, "TPF0");
    Append(expected, {14});
    Append(expected, "TLyricSettings");
    Append(expected, {0, 4});
    Append(expected, "Data");
    // Opens the list, then 0x03 marks a 16-bit integer stored low byte first (0x0100 = 256, the
    // version), and 0x06 a short string, here of 36 characters.
    Append(expected, {0x01, 0x03, 0x00, 0x01, 0x06, 36});
    Append(expected, "Lyric Custom Font Configuration File");
    Append(expected, {0x06, 11});
    Append(expected, "C:\\Pic\\%.4d");
    // Three 8-bit integers (1, 0, 0), 0x09 for true, then 0 as the number of further strings. The
    // last three zeros close the value list, the properties and the children.
    Append(expected, {0x02, 0x01, 0x02, 0x00, 0x02, 0x00, 0x09, 0x02, 0x00, 0x00, 0x00, 0x00});
    EXPECT_EQ(s.SaveToBytes(), expected);
}

TEST(LyricSettings, ValuesRoundTripThroughEveryForm)
{
    TLyricSettings s;
    s.SetPicturesFolder_FormatString(std::string(300, 'p') + "%.4d"); // long string form
    s.SetPictures_FileFormat(5);
    s.SetPictures_Compression(-200);    // 16-bit form
    s.SetPictures_ExtAttributes(100000); // 32-bit form
    s.SetSave_Only_RGBChars(false);
    auto bytes = s.SaveToBytes();
    // 0x0C is the long string form with a 32-bit length, low byte first: 0x130 = 304, too much for
    // the single length byte of the short form.
    const std::vector<uint8_t> longForm{0x0C, 0x30, 0x01, 0x00, 0x00}; // 304 characters
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), longForm.begin(), longForm.end()), bytes.end());

    TLyricSettings back;
    back.LoadFromBytes(bytes);
    EXPECT_TRUE(back.Equals(s));
    EXPECT_EQ(back.PicturesFolder_FormatString(), s.PicturesFolder_FormatString());

    // A reader takes any integer form, skips the further strings and unknown properties.
    auto other = Stream([](TComponentWriter& w) {
        w.WriteString("D:\\Fonts\\%d");
        w.WriteInteger(0x7FFFFFFF);
        w.WriteInteger(-1);
        w.WriteInteger(3);
        w.WriteBoolean(false);
        // Announces the two strings that follow. The second has 400 characters and needs the long
        // form, so the reader must skip strings of either form.
        w.WriteInteger(2);
        w.WriteString("extra one");
        w.WriteString(std::string(400, 'x'));
    });
    // An unknown property in front of "Data".
    std::vector<uint8_t> withTag(other.begin(), other.begin() + 20);
    Append(withTag, {3});
    Append(withTag, "Tag");
    // The value is itself a list, holding a string and an integer, so skipping it means walking to
    // its end mark and not just passing one value.
    Append(withTag, {0x01, 0x06, 1, 'a', 0x02, 7, 0x00});
    withTag.insert(withTag.end(), other.begin() + 20, other.end());
    for (const auto& bytes2 : {other, withTag}) {
        TLyricSettings t;
        t.LoadFromBytes(bytes2);
        EXPECT_EQ(t.PicturesFolder_FormatString(), "D:\\Fonts\\%d");
        EXPECT_EQ(t.Pictures_FileFormat(), 0x7FFFFFFF);
        EXPECT_EQ(t.Pictures_Compression(), -1);
        EXPECT_EQ(t.Pictures_ExtAttributes(), 3);
        EXPECT_FALSE(t.Save_Only_RGBChars());
    }
}

TEST(LyricSettings, FormatStringIsEightBitTextAndNoCharacterIsLost)
{
    struct Case {
        std::string text;          // UTF-8 in memory
        std::vector<uint8_t> form; // how the file holds it
    };
    // The length after 0x06 counts bytes, the one after 0x12 counts 16-bit units. The last case is
    // a single character with length 2, since U+1F600 is stored as the pair D83D DE00, low byte
    // first.
    const Case cases[] = {
        // Latin-1 characters are single bytes of a short string.
        {"/srv/\xC3\x9C" "ber/%.4d", {0x06, 14, '/', 's', 'r', 'v', '/', 0xDC, 'b', 'e', 'r', '/', '%', '.', '4', 'd'}},
        // Characters without an 8-bit form: UTF-16, not "?".
        {"/\xE7\x94\xA8/%d", {0x12, 5, 0, 0, 0, '/', 0, 0x28, 0x75, '/', 0, '%', 0, 'd', 0}},
        {"\xF0\x9F\x98\x80", {0x12, 2, 0, 0, 0, 0x3D, 0xD8, 0x00, 0xDE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TLyricSettings s;
        s.SetPicturesFolder_FormatString(c.text);
        const auto bytes = s.SaveToBytes();
        EXPECT_NE(std::search(bytes.begin(), bytes.end(), c.form.begin(), c.form.end()), bytes.end());
        TLyricSettings back;
        back.LoadFromBytes(bytes);
        EXPECT_EQ(back.PicturesFolder_FormatString(), c.text);
    }

    // A file from the original tool holds 8-bit characters: they read as the same characters.
    TLyricSettings t;
    t.LoadFromBytes(Stream([](TComponentWriter& w) {
        // The single byte 0xE9 must become the two bytes C3 A9 in memory, where text is UTF-8.
        w.WriteString("C:\\Caf\xE9\\%.4d");
        w.WriteInteger(1);
        w.WriteInteger(0);
        w.WriteInteger(0);
        w.WriteBoolean(true);
        w.WriteInteger(0);
    }));
    EXPECT_EQ(t.PicturesFolder_FormatString(), "C:\\Caf\xC3\xA9\\%.4d");
}

TEST(LyricSettings, NewerVersionsAndBadStreamsLeaveTheValuesAndSignalOnce)
{
    // These values differ from the defaults, so a refused stream that was applied even in part
    // would show in Equals.
    auto body = [](TComponentWriter& w) {
        w.WriteString("X");
        w.WriteInteger(2);
        w.WriteInteger(0);
        w.WriteInteger(0);
        w.WriteBoolean(false);
        w.WriteInteger(0);
    };
    TLyricSettings s;
    TLyricSettings before = s;
    Counter changes(s);

    EXPECT_EQ(StreamErrorOf(s, Stream(body, 257)),
              "Cannot handle version: 1.01 of Lyric Custom Font Configuration File.");
    EXPECT_EQ(changes.count, 1);
    EXPECT_TRUE(s.Equals(before));
    // 256 * 2 + 15 gives major 2 and minor 15; the minor part is printed as two decimal digits, as
    // 01 above.
    EXPECT_EQ(StreamErrorOf(s, Stream(body, 256 * 2 + 15)),
              "Cannot handle version: 2.15 of Lyric Custom Font Configuration File.");
    // An older or equal version is read.
    EXPECT_EQ(StreamErrorOf(s, Stream(body, 255)), "no error");
    EXPECT_EQ(s.PicturesFolder_FormatString(), "X");
    // The accepted stream changed the values, so they are set back for the comparisons in the loop
    // below.
    s.Assign(before);

    auto good = Stream(body);
    std::vector<std::vector<uint8_t>> bad;
    // The cuts give an empty stream, then ones ending inside the signature, inside the class name,
    // right after the property name Data, inside the title, and right after the string "X".
    for (size_t cut : {0, 3, 10, 25, 40, 70})
        bad.emplace_back(good.begin(), good.begin() + cut);
    // Every value is present here and just the final end mark is gone, yet the stream must be
    // refused.
    bad.emplace_back(good.begin(), good.end() - 1);
    auto wrongClass = good;
    // Index 5 is the first letter of the class name, after four signature bytes and the length
    // byte.
    wrongClass[5] = 'X';
    bad.push_back(wrongClass);
    // An integer 1 stands where the Boolean belongs; the reader must not convert it.
    auto boolAsInt = Stream([](TComponentWriter& w) {
        w.WriteString("X");
        w.WriteInteger(2);
        w.WriteInteger(0);
        w.WriteInteger(0);
        w.WriteInteger(1);
        w.WriteInteger(0);
    });
    bad.push_back(boolAsInt);
    {
        // Well formed, with both lists closed, but without the Data property.
        std::vector<uint8_t> noData;
        TComponentWriter w(noData);
        w.WriteRootHeader("TLyricSettings");
        w.WriteListEnd();
        w.WriteListEnd();
        bad.push_back(noData);
    }
    // A huge count of further strings runs into the end of the stream.
    bad.push_back(Stream([](TComponentWriter& w) {
        w.WriteString("X");
        w.WriteInteger(2);
        w.WriteInteger(0);
        w.WriteInteger(0);
        w.WriteBoolean(true);
        w.WriteInteger(0x7FFFFFFF);
    }));
    for (const auto& b : bad) {
        // Compared with the count before this load, so that each bad stream has to signal exactly
        // once by itself.
        int was = changes.count;
        EXPECT_THROW(s.LoadFromBytes(b), EStreamError) << b.size();
        EXPECT_EQ(changes.count, was + 1);
        EXPECT_TRUE(s.Equals(before));
    }
}

TEST(LyricSettings, ChangeSignals)
{
    TLyricSettings s;
    Counter changes(s);
    int seenFormat = -1;
    int id = s.AddChangeHandler([&](TLyricSettings& x) { seenFormat = x.Pictures_FileFormat(); });

    s.SetPictures_FileFormat(1); // its current value
    s.SetSave_Only_RGBChars(true);
    s.SetPicturesFolder_FormatString(s.PicturesFolder_FormatString());
    EXPECT_EQ(changes.count, 0);

    s.SetPictures_FileFormat(3);
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(seenFormat, 3);

    // Updates nest: the inner EndUpdate stays silent, and the outer one sends a single signal for
    // the three changes made since the first BeginUpdate.
    s.BeginUpdate();
    s.SetPictures_FileFormat(4);
    s.BeginUpdate();
    s.SetPictures_Compression(9);
    s.EndUpdate();
    s.SetPictures_ExtAttributes(2);
    EXPECT_EQ(changes.count, 1);
    s.EndUpdate();
    EXPECT_EQ(changes.count, 2);

    TLyricSettings other;
    other.SetPicturesFolder_FormatString("Pics");
    s.RemoveChangeHandler(id);
    s.Assign(other);
    EXPECT_EQ(changes.count, 3);
    // The assigned settings have the default format 1, so a handler still attached would have
    // turned this 4 into 1.
    EXPECT_EQ(seenFormat, 4); // removed handler not called
    EXPECT_TRUE(s.Equals(other));
    EXPECT_TRUE(s.Equals(s));
    other.SetPicturesFolder_FormatString("pics"); // compared exactly
    EXPECT_FALSE(s.Equals(other));
}

TEST(LyricSettings, FilesAreSavedAtomicallyAndLoadedBack)
{
    test::TempDir dir;
    TLyricSettings s;
    s.SetPictures_FileFormat(2);
    s.SaveToFile(dir / "a.lfs");

    TLyricSettings t;
    Counter changes(t);
    t.LoadFromFile(dir / "a.lfs");
    EXPECT_TRUE(t.Equals(s));
    EXPECT_EQ(changes.count, 1);

    // A missing file fails, still with a change signal.
    EXPECT_THROW(t.LoadFromFile(dir / "missing.lfs"), EStreamError);
    EXPECT_EQ(changes.count, 2);

    // A broken file leaves what was there.
    test::WriteFile(dir / "bad.lfs", {'T', 'P', 'F', '0', 1});
    EXPECT_THROW(t.LoadFromFile(dir / "bad.lfs"), EStreamError);
    EXPECT_TRUE(t.Equals(s));

    // A save that fails (the target is a folder) leaves the old file alone.
    std::filesystem::create_directory(dir / "folder.lfs");
    EXPECT_ANY_THROW(s.SaveToFile(dir / "folder.lfs"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.lfs"));
}

TEST(LyricSettings, DefaultFilesLiveInTheConfigAndDataFolders)
{
    test::TempDir dir;
    // Copied into strings at once, since a pointer from getenv may no longer be valid after
    // setenv.
    std::string oldConfig = std::getenv("GLYPHSMITH_CONFIG_DIR") ? std::getenv("GLYPHSMITH_CONFIG_DIR") : "";
    std::string oldData = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("GLYPHSMITH_CONFIG_DIR", (dir / "cfg").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);

    EXPECT_EQ(DefaultPicturesFolderFormat(), ((dir / "data") / "glyphsmith/Pic/%.4d").string());
    // A relative data folder is passed over, and the path falls back to .local/share below the
    // home folder.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    setenv("HOME", (dir / "home").c_str(), 1);
    EXPECT_EQ(DefaultPicturesFolderFormat(), ((dir / "home") / ".local/share/glyphsmith/Pic/%.4d").string());

    TLyricSettings s;
    s.SetPictures_Compression(50);
    s.SaveToDefaultFile(); // creates the config folder
    EXPECT_TRUE(std::filesystem::exists(dir / "cfg" / "default.lfs"));
    TLyricSettings t;
    t.LoadFromDefaultFile();
    EXPECT_EQ(t.Pictures_Compression(), 50);

    // The working settings at start and end of a run: failures are swallowed.
    LoadWorkingLyricSettings();
    EXPECT_EQ(LyricSettings().Pictures_Compression(), 50);
    test::WriteFile(dir / "cfg" / "default.lfs", {'j', 'u', 'n', 'k'});
    EXPECT_NO_THROW(LoadWorkingLyricSettings());
    // The junk file is not applied: the value from the load before it stays.
    EXPECT_EQ(LyricSettings().Pictures_Compression(), 50);
    LyricSettings().SetPictures_Compression(7);
    // The file still holds junk at this point, yet the save must leave one that can be read.
    SaveWorkingLyricSettings();
    t.LoadFromDefaultFile();
    EXPECT_EQ(t.Pictures_Compression(), 7);
    // A run that changed nothing leaves the file itself alone (an atomic save would replace it).
    struct stat before {}, after {};
    ASSERT_EQ(::stat((dir / "cfg" / "default.lfs").c_str(), &before), 0);
    SaveWorkingLyricSettings();
    ASSERT_EQ(::stat((dir / "cfg" / "default.lfs").c_str(), &after), 0);
    // The inode number identifies the file itself, so an unchanged number shows that no new file
    // took its place, even one with equal content.
    EXPECT_EQ(before.st_ino, after.st_ino);
    LyricSettings().SetPictures_Compression(8);
    SaveWorkingLyricSettings();
    ASSERT_EQ(::stat((dir / "cfg" / "default.lfs").c_str(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino);
    t.LoadFromDefaultFile();
    EXPECT_EQ(t.Pictures_Compression(), 8);

    // Another copy of the program saves its change meanwhile: this run writes only the value it
    // changed itself, over the file as it is now; a run with no change of its own writes nothing.
    TLyricSettings other;
    // Plays the other copy: it starts from the file, while the shared settings of this run still
    // hold the older picture format.
    other.LoadFromDefaultFile();
    other.SetPictures_FileFormat(3);
    other.SaveToDefaultFile();
    // Writing the values held in memory here would undo the format 3 just saved by the other copy.
    SaveWorkingLyricSettings();
    t.LoadFromDefaultFile();
    EXPECT_EQ(t.Pictures_FileFormat(), 3);
    // Flipped, so that it is a change whatever the value was.
    LyricSettings().SetSave_Only_RGBChars(!LyricSettings().Save_Only_RGBChars());
    SaveWorkingLyricSettings();
    t.LoadFromDefaultFile();
    EXPECT_EQ(t.Pictures_FileFormat(), 3);
    // The merged file now has the format of the other copy, the compression saved earlier and the
    // flag just flipped.
    EXPECT_EQ(t.Pictures_Compression(), 8);
    EXPECT_EQ(t.Save_Only_RGBChars(), LyricSettings().Save_Only_RGBChars());
    // The shared object lives on after this test, so later tests in the same process would
    // otherwise start from these values.
    LyricSettings().Assign(DefaultLyricSettings());

    // The environment belongs to the whole process too; left as it is, later tests would still be
    // sent to these folders.
    if (oldConfig.empty()) unsetenv("GLYPHSMITH_CONFIG_DIR"); else setenv("GLYPHSMITH_CONFIG_DIR", oldConfig.c_str(), 1);
    if (oldData.empty()) unsetenv("XDG_DATA_HOME"); else setenv("XDG_DATA_HOME", oldData.c_str(), 1);
    if (oldHome.empty()) unsetenv("HOME"); else setenv("HOME", oldHome.c_str(), 1);
}
