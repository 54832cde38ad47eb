#include "app/AppSettings.h"

#include "base/ConfigPaths.h"

#include <QDir>

namespace gs::gui {

QString ConfigFolder()
{
    return QString::fromStdString(gs::ConfigDir().string());
}

QString SettingsFilePath()
{
    return QDir(ConfigFolder()).filePath(QStringLiteral("glyphsmith.ini"));
}

std::unique_ptr<QSettings> OpenSettings()
{
    QDir().mkpath(ConfigFolder());
    return std::make_unique<QSettings>(SettingsFilePath(), QSettings::IniFormat);
}

} // namespace gs::gui
