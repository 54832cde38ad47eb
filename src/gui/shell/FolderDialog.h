#pragma once
// Choosing a folder: the folder browser every window uses.
#include <QString>

class QWidget;

namespace gs::gui {

// Shows the folder browser titled title, starting at path (file-system folders only). On OK path
// becomes the chosen folder and the result is true.
bool BrowseForFolder(QWidget* parent, const QString& title, QString& path);

} // namespace gs::gui
