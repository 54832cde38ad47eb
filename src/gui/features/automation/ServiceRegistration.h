#pragma once
// Registration with the session bus: a D-Bus service file in the user's data folder, which lets
// the bus start the program on the first call to org.glyphsmith.QLM.
#include <QString>
#include <filesystem>

namespace gs::gui::automation {

// The service file's text for the program at programPath (started with --automation).
QString ServiceFileText(const QString& programPath);
// $XDG_DATA_HOME/dbus-1/services/org.glyphsmith.QLM.service (default ~/.local/share).
std::filesystem::path UserServiceFile();
// Writes the service file for programPath (atomically; creates the folders); raises on failure.
void RegisterServer(const QString& programPath);
// Removes the service file; a missing file is no failure. Raises when it cannot be removed.
void UnregisterServer();

} // namespace gs::gui::automation
