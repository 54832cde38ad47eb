// The font editor window and its file commands, driven through the window, its commands and
// the real dialogs.
#include "../GuiFixtures.h"
#include "editor/FontEditor.h"
#include "editor/FontEditors.h"
#include "editor/SaveFontAsDialog.h"
#include "fonts/MachineFont.h"
#include "support/TestSupport.h"
#include "widgets/OpenMFontDialog.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLocale>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace gs;
using namespace gs::gui;

namespace {

// Each test gets a new fixture object, so it starts with its own scratch folder and no font files.
// Editors belong to a program-wide registry rather than to the fixture, and the tests hold only
// raw pointers to them. That is why TearDown has to close them: several tests assert exact editor
// counts or the first free untitled name, and a window left over would upset them.
class EditorTest : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so dir_ still exists while the editors
    // close.
    void TearDown() override
    {
        test::CloseEveryEditor();
    }

    // Without an argument CreateEditor gets a null pointer and the editor starts on a blank font
    // numbered 1000. A font that is passed in is moved, so afterwards reach it through e->Font().
    TfmFontEditor* NewEditor(std::unique_ptr<TMachineFont> font = nullptr)
    {
        TfmFontEditor* e = CreateEditor(std::move(font));
        e->show();
        return e;
    }

    // A character spec begins with code, width and height: {65, 3, 2} is character 65, 3 wide and
    // 2 high. Tests that must tell two fonts apart pass different numbers, such as 1111 and 2222.
    std::filesystem::path WriteFont(const std::string& name, const std::vector<test::TCharSpec>& chars, int number = 1000)
    {
        const auto path = dir_.path() / name;
        test::WriteFile(path, test::MakeFontBytes(chars, number));
        return path;
    }

    // For use inside a WhenModal handler. A failed ASSERT here leaves only Click, not the calling
    // test. The box must really offer the button, because button() returns null for one it lacks.
    static void Click(QWidget* modal, QMessageBox::StandardButton button)
    {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        box->button(button)->click();
    }

    // Answers the next file dialog with path.
    static void AnswerFileDialog(const std::filesystem::path& path) { test::AnswerFileDialog(path); }

    test::TempDir dir_;
};

// A new editor takes the lowest free name. With three open the names are Untitled, Untitled2 and
// Untitled3; closing the first frees the plain name, and the fourth editor gets it instead of
// Untitled4.
TEST_F(EditorTest, UntitledNamesAreUniqueAndReused)
{
    TfmFontEditor* a = NewEditor();
    TfmFontEditor* b = NewEditor();
    TfmFontEditor* c = NewEditor();
    EXPECT_EQ(a->UntitledName(), "Untitled");
    EXPECT_EQ(b->UntitledName(), "Untitled2");
    EXPECT_EQ(c->UntitledName(), "Untitled3");
    EXPECT_EQ(c->windowTitle(), "Custom Font Editor - Untitled3");
    a->close();
    // A widget's deferred deletion normally waits for the event loop, which a test body does not
    // run. Sending those events here completes any such deletion before the next editor chooses
    // its name.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(NewEditor()->UntitledName(), "Untitled");
}

TEST_F(EditorTest, NewWindowsStartLyricUntitledAndCascade)
{
    TfmFontEditor* a = NewEditor();
    TfmFontEditor* b = NewEditor();
    EXPECT_EQ(a->Document()->Format(), ffLyric);
    EXPECT_FALSE(a->Document()->IsSaved());
    EXPECT_FALSE(a->Document()->IsModified());
    EXPECT_EQ(a->Font()->FontNumberText(), "1000");
    EXPECT_EQ(a->size(), QSize(745, 480));
    // Measured from the first window's actual position, so the test does not depend on where that
    // window was placed.
    EXPECT_EQ(b->pos(), a->pos() + QPoint(24, 24));
    EXPECT_EQ(a->minimumSize(), QSize(300, 250));
}

TEST_F(EditorTest, CaptionAndDisplayNameFollowTheTarget)
{
    TfmFontEditor* e = NewEditor();
    EXPECT_EQ(e->DisplayName(), "Untitled");

    const QString file = QString::fromStdString((dir_.path() / "news.fnt").string());
    // Saving gives the document a file target. From then on the display name is the file name
    // without its folder, and the caption adds the format and the font's name.
    ASSERT_NO_THROW(e->Document()->SaveAsInfinit(file));
    EXPECT_EQ(e->DisplayName(), "news.fnt");
    EXPECT_EQ(e->windowTitle(), "Custom Font Editor - iNFiNiT! news.fnt [Blank Font]");

    // A Lyric target names the database file.
    const auto lyricTarget = [e](const QString& connection) {
        // Starts from the document's present target and changes only what makes it a saved Lyric
        // one. Record number 7 is what the caption shows as #7.
        TFontTarget target = e->Document()->Target();
        target.Format = ffLyric;
        target.Saved = true;
        target.RecordNumber = 7;
        target.Connection = connection;
        return target;
    };
    const auto db = dir_.path() / "fonts.mdb";
    // The file has to exist, since a data source that is no file is passed over, as the next case
    // shows. Its content does not matter here, so one byte will do.
    test::WriteFile(db, {1});
    e->Document()->Open(nullptr, lyricTarget(QString::fromStdString("Provider=x;Data Source=" + db.string())));
    EXPECT_EQ(e->DisplayName(), "fonts.mdb");
    EXPECT_EQ(e->windowTitle(), "Custom Font Editor - Lyric fonts.mdb  - #7");
    // A data source that is no file falls back on the catalog.
    e->Document()->Open(nullptr, lyricTarget("Data Source=/nowhere/x.mdb;Initial Catalog=/db/catalog.mdb"));
    EXPECT_EQ(e->DisplayName(), "catalog.mdb");
    // With an empty connection there is neither a data source nor a catalog to name, which leaves
    // the fixed text.
    e->Document()->Open(nullptr, lyricTarget(QString()));
    EXPECT_EQ(e->DisplayName(), "<ADO>");
}

TEST_F(EditorTest, StatusPanelsDescribeCharacterSizeAndFont)
{
    // The expected texts are built with the separator of the current locale, so the test passes
    // whether thousands are split by a comma, a point or a space.
    const QString sep = QLocale().groupSeparator();
    // Sizes are rounded up to whole units of 1024 bytes. 2184 bytes are 2.13 KB and show as 3;
    // 1022976 is exactly 999 * 1024 and stays 999; 1023999 is just below 1000 * 1024 and becomes
    // 1000, the first value that needs a separator.
    struct {
        int64_t bytes;
        QString text;
    } sizes[] = {
        {2184, " 3 KB"},
        {1022976, " 999 KB"},
        {1023999, " 1" + sep + "000 KB"},
        {5 * 1024 * 1024, " 5" + sep + "120 KB"},
    };
    for (const auto& s : sizes)
        EXPECT_EQ(SizeKBText(s.bytes), s.text) << s.bytes;

    // The editor starts on character 0, not on the one that has a picture, so the first panel
    // reports an empty character.
    TfmFontEditor* e = NewEditor(test::MakeFont({{65, 3, 2}}));
    e->UpdateStatus();
    EXPECT_EQ(e->StatusText(0), "Empty Char");
    EXPECT_EQ(e->StatusText(2), " Blank Font, RGBA");

    // The path has 79 characters: the slash, 70 letters and the 8 of "/pic.tga". The panel keeps
    // the last 57 behind three dots, so the file name at the end stays readable.
    const std::string longName = "/" + std::string(70, 'p') + "/pic.tga";
    e->Font()->FileNames[0] = longName;
    e->UpdateStatus();
    EXPECT_EQ(e->StatusText(0), "No Picture: ..." + QString::fromStdString(longName).right(57));

    // No UpdateStatus call follows: after the cursor has moved, the panel text must already be
    // current. Character 65 has no file name yet, so the panel offers one made from its code
    // padded to three digits. Only the start and the end are compared, which leaves the folder
    // between them open.
    e->Grid()->GoToChar(65);
    EXPECT_TRUE(e->StatusText(0).startsWith("GoTo: ")) << e->StatusText(0).toStdString();
    EXPECT_TRUE(e->StatusText(0).endsWith("/065.tga, 3 x 2")) << e->StatusText(0).toStdString();
    e->Font()->FileNames[65] = "/pics/a.tga";
    e->UpdateStatus();
    EXPECT_EQ(e->StatusText(0), "TargetFile: /pics/a.tga, 3 x 2");
}

TEST_F(EditorTest, ClosingAModifiedEditorAsksAndHonoursTheAnswer)
{
    const auto path = WriteFont("a.fnt", {{65, 3, 2}});
    const auto original = test::ReadFile(path);
    TfmFontEditor* e = TFontEditors::Instance().OpenInfinit(nullptr, QString::fromStdString(path.string()), true);
    ASSERT_TRUE(e->Document()->IsSaved());
    // Sets the flag without touching the font, which is enough to make close() ask.
    e->Document()->SetModified(true);

    QString asked;
    // The handler must be armed before close(), because close() does not return until the prompt
    // has been answered.
    test::WhenModal([&](QWidget* m) {
        asked = qobject_cast<QMessageBox*>(m)->text();
        Click(m, QMessageBox::Cancel);
    });
    // After Cancel the editor has to be as it was: still registered, and with CloseMode back at -1
    // so that the next close asks again.
    EXPECT_FALSE(e->close());
    EXPECT_EQ(asked, "Save changes to a.fnt?");
    EXPECT_EQ(e->CloseMode, -1);
    EXPECT_EQ(TFontEditors::Instance().Count(), 1);

    // Deleting a character and answering Yes writes the file in place.
    e->Grid()->GoToChar(65);
    e->DeleteSelected();
    EXPECT_TRUE(e->Document()->IsModified());
    test::WhenModal([](QWidget* m) { Click(m, QMessageBox::Yes); });
    EXPECT_TRUE(e->close());
    EXPECT_NE(test::ReadFile(path), original);
    // Checked without running deferred deletions: the registry must drop the editor as part of
    // closing, not when the window object is finally destroyed.
    EXPECT_EQ(TFontEditors::Instance().Count(), 0);
}

// The counterpart of answering Yes: the deletion exists only in memory, and the file must keep its
// bytes.
TEST_F(EditorTest, AnsweringNoClosesWithoutWriting)
{
    const auto path = WriteFont("b.fnt", {{65, 3, 2}});
    const auto original = test::ReadFile(path);
    TfmFontEditor* e = TFontEditors::Instance().OpenInfinit(nullptr, QString::fromStdString(path.string()), true);
    e->Grid()->GoToChar(65);
    e->DeleteSelected();
    test::WhenModal([](QWidget* m) { Click(m, QMessageBox::No); });
    EXPECT_TRUE(e->close());
    EXPECT_EQ(test::ReadFile(path), original);
}

TEST_F(EditorTest, CloseModes)
{
    const auto path = WriteFont("c.fnt", {{65, 3, 2}});
    const auto original = test::ReadFile(path);

    // 0: discard without asking.
    TfmFontEditor* e = TFontEditors::Instance().OpenInfinit(nullptr, QString::fromStdString(path.string()), true);
    e->Document()->SetModified(true);
    // No handler is armed here or for the two closes in mode 1 below, so a prompt that appeared by
    // mistake would find nobody to answer it.
    e->CloseWithMode(0);
    EXPECT_EQ(TFontEditors::Instance().Count(), 0);
    EXPECT_EQ(test::ReadFile(path), original);

    // 1 on a modified but untitled editor: closes without saving and without asking.
    e = NewEditor();
    e->Document()->SetModified(true);
    e->CloseWithMode(1);
    EXPECT_EQ(TFontEditors::Instance().Count(), 0);

    // 1 on a modified saved editor: saves silently, then closes.
    e = TFontEditors::Instance().OpenInfinit(nullptr, QString::fromStdString(path.string()), true);
    // A real change is needed this time, not just the flag, so that the silent save shows up as
    // different bytes in the file.
    e->Grid()->GoToChar(65);
    e->DeleteSelected();
    e->CloseWithMode(1);
    EXPECT_EQ(TFontEditors::Instance().Count(), 0);
    EXPECT_NE(test::ReadFile(path), original);

    // 2 asks like -1; Yes on an untitled editor needs a Lyric target, which this build lacks:
    // the window stays open.
    e = NewEditor();
    e->Document()->SetModified(true);
    QString told;
    // Two boxes appear one after the other. The second handler is armed inside the first, after
    // Yes has been clicked, so it waits for the message that follows and not for the question
    // itself.
    test::WhenModal([&](QWidget* m) {
        Click(m, QMessageBox::Yes);
        test::WhenModal([&](QWidget* m2) {
            told = qobject_cast<QMessageBox*>(m2)->text();
            qobject_cast<QMessageBox*>(m2)->accept();
        });
    });
    e->CloseWithMode(2);
    EXPECT_EQ(told, "Lyric fonts are not available in this build.");
    EXPECT_EQ(TFontEditors::Instance().Count(), 1);
    // The failed save must also reset the mode, or a later ordinary close would still run under
    // mode 2.
    EXPECT_EQ(e->CloseMode, -1);
}

// Editors are closed in registry order. The first is unmodified and goes at once, the second asks
// and is cancelled, and the third is never reached. Two remain, with b now at index 0.
TEST_F(EditorTest, CloseAllStopsAtACancelledPrompt)
{
    TfmFontEditor* a = NewEditor();
    TfmFontEditor* b = NewEditor();
    NewEditor();
    b->Document()->SetModified(true);
    test::WhenModal([](QWidget* m) { Click(m, QMessageBox::Cancel); });
    // The command is triggered from the first editor, which it closes, so a must not be used after
    // this line.
    a->Action("cm_CloseAll")->trigger();
    ASSERT_EQ(TFontEditors::Instance().Count(), 2);
    EXPECT_EQ(TFontEditors::Instance().Items(0), b);
}

TEST_F(EditorTest, SaveAsNormalisesTheNameAndAsksBeforeOverwriting)
{
    // A plain name gets .fnt added. A name that is only a dot and digits is padded to four digits,
    // so .12 becomes .0012. A dot followed by other text counts as a name and gets .fnt as well,
    // while a name that already has an extension is kept.
    struct {
        std::string typed;
        std::string written;
    } names[] = {{"font", "font.fnt"}, {".12", ".0012"}, {".x", ".x.fnt"}, {"a.b", "a.b"}};
    for (const auto& n : names) {
        SCOPED_TRACE(n.typed);
        TfmFontEditor* e = NewEditor();
        AnswerFileDialog(dir_.path() / n.typed);
        ASSERT_TRUE(e->SaveAs(ffInfinit));
        EXPECT_TRUE(std::filesystem::exists(dir_.path() / n.written));
        EXPECT_EQ(e->Document()->Target().FileName.toStdString(), (dir_.path() / n.written).string());
        EXPECT_TRUE(e->Document()->IsSaved());
        EXPECT_EQ(e->Document()->Format(), ffInfinit);
        // A successful save also makes its folder the one remembered for machine fonts.
        EXPECT_EQ(LastMachineFontDir().toStdString(), dir_.path().string());
    }

    // Saving over an existing file asks first; Cancel writes nothing.
    const auto path = WriteFont("keep.fnt", {{65, 3, 2}});
    const auto original = test::ReadFile(path);
    TfmFontEditor* e = NewEditor();
    e->Document()->SetModified(true);
    QString asked;
    // Typed without the extension on purpose: the check for an existing file has to use the
    // completed name, keep.fnt, and not the text as entered.
    AnswerFileDialog(dir_.path() / "keep");
    test::WhenModal([&](QWidget* m) {
        // The file dialog is still closing when the first poll fires; wait for the prompt.
        if (!qobject_cast<QMessageBox*>(m)) {
            // A handler serves one modal window only, so it has to be armed again for the prompt.
            test::WhenModal([&](QWidget* m2) {
                asked = qobject_cast<QMessageBox*>(m2)->text();
                Click(m2, QMessageBox::Cancel);
            });
            return;
        }
        asked = qobject_cast<QMessageBox*>(m)->text();
        Click(m, QMessageBox::Cancel);
    });
    EXPECT_FALSE(e->SaveAs(ffInfinit));
    EXPECT_EQ(asked, "File keep.fnt already exists.\nOverwrite ?");
    EXPECT_EQ(test::ReadFile(path), original);
    // A cancelled overwrite must not count as a save: the document stays untitled and its changes
    // stay marked as unsaved.
    EXPECT_FALSE(e->Document()->IsSaved());
    EXPECT_TRUE(e->Document()->IsModified());
}

// An untitled, unmodified editor is reused by Open, so e itself receives font 1111 and the count
// stays at 1. Once it holds a saved file, the next Open must leave it alone and put font 2222 into
// a second editor.
TEST_F(EditorTest, OpenGoesIntoAFreshEditorElseIntoANewOne)
{
    const auto first = WriteFont("first.fnt", {{65, 3, 2}}, 1111);
    const auto second = WriteFont("second.fnt", {}, 2222);
    TfmFontEditor* e = NewEditor();
    AnswerFileDialog(first);
    e->Action("cm_OpenInfinit")->trigger();
    ASSERT_EQ(TFontEditors::Instance().Count(), 1);
    EXPECT_EQ(e->Font()->FontNumberText(), "1111");
    EXPECT_TRUE(e->Document()->IsSaved());
    EXPECT_EQ(e->windowTitle(), "Custom Font Editor - iNFiNiT! first.fnt [Blank Font]");

    // Saved now: a second open makes a new editor; Save then writes silently to the file.
    AnswerFileDialog(second);
    e->Action("cm_OpenInfinit")->trigger();
    ASSERT_EQ(TFontEditors::Instance().Count(), 2);
    EXPECT_EQ(TFontEditors::Instance().Items(1)->Font()->FontNumberText(), "2222");
    // This is still the first editor, so the deletion and the save below go to first.fnt and not
    // to the font opened last.
    e->Grid()->GoToChar(65);
    e->DeleteSelected();
    ASSERT_TRUE(e->Save());
    EXPECT_FALSE(e->Document()->IsModified());
    // Reads the file back into a separate font, which proves that the deletion reached the disk
    // and not just the editor's memory.
    auto reread = std::make_unique<TMachineFont>();
    ASSERT_TRUE(reread->LoadFromFile(first));
    EXPECT_FALSE(reread->HasPictureData(65));

    // "Open..." in a fresh editor uses its format, Lyric, which this build lacks.
    TfmFontEditor* fresh = NewEditor();
    QString told;
    test::WhenModal([&](QWidget* m) {
        told = qobject_cast<QMessageBox*>(m)->text();
        qobject_cast<QMessageBox*>(m)->accept();
    });
    fresh->OpenFont(false);
    EXPECT_EQ(told, "Lyric fonts are not available in this build.");
    // An Open that fails leaves the editor's blank font in place.
    EXPECT_EQ(fresh->Font()->FontNumberText(), "1000");
}

TEST_F(EditorTest, OpenDialogStatusTexts)
{
    const auto font = WriteFont("shown.fnt", {{65, 3, 2}});
    const auto other = dir_.path() / "notes.txt";
    test::WriteFile(other, std::vector<uint8_t>(4000, 'n'));

    // The dialog is never shown or run. The test plays the user by emitting currentChanged and
    // replaces the dialog's timing by calling Poll itself.
    TOpenMFontDialog dialog(nullptr, 0, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Open a Machine Font");
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));

    emit dialog.currentChanged(QString::fromStdString(other.string()));
    // The preview is not complete when the signal returns. Each round polls once and then looks at
    // the state, until the result is final.
    ASSERT_TRUE(test::WaitFor([&] {
        dialog.Poll();
        return dialog.State().finished;
    }));
    EXPECT_EQ(dialog.StatusLine(), "Cannot handle File Format");
    EXPECT_TRUE(dialog.StatusIsError());

    // Choosing a good file after a bad one also checks that the earlier error is cleared from the
    // status line.
    emit dialog.currentChanged(QString::fromStdString(font.string()));
    ASSERT_TRUE(test::WaitFor([&] {
        dialog.Poll();
        return dialog.State().finished;
    }));
    EXPECT_EQ(dialog.StatusLine(), "Status: Loaded Ok.");
    EXPECT_FALSE(dialog.StatusIsError());
    EXPECT_EQ(dialog.State().fileHeaderName, "Blank Font");
    // The table is indexed by character code. The file holds only character 65, so its neighbour
    // must read as absent.
    EXPECT_TRUE(dialog.State().present[65]);
    EXPECT_FALSE(dialog.State().present[66]);
    EXPECT_FALSE(dialog.ProgressVisible());
}

TEST_F(EditorTest, LastFolderThatNoLongerExistsIsForgotten)
{
    const auto gone = dir_.path() / "gone";
    std::filesystem::create_directory(gone);
    SetLastMachineFontDir(QString::fromStdString(gone.string()));
    EXPECT_EQ(LastMachineFontDir().toStdString(), gone.string());
    std::filesystem::remove(gone);
    EXPECT_EQ(LastMachineFontDir(), QString());
    // Creating the folder again separates two cases that look alike while it is missing: a value
    // merely hidden, which would now come back, and one erased by the read above.
    std::filesystem::create_directory(gone);
    EXPECT_NE(LastMachineFontDir().toStdString(), gone.string()); // the stored value was cleared
}

TEST_F(EditorTest, MarkerSelectionAndInitializeCommands)
{
    // The two flags on character 67 make it an extended one whose mix mode starts enabled, so the
    // toggle below has something to switch off.
    TfmFontEditor* e = NewEditor(test::MakeFont({{65, 3, 2}, {66, 2, 2}, {67, 4, 4, true, false}}));
    // An untitled document starts as Lyric, so the format is switched first and the commands are
    // checked as they behave for Infinit.
    e->Document()->SetUntitledFormat(ffInfinit);
    // Enabled states are recomputed in UpdateActions. The test calls it after each change instead
    // of waiting for an idle update.
    e->UpdateActions();
    EXPECT_FALSE(e->Action("cm_Initialize2Marked")->isEnabled());

    // Space toggles the markers of the selection; markers never set Modified.
    e->Grid()->GoToChar(66);
    e->Grid()->setFocus();
    QTest::keyClick(e->Grid(), Qt::Key_Space);
    EXPECT_TRUE(e->Grid()->IsMarked(66));
    EXPECT_FALSE(e->Document()->IsModified());
    e->UpdateActions();
    EXPECT_TRUE(e->Action("cm_Initialize2Marked")->isEnabled());

    // Selection and markers travel to another editor through the program-wide clipboards.
    e->CopySelection();
    e->CopyMarkers();
    TfmFontEditor* other = NewEditor();
    other->PasteSelection();
    other->PasteMarkers();
    // The second editor holds a blank font, so this also shows that pasting a selection moves the
    // cursor and needs no picture at the target.
    EXPECT_EQ(other->CurrentChar(), 66);
    EXPECT_TRUE(other->Grid()->IsSelected(66));
    EXPECT_TRUE(other->Grid()->IsMarked(66));

    // Ctrl+M flips the mix mode of a selected extended character.
    e->Grid()->GoToChar(67);
    QTest::keyClick(e->Grid(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(e->Font()->GetMixDisabled(67));
    EXPECT_TRUE(e->Document()->IsModified());

    // Keep only the marked characters.
    e->Document()->SetModified(false);
    e->InitializeToMarked();
    EXPECT_FALSE(e->Font()->HasPictureData(65));
    EXPECT_TRUE(e->Font()->HasPictureData(66));
    EXPECT_FALSE(e->Font()->HasPictureData(67));
    EXPECT_TRUE(e->Document()->IsModified());

    e->InitializeToBlank();
    EXPECT_EQ(e->Font()->FontNumberText(), "0000");
}

TEST_F(EditorTest, SampleCharacterAndTargetFileNames)
{
    TfmFontEditor* e = NewEditor(test::MakeFont({{65, 3, 2}}));
    e->Grid()->GoToChar(65);
    e->UpdateActions();
    ASSERT_TRUE(e->Action("cm_SetAsSampleChar")->isEnabled());
    e->SetAsSampleChar();
    EXPECT_TRUE(e->Document()->IsModified());
    // A copy, not a reference: the second call below replaces the sample's identity, and the old
    // value is needed for comparison.
    const TGuid first = e->Font()->SampleGuid;
    EXPECT_EQ(e->Font()->CharGuids[65], first);
    e->Document()->SetModified(false);
    e->SetAsSampleChar(); // already the sample: a new identity, but nothing changed
    EXPECT_FALSE(e->Document()->IsModified());
    EXPECT_NE(e->Font()->SampleGuid, first);
    EXPECT_EQ(e->Font()->CharGuids[65], e->Font()->SampleGuid);

    e->Font()->FileNames[65] = "/pics/065.tga";
    e->UpdateActions();
    ASSERT_TRUE(e->Action("cm_ClearTargetFileName")->isEnabled());
    e->Action("cm_ClearTargetFileName")->trigger();
    EXPECT_TRUE(e->Font()->FileNames[65].empty());
    EXPECT_TRUE(e->Document()->IsModified());

    // The clip name is F, the file's name, _A and the code in three digits. For .0012 the digits
    // serve as the name; for big.fnt it is the part before the extension. Without a file there is
    // nothing to tell fonts apart, and only Asc and the code remain.
    EXPECT_EQ(CharClipNameFor("/fonts/.0012", 65), "F0012_A065");
    EXPECT_EQ(CharClipNameFor("/fonts/big.fnt", 65), "Fbig_A065");
    EXPECT_EQ(CharClipNameFor("", 65), "Asc065");
    EXPECT_EQ(e->CharClipName(65), "Asc065"); // untitled
}

TEST_F(EditorTest, LetterMenuEnablesByScope)
{
    // Character 67 is extended and starts with its mix mode disabled, so of the two mix jobs only
    // enabling it makes sense.
    TfmFontEditor* e = NewEditor(test::MakeFont({{65, 3, 2}, {67, 4, 4, true, true}}));
    e->Document()->SetUntitledFormat(ffInfinit);
    e->Grid()->GoToChar(67);
    e->PrepareLetterMenu();
    QMenu* current = e->LetterMenu()->findChild<QMenu*>("pmScope0");
    QMenu* marked = e->LetterMenu()->findChild<QMenu*>("pmScope2");
    ASSERT_TRUE(current && marked);
    EXPECT_TRUE(current->menuAction()->isEnabled());
    EXPECT_FALSE(marked->menuAction()->isEnabled()); // nothing marked

    // Finds a job's entry by the number stored as the action's data. Entries that open a submenu
    // are skipped, because an action without data reads as 0 and could pass for a job. The result
    // is null if the scope lacks the job, and the callers below use it unchecked.
    auto leaf = [](QMenu* menu, TLetterJob job) -> QAction* {
        for (QAction* a : menu->findChildren<QAction*>())
            if (a->data().toInt() == int(job) && !a->menu())
                return a;
        return nullptr;
    };
    EXPECT_TRUE(leaf(current, TLetterJob::EnableMix)->isEnabled());    // it is disabled
    EXPECT_FALSE(leaf(current, TLetterJob::DisableMix)->isEnabled());
    EXPECT_FALSE(leaf(current, TLetterJob::ClearMarker)->isEnabled()); // not marked
    leaf(current, TLetterJob::EnableMix)->trigger();
    EXPECT_FALSE(e->Font()->GetMixDisabled(67));

    // Scoped delete over the marked characters.
    e->Grid()->SetMarked(65, true);
    // The menu does not follow the markers by itself; its entries are brought up to date by
    // preparing it again.
    e->PrepareLetterMenu();
    EXPECT_TRUE(marked->menuAction()->isEnabled());
    // Character 67 is still the current one, so its surviving picture shows that the job works on
    // the marked characters and not on the cursor.
    leaf(marked, TLetterJob::Delete)->trigger();
    EXPECT_FALSE(e->Font()->HasPictureData(65));
    EXPECT_TRUE(e->Font()->HasPictureData(67));
}

TEST_F(EditorTest, TheCharacterMenuIsTheWindowsCommandsWithTheirKeys)
{
    TfmFontEditor* e = NewEditor(test::MakeFont({{65, 3, 2}}));
    QMenu* edit = nullptr;
    for (QAction* a : e->menuBar()->actions())
        if (a->text() == "&Edit")
            edit = a->menu();
    ASSERT_NE(edit, nullptr);
    const QList<QAction*> letter = e->LetterMenu()->actions();
    // The very actions of the Edit menu, their keys bound and shown by the action itself.
    const struct {
        const char* id;
        const char* key;
        bool inEdit;
    } shared[] = {{"cm_DeleteSelected", "Ctrl+Del", true},      {"cm_SelectAll", "Ctrl+A", true},
                  {"cm_ToggleMarker", "Space", true},           {"cm_ClearTargetFileName", "Alt+Del", false},
                  {"cm_SetAsSampleChar", "", false}};
    for (const auto& c : shared) {
        SCOPED_TRACE(c.id);
        QAction* a = e->Action(c.id);
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(letter.contains(a));
        EXPECT_EQ(edit->actions().contains(a), c.inEdit);
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(c.key)));
    }
    // Every bound key, as the window's commands carry them.
    const struct {
        const char* id;
        QList<QKeySequence> keys;
    } bound[] = {
        {"cm_WinEditCut", {QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)}},
        {"cm_WinEditCopy", {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)}},
        {"cm_WinEditPaste", {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)}},
        {"cm_EditUndo", {QKeySequence(Qt::CTRL | Qt::Key_Z)}},
        {"cm_EditRedo", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}},
        {"cm_AddPictureLocalFile", {QKeySequence(Qt::Key_Insert)}},
        {"cm_SavePictureLocalFile", {QKeySequence(Qt::CTRL | Qt::Key_S)}},
        {"cm_Help", {QKeySequence(QKeySequence::HelpContents)}},
        {"cm_PictureAtCursorFile", {}}, // shows Ctrl+S, which is Save Picture's
        {"cm_SaveFont", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}},
    };
    // Whole lists are compared, so order counts: the first key is the one a menu shows. An empty
    // list demands that nothing is bound.
    for (const auto& c : bound)
        EXPECT_EQ(e->Action(c.id)->shortcuts(), c.keys) << c.id;
    // Qt shows the text after a tab in the shortcut column without binding it, so the caption can
    // mention Ctrl+S while the key stays with Save Picture.
    EXPECT_EQ(e->Action("cm_PictureAtCursorFile")->text(), "File in &Local Drive...\tCtrl+S");

    // No entry of the character menu is a second command with a key typed into its caption: one
    // that shows a key either has it bound, or shows a key of the grid's own.
    int gridKeys = 0;
    for (QAction* a : letter) {
        if (a->isSeparator() || a->menu())
            continue;
        EXPECT_TRUE(e->actions().contains(a)) << a->text().toStdString();
        if (a->text().contains('\t')) {
            EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString();
            ++gridKeys;
        }
    }
    EXPECT_EQ(gridKeys, 1); // Toggle Mix Mode, Ctrl+M
    EXPECT_EQ(e->Action("cm_ToggleMixMode")->text(), "Toggle Mix Mode\tCtrl+M");

    // Its own rules hold while it is open, also through the idle updates; the window's after.
    e->Grid()->GoToChar(66); // no picture: nothing selected to delete
    e->PrepareLetterMenu();
    EXPECT_FALSE(e->Action("cm_DeleteSelected")->isEnabled());
    // popup() returns at once, unlike exec(), so the test can go on while the menu is open.
    e->LetterMenu()->popup(e->mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(test::WaitFor([&] { return e->LetterMenu()->isVisible(); }));
    // Stands in for an idle update, which must not bring back the window's rule while the menu is
    // showing.
    e->UpdateActions();
    EXPECT_FALSE(e->Action("cm_DeleteSelected")->isEnabled());
    e->LetterMenu()->close();
    // Waits instead of checking at once, because the window's rules need not be back the moment
    // close() returns.
    EXPECT_TRUE(test::WaitFor([&] { return e->Action("cm_DeleteSelected")->isEnabled(); }))
        << "Edit -> Delete is always enabled";
    // With everything selected the character menu has no use for Select All. This time the menu is
    // only prepared and never opened, so the next update restores the window's rule.
    e->SelectAll();
    e->PrepareLetterMenu();
    EXPECT_FALSE(e->Action("cm_SelectAll")->isEnabled());
    e->UpdateActions();
    EXPECT_TRUE(e->Action("cm_SelectAll")->isEnabled());
}

TEST_F(EditorTest, SaveHasAKeyOfItsOwnThatTheMenuShows)
{
    const auto path = WriteFont("keyed.fnt", {{65, 3, 2}, {66, 2, 2}});
    TfmFontEditor* e = TFontEditors::Instance().OpenInfinit(nullptr, QString::fromStdString(path.string()), true);
    // No two commands share a key, and none is one of the grid's own (Ctrl+S saves a picture).
    QMap<QKeySequence, QString> owners;
    for (QAction* a : e->actions())
        for (const QKeySequence& key : a->shortcuts()) {
            EXPECT_FALSE(owners.contains(key)) << key.toString().toStdString() << ": " << a->objectName().toStdString()
                                               << " and " << owners.value(key).toStdString();
            owners.insert(key, a->objectName());
        }
    // Taken from the action rather than written out, so the test still holds if the command is
    // given another key.
    const QKeySequence save = e->Action("cm_SaveFont")->shortcut();
    ASSERT_FALSE(save.isEmpty());
    for (const char* grid : {"Ctrl+S", "Ctrl+A", "Ctrl+Del", "Ctrl+M", "Space", "Ins", "Ctrl+C", "Ctrl+V"})
        EXPECT_NE(save, QKeySequence(QString::fromLatin1(grid))) << grid;

    // The key saves the font from the grid, where Ctrl+S would save the current picture.
    e->activateWindow();
    QApplication::setActiveWindow(e);
    // Shortcuts of a window work only while it is active, and activation may arrive late, so the
    // key must not be sent before this holds.
    ASSERT_TRUE(test::WaitFor([e] { return e->isActiveWindow(); }));
    e->Grid()->setFocus();
    e->Grid()->GoToChar(65);
    e->DeleteSelected();
    ASSERT_TRUE(e->Document()->IsModified());
    QTest::keySequence(e->Grid(), save);
    EXPECT_FALSE(e->Document()->IsModified());
    EXPECT_NE(test::ReadFile(path), test::MakeFontBytes({{65, 3, 2}, {66, 2, 2}}));
}

// Eleven editors are one more than the menu lists. After three fixed entries come ten windows,
// numbered &0 to &9, and then the entry for the rest. The entry numbered 9 is the tenth window,
// Untitled10, and Untitled11 gets no line of its own.
TEST_F(EditorTest, WindowMenuListsTenEditorsAndMore)
{
    std::vector<TfmFontEditor*> editors;
    for (int i = 0; i < 11; ++i)
        editors.push_back(NewEditor());
    editors[3]->RebuildWindowMenu();
    QStringList texts;
    const auto actions = editors[3]->WindowMenu()->actions();
    for (QAction* a : actions)
        if (!a->isSeparator())
            texts << a->text();
    ASSERT_EQ(texts.size(), 3 + 10 + 1);
    EXPECT_EQ(texts[3], "&0 Untitled");
    EXPECT_EQ(texts[12], "&9 Untitled10");
    EXPECT_EQ(texts[13], "&More Windows...");
    int checked = 0;
    // Adds each checked state as 0 or 1. The total shows that exactly one entry is ticked, not
    // which one.
    for (QAction* a : actions)
        checked += a->isChecked();
    EXPECT_EQ(checked, 1);
}

} // namespace

int main(int argc, char** argv) { return gs::test::RunGuiTests(argc, argv); }
