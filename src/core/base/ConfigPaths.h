#pragma once
// Where the program keeps its per-user files: the settings file and the data files that sat in
// the original program's folder ("default.lfs", "Cust_Kbd.map"), and the default pictures folder
// of Lyric fonts.
#include <filesystem>

namespace gs {

// $GLYPHSMITH_CONFIG_DIR when set, else $XDG_CONFIG_HOME/glyphsmith, else ~/.config/glyphsmith.
std::filesystem::path ConfigDir();

// $XDG_DATA_HOME/glyphsmith, else ~/.local/share/glyphsmith.
std::filesystem::path UserDataDir();

// $XDG_DATA_HOME (when absolute), else ~/.local/share: the base of per-user data of every
// program (the session bus looks for service files under it).
std::filesystem::path XdgDataHome();

} // namespace gs
