#include "shell/AppSettings.h"

#include "base/ConfigPaths.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace gs::gui {

namespace {

QString FailureReason(const QSettings& settings)
{
    if (settings.status() == QSettings::FormatError)
        return QStringLiteral("the file is not a settings file");
    const QFileInfo info(settings.fileName());
    if (info.isDir())
        return QStringLiteral("a folder of that name is in the way");
    return QStringLiteral("the file or its folder cannot be written");
}

// The user hears of it once: a settings file that cannot be written fails every later write too.
void ReportSettingsFailure(const QString& path, const QString& reason)
{
    static bool reported = false;
    if (reported)
        return;
    reported = true;
    const QString text = QStringLiteral("Settings could not be saved to %1: %2").arg(path, reason);
    qWarning("%s", qPrintable(text));
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // From the event loop: the write may happen anywhere, a window's close or a destructor
    // among them.
    QTimer::singleShot(0, qApp, [text] {
        QMessageBox::warning(QApplication::activeWindow(), QApplication::applicationDisplayName(), text);
    });
}

// Writes on the way out and checks that it worked.
class TCheckedSettings : public QSettings {
public:
    using QSettings::QSettings;
    ~TCheckedSettings() override { WriteSettings(*this); }
};

} // namespace

bool WriteSettings(QSettings& settings)
{
    settings.sync();
    // Reading leaves the status alone; only a write that failed sets it.
    if (settings.status() == QSettings::NoError)
        return true;
    ReportSettingsFailure(settings.fileName(), FailureReason(settings));
    return false;
}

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
    return std::make_unique<TCheckedSettings>(SettingsFilePath(), QSettings::IniFormat);
}

int IntSetting(const QSettings& settings, const QString& key, int lo, int hi, int fallback)
{
    bool ok = false;
    const int value = settings.value(key, fallback).toInt(&ok);
    return ok && value >= lo && value <= hi ? value : fallback;
}

QString RememberedFolder(const QString& key, const QString& defaultFolder)
{
    auto settings = OpenSettings();
    QString folder = settings->value(key).toString();
    if (folder.isEmpty())
        folder = defaultFolder;
    if (!QFileInfo(folder).isDir()) {
        settings->remove(key);
        return {};
    }
    return folder;
}

void RememberFolder(const QString& key, const QString& folder) { OpenSettings()->setValue(key, folder); }

} // namespace gs::gui
