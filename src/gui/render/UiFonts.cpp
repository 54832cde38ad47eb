#include "render/UiFonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace gs::gui {

QString InstalledFamily(const QString& wanted)
{
    QStringList candidates{wanted};
    if (wanted.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        candidates << QStringLiteral("Liberation Sans") << QStringLiteral("Arimo") << QStringLiteral("Nimbus Sans");
    else if (wanted.compare(QLatin1String("Tahoma"), Qt::CaseInsensitive) == 0)
        candidates << QStringLiteral("Liberation Sans") << QStringLiteral("DejaVu Sans");
    // A family counts when it is really there, not when the font matcher merely maps its name
    // onto another one. The database's list of families answers that without hasFamily's alias
    // resolution, which costs the font matcher a substitution pass for every name not installed:
    // a quarter of the start-up's instructions.
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : candidates)
        if (installed.contains(family, Qt::CaseInsensitive) &&
            QFontInfo(QFont(family)).family().compare(family, Qt::CaseInsensitive) == 0)
            return family;
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

QFont UiFont(const QString& wanted, int pointSize, int pixelSize)
{
    QFont font(InstalledFamily(wanted));
    font.setStyleHint(QFont::SansSerif);
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    else if (pointSize > 0)
        font.setPointSize(pointSize);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

} // namespace gs::gui
