/*
 * Runs Qt's own modal folder dialog and changes path only when a folder was accepted, so a false
 * result leaves the caller's path as it was.
 */
#include "shell/FolderDialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace gs::gui {

bool BrowseForFolder(QWidget* parent, const QString& title, QString& path)
{
    QFileDialog dialog(parent, title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setObjectName(QStringLiteral("BrowseForFolder"));
    // A blank path, or one that is no folder, leaves the start to Qt.
    if (!path.trimmed().isEmpty() && QFileInfo(path.trimmed()).isDir())
        dialog.setDirectory(path.trimmed());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = dialog.selectedFiles().first();
    return true;
}

} // namespace gs::gui
