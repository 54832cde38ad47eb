#include <gtest/gtest.h>

#include <set>

#include "base/Stream.h"
#include "chyron/KeyMaps.h"
#include "support/TestSupport.h"

using namespace gs;

namespace {

std::vector<TMaxKbdPair> PairsOf(const std::string& text)
{
    TMaxKbdSW map;
    map.SetText(text);
    return map.Pairs();
}

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

} // namespace

TEST(MaxKbd, BuiltInKeyboard)
{
    TMaxKbd kbd;
    ASSERT_EQ(kbd.Count(), 47);
    int perRow[4] = {};
    std::set<int> codes;
    for (int i = 0; i < kbd.Count(); ++i) {
        const TMaxKbdKey& k = kbd.Key(i);
        EXPECT_EQ(k.Index, i);
        ++perRow[k.Row];
        EXPECT_EQ(k.Y, 2 * k.Row);
        EXPECT_EQ(k.X, 2 * k.Column + (k.Row == 0 ? 0 : k.Row == 2 ? 2 : 1)) << k.Caption;
        EXPECT_EQ(kbd.FindKey(k.Row, k.Column), &k);
        for (int c : {k.Plain, k.Shift, k.Alt, k.ShiftAlt}) {
            if (c != -1) {
                EXPECT_TRUE(codes.insert(c).second) << "code " << c << " twice, key " << k.Caption;
            }
        }
    }
    EXPECT_EQ(perRow[0], 12);
    EXPECT_EQ(perRow[1], 12);
    EXPECT_EQ(perRow[2], 12);
    EXPECT_EQ(perRow[3], 11);
    EXPECT_EQ(codes.size(), 46u * 4 + 1);

    struct { int row, column; const char* caption; int plain, shift, alt, shiftAlt, x; } cases[] = {
        {0, 0, "1", 49, 33, 4, 5, 0},        {0, 11, "0+2", 61, 43, 26, 27, 22},
        {1, 0, "Q", 113, 81, 31, 30, 1},     {1, 11, "P+2", 93, 125, 148, 147, 23},
        {2, 11, "L+3", 96, 124, 28, 29, 24}, {2, 9, "L+1", 59, 58, 168, 167, 20},
        {3, 0, "Z+1", 191, -1, -1, -1, 1},   {3, 10, "M+3", 47, 63, 190, 189, 21},
    };
    for (const auto& c : cases) {
        const TMaxKbdKey* k = kbd.FindKey(c.row, c.column);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->Caption, c.caption);
        EXPECT_EQ(k->Plain, c.plain);
        EXPECT_EQ(k->Shift, c.shift);
        EXPECT_EQ(k->Alt, c.alt);
        EXPECT_EQ(k->ShiftAlt, c.shiftAlt);
        EXPECT_EQ(k->X, c.x);
    }
    EXPECT_EQ(kbd.FindKey(3, 11), nullptr);
    EXPECT_EQ(kbd.FindKey(-1, 0), nullptr);
    EXPECT_EQ(kbd.FindKey(4, 0), nullptr);
}

TEST(MaxKbdSW, LineRules)
{
    using P = std::vector<TMaxKbdPair>;
    struct Case {
        const char* text;
        P pairs;
    } cases[] = {
        {"4 5 comment\n4 6 comment\n", {{4, 5}}},      // the first line for a code wins
        {"4 5", {}},                                    // nothing after the second number
        {"4 5 ", {}},                                   // trailing blanks are trimmed away
        {"4", {}},
        {"4 5 c", {{4, 5}}},
        {"4,5 comment", {{4, 0}}},                      // "," ends the first number and reads as 0
        {"12 12 c\n12 192 c\n200 3 c", {}},
        {"12 abc", {{12, 0}}},
        {"; a comment line", {}},                       // reads as 0 and 0
        {"\t  7\t9;x  ", {{7, 9}}},
        {"$10 0x1F c\nx20 X21 c\n0X22 $aB c", {{16, 31}, {32, 33}, {34, 171}}},
        {"-4 +5 c", {{4, 5}}},                          // signs are skipped
        {"191 0 c\n0 191 c", {{191, 0}, {0, 191}}},
        {"99999999999999999999 5 c\n5 99999999999999999999 c", {}},
        {"3 4 c\n4 3 c", {{3, 4}, {4, 3}}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PairsOf(c.text), c.pairs) << c.text;
}

TEST(MaxKbdSW, LineEndsNulBytesAndSwapping)
{
    const std::vector<TMaxKbdPair> expected{{4, 5}, {6, 7}, {8, 9}};
    for (const char* eol : {"\n", "\r\n", "\r", "\n\r\n"})
        EXPECT_EQ(PairsOf(std::string("4 5 a") + eol + "6 7 b" + eol + "8 9 c" + eol), expected) << int(eol[0]);
    // A NUL byte anywhere in a line drops that line only.
    EXPECT_EQ(PairsOf(std::string("4 5 a\n6 7 b\0\n8 9 c", 18)), (std::vector<TMaxKbdPair>{{4, 5}, {8, 9}}));

    TMaxKbdSW map;
    map.SetText("4 5 x\n5 6 x\n191 3 x\n");
    EXPECT_EQ(map.SwapCode(4), 5); // not chained to 6
    EXPECT_EQ(map.SwapCode(5), 6);
    EXPECT_EQ(map.SwapCode(6), 6);
    EXPECT_EQ(map.SwapCode(-1), -1);

    TMaxKbd kbd;
    kbd.BuildKeys(&map);
    const TMaxKbdKey* one = kbd.FindKey(0, 0);
    EXPECT_EQ(one->Alt, 5);      // was 4
    EXPECT_EQ(one->ShiftAlt, 6); // was 5
    const TMaxKbdKey* z1 = kbd.FindKey(3, 0);
    EXPECT_EQ(z1->Plain, 3);
    EXPECT_EQ(z1->Shift, -1); // missing codes stay missing
    EXPECT_EQ(z1->Alt, -1);
    EXPECT_EQ(z1->ShiftAlt, -1);

    // An empty map changes nothing; a rebuild without a map restores the table.
    TMaxKbd plain, withEmpty;
    TMaxKbdSW empty;
    withEmpty.BuildKeys(&empty);
    kbd.BuildKeys(nullptr);
    for (int i = 0; i < 47; ++i)
        for (const TMaxKbd* k : {&withEmpty, &kbd}) {
            EXPECT_EQ(k->Key(i).Plain, plain.Key(i).Plain);
            EXPECT_EQ(k->Key(i).Shift, plain.Key(i).Shift);
            EXPECT_EQ(k->Key(i).Alt, plain.Key(i).Alt);
            EXPECT_EQ(k->Key(i).ShiftAlt, plain.Key(i).ShiftAlt);
        }
}

TEST(MaxKbdSW, FilesAssignAndStartUp)
{
    test::TempDir dir;
    const std::string text = "; my map\r\n4 5 swap\r\n4 5\r\nnonsense\r\n";
    test::WriteFile(dir / "a.map", Bytes(text));

    TMaxKbdSW map;
    map.LoadMapFile(dir / "a.map");
    EXPECT_EQ(map.Text(), text);
    EXPECT_EQ(map.Pairs(), (std::vector<TMaxKbdPair>{{4, 5}}));

    // A file that cannot be read leaves the map as it was.
    EXPECT_ANY_THROW(map.LoadMapFile(dir / "missing.map"));
    EXPECT_EQ(map.Text(), text);
    EXPECT_EQ(map.Pairs().size(), 1u);

    // Saving writes the kept bytes, comments and ignored lines included.
    map.SaveMapFile(dir / "Cust_Kbd.map");
    EXPECT_EQ(test::ReadFile(dir / "Cust_Kbd.map"), Bytes(text));

    TMaxKbdSW copy;
    copy.Assign(&map);
    EXPECT_EQ(copy.Text(), text);
    EXPECT_EQ(copy.Pairs(), map.Pairs());
    copy.Assign(nullptr);
    EXPECT_TRUE(copy.Text().empty());
    EXPECT_TRUE(copy.Pairs().empty());
    copy.SaveMapFile(dir / "empty.map");
    EXPECT_TRUE(test::ReadFile(dir / "empty.map").empty());

    // Start-up: the file of the config folder, or an empty map when it is missing or unreadable.
    TMaxKbdSW startup;
    startup.SetText("1 2 x");
    LoadStartupKeyboardMap(startup, dir.path());
    EXPECT_EQ(startup.Text(), text);
    LoadStartupKeyboardMap(startup, dir / "nowhere");
    EXPECT_TRUE(startup.Pairs().empty());
    std::filesystem::create_directories(dir / "broken" / "Cust_Kbd.map");
    startup.SetText("1 2 x");
    LoadStartupKeyboardMap(startup, dir / "broken");
    EXPECT_TRUE(startup.Pairs().empty());
    EXPECT_TRUE(startup.Text().empty());

    // "Load Map" keeps the exact bytes of the chosen file in the config folder; a file that
    // cannot be read changes neither the map nor the kept copy.
    TMaxKbdSW chosen;
    const std::string other("7 8 x\n\0junk\n", 12);
    test::WriteFile(dir / "other.map", Bytes(other));
    LoadAndKeepKeyboardMap(chosen, dir / "other.map", dir / "cfg");
    EXPECT_EQ(test::ReadFile(dir / "cfg" / "Cust_Kbd.map"), Bytes(other));
    EXPECT_EQ(chosen.Pairs(), (std::vector<TMaxKbdPair>{{7, 8}}));
    EXPECT_ANY_THROW(LoadAndKeepKeyboardMap(chosen, dir / "gone.map", dir / "cfg"));
    EXPECT_EQ(chosen.Text(), other);
    EXPECT_EQ(test::ReadFile(dir / "cfg" / "Cust_Kbd.map"), Bytes(other));

    // The process-wide objects.
    InitKeyboardMaps(dir.path());
    EXPECT_EQ(KeySwapMap().Pairs().size(), 1u);
    EXPECT_EQ(Keyboard().FindKey(0, 0)->Alt, 4); // built without the map
}
