#pragma once
// The Lyric dialogs: the connection dialog (builds a connection string), the record dialog (picks
// a database and a font record, for opening or saving), the new-font dialog and the settings
// dialog.
#include <QDialog>
#include <QString>
#include <memory>

#include "lyric/LyricSettings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTableWidget;

namespace gs::gui {

class TfmFontEditor;

class TfmConnectionDialog : public QDialog {
    Q_OBJECT
public:
    explicit TfmConnectionDialog(QWidget* parent = nullptr);
    void SetConnectionString(const QString& connection);
    QString ConnectionString() const;
    // Opens the connection and finds the layout; true and a note, or false and the error.
    bool TestConnection(QString& message) const;

    QComboBox* cbProvider = nullptr;
    QLineEdit* edFile = nullptr;
    QLineEdit* edHost = nullptr;
    QSpinBox* sePort = nullptr;
    QLineEdit* edDatabase = nullptr;
    QLineEdit* edUser = nullptr;
    QLineEdit* edPassword = nullptr;
    QLineEdit* edOdbc = nullptr;
    QPushButton* btnBrowse = nullptr;
    QPushButton* btnNew = nullptr;
    QPushButton* btnTest = nullptr;

private:
    QStackedWidget* pages_ = nullptr;
};

// The connection dialog on a string; on OK the string becomes the edited one.
bool ConnectionDialog(QWidget* owner, QString& connection);

class TfmLyricSelRecDlg : public QDialog {
    Q_OBJECT
public:
    explicit TfmLyricSelRecDlg(QWidget* parent, bool saveMode);

    // Connects and fills the grid, selecting the record (the last row when negative).
    bool Connect(const QString& connection, int recordNumber, bool reconnect);
    void UpdateButtons();
    void UpdatePreview();
    void DeleteCurrentFont(bool ask = true);
    void AcceptCurrent();

    int RecordNumber = -1;
    QString ResultConnection;
    QString Connection;
    TLyricSettings Settings;
    bool AllowNew = false;
    bool PreferNew = false;
    bool CopyGraphics = true;
    QString NewFolder;
    bool Connected = false;

    QTableWidget* grid = nullptr;
    QComboBox* cbPreview = nullptr;
    QLabel* imgPreview = nullptr;
    QLabel* lbPath = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnDataSource = nullptr;
    QPushButton* btnAddNew = nullptr;
    QPushButton* btnConfigure = nullptr;
    QPushButton* btnDelete = nullptr;
    // Replaces the connection dialog (tests); returns false for Cancel.
    std::function<bool(QString&)> ChooseDataSource;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int RowRecord(int row) const;
    bool saveMode_;
    bool activated_ = false;
    int layout_ = 0;
    std::vector<std::pair<std::string, std::string>> pictures_;
    // The picture the user chose to preview; kept while the list empties and refills (a delete).
    QString previewChoice_;
};

bool OpenLyricFontDialog(QWidget* owner, QString& connection, int& recordNumber);
bool SaveLyricFontDialog(QWidget* owner, TLyricSettings& settings, QString& connection, QString& newFolder,
                         bool& copyGraphics, bool allowNew, bool preferNew, int& recordNumber);

class TfmAddNewLyricFontDlg : public QDialog {
    Q_OBJECT
public:
    explicit TfmAddNewLyricFontDlg(QWidget* parent = nullptr);
    void UpdateFolderState();
    void StoreChoices();

    QCheckBox* cbCopyGraphics = nullptr;
    QCheckBox* cbUseDefaultFolder = nullptr;
    QLabel* lbFolder = nullptr;
    QLineEdit* edFolder = nullptr;
    QPushButton* btnBrowse = nullptr;
};

bool AddNewLyricFontDialog(QWidget* owner, bool& copyGraphics, QString& folder);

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
