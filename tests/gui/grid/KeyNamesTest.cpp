/*
 * Checks how character codes become key names: the raw table marks an Alt combination with a
 * leading 0xCF byte, which the display name spells out as "[Alt x]" and the label name as "Alt x".
 * The last test covers the shared label font.
 */
#include <gtest/gtest.h>

#include <QFontDatabase>

#include "GridTestSupport.h"
#include "render/CharKeyNames.h"
#include "render/UiFonts.h"

using namespace gs;

TEST(CharKeyNames, TableEntriesByRange)
{
    const auto& names = CharKeyNames();
    EXPECT_EQ(names[0], "");
    EXPECT_EQ(names[3], "");
    // The literal is split because a hex escape takes every hex digit after it, so "\xCF1" would
    // be one oversized character.
    EXPECT_EQ(names[4], "\xCF"
                        "1");
    EXPECT_EQ(names[31], "\xCF"
                         "q");
    EXPECT_EQ(names[32], " ");
    EXPECT_EQ(names[126], "~");
    EXPECT_EQ(names[127], "\xCF"
                          "W");
    EXPECT_EQ(names[190], "\xCF"
                          "/");
    EXPECT_EQ(names[191], "\xBF");
}

TEST(CharKeyNames, DisplayAndLabelNames)
{
    // Labels lose every square bracket, even the key's own: 146 displays as "[Alt []" but is
    // labelled "Alt ", and 91 gets an empty label. Codes outside 0..191 give empty names.
    struct Case {
        int code;
        QString display;
        QString label;
    } cases[] = {
        {0, "", ""},
        {4, "[Alt 1]", "Alt 1"},
        {15, "[Alt ']", "Alt '"},
        {28, "[Alt `]", "Alt `"},
        {29, "[Alt |]", "Alt |"},
        {32, " ", " "},
        {65, "A", "A"},
        {91, "[", ""},
        {93, "]", ""},
        {145, "[Alt {]", "Alt {"},
        {146, "[Alt []", "Alt "},
        {148, "[Alt ]]", "Alt "},
        {169, "[Alt \"]", "Alt \""},
        {170, "[Alt \\]", "Alt \\"},
        {185, "[Alt <]", "Alt <"},
        {186, "[Alt ,]", "Alt ,"},
        {190, "[Alt /]", "Alt /"},
        {191, QString(QChar(0xBF)), QString(QChar(0xBF))},
        {192, "", ""},
        {-1, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CharDisplayName(c.code), c.display) << c.code;
        EXPECT_EQ(CharLabelName(c.code), c.label) << c.code;
    }
}

TEST(CharKeyNames, SharedLabelFontIsEightPointSans)
{
    // Qt needs the application object before fonts are used.
    test::App();
    const QFont& font = SharedLabelFont();
    EXPECT_EQ(font.pointSize(), 8);
    EXPECT_FALSE(font.bold());
    EXPECT_FALSE(font.italic());
    // Arial, or the metric-compatible font installed in its place.
    EXPECT_EQ(font.family(), gui::InstalledFamily("Arial"));
    EXPECT_EQ(&font, &SharedLabelFont()); // one program-wide object
}
