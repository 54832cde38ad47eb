#include "widgets/PictureDialogCommon.h"

#include "pictures/PictureFiles.h"
#include "shell/AppSettings.h"

#include <QDir>

namespace gs::gui {

namespace {

// "RGBA Files (.*;*.chy)|.*;*.chy" becomes "RGBA Files (.* *.chy)".
QString ToNameFilter(const QString& windowsFilter)
{
    const int bar = int(windowsFilter.indexOf('|'));
    QString description = windowsFilter.left(bar);
    const int paren = int(description.lastIndexOf('('));
    if (paren > 0)
        description = description.left(paren).trimmed();
    QString patterns = windowsFilter.mid(bar + 1);
    patterns.replace(';', ' ');
    return QStringLiteral("%1 (%2)").arg(description, patterns);
}

QString LogosFolder() { return QDir(ConfigFolder()).filePath(QStringLiteral("Logos")); }

} // namespace

QString PictureNameFilter(int format)
{
    const char* filter = PictureFileFilter(format);
    return filter ? ToNameFilter(QString::fromLatin1(filter)) : QString();
}

QString AllPicturesNameFilter() { return ToNameFilter(QString::fromLatin1(kAllGraphicFilesFilter)); }

QString LastLogoLoadDir() { return RememberedFolder(QStringLiteral("MRUDS/Last_LoadLogo_Dir"), LogosFolder()); }
void SetLastLogoLoadDir(const QString& folder) { RememberFolder(QStringLiteral("MRUDS/Last_LoadLogo_Dir"), folder); }
QString LastLogoSaveDir() { return RememberedFolder(QStringLiteral("MRUDS/Last_SaveLogo_Dir"), LogosFolder()); }
void SetLastLogoSaveDir(const QString& folder) { RememberFolder(QStringLiteral("MRUDS/Last_SaveLogo_Dir"), folder); }

} // namespace gs::gui
