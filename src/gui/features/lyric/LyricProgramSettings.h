#pragma once
// Small values of the Lyric dialogs in the program's settings file, and the remembered
// connection string. The remembered string is stored without its password: a password lives
// only in memory for the run.
#include "shell/AppSettings.h"

namespace gs::gui {

// Whole numbers accept a "0x" prefix; texts are read to at most 2048 characters.
inline constexpr qsizetype kLyricSettingsTextLimit = 2048;

// Section "Lyric_Settings".
struct TLyricSettingsKeys {
    static inline const QString Section = QStringLiteral("Lyric_Settings");
    // Without its password.
    static inline const TTextKey ConnectionString{.Name = "Connection_String", .MaxLength = kLyricSettingsTextLimit};
    // The folder of the last settings file chosen in a settings-file dialog; by default the
    // config folder, known at run time.
    static inline const TTextKey LastFolder{.Name = "Last_Folder", .MaxLength = kLyricSettingsTextLimit};
};

// Section "TfmAddNewLyricFontDlg": the two check boxes of the "add new Lyric font" dialog, 1 or 0.
struct TAddNewLyricFontKeys {
    static inline const QString Section = QStringLiteral("TfmAddNewLyricFontDlg");
    static inline const TIntKey CopyGraphics{.Name = "CopyGraphics", .Default = 1, .Hex = true};
    static inline const TIntKey UseDefaultFolder{.Name = "UseDefaultFolder", .Default = 1, .Hex = true};
};

// Reads "Lyric_Settings"/"Connection_String" into the program-wide last connection string.
void LoadRememberedLyricConnection();
// Makes the connection string the program-wide last one and stores it without any password;
// a password it holds is kept in memory for this run.
void RememberLyricConnection(const QString& connection);
// The connection string with the password remembered for it in this run, when it has none.
QString WithSessionPassword(const QString& connection);
void SetSessionPassword(const QString& connection, const QString& password);

} // namespace gs::gui
