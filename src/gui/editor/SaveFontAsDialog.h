#pragma once
// The interactive "save as" of a machine font: asks for a name, turns it into a machine font
// name and asks before it replaces a file; the document then writes the font there.
#include <QString>

class QWidget;

namespace gs::gui {

// False when the user cancels or declines to overwrite; else fileName receives the name chosen.
bool AskMachineFontSaveName(QWidget* parent, QString& fileName);

} // namespace gs::gui
