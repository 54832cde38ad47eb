#pragma once
// Small values of the Lyric dialogs in the program's settings file, and the remembered
// connection string. The remembered string is stored without its password: a password lives
// only in memory for the run.
#include <QSettings>
#include <QString>

namespace gs::gui {

// Whole numbers accept a "0x" prefix; a missing or malformed value gives the default.
int ReadSettingsInt(QSettings& settings, const QString& key, int fallback);
// At most 2048 characters.
QString ReadSettingsText(QSettings& settings, const QString& key, const QString& fallback = {});

// Reads "Lyric_Settings"/"Connection_String" into the program-wide last connection string.
void LoadRememberedLyricConnection();
// Makes the connection string the program-wide last one and stores it without any password;
// a password it holds is kept in memory for this run.
void RememberLyricConnection(const QString& connection);
// The connection string with the password remembered for it in this run, when it has none.
QString WithSessionPassword(const QString& connection);
void SetSessionPassword(const QString& connection, const QString& password);

} // namespace gs::gui
