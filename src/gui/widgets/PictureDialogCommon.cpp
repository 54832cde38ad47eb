/*
 * Turns filter strings of the form "description|patterns" into the "description (patterns)" form
 * Qt file dialogs take, and keeps the last logo folders in the settings, with separate keys for
 * loading and saving.
 */
#include "widgets/PictureDialogCommon.h"

#include "pictures/PictureFiles.h"
#include "shell/AppSettings.h"

namespace gs::gui {

namespace {

// "RGBA Files (.*;*.chy)|.*;*.chy" becomes "RGBA Files (.* *.chy)".
QString ToNameFilter(const QString& windowsFilter)
{
    const int bar = int(windowsFilter.indexOf('|'));
    QString description = windowsFilter.left(bar);
    // The last bracket is the one cut, so an earlier one survives: "Logos (old) (*.tga)|*.tga"
    // gives "Logos (old) (*.tga)". A bracket at position 0 stays, as cutting there would leave no
    // description.
    const int paren = int(description.lastIndexOf('('));
    if (paren > 0)
        description = description.left(paren).trimmed();
    QString patterns = windowsFilter.mid(bar + 1);
    patterns.replace(';', ' ');
    return QStringLiteral("%1 (%2)").arg(description, patterns);
}

} // namespace

QString PictureNameFilter(int format)
{
    // A format without a filter gives an empty string.
    const char* filter = PictureFileFilter(format);
    return filter ? ToNameFilter(QString::fromLatin1(filter)) : QString();
}

QString AllPicturesNameFilter() { return ToNameFilter(QString::fromLatin1(kAllGraphicFilesFilter)); }

QString LastLogoLoadDir() { return RememberedFolder(TRecentFolderKeys::LoadLogo); }
void SetLastLogoLoadDir(const QString& folder) { RememberFolder(TRecentFolderKeys::LoadLogo, folder); }
QString LastLogoSaveDir() { return RememberedFolder(TRecentFolderKeys::SaveLogo); }
void SetLastLogoSaveDir(const QString& folder) { RememberFolder(TRecentFolderKeys::SaveLogo, folder); }

} // namespace gs::gui
