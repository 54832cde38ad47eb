/*
 * Pins down the table from character codes to Unicode: its default content, how map text changes
 * it, and that faulty text changes nothing. Each test starts from the default map; the second
 * argument of ApplyText is the name that error messages show.
 */
#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "outline/CodeMap.h"

using namespace gs;

TEST(CodeMap, DefaultIsPrintableAsciiAndLatin1)
{
    const TCodeMap map = TCodeMap::Default();
    struct Case { int code; uint32_t ch; } cases[] = {
        {0, TCodeMap::None}, {31, TCodeMap::None}, {32, 0x20}, {65, 'A'}, {126, '~'},
        {127, TCodeMap::None}, {159, TCodeMap::None}, {160, 0xA0}, {191, 0xBF}, {192, TCodeMap::None}, {-1, TCodeMap::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(map.CharOf(c.code), c.ch) << c.code;
    // 32 to 126 makes 95 codes, 160 to 191 another 32.
    EXPECT_EQ(map.MappedCodes().size(), 95u + 32u);
    EXPECT_EQ(map.CodeOf('A'), 65);
    EXPECT_EQ(map.CodeOf(0x20AC), -1);
}

TEST(CodeMap, FileLinesExtendReplaceAndUnmap)
{
    TCodeMap map = TCodeMap::Default();
    // Comment lines, empty lines, leading blanks and a lower-case u+ are all accepted.
    map.ApplyText("# station symbols\n\n1 U+20AC   # euro\n65 u+0391\n66 none\n  190 U+1F600\n", "map.txt");
    EXPECT_EQ(map.CharOf(1), 0x20ACu);
    EXPECT_EQ(map.CharOf(65), 0x391u);
    EXPECT_EQ(map.CharOf(66), TCodeMap::None);
    EXPECT_EQ(map.CharOf(190), 0x1F600u);
    EXPECT_EQ(map.CharOf(67), uint32_t('C'));
}

TEST(CodeMap, BadLinesNameTheFileAndLineAndLeaveTheMapAlone)
{
    const char* bad[] = {"192 U+0041", "-1 U+0041", "x U+0041", "65", "65 0041", "65 U+D800",
                         "65 U+110000", "65 U+0000", "65 U+41 extra", "65 U+GG"};
    for (const char* line : bad) {
        TCodeMap map = TCodeMap::Default();
        try {
            map.ApplyText(std::string("1 U+20AC\n") + line + "\n", "my.map");
            ADD_FAILURE() << line;
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()).rfind("my.map, line 2: ", 0), 0u) << e.what();
        }
        EXPECT_EQ(map, TCodeMap::Default()) << line;
    }
}
