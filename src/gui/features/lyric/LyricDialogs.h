#pragma once
// The Lyric dialogs, one file each: the connection dialog (builds a connection string), the record
// dialog (picks a database and a font record, for opening or saving), the new-font dialog and the
// settings dialog.
#include "features/lyric/AddNewLyricFontDialog.h"
#include "features/lyric/ConnectionDialog.h"
#include "features/lyric/LyricRecordDialog.h"
#include "features/lyric/LyricSettingsDialog.h"
