/*
 * Looks for the manual relative to the program's own folder, whatever the working directory, and
 * has the desktop open it.
 */
#include "app/Help.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace gs::gui {

QString HelpFileName()
{
    const QString dir = QCoreApplication::applicationDirPath();
    const QStringList candidates = {
        QDir(dir).filePath(QStringLiteral("help/glyphsmith.html")),
        QDir(dir).filePath(QStringLiteral("../share/glyphsmith/help/glyphsmith.html")),
    };
    // The first existing candidate wins; cleanPath resolves the "..", so /opt/bin/../share becomes
    // /opt/share.
    for (const QString& c : candidates)
        if (QFileInfo(c).isFile())
            return QDir::cleanPath(QFileInfo(c).absoluteFilePath());
    return {};
}

bool ShowHelp()
{
    const QString file = HelpFileName();
    return !file.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

} // namespace gs::gui
