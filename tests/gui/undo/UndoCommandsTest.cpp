// Every command that changes a font, applied, undone and redone through the Edit menu: after
// Undo the font is what it was before the command, byte for byte, after Redo what the command
// made of it.
#include "features/automation/EditorWrites.h"
#include "pictures/LogoClipBlock.h"
#include "pictures/PictureFiles.h"
#include "UndoFixtures.h"
#include "widgets/PictureTransfer.h"
#include "widgets/SaveLogoDialog.h"

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>
#include <QToolBar>
#include <QUrl>

using namespace gs;
using namespace gs::gui;

namespace {

using UndoCommands = test::UndoTest;
using test::Select;

// Returns a heap object without a parent, so ownership passes to whoever takes it. The cases below
// hand it straight to QClipboard::setMimeData, which takes it over; that is why each paste builds
// a fresh one instead of sharing it.
QMimeData* BlockData(const TLogo& picture, const std::string& fileName)
{
    const auto block = EncodeLogoClipBlock(picture.Info(), picture.Pixels(), "pasted", fileName);
    auto* data = new QMimeData;
    // QByteArray copies the bytes when built from a pointer and a size, so the encoded block may
    // go out of scope when this function returns.
    data->setData(QString::fromLatin1(kCueflyLogoFileMime),
                  QByteArray(reinterpret_cast<const char*>(block.data()), qsizetype(block.size())));
    return data;
}

// RichMachineFont with target file names on 65 and 81, a picture at 90 whose colour exceeds its
// alpha, and 81 stamped as the sample character.
std::unique_ptr<TMachineFont> Font()
{
    // Each call parses the font anew, so edits made by one case can't reach the next.
    auto font = test::LoadFont(test::RichFont().Build());
    font->FileNames[65] = "/p/065.tga";
    font->FileNames[81] = "/p/081.tga";
    const TLogoInfo info = NewLogoInfo(2, 1);
    // The order is alpha, red, green, blue. The first pixel has red 200 over alpha 40, which
    // premultiplied colour can't have; the second, 1, 2, 3 under alpha 255, is in order. "Fix
    // Picture RGB" needs the first one to have something to change.
    const uint32_t bogus[2] = {MakePel(40, 200, 10, 10), MakePel(255, 1, 2, 3)};
    font->SetCharPicture(info, bogus, false, "/p/090.tga", 90);
    font->MarkSampleChar(81);
    return font;
}

// Runs a table of commands through one cycle: snapshot, act, snapshot, undo, redo, undo. The
// snapshots from StateOf are compared as whole values, so a command that restores the picture but
// forgets a file name or the sample mark would show, as far as the state covers them.
TEST_F(UndoCommands, EveryCommandGoesBackAndForthExactly)
{
    // The picture and the two paths below are captured by reference in the table's lambdas, so
    // they have to stay alive until the loop has run the last case.
    auto picture = test::MakePicture(6, 5, 4);
    const auto tga = dir_.path() / "logo.tga";
    ASSERT_TRUE(SaveLogoToFile(*picture, tga.string(), "", {}, 100, gfTarga));
    test::FontBuilder graphics;
    // Three characters, the lowest 65 ("A") and the highest 120 ("x"): the count and range that
    // the "Merge Graphics" case expects in its message.
    for (int c : {65, 81, 120})
        graphics.AddExt(c, 3, 2);
    const auto merged = dir_.path() / "graphics.fnt";
    test::WriteFile(merged, graphics.Build());

    struct Case {
        // Compared literally with the menu text as "Undo <name>" and "Redo <name>", so a command
        // renamed in the editor has to be renamed here too. Two cases may share a name when they
        // reach the same command by different routes.
        const char* name;  // the command as the Edit menu names it
        std::function<void(TfmFontEditor*)> act;
        // The expected Modified after the act and again after Redo. After Undo the test expects
        // unmodified whatever this says, because each case starts from an unmodified font.
        bool modifies = true;
    } cases[] = {
        {"Delete", [](TfmFontEditor* e) { Select(e, {65, 70, 81, 90}); e->Action("cm_DeleteSelected")->trigger(); }},
        {"Delete", [](TfmFontEditor* e) { e->Grid()->SetMarked(66, true); e->DoLetterJob(TLetterScope::Marked, TLetterJob::Delete); }},
        {"Cut", [](TfmFontEditor* e) { Select(e, {81}); e->Action("cm_WinEditCut")->trigger(); }},
        {"Paste",
         [&](TfmFontEditor* e) {
             QApplication::clipboard()->setMimeData(BlockData(*picture, "/p/clip.tga"));
             Select(e, {65});
             e->Action("cm_WinEditPaste")->trigger();
         }},
        {"Paste Link",
         [&](TfmFontEditor* e) {
             QApplication::clipboard()->setMimeData(BlockData(*picture, "/p/clip.tga"));
             Select(e, {100});
             e->Action("cm_WinEditPasteLink")->trigger();
         }},
        {"Paste from Logo Clipboard",
         [&](TfmFontEditor* e) {
             LogoClipboard().Add(picture->Info(), picture->Pixels(), "/p/logo.tga", "logo");
             Select(e, {80});
             e->Action("cm_LogoEditPaste")->trigger();
         }},
        {"Add Picture",
         [&](TfmFontEditor* e) {
             Select(e, {71});
             // The answer is set up before the trigger because QAction::trigger runs its connected
             // slots before it returns; set up afterwards, it would come too late for the dialog.
             test::AnswerFileDialog(tga);
             e->Action("cm_AddPictureLocalFile")->trigger();
         }},
        // A picture file dropped from a file manager, linked (Shift+Ctrl): picture and file name.
        {"Drop",
         [&](TfmFontEditor* e) {
             QMimeData data;
             data.setUrls({QUrl::fromLocalFile(QString::fromStdString(tga.string()))});
             TCharGrid& grid = *e->Grid();
             // Scrolled into view first, so that the cell's centre is a point inside the viewport
             // where a drop can land.
             grid.ScrollCharIntoView(72);
             // CellRect is taken in viewport coordinates, while the drop is delivered to the inner
             // widget; mapFrom converts the point and requires the viewport to be an ancestor of
             // that widget.
             const QPoint at = grid.widget()->mapFrom(grid.viewport(), grid.CellRect(72).center());
             EXPECT_EQ(test::DeliverDrag(&data, grid.widget(), at, Qt::ShiftModifier | Qt::ControlModifier,
                                   Qt::CopyAction | Qt::LinkAction),
                       Qt::LinkAction);
             EXPECT_EQ(e->Font()->FileNames[72], tga.string());
         }},
        {"Merge Graphics",
         [&](TfmFontEditor* e) {
             QString told;
             // Two dialogs follow each other here: the callback arms the capture of the closing
             // message once the file dialog is being answered. Both are over when trigger returns,
             // so the local string can be checked right after it.
             test::AnswerFileDialog(merged, [&told] { test::CaptureMessage(told); });
             e->Action("cm_MergeGraphics")->trigger();
             EXPECT_EQ(told, "3 Pictures added in char range \"A\" to \"x\" (ASCII 65 to 120)");
         }},
        {"Mix Mode",
         [](TfmFontEditor* e) {
             Select(e, {80, 81});
             e->Grid()->setFocus();
             QTest::keyClick(e->Grid(), Qt::Key_M, Qt::ControlModifier);
         }},
        {"Mix Mode", [](TfmFontEditor* e) { Select(e, {80, 81}); e->DoLetterJob(TLetterScope::Selected, TLetterJob::EnableMix); }},
        {"Set As Sample Character", [](TfmFontEditor* e) { Select(e, {65}); e->Action("cm_SetAsSampleChar")->trigger(); }},
        {"Clear Target File Name",
         [](TfmFontEditor* e) { Select(e, {65, 81, 82}); e->Action("cm_ClearTargetFileName")->trigger(); }},
        {"Set Target File Name",
         [&](TfmFontEditor* e) {
             Select(e, {70});
             test::WhenModal([&](QWidget* modal) {
                 auto* dialog = qobject_cast<TSaveLogoDialog*>(modal);
                 // A fatal assertion leaves just this lambda, not the test; it keeps the lines
                 // below from using a null dialog.
                 ASSERT_NE(dialog, nullptr);
                 dialog->setDirectory(QString::fromStdString(dir_.path().string()));
                 dialog->findChild<QLineEdit*>("fileNameEdit")->setText("saved");
                 // The filter list is indexed with the format constant, so the order of the
                 // dialog's filters has to match the order of those constants.
                 dialog->selectNameFilter(dialog->nameFilters()[gfTarga]);
                 // QFileDialog makes accept protected, whereas it is public in QDialog. The cast
                 // gives access, and since accept is virtual the dialog's own override still runs.
                 static_cast<QDialog*>(dialog)->accept();
             });
             e->Action("cm_SavePictureLocalFile")->trigger();
         }},
        {"Initialize to only RGB Chars", [](TfmFontEditor* e) { e->Action("cm_Initialize2RGB")->trigger(); }},
        {"Initialize to only Special Chars", [](TfmFontEditor* e) { e->Action("cm_Initialize2Specs")->trigger(); }},
        {"Initialize to only Marked Chars",
         [](TfmFontEditor* e) {
             e->Grid()->SetMarked(70, true);
             // The mark was set in code, so the actions are brought up to date before the trigger:
             // a disabled QAction ignores trigger().
             e->UpdateActions();
             e->Action("cm_Initialize2Marked")->trigger();
         }},
        {"Initialize to Blank Font", [](TfmFontEditor* e) { e->Action("cm_BlankFont")->trigger(); }},
        {"Fix Picture RGB",
         [](TfmFontEditor* e) {
             // Character 90 holds the pixel whose red exceeds its alpha, set up in Font().
             Select(e, {90});
             test::AnswerBogusFix(bfLowerRGB);
             e->Action("cm_FixPictureRGB")->trigger();
         }},
        {"Edit Font Name",
         [](TfmFontEditor* e) {
             TfmFontNameEditor::SetLocked(true);
             test::AnswerFontName("Sports", " Shadow");
             e->UpdateActions();
             e->Action("cm_EditFontName")->trigger();
         }},
        // An automation client's rename: undoable, and Modified stays as it was.
        {"Rename by Automation", [](TfmFontEditor* e) { automation::SetEditorFontName(*e, "News 24"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfmFontEditor* e = NewEditor(Font());
        const test::FontState before = test::StateOf(*e->Font());
        EXPECT_EQ(UndoText(e), "Undo");
        EXPECT_FALSE(e->Action("cm_EditUndo")->isEnabled());

        c.act(e);
        const test::FontState after = test::StateOf(*e->Font());
        // Guards the checks below: a command that did nothing would pass the comparison after Undo
        // without proving anything. Being fatal, it also ends the remaining cases.
        ASSERT_NE(after, before);
        EXPECT_EQ(e->Document()->IsModified(), c.modifies);
        EXPECT_EQ(UndoText(e), QStringLiteral("Undo %1").arg(c.name));
        EXPECT_TRUE(e->Action("cm_EditUndo")->isEnabled());
        EXPECT_FALSE(e->Action("cm_EditRedo")->isEnabled());
        EXPECT_EQ(e->Document()->UndoStack()->count(), 1); // one command, however many characters it touched

        Undo(e);
        EXPECT_EQ(test::StateOf(*e->Font()), before);
        EXPECT_FALSE(e->Document()->IsModified());
        EXPECT_EQ(RedoText(e), QStringLiteral("Redo %1").arg(c.name));
        EXPECT_FALSE(e->Action("cm_EditUndo")->isEnabled());

        Redo(e);
        EXPECT_EQ(test::StateOf(*e->Font()), after);
        EXPECT_EQ(e->Document()->IsModified(), c.modifies);

        // A second Undo after the Redo shows that the command can still restore the old state once
        // it has been reapplied, not just the first time.
        Undo(e);
        EXPECT_EQ(test::StateOf(*e->Font()), before);
        e->CloseWithMode(0);
    }
}

// Steps that build on one another: 66 is deleted and then pasted on again, and the font is blanked
// before the last paste. Undoing out of order, or restoring too little, would give a state that
// differs from the recorded one.
TEST_F(UndoCommands, ASequenceOfCommandsUnwindsInOrder)
{
    TfmFontEditor* e = NewEditor(Font());
    // Entry 0 is the font before any step and entry i the font after step i, so six steps give
    // seven states.
    std::vector<test::FontState> states{test::StateOf(*e->Font())};
    auto logo = test::MakePicture(4, 4, 9);
    LogoClipboard().Add(logo->Info(), logo->Pixels(), "/p/logo.tga", "logo");
    const std::vector<std::function<void()>> steps = {
        [&] { Select(e, {65}); e->Action("cm_LogoEditPaste")->trigger(); },
        [&] { Select(e, {65, 66}); e->Action("cm_DeleteSelected")->trigger(); },
        [&] { Select(e, {80}); e->DoLetterJob(TLetterScope::Current, TLetterJob::ToggleMix); },
        [&] { Select(e, {66}); e->Action("cm_LogoEditPaste")->trigger(); },
        [&] { e->Action("cm_BlankFont")->trigger(); },
        [&] { Select(e, {67}); e->Action("cm_LogoEditPaste")->trigger(); },
    };
    for (const auto& step : steps) {
        step();
        states.push_back(test::StateOf(*e->Font()));
    }
    // Each step has to push exactly one command; otherwise the undo and redo loops below would no
    // longer line up with the recorded states.
    ASSERT_EQ(e->Document()->UndoStack()->count(), int(steps.size()));
    // Goes from i = 6 down to 1, where undoing step i must give states[i - 1]. Stopping at i > 0
    // also keeps the unsigned index from wrapping.
    for (size_t i = states.size() - 1; i > 0; --i) {
        Undo(e);
        EXPECT_EQ(test::StateOf(*e->Font()), states[i - 1]) << i;
    }
    for (size_t i = 1; i < states.size(); ++i) {
        Redo(e);
        EXPECT_EQ(test::StateOf(*e->Font()), states[i]) << i;
    }
    // A new command after some undos drops what could have been redone.
    Undo(e);
    Undo(e);
    Select(e, {100});
    e->Action("cm_LogoEditPaste")->trigger();
    EXPECT_FALSE(e->Document()->UndoStack()->canRedo());
    // Six commands less two undone leaves four, and the new paste makes five, which is 6 - 1.
    EXPECT_EQ(e->Document()->UndoStack()->count(), int(steps.size()) - 1);
    Undo(e);
    // Undoing the new paste returns to the font after four steps, states[4], the one just before
    // it was blanked.
    EXPECT_EQ(test::StateOf(*e->Font()), states[steps.size() - 2]);
}

// Marker and selection changes go through the same editor as the real commands but must push
// nothing, and undoing a real command must not bring back the markers or the current character of
// its time.
TEST_F(UndoCommands, MarkersAndTheSelectionAreNotUndone)
{
    TfmFontEditor* e = NewEditor(Font());
    Select(e, {65, 66});
    e->Action("cm_ToggleMarker")->trigger();
    e->Action("cm_SelectAll")->trigger();
    e->DoLetterJob(TLetterScope::Selected, TLetterJob::ClearMarker);
    e->InvertMarkers();
    EXPECT_EQ(e->Document()->UndoStack()->count(), 0);
    EXPECT_FALSE(e->Action("cm_EditUndo")->isEnabled());

    // Undo leaves them where they are now.
    Select(e, {81});
    e->Action("cm_WinEditCut")->trigger();
    // The current character moves from 81 to 70 and a marker is set after the cut, so an Undo that
    // restored either along with the picture would fail the checks below.
    Select(e, {70});
    e->Grid()->SetMarked(5, true);
    Undo(e);
    EXPECT_TRUE(e->Font()->HasPictureData(81));
    EXPECT_EQ(e->CurrentChar(), 70);
    EXPECT_TRUE(e->Grid()->IsMarked(5));
}

TEST_F(UndoCommands, EditMenuAndToolBarOfferUndoAndRedoWithTheirKeys)
{
    TfmFontEditor* e = NewEditor(Font());
    QMenu* edit = nullptr;
    // Menus are found by their text including the mnemonic's ampersand, so moving that ampersand
    // makes the assertion below fail.
    for (QAction* a : e->menuBar()->actions())
        if (a->text() == "&Edit")
            edit = a->menu();
    ASSERT_NE(edit, nullptr);
    ASSERT_GE(edit->actions().size(), 3);
    EXPECT_EQ(edit->actions()[0], e->Action("cm_EditUndo"));
    EXPECT_EQ(edit->actions()[1], e->Action("cm_EditRedo"));
    EXPECT_TRUE(edit->actions()[2]->isSeparator());
    EXPECT_TRUE(e->ToolBar()->actions().contains(e->Action("cm_EditUndo")));
    EXPECT_TRUE(e->ToolBar()->actions().contains(e->Action("cm_EditRedo")));
    EXPECT_FALSE(e->Action("cm_EditUndo")->icon().isNull());
    // The lists are compared in order: the first shortcut is the primary one, which Qt shows in
    // the menu.
    EXPECT_EQ(e->Action("cm_EditUndo")->shortcuts(), QList<QKeySequence>{QKeySequence("Ctrl+Z")});
    EXPECT_EQ(e->Action("cm_EditRedo")->shortcuts(),
              (QList<QKeySequence>{QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}));

    // The keys, in the grid as a user presses them.
    QApplication::setActiveWindow(e);
    // Window shortcuts in Qt fire only while their window is active; without this wait the key
    // clicks below could arrive too early and do nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(e));
    Select(e, {81});
    e->Action("cm_WinEditCut")->trigger();
    EXPECT_EQ(e->Action("cm_EditUndo")->toolTip(), "Undo Cut");
    e->Grid()->setFocus();
    QTest::keyClick(e->Grid(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(e->Font()->HasPictureData(81));
    QTest::keyClick(e->Grid(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(e->Font()->HasPictureData(81));
    // Undone once more so that Ctrl+Y, the second redo key, has a command to bring back; the
    // picture being gone again proves that it worked.
    QTest::keyClick(e->Grid(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(e->Grid(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_FALSE(e->Font()->HasPictureData(81));
    EXPECT_EQ(e->Action("cm_EditRedo")->text(), "Redo");
    EXPECT_FALSE(e->Action("cm_EditRedo")->isEnabled());
}

} // namespace
