/*
 * Looks for the manual at two places relative to the program's folder and hands the file to the
 * desktop; either failure ends in a message and false.
 */
#include "shell/Help.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace gs::gui {

QString HelpFileName()
{
    const QString dir = QCoreApplication::applicationDirPath();
    // Tried in this order, so a manual beside the program wins over the one in the share folder.
    const QStringList candidates = {
        QDir(dir).filePath(QStringLiteral("help/glyphsmith.html")),
        QDir(dir).filePath(QStringLiteral("../share/glyphsmith/help/glyphsmith.html")),
    };
    // A folder of that name does not count. cleanPath resolves the "..", so "/opt/bin/../share"
    // comes out as "/opt/share".
    for (const QString& c : candidates)
        if (QFileInfo(c).isFile())
            return QDir::cleanPath(QFileInfo(c).absoluteFilePath());
    return {};
}

bool ShowHelp(QWidget* owner)
{
    const QString file = HelpFileName();
    if (file.isEmpty()) {
        QMessageBox::information(owner, QApplication::applicationDisplayName(),
                                 QStringLiteral("The manual cannot be shown: help/glyphsmith.html was not found "
                                                "beside the program or in its share folder."));
        return false;
    }
    // fromLocalFile makes a proper file URL even when the path holds blanks or "#".
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file))) {
        QMessageBox::information(owner, QApplication::applicationDisplayName(),
                                 QStringLiteral("The manual \"%1\" cannot be shown: no program to open it was found.")
                                     .arg(file));
        return false;
    }
    return true;
}

} // namespace gs::gui
