#pragma once
// The interactive "save as" of a machine font: asks for a name, turns it into a machine font
// name, asks before it replaces a file, and writes the font.
#include <QString>

class QWidget;

namespace gs {
class TMachineFont;
}

namespace gs::gui {

// False when there is no font, the user cancels or declines to overwrite. On success fileName
// receives the name written and its folder becomes the last machine-font folder. Write errors
// pass to the caller, and the file that was there stays intact.
bool SaveFontAsDialog(QWidget* parent, TMachineFont* font, QString& fileName);

} // namespace gs::gui
