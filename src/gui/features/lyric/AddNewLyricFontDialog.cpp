// The new-font dialog: whether to copy the graphics, and into which folder.
#include "features/lyric/AddNewLyricFontDialog.h"

#include "features/lyric/LyricDialogs.h"
#include "features/lyric/LyricDialogSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "base/Exceptions.h"
#include "features/lyric/LyricProgramSettings.h"
#include "lyric/ConnectionString.h"
#include "LyricConnection.h"
#include "LyricFonts.h"
#include "pictures/Bitmaps.h"
#include "pictures/PictureFiles.h"
#include "shell/AppSettings.h"
#include "shell/WaitCursor.h"

namespace gs::gui {

using namespace lyricdialog;

// Builds the dialog, connects it, and only then loads the two stored check boxes, so the connected
// UpdateFolderState already follows them while they are being set.
TfmAddNewLyricFontDlg::TfmAddNewLyricFontDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("New Font Save Configuration");
    auto* layout = new QVBoxLayout(this);
    cbCopyGraphics = new QCheckBox("&Copy Graphics");
    cbUseDefaultFolder = new QCheckBox("Use &Default Folder for Graphics");
    lbFolder = new QLabel("&Folder Name:");
    edFolder = new QLineEdit;
    // The label sits in a plain row layout, which assigns no buddy, so without this line Alt+F
    // would not reach the folder field.
    lbFolder->setBuddy(edFolder);
    btnBrowse = new QPushButton("&Browse...");
    layout->addWidget(cbCopyGraphics);
    layout->addWidget(cbUseDefaultFolder);
    auto* row = new QHBoxLayout;
    row->addWidget(lbFolder);
    row->addWidget(edFolder, 1);
    row->addWidget(btnBrowse);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    // The choices are stored before the dialog closes and on this path only, so Cancel leaves the
    // stored values as they were.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        StoreChoices();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(cbUseDefaultFolder, &QCheckBox::toggled, this, &TfmAddNewLyricFontDlg::UpdateFolderState);
    connect(btnBrowse, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, "Select Folder for Graphics", edFolder->text(),
                                                                 QFileDialog::DontUseNativeDialog);
        // A cancelled folder dialog gives an empty string; the folder typed earlier then stays.
        if (!folder.isEmpty())
            edFolder->setText(folder);
    });
    using K = TAddNewLyricFontKeys;
    const TSettingsSection settings(K::Section);
    // Any value other than 0 counts as checked, so a hand-edited 2 or 0x10 works like 1.
    cbCopyGraphics->setChecked(settings.Get(K::CopyGraphics) != 0);
    cbUseDefaultFolder->setChecked(settings.Get(K::UseDefaultFolder) != 0);
    // toggled fires only when the state changes, and a new check box starts unchecked. A stored 0
    // therefore sends no signal, and this call sets the folder row in that case too.
    UpdateFolderState();
}

// Enables the folder row only while the default folder is off. The text is left alone, so turning
// the default on and off again brings back the folder already entered.
void TfmAddNewLyricFontDlg::UpdateFolderState()
{
    const bool own = !cbUseDefaultFolder->isChecked();
    lbFolder->setEnabled(own);
    edFolder->setEnabled(own);
    btnBrowse->setEnabled(own);
}

void TfmAddNewLyricFontDlg::StoreChoices()
{
    using K = TAddNewLyricFontKeys;
    TSettingsSection settings(K::Section);
    settings.Set(K::CopyGraphics, cbCopyGraphics->isChecked() ? 1 : 0);
    settings.Set(K::UseDefaultFolder, cbUseDefaultFolder->isChecked() ? 1 : 0);
}

// Runs the dialog and fills the two results on OK; on Cancel both keep the caller's values.
bool AddNewLyricFontDialog(QWidget* owner, bool& copyGraphics, QString& folder)
{
    TfmAddNewLyricFontDlg dialog(owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    copyGraphics = dialog.cbCopyGraphics->isChecked();
    // An empty folder stands for the default one. A field holding only spaces is trimmed to empty
    // and so gives the same answer as the check box.
    folder = dialog.cbUseDefaultFolder->isChecked() ? QString() : dialog.edFolder->text().trimmed();
    return true;
}

} // namespace gs::gui
