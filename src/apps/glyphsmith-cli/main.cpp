// glyphsmith-cli: command-line access to the Glyphsmith engine. The same file is the entry of the
// front, of glyphsmith-cli-codecs and of glyphsmith-cli-qt; see Cli.h.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include <unistd.h>

#include "Cli.h"
#include "base/Exceptions.h"

#ifndef GLYPHSMITH_VERSION
#define GLYPHSMITH_VERSION "unknown"
#endif
#ifndef GLYPHSMITH_CLI_QT_RELATIVE
#define GLYPHSMITH_CLI_QT_RELATIVE "../libexec/glyphsmith"
#endif

using namespace gs::cli;

namespace {

void PrintUsage(std::FILE* to)
{
    std::fprintf(to, "usage: glyphsmith-cli COMMAND [ARGUMENTS]\n\ncommands:\n");
    for (const auto& [name, command] : CommandTable())
        std::fprintf(to, "  %s\n", command.usage.c_str());
    std::fprintf(to, "\n'glyphsmith-cli help COMMAND' or 'glyphsmith-cli COMMAND --help' shows the usage of one "
                     "command, 'glyphsmith-cli --version' the version.\n");
}

// Which of the three programs this is (see Cli.h): 0 the front, 1 the codec part, 2 the Qt part.
#ifndef GLYPHSMITH_CLI_PART
#define GLYPHSMITH_CLI_PART 0
#endif
constexpr int kPart = GLYPHSMITH_CLI_PART;

// A later part beside this program (the build tree) or in libexec/glyphsmith (the installed
// front); empty when there is none.
std::string PartProgram(const char* name)
{
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return {};
    std::string dir(self, size_t(n));
    dir.erase(dir.rfind('/'));
    for (const std::string& candidate : {dir + "/" + name, dir + "/" GLYPHSMITH_CLI_QT_RELATIVE "/" + name})
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    return {};
}

std::string QtPartProgram() { return kPart < 2 ? PartProgram("glyphsmith-cli-qt") : std::string(); }

// Where a command this program does not know goes: the next part that may know it.
std::string NextPartProgram()
{
    if (kPart == 0)
        if (std::string codecs = PartProgram("glyphsmith-cli-codecs"); !codecs.empty())
            return codecs;
    return QtPartProgram();
}

// Replaces this process with a later part on the same arguments: its output and exit status
// are the command's. Returns only when the program cannot be started.
int RunInPart(const std::string& program, int argc, char** argv)
{
    std::vector<char*> args(argv, argv + argc);
    std::string name = program;
    args[0] = name.data();
    args.push_back(nullptr);
    std::fflush(stdout);
    ::execv(program.c_str(), args.data());
    std::fprintf(stderr, "glyphsmith-cli: cannot run %s: %s\n", program.c_str(), std::strerror(errno));
    return 1;
}

// The whole list of commands: the front and the codec part know only their own,
// glyphsmith-cli-qt knows them all.
int ListCommands(std::FILE* to, int status, int argc, char** argv)
{
    if (const std::string next = NextPartProgram(); !next.empty())
        return RunInPart(next, argc, argv);
    PrintUsage(to);
    return status;
}

int UnknownCommand(const std::string& name, int argc, char** argv)
{
    if (const std::string next = NextPartProgram(); !next.empty())
        return RunInPart(next, argc, argv);
    std::fprintf(stderr, "glyphsmith-cli: unknown command '%s'\n", name.c_str());
    PrintUsage(stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return ListCommands(stderr, 2, argc, argv);
    const std::string name = argv[1];
    if (name == "--version") {
        std::printf("glyphsmith-cli %s\n", GLYPHSMITH_VERSION);
        return 0;
    }
    if ((name == "--help" || name == "-h" || name == "help") && argc == 2)
        return ListCommands(stdout, 0, argc, argv);
    if (name == "help") {
        if (argc > 3) {
            std::fprintf(stderr, "glyphsmith-cli help: too many arguments\nusage: glyphsmith-cli help [COMMAND]\n");
            return 2;
        }
        auto it = CommandTable().find(argv[2]);
        if (it == CommandTable().end())
            return UnknownCommand(argv[2], argc, argv);
        std::printf("%s\n", UsageLine(it->second).c_str());
        return 0;
    }
    auto it = CommandTable().find(name);
    if (it == CommandTable().end())
        return UnknownCommand(name, argc, argv);
    const Command& command = it->second;
    try {
        std::vector<std::string> rest(argv + 2, argv + argc);
        std::set<std::string> flags = command.flagOptions;
        flags.insert("--help");
        Args args(rest, command.valueOptions, flags);
        if (args.has("--help") && !command.flagOptions.count("--help")) {
            std::printf("%s\n", UsageLine(command).c_str());
            return 0;
        }
        if (kPart < 2 && command.needsQt && command.needsQt(args)) {
            const std::string qt = QtPartProgram();
            if (qt.empty())
                throw gs::Exception("glyphsmith-cli " + name + ": these options need glyphsmith-cli-qt, which is not installed");
            return RunInPart(qt, argc, argv);
        }
        return command.run(args);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "glyphsmith-cli %s: %s\n%s\n", name.c_str(), e.detail.c_str(), UsageLine(command).c_str());
        return 2;
    } catch (const gs::EAbort&) {
        return 1;
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
