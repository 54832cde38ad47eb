#pragma once
// Commands that features built on top of the editor add to every editor's menus. The program
// registers them once at start, before the first editor is made; each editor then builds them
// into its File or Window menu (a command not registered is not there at all), or, for the
// commands its own menus and tool bar already place (printing, the browser, the palette editor,
// the Lyric settings), runs the registered work when the user picks them. The editor knows
// nothing of the features but this list.
#include <QString>

#include <functional>
#include <vector>

namespace gs::gui {

class TfmFontEditor;

// Where in the menus: File after the open commands, File after "Save As", or Window; or the place
// the editor's own table gives the command (the feature supplies only its work).
enum TEditorMenu : int { emFile = 0, emWindow = 1, emFileSave = 2, emOwnPlace = 3 };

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
// The registered command of that name; null when no feature registered it.
const TFeatureCommand* FindFeatureCommand(const QString& name);

} // namespace gs::gui
