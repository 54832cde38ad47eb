/*
 * Builds the modal dialogs for reaching a Lyric font database, picking or adding a font record,
 * and editing the settings used for saving. The open and save functions wrap the record dialog:
 * they copy the caller's values in, run it, and copy results back only on acceptance. The record
 * dialog connects when first shown and fills its grid; from then on the current row drives
 * RecordNumber, the buttons and the picture preview. When the connection string names no database,
 * it asks through the connection dialog or a replacement chooser. The settings dialog edits a copy
 * and hands it over on OK.
 */
#include "lyric/LyricDialogs.h"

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

#include "LyricConnection.h"
#include "LyricFonts.h"
#include "app/AppSettings.h"
#include "base/Exceptions.h"
#include "lyric/ConnectionString.h"
#include "lyric/LyricProgramSettings.h"
#include "pictures/Bitmaps.h"
#include "pictures/PictureFiles.h"

namespace gs::gui {

namespace {

// Shows the wait cursor for as long as the object lives. Qt stacks override cursors, so these may
// nest, and the destructor takes its own off again on an early return or an exception too.
struct Hourglass {
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
};

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A form label whose "&" key goes to buddy (a row holding a layout gets no buddy by itself, and
// its label would show the "&").
QLabel* LabelFor(const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

// The name is compared in lower case, so "PostgreSQL", "PGSQL" and "qpsql" all count as the same
// kind of server. The connection dialog's choice of page and the password question in Connect both
// depend on this test.
bool IsPostgres(const TConnectionString& cs)
{
    const QString p = Q(cs.Value("Provider")).toLower();
    return p == "postgresql" || p == "pgsql" || p == "qpsql";
}

// Whether the string names a database to open; the record dialog asks for one otherwise.
bool NamesDatabase(const QString& connection)
{
    // Text that cannot be parsed counts as naming no database, so Connect asks the user for one
    // instead of failing.
    try {
        const TConnectionString cs = TConnectionString::Parse(connection.toStdString());
        const QString provider = Q(cs.Value("Provider")).toLower();
        // A string without a provider is taken as SQLite, which matches the page that
        // SetConnectionString falls back to.
        if (provider.isEmpty() || provider == "sqlite")
            return !ConnectionDatabaseFile(connection.toStdString()).empty();
        if (IsPostgres(cs))
            return !cs.FirstValue({"Database", "Initial Catalog"}).empty();
        // The provider entry counts as an item itself: "Provider=MSDASQL" alone names nothing,
        // while "Provider=MSDASQL;DSN=Fonts" has two items and passes.
        if (provider == "msdasql" || provider == "odbc")
            return cs.Items().size() > 1;
        // Other providers (an Access file among them) fail with their own message on connecting.
        return !cs.FirstValue({"Data Source", "Initial Catalog"}).empty();
    } catch (const Exception&) {
        return false;
    }
}

// Turns a loaded logo into a picture for the preview. A logo that gives no bitmap, or an empty
// one, yields a null image, which the preview reports as "(cannot load)".
QImage LogoImage(const TLogo& logo)
{
    auto bitmap = LogoToBitmap(logo.Info(), logo.Pixels());
    if (!bitmap || bitmap->IsEmpty())
        return {};
    // This constructor only wraps the bitmap's memory. The stride is passed because the bitmap's
    // rows may be longer than their pixels.
    QImage image(bitmap->Data().data(), bitmap->Width(), bitmap->Height(), qsizetype(bitmap->Stride()),
                 QImage::Format_BGR888);
    // The deep copy is needed because the bitmap, whose memory the image still uses, is freed on
    // return.
    return image.copy();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Connection dialog

TfmConnectionDialog::TfmConnectionDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Lyric Database Connection");
    auto* layout = new QVBoxLayout(this);
    auto* top = new QFormLayout;
    cbProvider = new QComboBox(this);
    // The position in this list is also the page number in pages_ and the case number in
    // ConnectionString: 0 for SQLite, 1 for PostgreSQL, 2 for ODBC. Adding or moving an entry
    // means changing all of these, and SetConnectionString as well.
    cbProvider->addItems({"SQLite database file", "PostgreSQL server", "ODBC data source"});
    top->addRow("&Provider:", cbProvider);
    layout->addLayout(top);
    pages_ = new QStackedWidget(this);

    auto* sqlite = new QWidget;
    auto* sl = new QHBoxLayout(sqlite);
    edFile = new QLineEdit;
    btnBrowse = new QPushButton("&Browse...");
    btnNew = new QPushButton("&New...");
    auto* fileLabel = new QLabel("&File:");
    fileLabel->setBuddy(edFile);
    sl->addWidget(fileLabel);
    sl->addWidget(edFile, 1);
    sl->addWidget(btnBrowse);
    sl->addWidget(btnNew);
    pages_->addWidget(sqlite);

    auto* pg = new QWidget;
    auto* pl = new QFormLayout(pg);
    edHost = new QLineEdit;
    sePort = new QSpinBox;
    sePort->setRange(1, 65535);
    // PostgreSQL's standard port, which stays in place when a connection string brings no usable
    // one.
    sePort->setValue(5432);
    edDatabase = new QLineEdit;
    edUser = new QLineEdit;
    edPassword = new QLineEdit;
    edPassword->setEchoMode(QLineEdit::Password);
    pl->addRow("&Host:", edHost);
    pl->addRow("P&ort:", sePort);
    pl->addRow("&Database:", edDatabase);
    pl->addRow("&User:", edUser);
    pl->addRow("Pass&word:", edPassword);
    pages_->addWidget(pg);

    auto* odbc = new QWidget;
    auto* ol = new QFormLayout(odbc);
    edOdbc = new QLineEdit;
    ol->addRow("ODBC &connection string:", edOdbc);
    pages_->addWidget(odbc);
    layout->addWidget(pages_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The action role keeps this button from closing the dialog; its own handler does the work.
    btnTest = buttons->addButton("&Test Connection", QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(cbProvider, &QComboBox::currentIndexChanged, pages_, &QStackedWidget::setCurrentIndex);
    connect(btnBrowse, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, "Open Lyric Database", edFile->text(),
                                                          "SQLite Databases (*.sqlite *.db);;All Files (*)", nullptr,
                                                          QFileDialog::DontUseNativeDialog);
        if (!file.isEmpty())
            edFile->setText(file);
    });
    connect(btnNew, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getSaveFileName(this, "New Lyric Database", edFile->text(),
                                                          "SQLite Databases (*.sqlite)", nullptr,
                                                          QFileDialog::DontUseNativeDialog);
        if (file.isEmpty())
            return;
        try {
            // The database is created before the field is changed, so a failure leaves the former
            // file name standing.
            CreateLyricDatabase(SqliteConnectionString(file.toStdString()));
            edFile->setText(file);
        } catch (const std::exception& e) {
            QMessageBox::critical(this, windowTitle(), Q(e.what()));
        }
    });
    connect(btnTest, &QPushButton::clicked, this, [this] {
        QString message;
        if (TestConnection(message))
            QMessageBox::information(this, windowTitle(), message);
        else
            QMessageBox::critical(this, windowTitle(), message);
    });
}

// Picks the provider page from the string and fills only that page's fields. Several spellings of
// a key are accepted, such as "Host" or "Server", whereas ConnectionString writes one fixed
// spelling, so a string may come back worded differently.
void TfmConnectionDialog::SetConnectionString(const QString& connection)
{
    TConnectionString cs;
    try {
        // When parsing throws, cs stays as it was constructed, and the SQLite page is shown.
        cs = TConnectionString::Parse(connection.toStdString());
    } catch (const Exception&) {
    }
    const QString provider = Q(cs.Value("Provider")).toLower();
    if (IsPostgres(cs)) {
        cbProvider->setCurrentIndex(1);
        edHost->setText(Q(cs.FirstValue({"Host", "Server"})));
        bool ok = false;
        const int port = Q(cs.Value("Port")).toInt(&ok);
        // A port that is missing, zero or not a number leaves the preset 5432 in the box.
        if (ok && port > 0)
            sePort->setValue(port);
        edDatabase->setText(Q(cs.FirstValue({"Database", "Initial Catalog"})));
        edUser->setText(Q(cs.FirstValue({"User ID", "User", "Username"})));
        edPassword->setText(Q(cs.FirstValue({"Password", "PWD"})));
    } else if (provider == "msdasql" || provider == "odbc") {
        cbProvider->setCurrentIndex(2);
        // ConnectionString puts the provider in front again, so it must not stay in the editable
        // text, where it would then appear twice.
        cs.Remove("Provider");
        edOdbc->setText(Q(cs.ToString()));
    } else {
        cbProvider->setCurrentIndex(0);
        edFile->setText(Q(cs.Value("Data Source")));
    }
    pages_->setCurrentIndex(cbProvider->currentIndex());
}

// Builds the string from the page of the chosen provider alone; what was typed on the other pages
// is ignored. Names and paths are trimmed, but the password is taken exactly as typed, since
// blanks may belong to it.
QString TfmConnectionDialog::ConnectionString() const
{
    TConnectionString cs;
    switch (cbProvider->currentIndex()) {
    case 1:
        cs.Set("Provider", "PostgreSQL");
        cs.Set("Host", edHost->text().trimmed().toStdString());
        cs.Set("Port", std::to_string(sePort->value()));
        cs.Set("Database", edDatabase->text().trimmed().toStdString());
        cs.Set("User ID", edUser->text().trimmed().toStdString());
        // An empty password is left out altogether. Connect looks for a missing password when the
        // server refuses, and then asks for it.
        if (!edPassword->text().isEmpty())
            cs.Set("Password", edPassword->text().toStdString());
        return Q(cs.ToString());
    case 2:
        return "Provider=MSDASQL;" + edOdbc->text().trimmed();
    default:
        return Q(SqliteConnectionString(edFile->text().trimmed().toStdString()));
    }
}

// Opens a connection with the values on screen and detects the layout, so a database that can be
// reached but has no recognisable Lyric layout fails too. The outcome goes into message either
// way, and the caller chooses the kind of message box.
bool TfmConnectionDialog::TestConnection(QString& message) const
{
    try {
        // Declared inside the try block, so the normal cursor is back before the caller shows the
        // result.
        Hourglass wait;
        TLyricConnection connection(ConnectionString().toStdString());
        const TLyricLayout layout = connection.DetectLayout();
        message = QString("Connection succeeded: a Lyric font database (%1 layout).")
                      .arg(layout == llRow ? "row" : "column");
        return true;
    } catch (const std::exception& e) {
        message = Q(e.what());
        return false;
    }
}

// Runs the connection dialog on the caller's string. On cancel the string is left as it was, which
// lets Connect and the data source button call this on a working copy.
bool ConnectionDialog(QWidget* owner, QString& connection)
{
    TfmConnectionDialog dialog(owner);
    dialog.SetConnectionString(connection);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    connection = dialog.ConnectionString();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Record dialog

TfmLyricSelRecDlg::TfmLyricSelRecDlg(QWidget* parent, bool saveMode) : QDialog(parent), saveMode_(saveMode)
{
    setWindowTitle(saveMode ? "Save As Lyric Font" : "Open Lyric Font");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* gridLabel = new QLabel("&Available Fonts:");
    grid = new QTableWidget(0, 5, this);
    // The record number must stay in the first column, because RowRecord reads it back from there.
    // The cells filled in Connect follow this same order.
    grid->setHorizontalHeaderLabels({"Record", "Style Name", "Height", "Edge", "Last Modified"});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    // The columns take the width of their texts; the style name has the rest.
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the call above, which sets the mode for all columns at once and would undo this
    // one.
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
    lbPath = new QLabel(this);
    lbPath->setAlignment(Qt::AlignCenter);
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
    // AllowNew is set by the caller after construction, so showEvent decides whether this button
    // appears.
    btnAddNew->setVisible(false);

    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnOk, &QPushButton::clicked, this, &TfmLyricSelRecDlg::AcceptCurrent);
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this] { AcceptCurrent(); });
    // Fires when the user moves through the grid and also when Connect selects a row, so the
    // buttons and the preview follow both.
    connect(grid, &QTableWidget::currentCellChanged, this, [this] {
        UpdateButtons();
        UpdatePreview();
    });
    // The activated signal comes only from a choice by the user, unlike currentIndexChanged. So
    // previewChoice_ remembers what was picked by hand and not what UpdatePreview selected.
    connect(cbPreview, &QComboBox::activated, this, [this](int index) { previewChoice_ = cbPreview->itemText(index); });
    connect(cbPreview, &QComboBox::currentIndexChanged, this, [this](int index) {
        imgPreview->clear();
        lbPath->clear();
        // The list entries and pictures_ run in parallel. Index -1, meaning no choice, ends here
        // with the preview already cleared.
        if (index < 0 || size_t(index) >= pictures_.size())
            return;
        const QString path = Q(pictures_[size_t(index)].second);
        // The path is cut at its start, so the file name at the end stays readable. The minimum of
        // 40 pixels covers a label that is still very narrow. The whole path is in the tool tip.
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
            imgPreview->setPixmap(QPixmap::fromImage(image.scaled(imgPreview->size(), Qt::KeepAspectRatio)));
        } catch (const std::exception&) {
            imgPreview->setText("(cannot load)");
        }
    });
    connect(btnDataSource, &QPushButton::clicked, this, [this] {
        // A working copy, so cancelling the choice leaves the present connection alone.
        QString connection = Connection;
        const bool ok = ChooseDataSource ? ChooseDataSource(connection) : ConnectionDialog(this, connection);
        // True for reconnect, because the user has just chosen the database and must not be asked
        // for it again.
        if (ok)
            Connect(connection, RecordNumber, true);
    });
    // The lambda drops the bool that clicked carries. Connected directly, that value would arrive
    // as ask, and its false would delete without the question.
    connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteCurrentFont(); });
    connect(btnConfigure, &QPushButton::clicked, this, [this] {
        // The settings dialog works on a copy, and Settings is touched only when something really
        // differs after OK.
        TLyricSettings copy = Settings;
        if (LyricSettingsDialog(this, copy) && !copy.Equals(Settings))
            Settings.Assign(copy);
    });
    connect(btnAddNew, &QPushButton::clicked, this, [this] {
        bool copyGraphics = true;
        QString folder;
        if (AddNewLyricFontDialog(this, copyGraphics, folder)) {
            CopyGraphics = copyGraphics;
            NewFolder = folder;
            // -1 stands for a new record. This handler calls accept itself, since AcceptCurrent
            // would replace the -1 with the record of the current row.
            RecordNumber = -1;
            accept();
        }
    });
    resize(720, 420);
}

// Gives the record number shown in a row, or -1 when there is no such row. The grid's current row
// is -1 when nothing is selected, so callers may pass it on unchecked.
int TfmLyricSelRecDlg::RowRecord(int row) const
{
    if (row < 0 || row >= grid->rowCount())
        return -1;
    return grid->item(row, 0)->text().toInt();
}

// Opens the database and fills the grid, then returns whether that worked. With reconnect false, a
// string that names no database first brings up the chooser. The row to select is the one holding
// recordNumber. If it is not found, the first row is taken, or the last one when recordNumber is
// negative.
bool TfmLyricSelRecDlg::Connect(const QString& connection, int recordNumber, bool reconnect)
{
    Hourglass wait;
    // The old list goes first, so a failed attempt cannot leave records of another database on
    // screen.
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
    // The second round exists only for the password question below; the other ways through the
    // loop end in a break.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            const QString withPassword = WithSessionPassword(target);
            TLyricConnection c(withPassword.toStdString());
            layout_ = c.DetectLayout();
            const auto fonts = ListLyricFonts(c);
            grid->setRowCount(int(fonts.size()));
            // Example with records 1, 2 and 5: asking for 2 selects the second row, asking for 9
            // finds no match and keeps the first, and -1 selects the last. An empty list selects
            // nothing.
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
            // These fields must be set before a row is selected. Selecting one runs UpdateButtons
            // and UpdatePreview through currentCellChanged, and they read Connected and
            // Connection.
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
            try {
                cs = TConnectionString::Parse(target.toStdString());
            } catch (const Exception&) {
            }
            // The question comes only for a PostgreSQL string without a password, on the first
            // attempt, and when the error text mentions a password. Other errors go straight to
            // the message box.
            if (attempt == 0 && IsPostgres(cs) && cs.FirstValue({"Password", "PWD"}).empty() &&
                message.contains("password", Qt::CaseInsensitive)) {
                bool ok = false;
                const QString password = QInputDialog::getText(this, windowTitle(), "Password:", QLineEdit::Password,
                                                                QString(), &ok);
                if (ok && !password.isEmpty()) {
                    // The password is remembered for the session and not written into target. The
                    // next round picks it up through WithSessionPassword.
                    SetSessionPassword(target, password);
                    continue;
                }
            }
            QMessageBox::critical(this, windowTitle(), message);
            break;
        }
    }
    // Called here as well because an empty list or a failed connection selects no row and so sends
    // no signal.
    UpdateButtons();
    UpdatePreview();
    return Connected;
}

// Sets the buttons from the connection and the current row, and keeps RecordNumber in step with
// that row. Without a connection RecordNumber is left alone, so the record asked for survives a
// failed first attempt and is used again when another data source is chosen.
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
        // With no fonts there is nothing to open or overwrite, so only adding a font remains. It
        // becomes the default button if the caller allows it.
        RecordNumber = -1;
        btnOk->setEnabled(false);
        btnDelete->setEnabled(false);
        if (AllowNew) {
            btnOk->setDefault(false);
            btnAddNew->setDefault(true);
        }
        return;
    }
    RecordNumber = RowRecord(grid->currentRow());
    btnOk->setEnabled(RecordNumber >= 0);
    btnDelete->setEnabled(grid->currentRow() >= 0);
    // Moves the default back to OK, since an empty list seen earlier may have given it to the
    // other button.
    btnAddNew->setDefault(false);
    btnOk->setDefault(true);
}

// Lists the pictures of the current record and tries to keep the same entry chosen from record to
// record. The name the user picked by hand comes first; without one, the entry shown last is used.
// If the record has no picture of that name, its first one is shown.
void TfmLyricSelRecDlg::UpdatePreview()
{
    const QString previous = previewChoice_.isEmpty() ? cbPreview->currentText() : previewChoice_;
    pictures_.clear();
    // Filling the list moves its current index. With the signals on, the preview would load
    // pictures while the list is still being built.
    cbPreview->blockSignals(true);
    cbPreview->clear();
    if (Connected && grid->currentRow() >= 0) {
        try {
            TLyricConnection c(Connection.toStdString());
            // A separate connection is opened for each record. If that or the query fails,
            // pictures_ stays empty and the user sees no message.
            pictures_ = ListLyricFontPictures(c, RowRecord(grid->currentRow()));
        } catch (const std::exception&) {
            // The preview is a help only.
        }
    }
    for (const auto& p : pictures_)
        cbPreview->addItem(Q(p.first));
    const int keep = cbPreview->findText(previous);
    cbPreview->blockSignals(false);
    // The first item added became current while the signals were blocked. Going through -1 makes
    // the next line a real change, so that the picture is loaded even when the index ends at 0.
    cbPreview->setCurrentIndex(-1);
    cbPreview->setCurrentIndex(keep >= 0 ? keep : (pictures_.empty() ? -1 : 0));
    // With an empty list the index was -1 already and no signal came, so the old picture and path
    // are cleared here.
    if (pictures_.empty()) {
        imgPreview->clear();
        lbPath->clear();
    }
}

// Deletes the record of the current row, after a question unless ask is false. Without a
// connection or a current row nothing happens.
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
        // The list is read again only when a record was really deleted. Asking for record 0
        // selects the first row, unless a record with that number exists.
        if (DeleteLyricFont(Connection.toStdString(), record))
            Connect(Connection, 0, true);
    } catch (const std::exception& e) {
        QMessageBox::critical(this, windowTitle(), Q(e.what()));
    }
}

void TfmLyricSelRecDlg::AcceptCurrent()
{
    // A double click gets here without passing through the OK button, so the button's disabled
    // state is no protection and the conditions are checked again.
    if (!Connected || grid->rowCount() == 0 || grid->currentRow() < 0)
        return;
    RecordNumber = RowRecord(grid->currentRow());
    accept();
}

void TfmLyricSelRecDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog can be shown more than once, but connecting and choosing the focus belong to the
    // first time. The work waits until now because callers set Connection, RecordNumber and
    // AllowNew after construction.
    if (activated_)
        return;
    activated_ = true;
    btnAddNew->setVisible(saveMode_ && AllowNew);
    // May itself open the chooser, a password question or an error message, over this dialog. The
    // focus is chosen afterwards because it depends on the buttons that Connect has enabled.
    Connect(Connection, RecordNumber, false);
    if (AllowNew && PreferNew && btnAddNew->isEnabled())
        btnAddNew->setFocus();
    else if (btnOk->isEnabled())
        btnOk->setFocus();
    else
        btnDataSource->setFocus();
}

// Returns true with the connection that was really used and the chosen record. On cancel both
// arguments keep their values, even if the user had switched to another database meanwhile.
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

// As for opening, but with the settings and the choice of adding a font. A recordNumber below 0 on
// return means a new record is to be made.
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
    // Changes made through "Configure Savings..." reach the caller only with a confirmed save, and
    // only if they differ.
    if (!dialog.Settings.Equals(settings))
        settings.Assign(dialog.Settings);
    // The graphics choices come from the new-font dialog. For an existing record the caller's
    // values stay untouched.
    if (recordNumber < 0) {
        copyGraphics = dialog.CopyGraphics;
        newFolder = dialog.NewFolder;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// New-font dialog

TfmAddNewLyricFontDlg::TfmAddNewLyricFontDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("New Font Save Configuration");
    auto* layout = new QVBoxLayout(this);
    cbCopyGraphics = new QCheckBox("&Copy Graphics");
    cbUseDefaultFolder = new QCheckBox("Use &Default Folder for Graphics");
    lbFolder = new QLabel("&Folder Name:");
    edFolder = new QLineEdit;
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
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Stored on OK only, so a cancelled dialog does not change what is offered next time.
        StoreChoices();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(cbUseDefaultFolder, &QCheckBox::toggled, this, &TfmAddNewLyricFontDlg::UpdateFolderState);
    connect(btnBrowse, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, "Select Folder for Graphics", edFolder->text(),
                                                                 QFileDialog::DontUseNativeDialog);
        if (!folder.isEmpty())
            edFolder->setText(folder);
    });
    auto settings = OpenSettings();
    settings->beginGroup("TfmAddNewLyricFontDlg");
    cbCopyGraphics->setChecked(ReadSettingsInt(*settings, "CopyGraphics", 1) != 0);
    cbUseDefaultFolder->setChecked(ReadSettingsInt(*settings, "UseDefaultFolder", 1) != 0);
    // Called directly because setChecked sends no toggled signal when the stored value equals the
    // box's first state, unchecked.
    UpdateFolderState();
}

// The folder name, its label and the browse button are usable only when the default folder is
// switched off.
void TfmAddNewLyricFontDlg::UpdateFolderState()
{
    const bool own = !cbUseDefaultFolder->isChecked();
    lbFolder->setEnabled(own);
    edFolder->setEnabled(own);
    btnBrowse->setEnabled(own);
}

void TfmAddNewLyricFontDlg::StoreChoices()
{
    // Group and key names must match those read in the constructor. The folder name itself is not
    // kept.
    auto settings = OpenSettings();
    settings->beginGroup("TfmAddNewLyricFontDlg");
    settings->setValue("CopyGraphics", cbCopyGraphics->isChecked() ? 1 : 0);
    settings->setValue("UseDefaultFolder", cbUseDefaultFolder->isChecked() ? 1 : 0);
}

// Fills both results on OK and leaves them alone on cancel. An empty folder stands for the default
// one, so leaving the name blank has the same effect as ticking the box.
bool AddNewLyricFontDialog(QWidget* owner, bool& copyGraphics, QString& folder)
{
    TfmAddNewLyricFontDlg dialog(owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    copyGraphics = dialog.cbCopyGraphics->isChecked();
    folder = dialog.cbUseDefaultFolder->isChecked() ? QString() : dialog.edFolder->text().trimmed();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Settings dialog

TfmLyricSettings::TfmLyricSettings(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Lyric Settings");
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    edFormat = new QLineEdit;
    auto* formatDefault = new QPushButton("Get Default");
    btnBrowse = new QPushButton("Browse...");
    auto* formatRow = new QHBoxLayout;
    formatRow->addWidget(edFormat, 1);
    formatRow->addWidget(formatDefault);
    formatRow->addWidget(btnBrowse);
    form->addRow(LabelFor("&Folder Format String:", edFormat), formatRow);
    cbFormat = new QComboBox;
    // Each entry carries its format number as item data. Refresh and ApplyControls go by that
    // number and not by the position in the list.
    for (int f = 0; f < kPictureFormatCount; ++f)
        cbFormat->addItem(PictureFormatDescription(f), f);
    auto* fileFormatDefault = new QPushButton("Get Default");
    auto* fileFormatRow = new QHBoxLayout;
    fileFormatRow->addWidget(cbFormat, 1);
    fileFormatRow->addWidget(fileFormatDefault);
    form->addRow(LabelFor("&Pictures Format", cbFormat), fileFormatRow);
    edQuality = new QLineEdit;
    udQuality = new QSpinBox;
    udQuality->setRange(0, 100);
    auto* qualityDefault = new QPushButton("Get Default");
    auto* qualityRow = new QHBoxLayout;
    qualityRow->addWidget(edQuality, 1);
    qualityRow->addWidget(udQuality);
    qualityRow->addWidget(qualityDefault);
    form->addRow(LabelFor("Picture &Quality:", edQuality), qualityRow);
    cbOnlyRGB = new QCheckBox("&Save Only RGB Chars");
    form->addRow(cbOnlyRGB);
    tabs->addTab(page, "Pictures");
    layout->addWidget(tabs);

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton("Ok", QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    btnGetDefaults = buttons->addButton("Get Defaults", QDialogButtonBox::ResetRole);
    auto* load = buttons->addButton("Load...", QDialogButtonBox::ActionRole);
    auto* save = buttons->addButton("Save...", QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Copy must take over the controls before the dialog closes, because LyricSettingsDialog
        // reads Copy and not the controls.
        ApplyControls();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The field and its up-down control show one value: typing moves the control along.
    connect(udQuality, &QSpinBox::valueChanged, this, [this](int v) { edQuality->setText(QString::number(v)); });
    connect(edQuality, &QLineEdit::textEdited, this, [this](const QString& text) {
        bool ok = false;
        const int v = text.trimmed().toInt(&ok);
        if (!ok)
            return;
        // Without the blocker the control would answer by rewriting the field under the user's
        // hands: typing "07" would turn into "7" at once.
        const QSignalBlocker block(udQuality);
        udQuality->setValue(std::clamp(v, udQuality->minimum(), udQuality->maximum()));
    });
    connect(formatDefault, &QPushButton::clicked, this, [this] {
        // Refresh rewrites all the controls from Copy. Entries not yet taken over would be lost,
        // so they are stored first; then the one default is set. The two buttons below work the
        // same way.
        ApplyControls();
        Copy.SetPicturesFolder_FormatString(DefaultLyricSettings().PicturesFolder_FormatString());
        Refresh();
    });
    connect(fileFormatDefault, &QPushButton::clicked, this, [this] {
        ApplyControls();
        Copy.SetPictures_FileFormat(DefaultLyricSettings().Pictures_FileFormat());
        Refresh();
    });
    connect(qualityDefault, &QPushButton::clicked, this, [this] {
        ApplyControls();
        Copy.SetPictures_Compression(DefaultLyricSettings().Pictures_Compression());
        Refresh();
    });
    connect(btnGetDefaults, &QPushButton::clicked, this, [this] {
        // No ApplyControls here, since each setting is replaced anyway.
        Copy.Assign(DefaultLyricSettings());
        Refresh();
    });
    connect(btnBrowse, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, "Select Picture Folder", QString(),
                                                                 QFileDialog::DontUseNativeDialog);
        if (!folder.isEmpty())
            edFormat->setText(FormatStringForFolder(folder));
    });
    connect(load, &QPushButton::clicked, this, [this] {
        // If loading is cancelled or fails, Copy holds what the controls show, so they need no
        // refresh.
        ApplyControls();
        QString name;
        if (LoadLyricSettingsDialog(this, Copy, name))
            Refresh();
    });
    connect(save, &QPushButton::clicked, this, [this] {
        // The file should hold what is on screen, including changes not yet confirmed with OK.
        ApplyControls();
        QString name;
        SaveLyricSettingsDialog(this, Copy, name);
    });
}

// Makes a format string that puts the pictures of each record in a numbered subfolder. "/art/100%"
// becomes "/art/100%%/%.4d", which for number 7 gives "/art/100%/0007" under printf rules. A
// folder that ends in a slash, such as the root, gets no second one.
QString TfmLyricSettings::FormatStringForFolder(const QString& folder)
{
    // Any "%" of the folder's own name must survive formatting.
    QString escaped = folder;
    escaped.replace("%", "%%");
    if (!escaped.endsWith('/'))
        escaped += '/';
    return escaped + "%.4d";
}

void TfmLyricSettings::SetSettings(const TLyricSettings& settings)
{
    Copy.Assign(settings);
    Refresh();
}

// Shows the values of Copy in all the controls. Anything typed since the last ApplyControls is
// overwritten.
void TfmLyricSettings::Refresh()
{
    edFormat->setText(Q(Copy.PicturesFolder_FormatString()));
    // A format number missing from the list gives index -1, which leaves the box without a choice.
    cbFormat->setCurrentIndex(cbFormat->findData(Copy.Pictures_FileFormat()));
    edQuality->setText(QString::number(Copy.Pictures_Compression()));
    // The control's signal would write its own clamped number over the field that was just filled
    // from Copy.
    udQuality->blockSignals(true);
    udQuality->setValue(std::clamp(Copy.Pictures_Compression(), 0, 100));
    udQuality->blockSignals(false);
    cbOnlyRGB->setChecked(Copy.Save_Only_RGBChars());
}

// The opposite of Refresh: takes the controls over into Copy. The changes are bracketed by
// BeginUpdate and EndUpdate, so new setters belong between the two.
void TfmLyricSettings::ApplyControls()
{
    Copy.BeginUpdate();
    // With no format chosen there is no item data to read, so format 1 is used.
    Copy.SetPictures_FileFormat(cbFormat->currentIndex() >= 0 ? cbFormat->currentData().toInt() : 1);
    Copy.SetPicturesFolder_FormatString(edFormat->text().toStdString());
    bool ok = false;
    const int quality = edQuality->text().trimmed().toInt(&ok);
    // Text that is not a whole number leaves the former quality in Copy.
    if (ok)
        Copy.SetPictures_Compression(quality);
    Copy.SetSave_Only_RGBChars(cbOnlyRGB->isChecked());
    Copy.EndUpdate();
}

// Edits a copy of the settings and assigns it back on OK. Cancelling leaves the caller's object
// untouched, also after a file was loaded in the dialog.
bool LyricSettingsDialog(QWidget* owner, TLyricSettings& settings)
{
    TfmLyricSettings dialog(owner);
    dialog.SetSettings(settings);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    settings.Assign(dialog.Copy);
    return true;
}

namespace {

// The folder in which a file dialog starts: that of the given file if there is one, otherwise the
// folder last used, and the configuration folder when none was stored.
QString InitialFolder(const QString& fileName)
{
    if (!fileName.isEmpty())
        return QFileInfo(fileName).absolutePath();
    auto settings = OpenSettings();
    settings->beginGroup("Lyric_Settings");
    return ReadSettingsText(*settings, "Last_Folder", ConfigFolder());
}

// Writes the entry that InitialFolder reads, so group and key must stay the same in both. Loading
// and saving share this one folder.
void StoreLastFolder(const QString& fileName)
{
    auto settings = OpenSettings();
    settings->beginGroup("Lyric_Settings");
    settings->setValue("Last_Folder", QFileInfo(fileName).absolutePath());
}

} // namespace

// Returns true only when a file was chosen and read. The folder and fileName are updated as soon
// as a file is chosen, so they change even if reading it then fails.
bool LoadLyricSettingsDialog(QWidget* owner, TLyricSettings& settings, QString& fileName)
{
    QFileDialog dialog(owner, "Load Lyric Settings", InitialFolder(fileName), "Lyric Settings Files (*.lfs)");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix("lfs");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString chosen = dialog.selectedFiles().first();
    StoreLastFolder(chosen);
    fileName = chosen;
    try {
        // The file is read into a separate object, so a failure halfway leaves the caller's
        // settings whole.
        TLyricSettings fresh;
        fresh.LoadFromFile(chosen.toStdString());
        settings.Assign(fresh);
        return true;
    } catch (const std::exception& e) {
        QMessageBox::critical(owner, "Lyric Settings", Q(e.what()));
        return false;
    }
}

// The counterpart of loading: a name typed without an extension gets ".lfs", and a failed write is
// shown to the user and returns false. Here too, fileName and the remembered folder are already
// changed by then.
bool SaveLyricSettingsDialog(QWidget* owner, const TLyricSettings& settings, QString& fileName)
{
    QFileDialog dialog(owner, "Save Lyric Settings", InitialFolder(fileName), "Lyric Settings Files (*.lfs)");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("lfs");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString chosen = dialog.selectedFiles().first();
    StoreLastFolder(chosen);
    fileName = chosen;
    try {
        settings.SaveToFile(chosen.toStdString());
        return true;
    } catch (const std::exception& e) {
        QMessageBox::critical(owner, "Lyric Settings", Q(e.what()));
        return false;
    }
}

} // namespace gs::gui
