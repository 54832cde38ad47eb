#pragma once
// The Lyric settings dialog, and loading and saving settings files.
#include <QDialog>
#include <QString>

#include "lyric/LyricSettings.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace gs::gui {

class TfmLyricSettings : public QDialog {
    Q_OBJECT
public:
    explicit TfmLyricSettings(QWidget* parent = nullptr);
    void SetSettings(const TLyricSettings& settings);
    // The controls' values in the copy (fields that are no whole number keep the old value).
    void ApplyControls();
    void Refresh();
    // The format string "Browse..." makes of a chosen folder.
    static QString FormatStringForFolder(const QString& folder);

    TLyricSettings Copy;
    QLineEdit* edFormat = nullptr;
    QComboBox* cbFormat = nullptr;
    QLineEdit* edQuality = nullptr;
    QSpinBox* udQuality = nullptr;
    QCheckBox* cbOnlyRGB = nullptr;
    QPushButton* btnBrowse = nullptr;
    QPushButton* btnGetDefaults = nullptr;
};

bool LyricSettingsDialog(QWidget* owner, TLyricSettings& settings);
bool LoadLyricSettingsDialog(QWidget* owner, TLyricSettings& settings, QString& fileName);
bool SaveLyricSettingsDialog(QWidget* owner, const TLyricSettings& settings, QString& fileName);

} // namespace gs::gui
