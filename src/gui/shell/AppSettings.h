#pragma once
// The editor's settings file, "glyphsmith.ini" in the per-user config folder (the same folder
// that holds "default.lfs"), read and written as an INI file with one section per feature, the
// section and key names written as they are named here (shell/IniFormat.h).
//
// Every key is declared once, typed, with its INI name, its default and the values it accepts,
// in a "...Keys.h" header beside the one feature that uses the section (the section of the last
// folders, used by several dialogs, is declared here). Code reads and writes the file through
// TSettingsSection with those keys, never with a name typed at the call.
#include <QSettings>
#include <QString>
#include <climits>
#include <memory>
#include <optional>

namespace gs::gui {

// Full path of "glyphsmith.ini".
QString SettingsFilePath();

// A settings object on that file; changes are written when it is destroyed. A write that fails
// is reported to the user, once per run ("Settings could not be saved to ...").
std::unique_ptr<QSettings> OpenSettings();

// Writes what the settings object holds now and reports a failure as above; true when written.
bool WriteSettings(QSettings& settings);

// The config folder itself, as a QString.
QString ConfigFolder();

// ---- typed keys ----
// A value that is missing, not of the key's kind or out of its range reads as the key's default.

// "true"/"false" (any case) or a whole number, non-zero for true.
struct TBoolKey {
    QString Name;
    bool Default = false;
};

// A whole number within Min..Max.
struct TIntKey {
    QString Name;
    int Default = 0;
    int Min = INT_MIN;
    int Max = INT_MAX;
    // Trimmed text whose "0x" or "0X" prefix reads as hexadecimal (the Lyric dialogs' numbers).
    bool Hex = false;

    // The same key where its default or range is known only at run time.
    TIntKey Defaulting(int value) const;
    TIntKey Within(int min, int max) const;
};

// Any text, cut to MaxLength characters when that is not negative.
struct TTextKey {
    QString Name;
    QString Default = {};
    qsizetype MaxLength = -1;

    TTextKey Defaulting(const QString& value) const;
};

// One section of the settings file, open for reading and writing. What was set is written when
// the object goes, and a failed write is reported as above.
class TSettingsSection {
public:
    explicit TSettingsSection(const QString& section);

    bool Get(const TBoolKey& key) const;
    int Get(const TIntKey& key) const;
    QString Get(const TTextKey& key) const;
    // The stored number when there is one the key accepts.
    std::optional<int> Find(const TIntKey& key) const;

    void Set(const TBoolKey& key, bool value);
    void Set(const TIntKey& key, int value);
    void Set(const TTextKey& key, const QString& value);

    bool Contains(const QString& name) const;
    void Remove(const QString& name);

private:
    std::unique_ptr<QSettings> settings_;
};

// A remembered folder: the stored folder, or the folder DefaultSubfolder of the config folder
// when nothing is stored. A stored folder that no longer exists clears the stored value and
// reads as empty.
struct TFolderKey {
    QString Name;
    QString DefaultSubfolder = {};
};

// Section "MRUDS": the last folders of the file dialogs.
struct TRecentFolderKeys {
    static inline const QString Section = QStringLiteral("MRUDS");
    static inline const TFolderKey MachineFont{.Name = "Last_MachineFont_Dir", .DefaultSubfolder = "Fonts"};
    static inline const TFolderKey LoadLogo{.Name = "Last_LoadLogo_Dir", .DefaultSubfolder = "Logos"};
    static inline const TFolderKey SaveLogo{.Name = "Last_SaveLogo_Dir", .DefaultSubfolder = "Logos"};
};

QString RememberedFolder(const TFolderKey& key);
void RememberFolder(const TFolderKey& key, const QString& folder);

} // namespace gs::gui
