/*
 * Runs the keymap command and checks the JSON it prints, first for the built-in keyboard, then
 * with a map file that replaces key codes. Expected keys are matched as text, so the order and
 * spacing of the fields count too. The last test checks exit statuses: 1 for a map that cannot be
 * read, 2 for wrong arguments.
 */
#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace gs::test;

namespace {

size_t Occurrences(const std::string& text, const std::string& what)
{
    size_t n = 0;
    // The search resumes one character past each hit, so overlapping matches count: "aa" occurs
    // twice in "aaa".
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
        ++n;
    return n;
}

} // namespace

TEST(KeymapCommand, BuiltInKeyboardWithoutAMap)
{
    CliResult r = RunCli({"keymap"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Occurrences(r.out, "\"caption\""), 47u);
    EXPECT_NE(r.out.find("{\"caption\": \"1\", \"index\": 0, \"row\": 0, \"column\": 0, \"x\": 0, \"y\": 0, "
                         "\"plain\": 49, \"shift\": 33, \"alt\": 4, \"shiftAlt\": 5}"),
              std::string::npos);
    EXPECT_NE(r.out.find("{\"caption\": \"Z+1\", \"index\": 36, \"row\": 3, \"column\": 0, \"x\": 1, \"y\": 6, "
                         "\"plain\": 191, \"shift\": -1, \"alt\": -1, \"shiftAlt\": -1}"),
              std::string::npos);
    EXPECT_NE(r.out.find("\"pairs\": []"), std::string::npos);
}

TEST(KeymapCommand, MapFileRemapsTheKeys)
{
    TempDir dir;
    // Of the two lines for 4 the first wins, and "1 2", with no third field, yields no pair.
    const std::string text = "; swaps\n4 5 one\n4 9 ignored\n191 0 z\n1 2\n";
    WriteFile(dir / "k.map", std::vector<uint8_t>(text.begin(), text.end()));
    CliResult r = RunCli({"keymap", (dir / "k.map").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"pairs\": [[4, 5], [191, 0]]"), std::string::npos) << r.out;
    // Only alt changes, from 4 to 5. A pair works one way: shiftAlt was 5 and stays 5.
    EXPECT_NE(r.out.find("\"caption\": \"1\", \"index\": 0, \"row\": 0, \"column\": 0, \"x\": 0, \"y\": 0, "
                         "\"plain\": 49, \"shift\": 33, \"alt\": 5, \"shiftAlt\": 5}"),
              std::string::npos);
    EXPECT_NE(r.out.find("\"caption\": \"Z+1\", \"index\": 36, \"row\": 3, \"column\": 0, \"x\": 1, \"y\": 6, "
                         "\"plain\": 0, \"shift\": -1"),
              std::string::npos);
}

TEST(KeymapCommand, ErrorsAndUsage)
{
    TempDir dir;
    CliResult missing = RunCli({"keymap", (dir / "missing.map").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.lastErrorLine().find("missing.map"), std::string::npos) << missing.err;
    // A failed run prints no partial JSON.
    EXPECT_TRUE(missing.out.empty());

    EXPECT_EQ(RunCli({"keymap", "a.map", "b.map"}).status, 2);
    EXPECT_EQ(RunCli({"keymap", "--bogus"}).status, 2);
}
