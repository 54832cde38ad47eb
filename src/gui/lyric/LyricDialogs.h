#pragma once
// The Lyric dialogs, one file each: the connection dialog (builds a connection string), the record
// dialog (picks a database and a font record, for opening or saving), the new-font dialog and the
// settings dialog.
#include "lyric/AddNewLyricFontDialog.h"
#include "lyric/ConnectionDialog.h"
#include "lyric/LyricRecordDialog.h"
#include "lyric/LyricSettingsDialog.h"
