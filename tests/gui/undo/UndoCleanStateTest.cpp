// Modified is the undo stack's clean state: a save makes the present state the saved one, undo
// back to it clears Modified and all that shows it, and opening another font forgets the history.
#include "editor/FontDocument.h"
#include "features/automation/EditorWrites.h"
#include "UndoFixtures.h"

using namespace gs;
using namespace gs::gui;

namespace {

// The logo clipboard holds a picture to paste.
class CleanState : public test::UndoTest {
protected:
    void SetUp() override
    {
        UndoTest::SetUp();
        logo_ = test::MakePicture(4, 3, 2);
        LogoClipboard().Add(logo_->Info(), logo_->Pixels(), "", "logo");
    }
    std::unique_ptr<TLogo> logo_;
};

void PasteOn(TfmFontEditor* e, int code)
{
    e->Grid()->GoToChar(code);
    e->UpdateActions();
    e->Action("cm_LogoEditPaste")->trigger();
}

// Modified as the caption, the status bar, the editor list and automation show it.
void ExpectModified(TfmFontEditor* e, bool modified)
{
    EXPECT_EQ(e->Document()->IsModified(), modified);
    EXPECT_EQ(e->windowTitle().endsWith(" *"), modified) << e->windowTitle().toStdString();
    EXPECT_EQ(e->StatusText(3), modified ? "Modified" : "");
    e->UpdateActions();
    EXPECT_EQ(e->Action("cm_CloseAllUnmodified")->isEnabled(), !modified);
}

TEST_F(CleanState, SaveMarksCleanAndUndoBackToItClearsModified)
{
    const auto path = dir_.path() / "clean.fnt";
    TfmFontEditor* e = NewEditor(RichMachineFont());
    ASSERT_NO_THROW(e->Document()->SaveAsInfinit(QString::fromStdString(path.string())));
    ExpectModified(e, false);
    EXPECT_EQ(e->windowTitle(), "Custom Font Editor - iNFiNiT! clean.fnt [Test Font Header]");

    PasteOn(e, 100);
    ExpectModified(e, true);
    EXPECT_EQ(e->windowTitle(), "Custom Font Editor - iNFiNiT! clean.fnt [Test Font Header] *");
    Undo(e);
    ExpectModified(e, false);
    Redo(e);
    ExpectModified(e, true);

    // Saved after the paste: that is the clean state now.
    PasteOn(e, 101);
    e->Action("cm_SaveFont")->trigger();
    ExpectModified(e, false);
    const auto saved = test::ReadFile(path);
    Undo(e); // past the save
    ExpectModified(e, true);
    EXPECT_EQ(test::ReadFile(path), saved); // the file is not touched by undo
    Undo(e);
    ExpectModified(e, true);
    Redo(e);
    Redo(e); // back at the save
    ExpectModified(e, false);
    EXPECT_EQ(test::SavedBytes(*e->Font()), saved);
    Redo(e); // nothing left to redo
    ExpectModified(e, false);

    // A new command where a redo would have led back to the save: the saved state is gone from
    // the history, and no undo or redo clears Modified any more.
    Undo(e);
    PasteOn(e, 102);
    ExpectModified(e, true);
    Undo(e);
    ExpectModified(e, true);
    while (e->Document()->UndoStack()->canUndo())
        Undo(e);
    ExpectModified(e, true);
}

TEST_F(CleanState, OpeningAnotherFontForgetsTheHistory)
{
    const auto path = dir_.path() / "other.fnt";
    test::WriteFile(path, test::RichFont().Build());
    TfmFontEditor* e = NewEditor();
    PasteOn(e, 100);
    PasteOn(e, 101);
    Undo(e);
    ASSERT_TRUE(e->Document()->UndoStack()->canUndo() && e->Document()->UndoStack()->canRedo());

    TFontEditors::Instance().OpenInfinit(e, QString::fromStdString(path.string()), false);
    EXPECT_EQ(e->Document()->UndoStack()->count(), 0);
    ExpectModified(e, false);
    EXPECT_EQ(UndoText(e), "Undo");
    EXPECT_FALSE(e->Action("cm_EditUndo")->isEnabled());
    EXPECT_FALSE(e->Action("cm_EditRedo")->isEnabled());
    EXPECT_EQ(test::SavedBytes(*e->Font()), test::ReadFile(path));
}

TEST_F(CleanState, AClientsModifiedWritesMeanWhatTheySay)
{
    TfmFontEditor* e = NewEditor(RichMachineFont());

    // True on an unmodified font: modified until the next save, whatever is undone or redone.
    EXPECT_TRUE(automation::SetEditorModified(*e, true));
    ExpectModified(e, true);
    PasteOn(e, 100);
    Undo(e);
    ExpectModified(e, true);
    Redo(e);
    ExpectModified(e, true);

    // False: the present state counts as saved; undo leaves it modified, redo comes back.
    EXPECT_TRUE(automation::SetEditorModified(*e, false));
    ExpectModified(e, false);
    Undo(e);
    ExpectModified(e, true);
    Redo(e);
    ExpectModified(e, false);
    EXPECT_FALSE(automation::SetEditorModified(*e, false));

    // True on a modified font changes nothing: undo still finds the saved state.
    PasteOn(e, 101);
    EXPECT_FALSE(automation::SetEditorModified(*e, true));
    Undo(e);
    ExpectModified(e, false);
}

// An automation client's rename leaves Modified as it was, and so do its undo and redo: the name
// is a change the saved state moves across.
TEST_F(CleanState, AnAutomationRenameNeitherSetsNorClearsModified)
{
    TfmFontEditor* e = NewEditor(RichMachineFont());

    ASSERT_TRUE(automation::SetEditorFontName(*e, "Renamed"));
    ExpectModified(e, false);
    Undo(e);
    EXPECT_EQ(automation::EditorFontName(*e), "Test Font");
    ExpectModified(e, false);
    Redo(e);
    EXPECT_EQ(automation::EditorFontName(*e), "Renamed");
    ExpectModified(e, false);

    // After a real change the font stays modified through renames, their undo and redo; undoing
    // the change and the renames over it comes back to the saved state.
    PasteOn(e, 100);
    automation::SetEditorFontName(*e, "Again");
    ExpectModified(e, true);
    Undo(e);
    ExpectModified(e, true);
    Undo(e);
    ExpectModified(e, false);
    EXPECT_EQ(automation::EditorFontName(*e), "Renamed");

    // The same holds for the sample character stamped again on the sample.
    e->Grid()->GoToChar(65);
    e->UpdateActions();
    e->Action("cm_SetAsSampleChar")->trigger();
    e->Action("cm_SetAsSampleChar")->trigger();
    ExpectModified(e, true);
    Undo(e);
    ExpectModified(e, true);
    Undo(e);
    ExpectModified(e, false);
}

TEST_F(CleanState, AFailedSaveLeavesTheHistoryAndModifiedAlone)
{
    TfmFontEditor* e = NewEditor(RichMachineFont());
    PasteOn(e, 100);
    EXPECT_ANY_THROW(e->Document()->SaveAsInfinit(QString::fromStdString((dir_.path() / "no" / "such" / "x.fnt").string())));
    ExpectModified(e, true);
    EXPECT_EQ(e->Document()->UndoStack()->count(), 1);
    Undo(e);
    ExpectModified(e, false);
}

} // namespace
