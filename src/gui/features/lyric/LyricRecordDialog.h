#pragma once
// The record dialog: picks a database and a font record, for opening or saving.
#include <QDialog>
#include <QString>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "lyric/LyricSettings.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace gs::gui {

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

} // namespace gs::gui
