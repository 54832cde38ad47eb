/*
 * Runs the Lyric dialogs and the editor's Lyric open and save against real SQLite files in
 * temporary folders. Most tests build a small database first, point a dialog or an editor at it,
 * and read the outcome from the widgets, the document's target or the database itself. Dialogs get
 * their connection and record before they are shown, because showing them is what connects. The
 * tests share one process and one settings folder, which main sets up before the application
 * object exists, so remembered choices and connections carry over from test to test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <filesystem>

#include "editor/CharGrid.h"
#include "editor/FontEditor.h"
#include "editor/FontEditors.h"
#include "features/lyric/LyricDialogs.h"
#include "features/lyric/LyricEditorOps.h"
#include "features/lyric/LyricProgramSettings.h"
#include "fonts/MachineFont.h"
#include "gui/GuiFixtures.h"
#include "lyric/ConnectionString.h"
#include "LyricFonts.h"
#include "shell/AppSettings.h"
#include "support/TestSupport.h"

namespace gs::gui {
namespace {

// A database with fonts named "Font 1", "Font 2", ... whose pictures sit beside it.
std::string DatabaseWithFonts(const std::filesystem::path& dir, int fonts, const std::vector<int>& codes = {65})
{
    // The SQLite file goes straight into dir, so dir must exist before the call. With fonts = 0
    // the result is a database that has its tables but no records.
    const std::string conn = SqliteConnectionString((dir / "fonts.sqlite").string());
    CreateLyricDatabase(conn);
    for (int i = 1; i <= fonts; ++i) {
        TMachineFont font;
        font.NewFont(i);
        font.SetFileHeaderName("Font " + std::to_string(i));
        TLogoInfo info = NewLogoInfo(2, 2);
        const uint32_t pixels[4] = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF};
        for (const int code : codes)
            font.SetCharPicture(info, pixels, false, "", code);
        TLyricSaveRequest request;
        request.FolderFormatString = (dir / "Pic" / "%.4d").string();
        std::string folder;
        // A record of -1 asks for a new one. It is set afresh for each font, so no save lands on
        // the record of the font before it, and the tests can count on the numbers 1 to fonts.
        int record = -1;
        SaveToLyric(font, conn, request, folder, record);
    }
    return conn;
}

// Column 0 of the grid holds the record number as text. There must be a current row: with none,
// item() returns null and the call would crash.
int CurrentRecord(const TfmLyricSelRecDlg& d) { return d.grid->item(d.grid->currentRow(), 0)->text().toInt(); }

TEST(LyricRecordDialog, OpenModeSelectsTheRecordAndPreviewsItsPictures)
{
    test::TempDir dir;
    const std::string conn = DatabaseWithFonts(dir.path(), 3);
    struct Case {
        int asked, selected;
    };
    // Record 2 exists and is selected as asked. With -1 the last of the three records is taken,
    // and 99, which is not in the list, falls back to the first.
    for (const Case c : {Case{2, 2}, Case{-1, 3}, Case{99, 1}}) {
        SCOPED_TRACE(c.asked);
        TfmLyricSelRecDlg d(nullptr, false);
        d.Connection = QString::fromStdString(conn);
        d.RecordNumber = c.asked;
        d.show();
        ASSERT_TRUE(d.Connected);
        EXPECT_EQ(d.windowTitle(), "Open Lyric Font");
        EXPECT_EQ(d.btnOk->text(), "&Open");
        EXPECT_FALSE(d.btnConfigure->isVisible());
        EXPECT_FALSE(d.btnAddNew->isVisible());
        EXPECT_EQ(d.grid->rowCount(), 3);
        EXPECT_EQ(CurrentRecord(d), c.selected);
        // The field is an input before show() and follows the selection afterwards: asked for 99,
        // it now reads 1.
        EXPECT_EQ(d.RecordNumber, c.selected);
        EXPECT_TRUE(d.btnOk->isEnabled());
        EXPECT_EQ(d.cbPreview->count(), 1);
        EXPECT_EQ(d.cbPreview->itemText(0), "65");
        EXPECT_TRUE(d.lbPath->toolTip().endsWith("065.tga"));
        d.AcceptCurrent();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(d.ResultConnection.toStdString(), conn);
    }
}

TEST(LyricRecordDialog, TheListKeepsItsWidthWhateverThePreviewShows)
{
    test::TempDir dir;
    const std::string conn = DatabaseWithFonts(dir.path(), 3, {65, 66, 67});
    TfmLyricSelRecDlg d(nullptr, false);
    d.Connection = QString::fromStdString(conn);
    d.RecordNumber = 1;
    d.show();
    ASSERT_TRUE(d.Connected);
    // Lets the layout settle, so that the widths taken next are final ones and not those of a
    // window still being arranged.
    QTest::qWait(50);
    const int list = d.grid->width(), dialog = d.width();
    // Picture after picture, record after record: the preview fits itself into its room.
    for (int round = 0; round < 3; ++round)
        for (int record = 0; record < 3; ++record) {
            // Each record fills the preview list anew, which is why the inner loop asks for its
            // count after the row has changed.
            d.grid->selectRow(record);
            for (int picture = 0; picture < d.cbPreview->count(); ++picture) {
                d.cbPreview->setCurrentIndex(picture);
                QTest::qWait(10);
                EXPECT_EQ(d.grid->width(), list);
                EXPECT_EQ(d.width(), dialog);
            }
        }
}

TEST(LyricRecordDialog, DeletingRefreshesAndEmptyDatabasesOfferANewFont)
{
    test::TempDir dir;
    const std::string conn = DatabaseWithFonts(dir.path(), 2);
    TfmLyricSelRecDlg d(nullptr, true);
    d.Connection = QString::fromStdString(conn);
    d.RecordNumber = 2;
    d.AllowNew = true;
    d.show();
    EXPECT_EQ(d.windowTitle(), "Save As Lyric Font");
    EXPECT_EQ(d.btnOk->text(), "&Save");
    EXPECT_TRUE(d.btnAddNew->isVisible());
    EXPECT_TRUE(d.btnConfigure->isVisible());
    ASSERT_EQ(CurrentRecord(d), 2);
    QString asked;
    // The handler has to be in place before the delete, since the question box runs its own event
    // loop and DeleteCurrentFont does not return until it is answered.
    test::WhenModal([&](QWidget* m) {
        asked = qobject_cast<QMessageBox*>(m)->text();
        qobject_cast<QMessageBox*>(m)->button(QMessageBox::Ok)->click();
    });
    d.DeleteCurrentFont();
    EXPECT_EQ(asked, "Delete Font #2 ?");
    ASSERT_EQ(d.grid->rowCount(), 1);
    // The deleted font was in the last row, so the selection has to move up to the row that is
    // left.
    EXPECT_EQ(d.grid->currentRow(), 0);
    // Passing false skips the question, so no handler for a message box is needed here.
    d.DeleteCurrentFont(false);
    EXPECT_EQ(d.grid->rowCount(), 0);
    // With no rows left there is no record to name. OK is disabled and the default button becomes
    // the one that adds a font, so Enter still leads somewhere.
    EXPECT_EQ(d.RecordNumber, -1);
    EXPECT_FALSE(d.btnOk->isEnabled());
    EXPECT_TRUE(d.btnAddNew->isDefault());
    d.AcceptCurrent(); // nothing to choose: stays open
    EXPECT_NE(d.result(), QDialog::Accepted);
}

TEST(LyricRecordDialog, ThePreviewChoiceOutlivesADelete)
{
    test::TempDir dir;
    const std::string conn = DatabaseWithFonts(dir.path(), 3, {65, 66});
    TfmLyricSelRecDlg d(nullptr, false);
    d.Connection = QString::fromStdString(conn);
    d.RecordNumber = 2;
    d.show();
    ASSERT_EQ(d.cbPreview->count(), 2);
    ASSERT_EQ(d.cbPreview->currentText(), "65");
    d.cbPreview->setFocus();
    // The choice is made with a key, as a user would make it. Picture 66 is the second entry, so a
    // list that was merely filled again and left on its first entry would show 65.
    QTest::keyClick(d.cbPreview, Qt::Key_Down);
    ASSERT_EQ(d.cbPreview->currentText(), "66");
    // Deleting record 2 moves the selection to another font, which has a picture 66 too. Both the
    // box and the path must show that picture of the new record.
    d.DeleteCurrentFont(false);
    ASSERT_EQ(d.grid->rowCount(), 2);
    EXPECT_EQ(d.cbPreview->currentText(), "66");
    EXPECT_TRUE(d.lbPath->toolTip().endsWith("066.tga")) << d.lbPath->toolTip().toStdString();
}

TEST(LyricRecordDialog, NoDatabaseAsksForADataSourceFirst)
{
    int asked = 0;
    TfmLyricSelRecDlg d(nullptr, false);
    // The string names a provider but no file, so there is nothing to connect to.
    d.Connection = "Provider=SQLite";
    // Stands in for the data source dialog and returns false, as if the user had cancelled. It
    // must be set before show(), which calls it. One call is expected: a refusal is not followed
    // by a second question.
    d.ChooseDataSource = [&](QString&) {
        ++asked;
        return false;
    };
    d.show();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(d.Connected);
    EXPECT_FALSE(d.btnOk->isEnabled());
    EXPECT_TRUE(d.btnDataSource->isEnabled());
    EXPECT_TRUE(d.btnCancel->isEnabled());
}

TEST(LyricConnectionDialog, BuildsAndTestsConnectionStrings)
{
    test::TempDir dir;
    TfmConnectionDialog d;
    // The password contains a semicolon, which also separates the fields. The quotes keep it in
    // one piece, and the edit shows it without them.
    d.SetConnectionString("Provider=PostgreSQL;Host=db.example;Port=6543;Database=lyric;User ID=cg;Password=\"a;b\"");
    EXPECT_EQ(d.cbProvider->currentIndex(), 1);
    EXPECT_EQ(d.edHost->text(), "db.example");
    EXPECT_EQ(d.sePort->value(), 6543);
    EXPECT_EQ(d.edPassword->text(), "a;b");
    // The dialog's string is parsed again and compared by value, so the order and quoting of its
    // fields may differ from the input.
    const auto cs = TConnectionString::Parse(d.ConnectionString().toStdString());
    EXPECT_EQ(cs.Value("Password"), "a;b");
    EXPECT_EQ(cs.Value("Database"), "lyric");

    const std::string conn = DatabaseWithFonts(dir.path(), 0);
    d.SetConnectionString(QString::fromStdString(conn));
    EXPECT_EQ(d.cbProvider->currentIndex(), 0);
    QString message;
    EXPECT_TRUE(d.TestConnection(message)) << message.toStdString();
    EXPECT_TRUE(message.contains("row layout"));
    // Only the path changes; the provider stays SQLite. A missing file must be reported as an
    // error, not created by the attempt to connect.
    d.edFile->setText(QString::fromStdString((dir.path() / "missing.sqlite").string()));
    EXPECT_FALSE(d.TestConnection(message));
    EXPECT_TRUE(message.contains("does not exist"));
}

TEST(LyricSettingsDialogs, ControlsNewFontChoicesAndRememberedConnection)
{
    TfmLyricSettings s;
    TLyricSettings start;
    start.SetPictures_Compression(40);
    s.SetSettings(start);
    EXPECT_EQ(s.cbFormat->count(), 6);
    EXPECT_EQ(s.cbFormat->currentData().toInt(), 1);
    // Text that is no number must not reach the settings: the quality stays at the 40 set above,
    // while the other controls are still taken over.
    s.edQuality->setText("not a number");
    s.cbFormat->setCurrentIndex(3);
    s.cbOnlyRGB->setChecked(false);
    s.ApplyControls();
    EXPECT_EQ(s.Copy.Pictures_Compression(), 40); // kept
    EXPECT_EQ(s.Copy.Pictures_FileFormat(), 3);
    EXPECT_FALSE(s.Copy.Save_Only_RGBChars());
    // The folder becomes part of a printf-style format, so a percent sign in its name is doubled:
    // "/srv/50%" turns into "/srv/50%%", and the number's place "/%.4d" follows.
    EXPECT_EQ(TfmLyricSettings::FormatStringForFolder("/srv/50%"), "/srv/50%%/%.4d");

    {
        // The first dialog is gone before the second is built, so the second can know the choices
        // only from what StoreChoices saved.
        TfmAddNewLyricFontDlg a;
        EXPECT_TRUE(a.cbCopyGraphics->isChecked());
        EXPECT_TRUE(a.cbUseDefaultFolder->isChecked());
        EXPECT_FALSE(a.edFolder->isEnabled());
        a.cbUseDefaultFolder->setChecked(false);
        EXPECT_TRUE(a.edFolder->isEnabled());
        a.cbCopyGraphics->setChecked(false);
        a.StoreChoices();
    }
    {
        TfmAddNewLyricFontDlg again;
        EXPECT_FALSE(again.cbCopyGraphics->isChecked());
        EXPECT_FALSE(again.cbUseDefaultFolder->isChecked());
    }

    {
        // The Lyric dialogs' numbers and texts.
        TSettingsSection dialog(TAddNewLyricFontKeys::Section);
        // Text is written under the names of number keys to see how it is read back. "0x1F" is
        // taken as hexadecimal, 1 * 16 + 15 = 31. "12abc" is not cut down to 12 but counts as no
        // number, so the default of 7 is returned.
        dialog.Set(TTextKey{.Name = TAddNewLyricFontKeys::CopyGraphics.Name}, "0x1F");
        dialog.Set(TTextKey{.Name = TAddNewLyricFontKeys::UseDefaultFolder.Name}, "12abc");
        EXPECT_EQ(dialog.Get(TAddNewLyricFontKeys::CopyGraphics), 31);
        EXPECT_EQ(dialog.Get(TAddNewLyricFontKeys::UseDefaultFolder.Defaulting(7)), 7);
        TSettingsSection lyric(TLyricSettingsKeys::Section);
        // Longer than the key allows: of 3000 characters 2048 come back.
        lyric.Set(TLyricSettingsKeys::LastFolder, QString(3000, 'x'));
        EXPECT_EQ(lyric.Get(TLyricSettingsKeys::LastFolder).size(), 2048);
        // The odd values are removed again, as the settings file is shared with the tests that
        // follow.
        dialog.Remove(TAddNewLyricFontKeys::CopyGraphics.Name);
        dialog.Remove(TAddNewLyricFontKeys::UseDefaultFolder.Name);
        lyric.Remove(TLyricSettingsKeys::LastFolder.Name);
    }
    const QString withPassword = "Provider=PostgreSQL;Host=h;Database=d;User ID=u;Password=secret";
    // The password lives only as long as the process: the connection string comes back whole
    // within the session, but the file holds it without the password.
    RememberLyricConnection(withPassword);
    EXPECT_EQ(LastLyricConnectionString(), withPassword);
    const auto bytes = test::ReadFile(SettingsFilePath().toStdString());
    const QString stored = QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    EXPECT_FALSE(stored.contains("secret"));
    // Shows that the connection was written at all; without this, the missing password would prove
    // nothing.
    EXPECT_TRUE(stored.contains("Connection_String"));
    // A string without a password, as the file would give it, gets the one remembered in this
    // session.
    EXPECT_EQ(WithSessionPassword("Provider=PostgreSQL;Host=h;Database=d;User ID=u"), withPassword);
}

// Every label with a "&" hands its key to a control (else it shows the "&" itself), and the
// quality field and its up-down control move together.
TEST(LyricSettingsDialogs, LabelsHaveBuddiesAndTheQualityControlsAreLinked)
{
    TfmConnectionDialog c;
    TfmLyricSettings s;
    for (QDialog* dialog : std::initializer_list<QDialog*>{&c, &s})
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            if (label->text().contains('&')) {
                // Without a buddy the label has no control to pass its Alt+letter to.
                EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
            }

    TLyricSettings start;
    start.SetPictures_Compression(40);
    s.SetSettings(start);
    s.show();
    // The typed text has to replace the 40; without the selection the digits would be added to it.
    s.edQuality->selectAll();
    QTest::keyClicks(s.edQuality, "50");
    EXPECT_EQ(s.udQuality->value(), 50);
    s.udQuality->setFocus();
    // One step up from 50 gives 51, which must appear in the edit, and ApplyControls then takes it
    // from there.
    QTest::keyClick(s.udQuality, Qt::Key_Up);
    EXPECT_EQ(s.edQuality->text(), "51");
    s.ApplyControls();
    EXPECT_EQ(s.Copy.Pictures_Compression(), 51);
}

TEST(LyricEditor, OpenedRecordsSaveBackToTheirTarget)
{
    test::TempDir dir;
    const std::string conn = DatabaseWithFonts(dir.path(), 1);
    InstallLyricSupport();
    ASSERT_TRUE(TFontEditors::Instance().LyricAvailable());
    // Opens record 1 with no editor given. The document must know its record from the start, or
    // the plain Save below would have no target.
    TfmFontEditor* e = OpenLyric(nullptr, QString::fromStdString(conn), 1, QString(), false);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Document()->Format(), ffLyric);
    EXPECT_TRUE(e->Document()->IsSaved());
    EXPECT_TRUE(e->Document()->Target().RecordKnown);
    EXPECT_FALSE(e->Document()->IsModified());
    EXPECT_EQ(e->Document()->Target().RecordNumber, 1);
    EXPECT_EQ(e->Font()->FileHeaderName(), "Font 1");
    EXPECT_TRUE(e->Font()->HasRGBPicture(65));
    EXPECT_EQ(LastLyricConnectionString().toStdString(), conn);

    // A blind save goes to the same record; a copy goes to a new one and leaves the target.
    e->Font()->SetFileHeaderName("Edited");
    // The name was changed directly on the font, so the document is marked as modified by hand.
    e->Document()->SetModified(true);
    EXPECT_TRUE(e->Save());
    EXPECT_FALSE(e->Document()->IsModified());
    EXPECT_EQ(e->Document()->Target().RecordNumber, 1);
    // Record -1 makes the copy a new record, number 2, and the document's target stays on record
    // 1.
    const int copy = SaveCopyAsLyric(*e, LyricTarget(*e, QString::fromStdString(conn), -1, QString(), {1, 0, 0, true}));
    EXPECT_EQ(copy, 2);
    EXPECT_EQ(e->Document()->Target().RecordNumber, 1);
    TLyricConnection c(conn);
    const auto fonts = ListLyricFonts(c);
    // Two records, not three: the blind save wrote over record 1, which now carries the new name,
    // and only the copy was added.
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts[0].StyleName, "Edited");

    // A failed blind save forgets the target, so the next Save asks for one.
    std::filesystem::remove(dir.path() / "fonts.sqlite");
    e->Document()->SetModified(true);
    EXPECT_ANY_THROW(e->Save());
    EXPECT_FALSE(e->Document()->Target().RecordKnown);
    delete e;
}

// "Open Lyric Font..." (and "Open...") in an editor that holds a Lyric font starts the record
// dialog on the editor's own database and record, whether the font then opens into this editor or
// into a new one.
TEST(LyricEditor, OpenStartsFromTheEditorsOwnDatabaseAndRecord)
{
    test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "mine");
    std::filesystem::create_directories(dir.path() / "other");
    const QString mine = QString::fromStdString(DatabaseWithFonts(dir.path() / "mine", 3));
    const QString other = QString::fromStdString(DatabaseWithFonts(dir.path() / "other", 1));
    InstallLyricSupport();
    // Record 2 exists in the first database only, so a dialog started from the other one could not
    // show this pair of values.
    TfmFontEditor* e = OpenLyric(nullptr, mine, 2, QString(), false);
    ASSERT_NE(e, nullptr);
    SetLastLyricConnectionString(other); // another editor opened another database meanwhile

    struct Case {
        const char* command;
        bool modified;
    };
    for (const Case c : {Case{"cm_OpenLyric", false}, Case{"cm_OpenLyric", true}, Case{"cm_OpenFont", true}}) {
        SCOPED_TRACE(std::string(c.command) + (c.modified ? " modified" : " saved"));
        e->Document()->SetModified(c.modified);
        QString shownConnection;
        int shownRecord = 0;
        // Set up before the command is triggered, because trigger() returns only when the dialog
        // has closed. The handler notes what the dialog started with and cancels it.
        test::WhenModal([&](QWidget* m) {
            auto* d = qobject_cast<TfmLyricSelRecDlg*>(m);
            ASSERT_NE(d, nullptr);
            shownConnection = d->Connection;
            shownRecord = d->RecordNumber;
            d->reject();
        });
        e->Action(c.command)->trigger();
        EXPECT_EQ(shownConnection, mine);
        EXPECT_EQ(shownRecord, 2);
        // Cancelling must leave just the editor that was there, whether its font is modified or
        // not.
        EXPECT_EQ(TFontEditors::Instance().Count(), 1); // cancelled: no new editor
    }
    e->Document()->SetModified(false);
    delete e;
}

} // namespace
} // namespace gs::gui

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when QApplication is constructed, so this must come first. With
    // "offscreen" the tests need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Declared before the application object and so destroyed after it: the folder is still there
    // while the application shuts down. It also keeps the tests away from the user's own settings.
    gs::test::TempDir config;
    qputenv("GLYPHSMITH_CONFIG_DIR", QByteArray::fromStdString(config.path().string()));
    QApplication app(argc, argv);
    // Tests open and close windows one after another; closing the last one must not make the
    // application quit in between.
    QApplication::setQuitOnLastWindowClosed(false);
    gs::gui::AddEditorFeatures();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
