// The record dialog: picks a database and a font record, for opening or saving.
#include "features/lyric/LyricRecordDialog.h"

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
#include "shell/WaitCursor.h"

namespace gs::gui {

using namespace lyricdialog;

// Builds and wires the window but opens no database. The public fields (Connection, RecordNumber,
// AllowNew and so on) are set by the caller after construction, so the work that reads them waits
// for the first showEvent.
TfmLyricSelRecDlg::TfmLyricSelRecDlg(QWidget* parent, bool saveMode) : QDialog(parent), saveMode_(saveMode)
{
    setWindowTitle(saveMode ? "Save As Lyric Font" : "Open Lyric Font");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* gridLabel = new QLabel("&Available Fonts:");
    grid = new QTableWidget(0, 5, this);
    grid->setHorizontalHeaderLabels({"Record", "Style Name", "Height", "Edge", "Last Modified"});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    // The columns take the width of their texts; the style name has the rest.
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the call for the whole header: that one sets the mode of all sections and would
    // undo this stretch.
    grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    gridLabel->setBuddy(grid);
    left->addWidget(gridLabel);
    left->addWidget(grid, 1);
    auto* previewLabel = new QLabel("&Preview");
    cbPreview = new QComboBox(this);
    previewLabel->setBuddy(cbPreview);
    imgPreview = new QLabel(this);
    imgPreview->setMinimumSize(160, 120);
    imgPreview->setAlignment(Qt::AlignCenter);
    imgPreview->setFrameShape(QFrame::StyledPanel);
    // The picture and its path fit the room they have; they never widen the dialog (and the
    // list above them with it).
    imgPreview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The frame is added on top, so that 120 pixels of height remain inside it; the preview is
    // scaled to that inner rectangle.
    imgPreview->setFixedHeight(120 + 2 * imgPreview->frameWidth());
    lbPath = new QLabel(this);
    lbPath->setAlignment(Qt::AlignCenter);
    lbPath->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* previewRow = new QHBoxLayout;
    previewRow->addWidget(previewLabel);
    previewRow->addWidget(cbPreview, 1);
    left->addLayout(previewRow);
    left->addWidget(imgPreview);
    left->addWidget(lbPath);
    layout->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    btnOk = new QPushButton(saveMode ? "&Save" : "&Open");
    btnOk->setDefault(true);
    btnCancel = new QPushButton("&Cancel");
    btnDataSource = new QPushButton("Select &Data Source...");
    btnAddNew = new QPushButton("Add &New Font");
    btnConfigure = new QPushButton("Con&figure Savings...");
    btnDelete = new QPushButton("Delete Font");
    for (QPushButton* b : {btnOk, btnCancel, btnDataSource, btnAddNew, btnConfigure, btnDelete})
        right->addWidget(b);
    right->addStretch();
    layout->addLayout(right);
    btnConfigure->setVisible(saveMode);
    // AllowNew still has its default here, so showEvent decides whether the button is seen.
    btnAddNew->setVisible(false);

    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnOk, &QPushButton::clicked, this, &TfmLyricSelRecDlg::AcceptCurrent);
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this] { AcceptCurrent(); });
    // Fires for clicks and keys, and also when Connect selects a row, so RecordNumber, the buttons
    // and the preview follow the current row without further calls.
    connect(grid, &QTableWidget::currentCellChanged, this, [this] {
        UpdateButtons();
        UpdatePreview();
    });
    // "activated" comes from the user's choice alone, not from setCurrentIndex. The picture
    // remembered is therefore one the user picked, not one UpdatePreview fell back to.
    connect(cbPreview, &QComboBox::activated, this, [this](int index) { previewChoice_ = cbPreview->itemText(index); });
    // Shows the picture of the new index. It clears the old picture and path first, so each early
    // return leaves either an empty preview or a short text saying why there is none.
    connect(cbPreview, &QComboBox::currentIndexChanged, this, [this](int index) {
        imgPreview->clear();
        lbPath->clear();
        if (index < 0 || size_t(index) >= pictures_.size())
            return;
        const QString path = Q(pictures_[size_t(index)].second);
        // Cut on the left, so the file name at the end of the path stays readable; the tooltip has
        // the full path. The lower bound of 40 pixels covers a label that has not been laid out
        // yet.
        lbPath->setText(lbPath->fontMetrics().elidedText(path, Qt::ElideLeft, std::max(40, lbPath->width() - 6)));
        lbPath->setToolTip(path);
        if (!QFileInfo::exists(path)) {
            imgPreview->setText("(file missing)");
            return;
        }
        try {
            auto logo = LoadLogoFromFile(path.toStdString());
            const QImage image = logo ? LogoImage(*logo) : QImage();
            if (image.isNull()) {
                imgPreview->setText("(cannot load)");
                return;
            }
            // Scaled to fit inside the frame with its proportions kept: in a room of 300 x 120, a
            // picture of 400 x 240 becomes 200 x 120.
            imgPreview->setPixmap(
                QPixmap::fromImage(image.scaled(imgPreview->contentsRect().size(), Qt::KeepAspectRatio)));
        } catch (const std::exception&) {
            imgPreview->setText("(cannot load)");
        }
    });
    // The source was just chosen, so Connect is told to reconnect and does not ask again. The
    // record number goes along: if the new database has that record it is selected, otherwise the
    // first row is.
    connect(btnDataSource, &QPushButton::clicked, this, [this] {
        QString connection = Connection;
        const bool ok = ChooseDataSource ? ChooseDataSource(connection) : ConnectionDialog(this, connection);
        if (ok)
            Connect(connection, RecordNumber, true);
    });
    connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteCurrentFont(); });
    // The settings are edited in a copy, so Cancel changes nothing. An accepted change stays in
    // this dialog until SaveLyricFontDialog hands it to its caller.
    connect(btnConfigure, &QPushButton::clicked, this, [this] {
        TLyricSettings copy = Settings;
        if (LyricSettingsDialog(this, copy) && !copy.Equals(Settings))
            Settings.Assign(copy);
    });
    // Accepts with record -1, which stands for a new font. SaveLyricFontDialog passes CopyGraphics
    // and NewFolder on in that case alone, so both must be set before accept().
    connect(btnAddNew, &QPushButton::clicked, this, [this] {
        bool copyGraphics = true;
        QString folder;
        if (AddNewLyricFontDialog(this, copyGraphics, folder)) {
            CopyGraphics = copyGraphics;
            NewFolder = folder;
            RecordNumber = -1;
            accept();
        }
    });
    resize(720, 420);
}

// The number is read back from the text of column 0, so that column must hold the plain record
// number. No current row (-1) gives -1.
int TfmLyricSelRecDlg::RowRecord(int row) const
{
    if (row < 0 || row >= grid->rowCount())
        return -1;
    return grid->item(row, 0)->text().toInt();
}

// Empties the grid, then tries to open the database and list its fonts, at most twice; the second
// try happens only after the user has typed a password. With reconnect false, a connection string
// that names no database first asks for one, and Cancel there leaves the dialog unconnected.
// recordNumber is passed by value, so a change to the RecordNumber member while the grid empties
// does not alter which record is looked for.
bool TfmLyricSelRecDlg::Connect(const QString& connection, int recordNumber, bool reconnect)
{
    TWaitCursor wait;
    grid->setRowCount(0);
    Connected = false;
    layout_ = 0;
    QString target = connection;
    if (!reconnect && !NamesDatabase(target)) {
        const bool ok = ChooseDataSource ? ChooseDataSource(target) : ConnectionDialog(this, target);
        if (!ok) {
            UpdateButtons();
            return false;
        }
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            // On the second try this brings in the password that the handler below has stored for
            // the session.
            const QString withPassword = WithSessionPassword(target);
            TLyricConnection c(withPassword.toStdString());
            layout_ = c.DetectLayout();
            const auto fonts = ListLyricFonts(c);
            grid->setRowCount(int(fonts.size()));
            // The row to select when the record is not found: with five fonts, -1 gives row 4 (the
            // last one), while a record number that is not in the list gives row 0. An empty list
            // selects nothing.
            int select = fonts.empty() ? -1 : (recordNumber < 0 ? int(fonts.size()) - 1 : 0);
            for (int i = 0; i < int(fonts.size()); ++i) {
                const auto& f = fonts[size_t(i)];
                // The date as people read it, not in its ISO form with a "T".
                const QString modified = Q(f.LastModified).replace('T', ' ');
                const QStringList cells{QString::number(f.RecordNumber), Q(f.StyleName), QString::number(f.Height),
                                        Q(f.Edge), modified};
                for (int col = 0; col < cells.size(); ++col)
                    grid->setItem(i, col, new QTableWidgetItem(cells[col]));
                if (f.RecordNumber == recordNumber)
                    select = i;
            }
            // Connection and Connected must be set before a row becomes current: setCurrentCell
            // runs UpdateButtons and UpdatePreview through the signal, and both read them.
            Connection = withPassword;
            ResultConnection = withPassword;
            Connected = true;
            if (select >= 0)
                grid->setCurrentCell(select, 0);
            break;
        } catch (const std::exception& e) {
            const QString message = Q(e.what());
            // A server that wants a password we do not have: ask for it once.
            TConnectionString cs;
            // The message was copied before this parse, so a string that does not parse cannot
            // replace the connection's own error.
            try {
                cs = TConnectionString::Parse(target.toStdString());
            } catch (const Exception&) {
            }
            // The password is asked for on the first try only, for a Postgres connection whose
            // string carries none, and when the error text mentions a password. Anything else goes
            // straight to the error box.
            if (attempt == 0 && IsPostgres(cs) && cs.FirstValue({"Password", "PWD"}).empty() &&
                message.contains("password", Qt::CaseInsensitive)) {
                bool ok = false;
                const QString password = QInputDialog::getText(this, windowTitle(), "Password:", QLineEdit::Password,
                                                                QString(), &ok);
                // Cancel or an empty password falls through to the error box with the first error.
                if (ok && !password.isEmpty()) {
                    SetSessionPassword(target, password);
                    continue;
                }
            }
            QMessageBox::critical(this, windowTitle(), message);
            break;
        }
    }
    // Called here as well as by the signal: after a failure or with an empty list no row becomes
    // current, so the signal cannot be relied on.
    UpdateButtons();
    UpdatePreview();
    return Connected;
}

// Brings buttons and RecordNumber in line with the grid. Without a connection RecordNumber is left
// alone, so the record first asked for is still wanted when the first connect fails and the user
// selects another source.
void TfmLyricSelRecDlg::UpdateButtons()
{
    if (!Connected) {
        btnOk->setEnabled(false);
        btnAddNew->setEnabled(false);
        btnDelete->setEnabled(false);
        return;
    }
    btnAddNew->setEnabled(AllowNew);
    if (grid->rowCount() == 0) {
        RecordNumber = -1;
        btnOk->setEnabled(false);
        btnDelete->setEnabled(false);
        // With no font to choose, Return should add a new one, so the default moves to that
        // button; it moves back below once the grid has rows.
        if (AllowNew) {
            btnOk->setDefault(false);
            btnAddNew->setDefault(true);
        }
        return;
    }
    RecordNumber = RowRecord(grid->currentRow());
    btnOk->setEnabled(RecordNumber >= 0);
    btnDelete->setEnabled(grid->currentRow() >= 0);
    btnAddNew->setDefault(false);
    btnOk->setDefault(true);
}

void TfmLyricSelRecDlg::UpdatePreview()
{
    // Read before the box is emptied. The user's own choice wins over the text shown, which may be
    // a mere fallback for a font that lacks the chosen picture.
    const QString previous = previewChoice_.isEmpty() ? cbPreview->currentText() : previewChoice_;
    pictures_.clear();
    // Signals stay off during the refill, or the box would load its first picture before the
    // wanted one is known.
    cbPreview->blockSignals(true);
    cbPreview->clear();
    if (Connected && grid->currentRow() >= 0) {
        try {
            TLyricConnection c(Connection.toStdString());
            pictures_ = ListLyricFontPictures(c, RowRecord(grid->currentRow()));
        } catch (const std::exception&) {
            // The preview is a help only.
        }
    }
    for (const auto& p : pictures_)
        cbPreview->addItem(Q(p.first));
    const int keep = cbPreview->findText(previous);
    cbPreview->blockSignals(false);
    // The first addItem has already made index 0 current, and setting 0 again would emit nothing.
    // Going through -1 makes the next call a real change, so the picture is loaded.
    cbPreview->setCurrentIndex(-1);
    cbPreview->setCurrentIndex(keep >= 0 ? keep : (pictures_.empty() ? -1 : 0));
    // An empty box was at -1 all along and emitted no change, so the old picture and path are
    // removed by hand.
    if (pictures_.empty()) {
        imgPreview->clear();
        lbPath->clear();
    }
}

// With ask false the question is skipped. Errors are shown in a box and leave the list as it is.
void TfmLyricSelRecDlg::DeleteCurrentFont(bool ask)
{
    const int row = grid->currentRow();
    if (!Connected || row < 0)
        return;
    const int record = RowRecord(row);
    if (ask && QMessageBox::question(this, windowTitle(), QString("Delete Font #%1 ?").arg(record),
                                     QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    try {
        // Reloads the list after a deletion. Record 0 is not negative, so unless a font has that
        // number the selection goes to the first row.
        if (DeleteLyricFont(Connection.toStdString(), record))
            Connect(Connection, 0, true);
    } catch (const std::exception& e) {
        QMessageBox::critical(this, windowTitle(), Q(e.what()));
    }
}

// Shared by the accept button and a double click in the grid; without a connection or a current
// row it does nothing and the dialog stays open.
void TfmLyricSelRecDlg::AcceptCurrent()
{
    if (!Connected || grid->rowCount() == 0 || grid->currentRow() < 0)
        return;
    RecordNumber = RowRecord(grid->currentRow());
    accept();
}

// The connecting is done on the first show only, when the caller has filled in the fields; showing
// the dialog again keeps its state.
void TfmLyricSelRecDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (activated_)
        return;
    activated_ = true;
    btnAddNew->setVisible(saveMode_ && AllowNew);
    Connect(Connection, RecordNumber, false);
    if (AllowNew && PreferNew && btnAddNew->isEnabled())
        btnAddNew->setFocus();
    else if (btnOk->isEnabled())
        btnOk->setFocus();
    else
        btnDataSource->setFocus();
}

// connection and recordNumber are both input and result; they are written on acceptance alone, so
// Cancel leaves the caller's values intact.
bool OpenLyricFontDialog(QWidget* owner, QString& connection, int& recordNumber)
{
    TfmLyricSelRecDlg dialog(owner, false);
    dialog.Connection = connection;
    dialog.RecordNumber = recordNumber;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    connection = dialog.ResultConnection;
    recordNumber = dialog.RecordNumber;
    return true;
}

// Like OpenLyricFontDialog, it changes nothing on Cancel, not even settings already accepted in
// the settings dialog. A returned recordNumber of -1 means a new font.
bool SaveLyricFontDialog(QWidget* owner, TLyricSettings& settings, QString& connection, QString& newFolder,
                         bool& copyGraphics, bool allowNew, bool preferNew, int& recordNumber)
{
    TfmLyricSelRecDlg dialog(owner, true);
    dialog.Settings = settings;
    dialog.Connection = connection;
    dialog.RecordNumber = recordNumber;
    dialog.AllowNew = allowNew;
    dialog.PreferNew = preferNew;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    connection = dialog.ResultConnection;
    recordNumber = dialog.RecordNumber;
    // Unchanged settings are not assigned, so the caller's object is touched only for a real
    // difference.
    if (!dialog.Settings.Equals(settings))
        settings.Assign(dialog.Settings);
    if (recordNumber < 0) {
        copyGraphics = dialog.CopyGraphics;
        newFolder = dialog.NewFolder;
    }
    return true;
}

} // namespace gs::gui
