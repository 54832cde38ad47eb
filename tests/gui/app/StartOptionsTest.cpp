// The editor's command line: the font to open and the automation switches in their spellings.
#include "glyphsmith/StartOptions.h"

#include <gtest/gtest.h>

using namespace gs::gui;

namespace {

// Switches are matched whole and without regard to case. The first argument that is neither a
// switch nor a Qt option or its value becomes the font: in "-style fusion f.fnt", "fusion" must be
// passed over.
TEST(StartOptions, AutomationSwitchesInEverySpellingAndTheFirstFont)
{
    // args leaves out the program's name, so its first entry can already be the font.
    struct Case {
        QStringList args;
        QString font;
        bool automation, reg, unreg;
    } cases[] = {
        {{}, "", false, false, false},
        {{"a.fnt", "b.fnt"}, "a.fnt", false, false, false},
        {{"--automation"}, "", true, false, false},
        {{"-Automation"}, "", true, false, false},
        {{"/AUTOMATION"}, "", true, false, false},
        {{"/Embedding"}, "", true, false, false},
        {{"-embedding", "x.fnt"}, "x.fnt", true, false, false},
        {{"/RegServer"}, "", false, true, false},
        {{"--regserver"}, "", false, true, false},
        {{"-UNREGSERVER"}, "", false, false, true},
        {{"--automationx"}, "--automationx", false, false, false}, // no switch: taken as the file
        {{"automation"}, "automation", false, false, false},
        // Qt's own options and their values are QApplication's, never the font.
        {{"-style", "fusion", "f.fnt"}, "f.fnt", false, false, false},
        {{"--platform=offscreen", "-reverse", "f.fnt"}, "f.fnt", false, false, false},
        {{"-qwindowgeometry", "640x480", "-Automation"}, "", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const TStartOptions o = ParseStartOptions(c.args);
        EXPECT_EQ(o.fontArgument, c.font);
        EXPECT_EQ(o.automation, c.automation);
        EXPECT_EQ(o.regServer, c.reg);
        EXPECT_EQ(o.unregServer, c.unreg);
        // No row asks for this switch, so none of the others may turn it on.
        EXPECT_FALSE(o.quitAfterFirstPaint);
    }
    EXPECT_TRUE(ParseStartOptions({"--quit-after-first-paint", "f.fnt"}).quitAfterFirstPaint);
    // The switch itself must not be taken for the font.
    EXPECT_EQ(ParseStartOptions({"--quit-after-first-paint", "f.fnt"}).fontArgument, "f.fnt");
}

TEST(StartOptions, HelpVersionAndTheDisplayOptions)
{
    EXPECT_TRUE(ParseStartOptions({"--help"}).help);
    // Help is recognized after a font as well, not only in first place.
    EXPECT_TRUE(ParseStartOptions({"f.fnt", "-h"}).help);
    EXPECT_TRUE(ParseStartOptions({"--version"}).version);
    EXPECT_FALSE(ParseStartOptions({"f.fnt"}).help || ParseStartOptions({"f.fnt"}).version);
    // Covers both ways to give a value, as the next argument and after an equals sign. The
    // offscreen platform is also what the last check relies on.
    const TStartOptions o = ParseStartOptions({"-platform", "offscreen", "--display=:3", "f.fnt"});
    EXPECT_EQ(o.platform, "offscreen");
    EXPECT_EQ(o.display, ":3");
    EXPECT_EQ(o.fontArgument, "f.fnt");
    // A platform that needs no display starts anywhere.
    EXPECT_EQ(DisplayProblem(o), "");
}

} // namespace
