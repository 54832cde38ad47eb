/*
 * Opens the settings file as a QSettings object in the literal INI format and layers typed keys
 * over it. A TSettingsSection owns one such object for its lifetime; when it goes, the destructor
 * of TCheckedSettings calls WriteSettings, which syncs and passes a failure to
 * ReportSettingsFailure. The folder functions at the end are small clients of the same section
 * class.
 */
#include "shell/AppSettings.h"

#include "base/ConfigPaths.h"
#include "shell/IniFormat.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace gs::gui {

namespace {

// Picks the most specific reason that fits: the format status is asked first, then whether a
// folder has the file's name; what remains counts as not writable.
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
    // Set before anything is shown, so a further failed write while the message is open adds no
    // second one.
    reported = true;
    const QString text = QStringLiteral("Settings could not be saved to %1: %2").arg(path, reason);
    qWarning("%s", qPrintable(text));
    // A message box needs a QApplication; a program with only a QCoreApplication, or none, gets
    // just the logged line.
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
    // A derived destructor runs before its base's, so the settings object is still whole here.
    // QSettings would also write in its own destructor, but its failure would go unreported.
    ~TCheckedSettings() override { WriteSettings(*this); }
};

} // namespace

bool WriteSettings(QSettings& settings)
{
    // setValue and remove change only the copy in memory; without this sync the status would say
    // nothing about the pending write.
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
    // The result is not looked at: a folder that cannot be made shows up when a write fails.
    QDir().mkpath(ConfigFolder());
    return std::make_unique<TCheckedSettings>(SettingsFilePath(), LiteralIniFormat());
}

// ---- typed keys ----

namespace {

// A value set through this object is still a bool, one read from the file is text. "TRUE" and "-3"
// give true, "0" gives false, and "yes" gives none, which makes the caller use the default.
std::optional<bool> BoolOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok);
    return ok ? std::optional<bool>(number != 0) : std::nullopt;
}

// "0x1F" gives 31 and "31" gives 31, but "1F" without the prefix gives none. Hexadecimal is read
// unsigned so that all 32 bits fit: "0xFFFFFFFF" becomes -1.
std::optional<int> HexOrDecimalOf(const QVariant& value)
{
    const QString text = value.toString().trimmed();
    bool ok = false;
    int number = 0;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        number = int(text.mid(2).toUInt(&ok, 16));
    else
        number = text.toInt(&ok, 10);
    return ok ? std::optional<int>(number) : std::nullopt;
}

} // namespace

// Works on a copy, as the other modifiers do, so a key shared as a constant stays as declared.
TIntKey TIntKey::Defaulting(int value) const
{
    TIntKey key = *this;
    key.Default = value;
    return key;
}

TIntKey TIntKey::Within(int min, int max) const
{
    TIntKey key = *this;
    key.Min = min;
    key.Max = max;
    return key;
}

TTextKey TTextKey::Defaulting(const QString& value) const
{
    TTextKey key = *this;
    key.Default = value;
    return key;
}

TSettingsSection::TSettingsSection(const QString& section) : settings_(OpenSettings())
{
    // The group stays open as long as the object lives, so the names passed to Get, Set and Remove
    // are relative to the section.
    settings_->beginGroup(section);
}

bool TSettingsSection::Get(const TBoolKey& key) const
{
    if (!settings_->contains(key.Name))
        return key.Default;
    return BoolOf(settings_->value(key.Name)).value_or(key.Default);
}

// Gives none for a missing, unreadable or out-of-range number alike, so a caller can tell a stored
// number from the default, which Get puts in its place.
std::optional<int> TSettingsSection::Find(const TIntKey& key) const
{
    if (!settings_->contains(key.Name))
        return std::nullopt;
    const QVariant value = settings_->value(key.Name);
    std::optional<int> number;
    if (key.Hex) {
        number = HexOrDecimalOf(value);
    } else {
        bool ok = false;
        const int n = value.toInt(&ok);
        if (ok)
            number = n;
    }
    // Both limits are allowed values. A number outside them is dropped, not clamped: with 1 to
    // 100, a stored 150 reads as the default, not as 100.
    if (number && (*number < key.Min || *number > key.Max))
        number.reset();
    return number;
}

int TSettingsSection::Get(const TIntKey& key) const { return Find(key).value_or(key.Default); }

QString TSettingsSection::Get(const TTextKey& key) const
{
    const QString text = settings_->value(key.Name, key.Default).toString();
    return key.MaxLength >= 0 ? text.left(key.MaxLength) : text;
}

void TSettingsSection::Set(const TBoolKey& key, bool value) { settings_->setValue(key.Name, value); }
// Hex keys are written in decimal as well; HexOrDecimalOf reads that form, as it lacks the "0x".
void TSettingsSection::Set(const TIntKey& key, int value) { settings_->setValue(key.Name, value); }
void TSettingsSection::Set(const TTextKey& key, const QString& value) { settings_->setValue(key.Name, value); }

bool TSettingsSection::Contains(const QString& name) const { return settings_->contains(name); }
void TSettingsSection::Remove(const QString& name) { settings_->remove(name); }

QString RememberedFolder(const TFolderKey& key)
{
    TSettingsSection section(TRecentFolderKeys::Section);
    QString folder = section.Get(TTextKey{.Name = key.Name});
    if (folder.isEmpty())
        folder = QDir(ConfigFolder()).filePath(key.DefaultSubfolder);
    if (!QFileInfo(folder).isDir()) {
        // The removal is written as section goes out of scope, so the next call finds nothing
        // stored and tries the default subfolder.
        section.Remove(key.Name);
        return {};
    }
    return folder;
}

void RememberFolder(const TFolderKey& key, const QString& folder)
{
    // The temporary section dies at the end of this statement, so the folder is written, or the
    // failure handled, before the function returns.
    TSettingsSection(TRecentFolderKeys::Section).Set(TTextKey{.Name = key.Name}, folder);
}

} // namespace gs::gui
