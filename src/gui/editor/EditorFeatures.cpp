/*
 * Holds the program-wide list of feature commands, keyed by name, that the functions here change,
 * search or hand out.
 */
#include "editor/EditorFeatures.h"

#include <algorithm>

namespace gs::gui {

namespace {

std::vector<TFeatureCommand>& Commands()
{
    // Built on the first call, so it is ready however early a command is registered.
    static std::vector<TFeatureCommand> commands;
    return commands;
}

} // namespace

void RegisterFeatureCommand(TFeatureCommand command)
{
    auto& commands = Commands();
    auto it = std::find_if(commands.begin(), commands.end(),
                           [&](const TFeatureCommand& c) { return c.Name == command.Name; });
    // Assigning in place keeps the command's position in the list.
    if (it != commands.end())
        *it = std::move(command);
    else
        commands.push_back(std::move(command));
}

void UnregisterFeatureCommand(const QString& name)
{
    std::erase_if(Commands(), [&](const TFeatureCommand& c) { return c.Name == name; });
}

const std::vector<TFeatureCommand>& FeatureCommands() { return Commands(); }

// The result points into the list, so registering or removing a command can invalidate it.
const TFeatureCommand* FindFeatureCommand(const QString& name)
{
    for (const TFeatureCommand& command : Commands())
        if (command.Name == name)
            return &command;
    return nullptr;
}

} // namespace gs::gui
