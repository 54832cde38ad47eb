#pragma once
// Icons of the editor's commands: the desktop theme's icon when it has one, else a small drawn one.
#include <QIcon>
#include <QString>

namespace gs::gui {

// name: "new", "open", "save", "close", "print", "cut", "copy", "paste", "clipboard", "browse",
// "addpicture", "savepicture", "undo", "redo".
QIcon EditorIcon(const QString& name);

} // namespace gs::gui
