// Command-line conventions of both programs: help and version, no display, the manual pages and
// completion kept in step with README, and a front that loads no Qt.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

using namespace gs::test;

namespace {

const std::string kSource = GLYPHSMITH_SOURCE_DIR;

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// README's glyphsmith-cli section (to the next "## " heading), or everything else of README.
std::string ReadmeCliSection(bool inside)
{
    const std::string readme = ReadText(kSource + "/README.md");
    const size_t begin = readme.find("\n## glyphsmith-cli\n");
    const size_t end = readme.find("\n## ", begin + 1);
    if (begin == std::string::npos)
        return {};
    return inside ? readme.substr(begin, end - begin) : readme.substr(0, begin) + readme.substr(end);
}

// Commands README describes: the first word of each "- `command …`" item.
std::set<std::string> ReadmeCommands()
{
    std::set<std::string> commands;
    const std::string section = ReadmeCliSection(true);
    for (size_t at = section.find("\n- `"); at != std::string::npos; at = section.find("\n- `", at + 1)) {
        const size_t begin = at + 4;
        const size_t end = section.find_first_not_of("abcdefghijklmnopqrstuvwxyz-", begin);
        if (end > begin)
            commands.insert(section.substr(begin, end - begin));
    }
    return commands;
}

// Options inside `…` spans of the text; with programPrefix, only spans that are the program's
// own command lines or options alone (not cmake's or gdbus's).
std::set<std::string> OptionsInSpans(const std::string& text, bool onlyProgramSpans)
{
    std::set<std::string> options;
    // Fenced and indented code blocks are other programs' command lines.
    std::string prose;
    std::istringstream lines(text);
    bool fenced = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("```", 0) == 0)
            fenced = !fenced;
        else if (!fenced && line.rfind("    ", 0) != 0)
            prose += line + "\n";
    }
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    for (size_t open = prose.find('`'); open != std::string::npos;) {
        const size_t close = prose.find('`', open + 1);
        if (close == std::string::npos)
            break;
        const std::string inner = prose.substr(open + 1, close - open - 1);
        open = prose.find('`', close + 1);
        if (onlyProgramSpans && inner.rfind("glyphsmith ", 0) != 0 && inner.rfind("--", 0) != 0)
            continue;
        // "-o", "--size": a dash at the start of a word, then letters and dashes.
        for (size_t i = 0; i + 1 < inner.size(); ++i) {
            if (inner[i] != '-' || (i > 0 && std::string(" [|").find(inner[i - 1]) == std::string::npos))
                continue;
            const size_t name = inner[i + 1] == '-' ? i + 2 : i + 1;
            if (name >= inner.size() || !letter(inner[name]))
                continue;
            size_t end = name;
            while (end < inner.size() && (letter(inner[end]) || inner[end] == '-'))
                ++end;
            options.insert(inner.substr(i, end - i));
            i = end;
        }
    }
    return options;
}

// The manual page as text: font changes dropped, "\-" as "-".
std::string ManPageText(const std::string& name)
{
    const std::string page = ReadText(kSource + "/data/man/" + name);
    std::string text;
    for (size_t i = 0; i < page.size(); ++i) {
        if (page[i] == '\\' && i + 2 < page.size() && page[i + 1] == 'f' && std::string("BIRP").find(page[i + 2]) != std::string::npos)
            i += 2;
        else if (page[i] == '\\' && i + 1 < page.size() && page[i + 1] == '-')
            text += '-', ++i;
        else
            text += page[i];
    }
    return text;
}

bool HasWord(const std::string& text, const std::string& word)
{
    const auto inWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; };
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        if ((at == 0 || !inWord(text[at - 1])) && (at + word.size() == text.size() || !inWord(text[at + word.size()])))
            return true;
    return false;
}

// "NAME 1.6\n" and the like.
bool IsVersionLine(const std::string& out, const std::string& name)
{
    return out.rfind(name + " ", 0) == 0 && out.size() > name.size() + 2 &&
           std::isdigit(static_cast<unsigned char>(out[name.size() + 1])) && out.back() == '\n' &&
           std::count(out.begin(), out.end(), '\n') == 1;
}

TEST(Conventions, CliHelpAndVersion)
{
    const CliResult version = RunCli({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(IsVersionLine(version.out, "glyphsmith-cli")) << version.out;

    // Every command README describes is listed, the Qt part's too.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"-h"}, {"help"}}) {
        const CliResult help = RunCli(args);
        EXPECT_EQ(help.status, 0) << args[0];
        for (const std::string& command : ReadmeCommands())
            EXPECT_TRUE(HasWord(help.out, command)) << args[0] << " lists no " << command;
    }

    // One command's usage, asked either way, from the front or from the Qt part.
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const Case cases[] = {
        {{"help", "info"}, "usage: glyphsmith-cli info FONT\n"},
        {{"info", "--help"}, "usage: glyphsmith-cli info FONT\n"},
        {{"delete-char", "f.fnt", "--help"}, "usage: glyphsmith-cli delete-char FONT CODE [-o OUT]\n"},
        {{"help", "lyric-delete"}, "usage: glyphsmith-cli lyric-delete CONNECTION RECNO\n"},
        {{"lyric-delete", "--help"}, "usage: glyphsmith-cli lyric-delete CONNECTION RECNO\n"},
        {{"thumbnail", "--help"}, "usage: glyphsmith-cli thumbnail FONT OUT.png [--size N]\n"},
    };
    for (const Case& c : cases) {
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.status, 0) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
    }
    const CliResult sheet = RunCli({"sheet", "--help"});
    EXPECT_EQ(sheet.status, 0);
    EXPECT_EQ(sheet.out.rfind("usage: glyphsmith-cli sheet FONT OUT", 0), 0u) << sheet.out;

    // Wrong usage stays wrong usage.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"help", "no-such"}, {"no-such"}, {"help", "info", "extra"}, {}}) {
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
    }
    const CliResult unknown = RunCli({"no-such", "--help"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("glyphsmith-cli: unknown command 'no-such'"), std::string::npos) << unknown.err;
    EXPECT_NE(unknown.err.find("  sheet FONT OUT"), std::string::npos) << unknown.err;
    const CliResult badOption = RunCli({"info", "--bogus", "--help"});
    EXPECT_EQ(badOption.status, 2);
    EXPECT_EQ(badOption.err, "glyphsmith-cli info: unknown option --bogus\nusage: glyphsmith-cli info FONT\n");
}

// The front loads neither Qt nor a picture codec, the codec part no Qt: a command starts with only
// the libraries it uses.
TEST(Conventions, PartsLinkOnlyWhatTheyUse)
{
    const std::string front = GLYPHSMITH_CLI_PATH;
    const std::string codecs = front.substr(0, front.rfind('/')) + "/glyphsmith-cli-codecs";
    struct Case {
        std::string program;
        std::vector<std::string> absent;
    };
    std::vector<Case> cases{Case{front, {"libQt", "libjpeg", "libtiff", "libpng", "libfreetype", "libwoff2"}},
                            Case{codecs, {"libQt"}}};
    // The Qt part draws sheets with Qt Gui and reads databases with Qt SQL: no window library.
    // (Qt Gui itself brings Qt D-Bus, for the desktop's settings.)
    const std::string qt = front.substr(0, front.rfind('/')) + "/glyphsmith-cli-qt";
    if (std::filesystem::exists(qt))
        cases.push_back(Case{qt, {"libQt6Widgets", "libQt6PrintSupport"}});
    for (const Case& c : cases) {
        const CliResult ldd = RunProgram("/usr/bin/ldd", {c.program});
        ASSERT_EQ(ldd.status, 0) << c.program << ": " << ldd.err;
        for (const std::string& library : c.absent)
            EXPECT_EQ(ldd.out.find(library), std::string::npos) << c.program << " loads " << library << "\n" << ldd.out;
    }
    // The front hands a picture command on, and the answer is the command's own.
    const CliResult usage = RunCli({"resample", "--help"});
    EXPECT_EQ(usage.status, 0);
    EXPECT_EQ(usage.out.rfind("usage: glyphsmith-cli resample IN OUT WIDTH HEIGHT", 0), 0u) << usage.out;
}

TEST(Conventions, ManPagesAndCompletionFollowReadme)
{
    const std::string cliPage = ManPageText("glyphsmith-cli.1");
    const std::string completion = ReadText(kSource + "/data/completion/glyphsmith-cli");
    const auto commands = ReadmeCommands();
    ASSERT_GE(commands.size(), 20u);
    for (const std::string& command : commands) {
        EXPECT_TRUE(HasWord(cliPage, command)) << "glyphsmith-cli.1 lacks " << command;
        EXPECT_TRUE(HasWord(completion, command)) << "completion lacks " << command;
    }
    const auto cliOptions = OptionsInSpans(ReadmeCliSection(true), false);
    EXPECT_TRUE(cliOptions.count("--size") && cliOptions.count("-o") && cliOptions.count("--custom-map"));
    for (const std::string& option : cliOptions) {
        EXPECT_TRUE(HasWord(cliPage, option)) << "glyphsmith-cli.1 lacks " << option;
        if (option != "-h") {
            EXPECT_TRUE(HasWord(completion, option)) << "completion lacks " << option;
        }
    }

    const std::string appPage = ManPageText("glyphsmith.1");
    const auto appOptions = OptionsInSpans(ReadmeCliSection(false), true);
    for (const char* expected : {"--browse", "--automation", "--RegServer", "--UnregServer", "--quit-after-first-paint",
                                 "--help", "--version"})
        EXPECT_TRUE(appOptions.count(expected)) << "README names no " << expected;
    for (const std::string& option : appOptions)
        EXPECT_TRUE(HasWord(appPage, option)) << "glyphsmith.1 lacks " << option;

    // Both render without a warning and carry a NAME line apropos can index.
    for (const std::string page : {"glyphsmith.1", "glyphsmith-cli.1"}) {
        const std::string path = kSource + "/data/man/" + page;
        const CliResult groff = RunProgram("/usr/bin/groff", {"-ww", "-man", "-z", path});
        EXPECT_EQ(groff.status, 0) << page;
        EXPECT_EQ(groff.err, "") << page;
        const CliResult lexgrog = RunProgram("/usr/bin/lexgrog", {path});
        EXPECT_EQ(lexgrog.status, 0) << page << lexgrog.out << lexgrog.err;
    }
}

// The completion, run as bash runs it: commands, option values and files by extension.
TEST(Conventions, BashCompletion)
{
    TempDir dir;
    for (const char* name : {"a.fnt", "b.FNT", "c.png", "d.txt"})
        WriteFile(dir / name, {});
    const std::string script =
        "cd '" + dir.path().string() + "' && source '" + kSource + "/data/completion/glyphsmith-cli'\n"
        "t() { COMP_WORDS=(\"$@\"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _glyphsmith_cli;\n"
        "      printf '%s\\n' \"$(printf '%s\\n' \"${COMPREPLY[@]}\" | sort | tr '\\n' ' ')\"; }\n"
        "t glyphsmith-cli th; t glyphsmith-cli info ''; t glyphsmith-cli sheet f.fnt --lay;"
        "t glyphsmith-cli sheet f.fnt --layer shift; t glyphsmith-cli help lyric-l; t glyphsmith-cli --ver\n";
    const CliResult r = RunProgram("/bin/bash", {"-c", script});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "thumbnail \n"
                     "a.fnt b.FNT \n"
                     "--layer --layout \n"
                     "shift shift-alt \n"
                     "lyric-list lyric-load \n"
                     "--version \n");
}

#ifdef GLYPHSMITH_APP_PATH
TEST(Conventions, EditorHelpVersionAndNoDisplay)
{
    const std::vector<std::string> noDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    const CliResult help = RunProgram(GLYPHSMITH_APP_PATH, {"--help"}, noDisplay);
    EXPECT_EQ(help.status, 0) << help.err;
    for (const char* option : {"--browse [DIR]", "--automation", "--embedding", "--RegServer", "--UnregServer",
                               "--quit-after-first-paint", "--version", "-platform NAME", "-display DISPLAY"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;

    const CliResult version = RunProgram(GLYPHSMITH_APP_PATH, {"--version"}, noDisplay);
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_TRUE(IsVersionLine(version.out, "glyphsmith")) << version.out;

    // No display: one clear line and status 1, not Qt's abort. A display named but not answering
    // is as good as none.
    const CliResult none = RunProgram(GLYPHSMITH_APP_PATH, {}, noDisplay);
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "glyphsmith: cannot open the display (DISPLAY is not set); use glyphsmith-cli for work "
                        "without a screen\n");
    const CliResult unreachable = RunProgram(GLYPHSMITH_APP_PATH, {"-display", ":987", "f.fnt"}, noDisplay);
    EXPECT_EQ(unreachable.status, 1);
    EXPECT_EQ(unreachable.err, "glyphsmith: cannot open the display (no X server answers at :987); use "
                               "glyphsmith-cli for work without a screen\n");
    const CliResult wayland = RunProgram(GLYPHSMITH_APP_PATH, {"-platform", "wayland"}, noDisplay);
    EXPECT_EQ(wayland.status, 1);
    EXPECT_NE(wayland.err.find("(WAYLAND_DISPLAY is not set)"), std::string::npos) << wayland.err;
}
#endif

} // namespace
