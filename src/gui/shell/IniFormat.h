#pragma once
// The settings file's INI format: section and key names stand in the file as the program and its
// manual name them ("[Palette Designer]", "Window State=2"), not percent-encoded as Qt's own INI
// format writes them ("[Palette%20Designer]"). Files written that way are still read: a "%XX"
// (or "%UXXXX") in a name is decoded, which is why a "%" of a name is itself written as "%25".
// Values follow Qt's INI rules: quoted when they hold ";", ",", "=" or outer blanks, with C-style
// escapes, UTF-8 otherwise.
#include <QSettings>

namespace gs::gui {

// Registered with QSettings on first use.
QSettings::Format LiteralIniFormat();

// The parts, for tests.
bool ReadLiteralIni(QIODevice& device, QSettings::SettingsMap& map);
bool WriteLiteralIni(QIODevice& device, const QSettings::SettingsMap& map);

} // namespace gs::gui
