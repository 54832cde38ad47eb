#pragma once
// Commands that features built on top of the editor add to every editor's menus. The program
// registers them once at start, before the first editor is made; each editor then builds them
// into its File or Window menu (a command not registered is not there at all). The editor knows
// nothing of the features but this list.
#include <QString>

#include <functional>
#include <vector>

namespace gs::gui {

class TfmFontEditor;

// Where in the menus: File after the open commands, File after "Save As", or Window.
enum TEditorMenu : int { emFile = 0, emWindow = 1, emFileSave = 2 };

struct TFeatureCommand {
    QString Name;    // the action's object name ("cm_NewFromOutline")
    QString Caption; // menu text
    QString Hint;    // tool tip
    TEditorMenu Menu = emFile;
    std::function<void(TfmFontEditor& editor)> Run;
};

// Adds the command, or replaces the one of the same name.
void RegisterFeatureCommand(TFeatureCommand command);
// Removes the command of that name (editors made before keep theirs).
void UnregisterFeatureCommand(const QString& name);
const std::vector<TFeatureCommand>& FeatureCommands();

} // namespace gs::gui
