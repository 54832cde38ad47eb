#pragma once
// The key names of the 192 character codes as text to draw, and the font they are drawn in.
#include "chyron/KeyNames.h"

#include <QFont>
#include <QString>

namespace gs {

// "[Alt 1]", "A", ... ; empty for codes outside 0..191.
QString CharDisplayName(int code);
// The display name with every "[" and "]" removed: the text written on a grid cell.
QString CharLabelName(int code);

// The program-wide label font: "Arial" 8 pt when installed, else the desktop's sans serif at 8 pt.
// Created on first use (after the application object exists) and never changed.
const QFont& SharedLabelFont();

} // namespace gs
