// glyphsmith-cli: command-line access to the Glyphsmith engine.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "Cli.h"
#include "base/Exceptions.h"

using namespace gs::cli;

static void printUsage(std::FILE* to)
{
    std::fprintf(to, "usage: glyphsmith-cli COMMAND [ARGUMENTS]\n\ncommands:\n");
    for (const auto& [name, command] : CommandTable())
        std::fprintf(to, "  %s\n", command.usage.c_str());
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        printUsage(stderr);
        return 2;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        printUsage(stdout);
        return 0;
    }
    auto it = CommandTable().find(name);
    if (it == CommandTable().end()) {
        std::fprintf(stderr, "glyphsmith-cli: unknown command '%s'\n", name.c_str());
        printUsage(stderr);
        return 2;
    }
    const Command& command = it->second;
    try {
        std::vector<std::string> rest(argv + 2, argv + argc);
        Args args(rest, command.valueOptions, command.flagOptions);
        return command.run(args);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "glyphsmith-cli %s: %s\nusage: glyphsmith-cli %s\n", name.c_str(),
                     e.detail.c_str(), command.usage.c_str());
        return 2;
    } catch (const gs::EAbort&) {
        return 1;
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
