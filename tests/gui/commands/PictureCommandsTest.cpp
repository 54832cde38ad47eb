// The commands that open dialogs: pictures from and to files, merging another font's graphics,
// the font name editor, Fix Picture RGB and Save Font Pictures.
#include "CommandFixtures.h"
#include "editor/CharacterCommands.h"
#include "editor/FontNameEditor.h"
#include "editor/SaveFontPicturesDlg.h"
#include "pictures/PictureFiles.h"
#include "shell/AppSettings.h"
#include "widgets/BogusFillDlg.h"
#include "widgets/OpenLogoDialog.h"
#include "widgets/PictureDialogCommon.h"
#include "widgets/SaveLogoDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>

using namespace gs;
using namespace gs::gui;
using gs::test::CharPixels;
using gs::test::Normalized;

namespace {

using PictureCommands = test::CommandTest;

// Arms the answer to the next file dialog. Call it before triggering the command, because the
// dialog runs inside trigger() and the test gets control back only when it has closed. The
// optional next step arms the answer to a message that follows the file dialog.
void AnswerFile(const std::string& path, std::function<void()> next = nullptr)
{
    test::AnswerFileDialog(path, std::move(next));
}

// Runs the command twice on the same character: first with an empty answer, which must leave font
// and Modified untouched, then with a real file, which must bring in pixels and file name
// together.
TEST_F(PictureCommands, AddPictureTakesTheChosenFileAsTargetFileName)
{
    auto picture = test::MakePicture(6, 5, 2);
    const auto file = (dir_.path() / "logo.tga").string();
    // Targa stores the pixels without loss, so what is loaded later can be compared exactly with
    // the picture made here.
    ASSERT_TRUE(SaveLogoToFile(*picture, file, "", {}, 100, gfTarga));
    TfmFontEditor* e = NewEditor();
    e->Grid()->GoToChar(65);

    AnswerFile("");
    e->Action("cm_AddPictureLocalFile")->trigger();
    EXPECT_FALSE(e->Font()->HasPictureData(65));
    EXPECT_FALSE(e->Document()->IsModified());

    AnswerFile(file);
    e->Action("cm_AddPictureLocalFile")->trigger();
    EXPECT_EQ(CharPixels(*e->Font(), 65), Normalized(*picture));
    EXPECT_EQ(e->Font()->FileNames[65], file);
    EXPECT_TRUE(e->Document()->IsModified());
    // The folder of the chosen file is remembered as the place where the next load dialog starts.
    EXPECT_EQ(LastLogoLoadDir().toStdString(), dir_.path().string());
}

TEST_F(PictureCommands, APictureFileThatDoesNotReadIsReportedAndChangesNothing)
{
    const auto junk = (dir_.path() / "junk.tga").string();
    // 500 equal bytes carry the extension of a picture but do not read as one, so the failure
    // comes from the contents and not from a missing file.
    test::WriteFile(junk, std::vector<uint8_t>(500, 3));
    TfmFontEditor* e = NewEditor(RichMachineFont());
    e->Grid()->GoToChar(65);
    const auto before = test::SavedBytes(*e->Font());
    QString told;
    // The capture is armed as the step after the file dialog, since the message box appears later
    // within the same trigger() call.
    AnswerFile(junk, [&told] { test::CaptureMessage(told); });
    e->Action("cm_AddPictureLocalFile")->trigger();
    EXPECT_FALSE(told.isEmpty());
    EXPECT_EQ(test::SavedBytes(*e->Font()), before);
    EXPECT_FALSE(e->Document()->IsModified());
}

TEST_F(PictureCommands, SavePictureWritesTheCharacterAndTakesTheNewName)
{
    TfmFontEditor* e = NewEditor(RichMachineFont());
    e->Grid()->GoToChar(81);
    QString initial;
    // The handler runs while trigger() is blocked in the dialog. It reads the proposed name before
    // typing its own, and the test checks that name once the command has returned.
    test::WhenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<TSaveLogoDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        initial = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
        dialog->setDirectory(QString::fromStdString(dir_.path().string()));
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText("pic");
        // The format constant serves as index into the filter list, so the filters must stay in
        // the order of the constants.
        dialog->selectNameFilter(dialog->nameFilters()[gfTarga]);
        // QFileDialog makes accept() protected. Through the QDialog base it is public, and being
        // virtual it still runs the dialog's own version.
        static_cast<QDialog*>(dialog)->accept();
    });
    e->Action("cm_SavePictureLocalFile")->trigger();
    EXPECT_EQ(initial, "Asc081"); // no target file name yet: the clip name
    // Only "pic" was typed, so the extension comes from the selected Targa filter, and the full
    // path becomes the character's file name.
    const std::string written = (dir_.path() / "pic.tga").string();
    ASSERT_TRUE(std::filesystem::exists(written));
    EXPECT_EQ(Normalized(*LoadLogoFromFile(written)), CharPixels(*e->Font(), 81));
    EXPECT_EQ(e->Font()->FileNames[81], written);
    EXPECT_TRUE(e->Document()->IsModified());
}

// The message has three forms, for one picture, for several and for none, and each case gives the
// command a font that leads to one of them.
TEST_F(PictureCommands, MergeGraphicsTellsWhatItAdded)
{
    test::FontBuilder one, three, none;
    one.AddExt(65, 3, 2);
    for (int c : {65, 66, 67})
        three.AddExt(c, 2, 2);
    // A plain run-length character is no graphic for this command, so this font has a character
    // and still nothing to merge.
    none.AddRunLength(65, {test::RunWord(1, 4, 255, 2)});
    struct Case {
        const char* name;
        test::FontBuilder* font;
        QString message;
        int count;
    } cases[] = {
        {"one", &one, "One Picture added on char \"A\" (ASCII 65)", 1},
        {"three", &three, "3 Pictures added in char range \"A\" to \"C\" (ASCII 65 to 67)", 3},
        {"none", &none, "Font does not contain Graphics.", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir_.path() / (std::string(c.name) + ".fnt");
        test::WriteFile(path, c.font->Build());
        TfmFontEditor* e = NewEditor();
        QString told;
        AnswerFile(path.string(), [&told] { test::CaptureMessage(told); });
        e->Action("cm_MergeGraphics")->trigger();
        EXPECT_EQ(told, c.message);
        int count = 0;
        // Goes through all codes rather than the expected ones, so that a picture landing on a
        // wrong character is counted too. Each true adds 1.
        for (int code = 0; code < kMachineFontChars; ++code)
            count += e->Font()->HasPictureData(code);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(e->Document()->IsModified(), c.count > 0);
        // The first character that got a picture becomes the current one. With nothing added there
        // is no such character to check.
        if (c.count) {
            EXPECT_EQ(e->CurrentChar(), 65);
        }
        e->CloseWithMode(0);
    }
}

TEST_F(PictureCommands, FontNameEditorKeepsTheHeaderNamesLockedTogether)
{
    TMachineFont font;
    font.NewFont(1);
    font.SetFileHeaderName("File");
    font.SetFontHeaderName("Header");
    // The lock is static and shared by all dialogs, so the test sets it before the first one is
    // built instead of relying on what ran earlier.
    TfmFontNameEditor::SetLocked(true);
    {
        TfmFontNameEditor dialog(nullptr, font);
        EXPECT_EQ(dialog.windowTitle(), "Edit Font Name");
        // Locked: the font header name follows and cannot be typed into.
        EXPECT_EQ(dialog.FontHeaderEdit()->text(), "File");
        EXPECT_FALSE(dialog.FontHeaderEdit()->isEnabled());
        dialog.FileHeaderEdit()->setText("News");
        EXPECT_EQ(dialog.FontHeaderEdit()->text(), "News");
        // Released: the font header name comes back as it was in the font.
        dialog.LockButton()->click();
        EXPECT_FALSE(TfmFontNameEditor::Locked());
        EXPECT_EQ(dialog.FontHeaderEdit()->text(), "Header");
        EXPECT_EQ(dialog.FileHeaderEdit()->text(), "News");
        EXPECT_TRUE(dialog.FontHeaderEdit()->isEnabled());
        dialog.FontHeaderEdit()->setText("Own");
        EXPECT_EQ(dialog.FileHeaderEdit()->text(), "News");
        // Pressed again: the file header name is copied over.
        dialog.LockButton()->click();
        EXPECT_EQ(dialog.FontHeaderEdit()->text(), "News");
        // This last click releases the lock again, which is the state the next dialog must take
        // over.
        dialog.LockButton()->click();
    }
    // The lock state carries over to the next dialog, in any editor.
    TfmFontNameEditor next(nullptr, font);
    EXPECT_FALSE(next.LockButton()->isChecked());
    // The first dialog was never accepted, so the font still holds "Header" although "News" and
    // "Own" had been typed.
    EXPECT_EQ(next.FontHeaderEdit()->text(), "Header");
    // Puts the static lock back to pressed, because it outlives both dialogs and would reach later
    // tests.
    TfmFontNameEditor::SetLocked(true);
}

// A rejected dialog must leave the document unmodified. The accepted one then types just the file
// header name, and the lock makes the font header name follow it.
TEST_F(PictureCommands, EditFontNameStoresWhatChangedOrNothing)
{
    TfmFontEditor* e = NewEditor();
    e->Document()->SetUntitledFormat(ffInfinit);
    TfmFontNameEditor::SetLocked(true);
    test::WhenModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    e->UpdateActions();
    e->Action("cm_EditFontName")->trigger();
    EXPECT_FALSE(e->Document()->IsModified());

    test::AnswerFontName("Sports", " Shadow");
    e->Action("cm_EditFontName")->trigger();
    EXPECT_EQ(e->Font()->FileHeaderName(), "Sports");
    EXPECT_EQ(e->Font()->FontHeaderName(), "Sports");
    // The leading space belongs to the effect name and must not be trimmed.
    EXPECT_EQ(e->Font()->EffectName(), " Shadow");
    EXPECT_TRUE(e->Document()->IsModified());
}

TEST_F(PictureCommands, FixPictureRGBRepairsTheCurrentCharacter)
{
    TfmFontEditor* e = NewEditor();
    TLogoInfo info = NewLogoInfo(2, 1);
    // In the first pixel a colour value of 200 stands over an alpha of 40, which makes the picture
    // bogus. The second has alpha 255, which no colour byte can exceed.
    const uint32_t pixels[2] = {MakePel(40, 200, 10, 10), MakePel(255, 1, 2, 3)};
    // Goes straight to the font, past the document, so Modified stays false for the check after
    // the cancelled dialog. It also means nothing refreshes the commands, hence the UpdateActions
    // call below.
    e->Font()->SetCharPicture(info, pixels, false, "/p/065.tga", 65);
    e->Grid()->GoToChar(65);
    e->UpdateActions();
    ASSERT_TRUE(e->Action("cm_FixPictureRGB")->isEnabled());

    test::WhenModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    e->Action("cm_FixPictureRGB")->trigger();
    EXPECT_TRUE(CharPictureIsBogus(*e->Font(), 65));
    EXPECT_FALSE(e->Document()->IsModified());

    test::AnswerBogusFix(bfDiscardAlpha);
    e->Action("cm_FixPictureRGB")->trigger();
    EXPECT_FALSE(CharPictureIsBogus(*e->Font(), 65));
    // Discarding the alpha makes the pixel opaque: its 40 becomes 255, and 200 no longer exceeds
    // it.
    EXPECT_EQ(PelA(CharPixels(*e->Font(), 65)[0]), 255);
    EXPECT_EQ(e->Font()->FileNames[65], "/p/065.tga");
    EXPECT_TRUE(e->Document()->IsModified());

    QString told;
    // The picture is sound by now, so the command answers with a message instead of the dialog.
    test::CaptureMessage(told);
    e->Action("cm_FixPictureRGB")->trigger();
    EXPECT_EQ(told, "The picture's RGB values do not exceed its alpha: nothing to fix.");
}

TEST_F(PictureCommands, SaveFontPicturesDialogRemembersItsChoicesAndExports)
{
    // 7 is not a format the dialog offers. The stored value must be checked on loading and fall
    // back to the first format, with id 0.
    OpenSettings()->setValue("Save_Font_as_Pictures/Picture_Format", 7);
    {
        TfmSaveFontPicturesDlg dialog;
        dialog.SetRecord(LoadSaveFontPicturesRec());
        EXPECT_EQ(dialog.windowTitle(), "Save Font as Pictures");
        EXPECT_EQ(dialog.FormatGroup()->checkedId(), 0); // Targa
        EXPECT_FALSE(dialog.NewFolderEdit()->isEnabled());
        EXPECT_FALSE(dialog.SaveAlphaBox()->isEnabled());
        EXPECT_FALSE(dialog.QualityBar()->isEnabled());
        dialog.CreateNewFolderBox()->setChecked(true);
        EXPECT_TRUE(dialog.NewFolderEdit()->isEnabled());
        // Format 3 has both a quality setting and separate alpha files, so choosing it enables the
        // two controls that were off for Targa.
        dialog.FormatGroup()->button(3)->setChecked(true);
        EXPECT_TRUE(dialog.QualityBar()->isEnabled());
        EXPECT_TRUE(dialog.SaveAlphaBox()->isEnabled());
        dialog.QualityBar()->setValue(42);
        EXPECT_EQ(dialog.QualityLabel()->text(), "&Quality: 42");
    }

    TfmFontEditor* e = NewEditor(RichMachineFont());
    const auto base = dir_.path() / "Out";
    test::WhenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<TfmSaveFontPicturesDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->BaseFolderEdit()->setText(QString::fromStdString(base.string()));
        dialog->CreateNewFolderBox()->setChecked(true);
        dialog->NewFolderEdit()->setText("Set1");
        dialog->RootFileNameEdit()->setText("A");
        dialog->FormatGroup()->button(0)->setChecked(true);
        dialog->SaveAlphaBox()->setChecked(true); // no alpha files for Targa
        dialog->accept();
    });
    e->Action("cm_SaveFontPictures")->trigger();
    // Names are the root followed by the code in three digits, so 65 gives A065.tga. The list
    // holds the codes the rich font has pictures for, and neither folder existed before.
    for (int code : {65, 66, 67, 70, 71, 80, 81})
        EXPECT_TRUE(std::filesystem::exists(base / "Set1" / QString::asprintf("A%.3d.tga", code).toStdString())) << code;
    EXPECT_FALSE(std::filesystem::exists(base / "Set1" / "A065_AssocAlpha.tga"));
    // Accepting the dialog also stores its choices, read back here from the settings and not from
    // the dialog.
    const TSaveFontPicturesDlgRec stored = LoadSaveFontPicturesRec();
    EXPECT_EQ(stored.New_Folder_Name, "Set1");
    EXPECT_EQ(stored.Root_File_Name, "A");
    EXPECT_TRUE(stored.Create_New_Folder);
    EXPECT_FALSE(e->Document()->IsModified());

    // Cancel writes nothing.
    std::filesystem::remove_all(base);
    // The whole output folder was removed first, so its absence afterwards shows that a cancelled
    // export does not even create folders.
    test::WhenModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    e->Action("cm_SaveFontPictures")->trigger();
    EXPECT_FALSE(std::filesystem::exists(base));
}

} // namespace
