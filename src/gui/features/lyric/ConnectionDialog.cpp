// The connection dialog: builds a connection string field by field and tests it.
#include "features/lyric/ConnectionDialog.h"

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

// Builds one page per provider in a stack below the provider box. The fields stay at their initial
// values until SetConnectionString fills them.
TfmConnectionDialog::TfmConnectionDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Lyric Database Connection");
    auto* layout = new QVBoxLayout(this);
    auto* top = new QFormLayout;
    cbProvider = new QComboBox(this);
    // The order of these items is a contract: 0 SQLite, 1 PostgreSQL, 2 ODBC. The pages are added
    // in the same order, and SetConnectionString and ConnectionString use the same numbers, so a
    // new provider has to be added in all four places.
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
    // A label placed by hand in a box layout gets no buddy, unlike the form rows of the other
    // pages, so its Alt key has to be tied to the field here.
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
    // The valid TCP ports. The starting value is PostgreSQL's usual port and stays when a
    // connection string names none.
    sePort->setRange(1, 65535);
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
    // A button with the action role emits neither accepted nor rejected, so testing leaves the
    // dialog open.
    btnTest = buttons->addButton("&Test Connection", QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The item index is used directly as the page index.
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
        // The database is created at once, not on OK, and the field takes the new name only after
        // that succeeded. Errors are caught here because an exception must not leave a slot and
        // pass through Qt's event loop.
        try {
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

// Spreads a connection string over the fields of its provider's page; the other pages keep what
// they hold. Provider names are compared without regard to case, and one that is neither
// PostgreSQL nor ODBC, or is absent, goes to the SQLite page.
void TfmConnectionDialog::SetConnectionString(const QString& connection)
{
    TConnectionString cs;
    // A string that cannot be parsed leaves cs empty, so the dialog opens on the SQLite page with
    // an empty file name instead of failing.
    try {
        cs = TConnectionString::Parse(connection.toStdString());
    } catch (const Exception&) {
    }
    const QString provider = Q(cs.Value("Provider")).toLower();
    if (IsPostgres(cs)) {
        cbProvider->setCurrentIndex(1);
        // FirstValue is given the alternative spellings of a key; ConnectionString writes back
        // only the first of each, so "Server" comes out as "Host".
        edHost->setText(Q(cs.FirstValue({"Host", "Server"})));
        bool ok = false;
        const int port = Q(cs.Value("Port")).toInt(&ok);
        // A missing, non-numeric or non-positive port keeps the value shown, at first 5432. The
        // spin box itself limits larger numbers: 70000 becomes 65535.
        if (ok && port > 0)
            sePort->setValue(port);
        edDatabase->setText(Q(cs.FirstValue({"Database", "Initial Catalog"})));
        edUser->setText(Q(cs.FirstValue({"User ID", "User", "Username"})));
        edPassword->setText(Q(cs.FirstValue({"Password", "PWD"})));
    } else if (provider == "msdasql" || provider == "odbc") {
        cbProvider->setCurrentIndex(2);
        // The provider is taken out because ConnectionString puts "Provider=MSDASQL;" in front
        // again; left in, it would appear twice. A string that came with "odbc" therefore leaves
        // with "MSDASQL".
        cs.Remove("Provider");
        edOdbc->setText(Q(cs.ToString()));
    } else {
        cbProvider->setCurrentIndex(0);
        edFile->setText(Q(cs.Value("Data Source")));
    }
    // The box signals only a changed index, so the page is also set directly, which keeps both in
    // step when the index stayed the same.
    pages_->setCurrentIndex(cbProvider->currentIndex());
}

// Builds the string from the visible page only; what was typed on the other pages is ignored.
// Nothing is checked here, so empty fields go into the string as they are.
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
        // The password is not trimmed, since spaces may belong to it. An empty one is left out,
        // and WithSessionPassword can later add one remembered for the same string.
        if (!edPassword->text().isEmpty())
            cs.Set("Password", edPassword->text().toStdString());
        return Q(cs.ToString());
    case 2:
        return "Provider=MSDASQL;" + edOdbc->text().trimmed();
    default:
        return Q(SqliteConnectionString(edFile->text().trimmed().toStdString()));
    }
}

// Tries the fields as they stand, without adding a remembered password. Opening alone is not
// enough: DetectLayout must succeed too. Any standard exception becomes the message, and the wait
// cursor's scope ends with the try block, before the caller shows its message box.
bool TfmConnectionDialog::TestConnection(QString& message) const
{
    try {
        TWaitCursor wait;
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

// Starts from the caller's string, which is replaced only on OK. The result need not have passed a
// test.
bool ConnectionDialog(QWidget* owner, QString& connection)
{
    TfmConnectionDialog dialog(owner);
    dialog.SetConnectionString(connection);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    connection = dialog.ConnectionString();
    return true;
}

} // namespace gs::gui
