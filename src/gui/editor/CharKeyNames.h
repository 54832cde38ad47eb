#pragma once
// Names of the 192 character codes as keys of the Chyron keyboard, and the font they are drawn in.
#include <QFont>
#include <QString>

#include <array>
#include <string>

namespace gs {

// One entry per code 0..191, Latin-1 bytes: empty (0-3), the character itself (32-126), 0xBF (191),
// or 0xCF followed by the key pressed with Alt (4-31, 127-190).
const std::array<std::string, 192>& CharKeyNames();

// "[Alt 1]", "A", ... ; empty for codes outside 0..191.
QString CharDisplayName(int code);
// The display name with every "[" and "]" removed: the text written on a grid cell.
QString CharLabelName(int code);

// The program-wide label font: "Arial" 8 pt when installed, else the desktop's sans serif at 8 pt.
// Created on first use (after the application object exists) and never changed.
const QFont& SharedLabelFont();

} // namespace gs
