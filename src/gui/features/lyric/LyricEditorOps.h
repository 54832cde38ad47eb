#pragma once
// The Lyric commands of the font editor: opening a record into an editor, the interactive and
// the blind saves, and the settings command.
#include <QString>

#include "editor/FontDocument.h"

namespace gs::gui {

class TfmFontEditor;

// Installs the Lyric operations into the editor list and reads the remembered connection string.
void InstallLyricSupport();

// Runs the record dialog for opening; the shared settings are restored afterwards.
bool ChooseLyricRecord(QString& connection, int& recordNumber);
// Loads the record into the editor (a new one when null); a failure propagates.
TfmFontEditor* OpenLyric(TfmFontEditor* editor, const QString& connection, int recordNumber,
                         const QString& picturesFolder, bool visible);
// The editor's target with the Lyric record and pictures options given (a record number below 0:
// a new record; an empty folder: the one the settings' format string gives).
TFontTarget LyricTarget(const TfmFontEditor& editor, const QString& connection, int recordNumber,
                        const QString& picturesFolder, const TPicturesOptions& options);
// "Save as Lyric Font...": the record dialog, then the save; false when cancelled or failed (the
// failure shown).
bool SaveAsLyricInteractive(TfmFontEditor& editor);
// The document's save as and save a copy with the editor's colours and folder prompt; failures
// raise. The record written is the target's afterwards, resp. the copy's answer.
void SaveAsLyric(TfmFontEditor& editor, const TFontTarget& target);
int SaveCopyAsLyric(TfmFontEditor& editor, const TFontTarget& target);
void EditLyricSettings(TfmFontEditor& editor);
// Gives the editors' "Edit Lyric Settings..." its work.
void RegisterLyricCommands();

} // namespace gs::gui
