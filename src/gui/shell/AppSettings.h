#pragma once
// The editor's settings file, "glyphsmith.ini" in the per-user config folder (the same folder
// that holds "default.lfs"), read and written as an INI file with one section per feature.
#include <QSettings>
#include <QString>
#include <memory>

namespace gs::gui {

// Full path of "glyphsmith.ini".
QString SettingsFilePath();

// A settings object on that file; changes are written when it is destroyed. A write that fails
// is reported to the user, once per run ("Settings could not be saved to ...").
std::unique_ptr<QSettings> OpenSettings();

// Writes what the settings object holds now and reports a failure as above; true when written.
bool WriteSettings(QSettings& settings);

// The config folder itself, as a QString.
QString ConfigFolder();

// An integer setting within lo..hi; fallback when it is missing, not a number or out of range.
int IntSetting(const QSettings& settings, const QString& key, int lo, int hi, int fallback);

// A remembered folder (a key such as "MRUDS/Last_LoadLogo_Dir"): the stored value, or
// defaultFolder when nothing is stored. A folder that no longer exists clears the stored value and
// reads as empty.
QString RememberedFolder(const QString& key, const QString& defaultFolder);
void RememberFolder(const QString& key, const QString& folder);

} // namespace gs::gui
