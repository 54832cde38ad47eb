#pragma once
// The Lyric commands of the font editor: opening a record into an editor, the interactive and
// the blind saves, and the settings command.
#include <QString>

namespace gs::gui {

class TfmFontEditor;

// Installs the Lyric operations into the editor list and reads the remembered connection string.
void InstallLyricSupport();

// Runs the record dialog for opening; the shared settings are restored afterwards.
bool ChooseLyricRecord(QString& connection, int& recordNumber);
// Loads the record into the editor (a new one when null); a failure propagates.
TfmFontEditor* OpenLyric(TfmFontEditor* editor, const QString& connection, int recordNumber,
                         const QString& picturesFolder, bool visible);
bool SaveAsLyricInteractive(TfmFontEditor& editor);
bool SaveAsLyric(TfmFontEditor& editor, const QString& connection, int& recordNumber, QString& picturesFolder,
                 int format, int compression, int extAttributes, bool saveOnlyRGB);
// The copy goes to picturesFolder (empty: the folder the settings' format string gives); the
// editor's target and flags stay as they are.
bool SaveCopyAsLyric(TfmFontEditor& editor, const QString& connection, int& recordNumber,
                     const QString& picturesFolder, int format, int compression, int extAttributes, bool saveOnlyRGB);
void EditLyricSettings(TfmFontEditor& editor);

} // namespace gs::gui
