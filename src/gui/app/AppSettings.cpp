/*
 * Keeps settings in one INI file in the configuration folder; each folder function opens its own
 * QSettings, which saves pending changes when destroyed.
 */
#include "app/AppSettings.h"

#include "base/ConfigPaths.h"

#include <QDir>
#include <QFileInfo>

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

int IntSetting(const QSettings& settings, const QString& key, int lo, int hi, int fallback)
{
    bool ok = false;
    const int value = settings.value(key, fallback).toInt(&ok);
    // Text that is no number and values outside lo to hi both give fallback, which is not itself
    // checked.
    return ok && value >= lo && value <= hi ? value : fallback;
}

QString RememberedFolder(const QString& key, const QString& defaultFolder)
{
    auto settings = OpenSettings();
    QString folder = settings->value(key).toString();
    if (folder.isEmpty())
        folder = defaultFolder;
    if (!QFileInfo(folder).isDir()) {
        // A folder that has vanished is forgotten, and the caller gets an empty string, not
        // defaultFolder.
        settings->remove(key);
        return {};
    }
    return folder;
}

void RememberFolder(const QString& key, const QString& folder) { OpenSettings()->setValue(key, folder); }

} // namespace gs::gui
