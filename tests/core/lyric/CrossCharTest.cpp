/*
 * Checks the table that ties key names to character codes, both the built-in one and one read from
 * lines of text. Entries keep the order of their lines, so one index serves Name and Code, and
 * IndexOf leads from a name back to it. Lookups that find nothing return -1 or an empty name.
 */
#include <gtest/gtest.h>

#include "lyric/CrossChar.h"

using namespace gs;

TEST(CrossChar, BuiltInMapCoversThePrintableCodes)
{
    const TCrossChar& map = CrossChar();
    ASSERT_EQ(map.Count(), 95);
    for (int i = 0; i < map.Count(); ++i)
        EXPECT_EQ(map.Code(i), 32 + i);
    struct { const char* name; int code; } cases[] = {
        {"KeySpace", 32}, {"KeySlash", 47}, {"Key0", 48}, {"Key9", 57}, {"KeyColon", 58},
        {"KeyAtSign", 64}, {"KeyA", 65}, {"KeyZ", 90}, {"KeyLeftBrace", 91}, {"KeyApostrophe", 96},
        {"KeyLowerA", 97}, {"KeyLowerZ", 122}, {"KeyLeftCurlyBrace", 123}, {"KeyTilda", 126},
    };
    for (const auto& c : cases) {
        int i = map.IndexOf(c.name);
        ASSERT_GE(i, 0) << c.name;
        EXPECT_EQ(map.Code(i), c.code) << c.name;
        EXPECT_EQ(map.Name(i), c.name);
    }
    // Blanks around the name are trimmed; code 65 sits at index 65 - 32 = 33.
    EXPECT_EQ(map.IndexOf("  KeyA\t"), 33);
    EXPECT_EQ(map.IndexOf("keya"), -1); // exact comparison
    EXPECT_EQ(map.IndexOf("   "), -1);
    EXPECT_EQ(map.Code(95), -1);
    EXPECT_EQ(map.Code(-1), -1);
    EXPECT_EQ(map.Name(95), "");
}

TEST(CrossChar, LinesThatDoNotFitAreDropped)
{
    TCrossChar map("\n"
                   "First=10\r\n"
                   "NoEquals\n"
                   "Trailing=\n"
                   "Big=192\n"
                   "Negative=-1\n"
                   "Word=ten\n"
                   "Second=191\r"
                   "First=11\n"    // repeats a name
                   "Other=10\n"    // repeats a code
                   "Hex=$20\n"
                   "=12\n"
                   "  Spaced  =  0  \n"
                   "Last=5");
    // First, Second, Hex, Spaced and Last remain. Codes 0 and 191 are accepted while -1 and 192
    // are dropped, $20 is read as hexadecimal 32, and a lone carriage return also ends a line.
    ASSERT_EQ(map.Count(), 5);
    EXPECT_EQ(map.Name(0), "First");
    EXPECT_EQ(map.Code(0), 10);
    EXPECT_EQ(map.Name(1), "Second");
    EXPECT_EQ(map.Code(1), 191);
    EXPECT_EQ(map.Code(2), 32);
    EXPECT_EQ(map.IndexOf("Spaced"), 3);
    EXPECT_EQ(map.Code(3), 0);
    EXPECT_EQ(map.Name(4), "Last");
    EXPECT_EQ(TCrossChar("").Count(), 0);
}
