#pragma once
// The new-font dialog: whether to copy the graphics, and into which folder.
#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace gs::gui {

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

} // namespace gs::gui
