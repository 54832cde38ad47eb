// The palette designer window, driven through its controls, its commands and real drag events.
#include "features/palette/ColorClipboard.h"
#include "features/palette/ColorClipViewer.h"
#include "features/palette/EditPalette.h"
#include "features/palette/PaletteLists.h"
#include "PaletteTestSupport.h"
#include "shell/AppSettings.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <fstream>

using namespace gs;
using namespace gs::gui;
using gs::test::Rgb;

namespace {

// The colour clipboard is one object shared by the whole test program, so colours and names left
// by one test would show up in the next. Filling every slot with white and an empty name gives
// each test the same start.
void ResetColorClipboard()
{
    TColorClipboard& clip = ColorClipboard();
    for (int i = 0; i < TColorClipboard::SlotCount; ++i)
        clip.SetSlot(i, 0xFFFFFF, QString());
    // Slot 0 has to be current again because copy commands write to the current slot and pastes
    // read from it; many tests look at slot 0 without choosing it first.
    clip.SetCurrent(0);
}

// Each test starts with a cleared colour clipboard and a visible designer window on a default
// palette. The tests press buttons by object name, send mouse events to the list viewports, and
// compare the window's working set, while colours pass between commands through the shared
// clipboard.
class PaletteMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clipboard is cleared before the window opens, since the viewer shows the current
        // slot's name as soon as the window is up.
        ResetColorClipboard();
        OpenWindow();
    }

    void OpenWindow()
    {
        // The new window is constructed before the assignment destroys the old one, so on a second
        // call two windows exist for a moment. Pointers taken from the earlier window dangle
        // afterwards.
        mgr_ = std::make_unique<TfmPaletteMgr>();
        mgr_->SetPalette(TMaxPalette());
        mgr_->show();
        // Runs the events that showing has queued, so that the tests read a window that has
        // settled.
        QApplication::processEvents();
    }

    QPushButton* B(const char* name) { return mgr_->Button(QString::fromLatin1(name)); }
    void SelectItems(std::initializer_list<int> items)
    {
        // Clearing first makes the selection exactly the given items, because selecting further
        // items one by one adds to what is already selected.
        mgr_->SubpaletteList()->clearSelection();
        for (int i : items)
            mgr_->SubpaletteList()->item(i)->setSelected(true);
    }
    // Reads the working set through the current row, so the same item number gives another
    // sub-palette's colour once the row has changed.
    uint32_t Item(int item) { return SubItemColor(mgr_->Working(), mgr_->Row(), item); }
    // A point inside a swatch of a row of the palette list.
    static QPoint SwatchPoint(int row, TSwatch swatch)
    {
        // The rectangle is relative to its own row, so row 3 adds three row heights. The result is
        // a viewport position and holds only while the list is scrolled to its top.
        return SwatchRectInRow(swatch).center() + QPoint(0, row * kPaletteRowHeight);
    }
    static QPoint ItemPoint(int item, bool colorColumn)
    {
        // An x of 80 falls in the colour column and 20 in the name part; y lies 5 pixels below the
        // item's top edge, so item 3 gives three item heights plus 5.
        return QPoint(colorColumn ? 80 : 20, item * kSubItemHeight + 5);
    }

    std::unique_ptr<TfmPaletteMgr> mgr_;
};

TEST_F(PaletteMgrTest, ShowingSelectsTheFirstRowAndTheBackgroundAndSetsTheControls)
{
    SetPaletteCopied(false); // as at the first opening in a run
    // SetUp opened its window before the flag was cleared, and an earlier test may have copied a
    // palette. Only a window opened now shows Paste disabled for certain.
    OpenWindow();
    EXPECT_EQ(mgr_->windowTitle(), " Palette Designer");
    EXPECT_EQ(mgr_->size(), QSize(512, 576));
    EXPECT_EQ(mgr_->Row(), 0);
    EXPECT_EQ(mgr_->PaletteList()->item(0)->text(), "1 - Red");
    EXPECT_EQ(mgr_->SubpaletteList()->count(), 29);
    EXPECT_EQ(mgr_->SubpaletteList()->item(0)->text(), "Bkgnd");
    // The item index is not the sub-colour number: item 28, the last of 29, reads 31, so some
    // numbers are left out on the way.
    EXPECT_EQ(mgr_->SubpaletteList()->item(28)->text(), "31");
    EXPECT_EQ(mgr_->SubpaletteList()->SelectedItems(), std::vector<int>{0});
    EXPECT_FALSE(B("bnGradate")->isEnabled());
    EXPECT_EQ(B("bnCopyAvg")->text(), "Copy Color");
    EXPECT_FALSE(B("bnGetMsg")->isEnabled());
    EXPECT_FALSE(B("bnSendMsg")->isEnabled());
    EXPECT_FALSE(B("bnPaste")->isEnabled());
    EXPECT_EQ(mgr_->Viewer()->Clipboard(), &ColorClipboard());
    EXPECT_TRUE(mgr_->DragLabel()->text().isEmpty());
    // findChild gives null for an unknown object name, and the checks below use the result
    // directly, so a renamed check box crashes this test instead of failing an expectation.
    auto ck = [this](const char* name) { return mgr_->findChild<QCheckBox*>(QString::fromLatin1(name)); };
    EXPECT_TRUE(ck("ckDragPalette")->isChecked());
    EXPECT_TRUE(ck("ckDragColors")->isChecked());
    EXPECT_FALSE(ck("ckDragNames")->isChecked());

    // Items 1 and 2 are neighbours with no selected item between them that a gradation could
    // change, so Gradate stays off, while the copy button already turns into the one that offers a
    // choice.
    SelectItems({1, 2});
    EXPECT_FALSE(B("bnGradate")->isEnabled());
    EXPECT_EQ(B("bnCopyAvg")->text(), "Copy...");
    B("bnSelectAll")->click();
    EXPECT_EQ(mgr_->SubpaletteList()->SelectedItems().size(), 29u);
    EXPECT_TRUE(B("bnGradate")->isEnabled());
}

TEST_F(PaletteMgrTest, TheColourBoxIndexChoosesTheRow)
{
    // EditPalette opens a designer window of its own, so the fixture's window is closed first.
    // Tests that do this must not use B, Item or SelectItems afterwards.
    mgr_.reset();
    TMaxPalette palette;
    // Each pair is the index passed in and the row expected. An index of -1, meaning no row, falls
    // back to row 0.
    for (auto [index, row] : {std::pair{0, 0}, {-1, 0}, {3, 3}, {7, 7}}) {
        SCOPED_TRACE(index);
        // No row has the number -1, so a match below proves that the answer really ran and read
        // the window.
        int shown = -1;
        // The answer has to be set up before EditPalette is called, because that call blocks until
        // the window closes. The waiting timer fires inside the modal window's own event loop.
        test::WhenModalOf<TfmPaletteMgr>([&shown](TfmPaletteMgr* w) {
            shown = w->Row();
            w->Button("bnOk")->click();
        });
        EXPECT_FALSE(EditPalette(nullptr, palette, index));
        EXPECT_EQ(shown, row);
    }
}

TEST_F(PaletteMgrTest, OkCancelAndRevertOnTheSharedSet)
{
    mgr_.reset();
    // Stays untouched as the measure for whether the shared set was changed.
    const TMaxPalette original;
    TMaxPalette shared;

    // Ok without a change, or with a change taken back, changes nothing.
    test::WhenModalOf<TfmPaletteMgr>([](TfmPaletteMgr* w) { w->Button("bnOk")->click(); });
    EXPECT_FALSE(EditPalette(nullptr, shared, 0));
    test::WhenModalOf<TfmPaletteMgr>([](TfmPaletteMgr* w) {
        // The colour is changed and then put back, so Ok has to compare the contents of the sets;
        // a mere note that something had been set would make EditPalette return true.
        const uint32_t before = w->Working().GetBodyColor(5);
        w->Working().SetBodyColor(5, Rgb(1, 2, 3));
        w->Working().SetBodyColor(5, before);
        w->Button("bnOk")->click();
    });
    EXPECT_FALSE(EditPalette(nullptr, shared, 0));
    EXPECT_TRUE(shared.SameAs(original));

    // Cancel with a change asks; No keeps the window and the change, Yes leaves the set alone.
    bool stayedOpen = false;
    QString question;
    test::WhenModalOf<TfmPaletteMgr>([&](TfmPaletteMgr* w) {
        // Slot 0 is current after SetUp, so the paste into the edge swatch takes this colour. The
        // window opens on row 0, which is sub-palette 5, hence the edge colour 5 checked below.
        ColorClipboard().SetSlot(0, Rgb(9, 9, 9), "x");
        w->PasteSwatch(TSwatch::Edge);
        // Cancel blocks inside the question, so the reply is set up before the click. The waiter
        // looks for a QMessageBox and passes over the designer window, which is modal as well.
        test::WhenModalOf<QMessageBox>([&question](QMessageBox* box) {
            question = box->text();
            box->button(QMessageBox::No)->click();
        });
        w->Button("bnCancel")->click();
        // The click returns once No is answered, so this line sees the window as the refusal left
        // it.
        stayedOpen = w->isVisible() && w->Working().GetEdgeColor(5) == Rgb(9, 9, 9);
        // Each waiter answers one window and then stops its timer, so the second question needs a
        // waiter of its own.
        test::WhenModalOf<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
        w->Button("bnCancel")->click();
    });
    EXPECT_FALSE(EditPalette(nullptr, shared, 0));
    EXPECT_EQ(question, "Abandon changes ?");
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(shared.SameAs(original));

    // Reverted changes close without a question (a question would never be answered here).
    test::WhenModalOf<TfmPaletteMgr>([](TfmPaletteMgr* w) {
        w->Working().SetSubColor(2, 7, Rgb(1, 1, 1));
        w->Button("bnRevert")->click();
        EXPECT_TRUE(w->Working().SameAs(w->RevertCopy()));
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_FALSE(EditPalette(nullptr, shared, 0));

    // Ok with a change hands the working set over.
    TMaxPalette expected;
    test::WhenModalOf<TfmPaletteMgr>([&expected](TfmPaletteMgr* w) {
        w->Working().SetEdgeColor(3, Rgb(4, 5, 6));
        // The copy is taken while the window still exists, because its working set cannot be
        // reached after EditPalette has returned.
        expected.Assign(w->Working());
        w->Button("bnOk")->click();
    });
    EXPECT_TRUE(EditPalette(nullptr, shared, 0));
    EXPECT_TRUE(shared.SameAs(expected));
    // Shows that the new edge colour differs from the default, so the match above is not merely
    // one between two unchanged sets.
    EXPECT_FALSE(shared.SameAs(original));
}

// Two numberings meet here. Clipboard names count rows from 1, while the palette's getters take
// the sub-palette number, which follows another order: row 2 is sub-palette 3, row 5 is
// sub-palette 2 and row 7 is sub-palette 1.
TEST_F(PaletteMgrTest, SwatchesCopyAndPasteBetweenRowsAndSlots)
{
    TColorClipboard& clip = ColorClipboard();
    mgr_->SelectRow(2); // "3 - Blue": sub-palette 3
    B("bnCopyBody")->click();
    EXPECT_EQ(clip.GetSlot(0).Color, Rgb(0, 0, 191));
    EXPECT_EQ(clip.GetSlot(0).Name, "Palette Entry 3 - Body");

    // A slot never set pastes white.
    QTest::mouseClick(mgr_->Viewer()->Swatch(4), Qt::LeftButton);
    EXPECT_EQ(clip.Current(), 4);
    mgr_->SelectRow(5); // sub-palette 2
    B("bnPasteEdge")->click();
    // The white comes from ResetColorClipboard, which put 0xFFFFFF in every slot.
    EXPECT_EQ(mgr_->Working().GetEdgeColor(2), 0xFFFFFFu);

    mgr_->SelectRow(0);
    B("bnCopyBkgnd")->click();
    // The copy lands in slot 4 because the click on its swatch made it current; slot 0 still holds
    // the blue from before.
    EXPECT_EQ(clip.GetSlot(4).Name, "Palette Entry 1 - Bkgnd");
    mgr_->SelectRow(7); // sub-palette 1
    B("bnPasteBody")->click();
    // A colour is not tied to the kind of swatch it came from: the background of row 1 becomes the
    // body of row 8.
    EXPECT_EQ(mgr_->Working().GetBodyColor(1), Rgb(255, 8, 0));
    EXPECT_EQ(mgr_->Viewer()->NameLabel()->text(), "Palette Entry 1 - Bkgnd");

    // The pop-up menu does what the buttons do.
    QMenu* menu = mgr_->findChild<QMenu*>("pmPalette");
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    // Separators are written as a dash, so the comparison covers the grouping and the position of
    // each command. The trigger below relies on these positions.
    for (QAction* a : menu->actions())
        texts << (a->isSeparator() ? QString("-") : a->text());
    EXPECT_EQ(texts, QStringList({"Edit Body Color...", "Edit Edge Color...", "Edit Bkgnd Color...", "-",
                                  "Copy Body Color", "Copy Edge Color", "Copy Bkgnd Color", "-", "Paste Body Color",
                                  "Paste Edge Color", "Paste Bkgnd Color"}));
    // Separators count as actions: three edit commands take 0 to 2, the separator 3 and Copy Body
    // Color 4, which makes this one 5.
    menu->actions()[5]->trigger(); // Copy Edge Color of row 8
    EXPECT_EQ(clip.GetSlot(4).Color, Rgb(128, 128, 128));
    EXPECT_EQ(clip.GetSlot(4).Name, "Palette Entry 8 - Edge");

    // Edit: the colour dialog starts from the swatch's colour.
    test::WhenModalOf<QColorDialog>([](QColorDialog* d) {
        // This is the colour pasted into the body of row 8 further up, not the default of that
        // swatch.
        EXPECT_EQ(d->currentColor(), QColor(255, 8, 0));
        d->setCurrentColor(QColor(3, 4, 5));
        d->accept();
    });
    B("bnEditBody")->click();
    EXPECT_EQ(mgr_->Working().GetBodyColor(1), Rgb(3, 4, 5));
    // A rejected dialog must leave the swatch alone. The background is sub-colour 1 of the
    // sub-palette, so it is read with GetSubColor and not with a getter of its own.
    test::WhenModalOf<QColorDialog>([](QColorDialog* d) { d->reject(); });
    B("bnEditBkgnd")->click();
    EXPECT_EQ(mgr_->Working().GetSubColor(1, 1), Rgb(8, 8, 8));

    // A double click on a swatch edits that swatch.
    test::WhenModalOf<QColorDialog>([](QColorDialog* d) {
        EXPECT_EQ(d->currentColor(), QColor(128, 0, 128)); // edge of row 2, sub-palette 7
        d->setCurrentColor(QColor(60, 70, 80));
        d->accept();
    });
    QTest::mouseDClick(mgr_->PaletteList()->viewport(), Qt::LeftButton, {}, SwatchPoint(1, TSwatch::Edge));
    QTest::mouseRelease(mgr_->PaletteList()->viewport(), Qt::LeftButton, {}, SwatchPoint(1, TSwatch::Edge));
    // The edit may finish only after further events have run, so the result is waited for instead
    // of being read at once.
    ASSERT_TRUE(test::WaitFor([&] { return mgr_->Working().GetEdgeColor(7) == Rgb(60, 70, 80); }));
    // The current row was 7 before, so the double click also moved it to the row that was hit.
    EXPECT_EQ(mgr_->Row(), 1);
}

TEST_F(PaletteMgrTest, SubpaletteCommandsWorkOnTheSelectionInListOrder)
{
    TColorClipboard& clip = ColorClipboard();
    TMaxPalette& work = mgr_->Working();
    // Row 1 ("1 - Red") is sub-palette 5; its colours are (255, 8c, 0).

    // Copy Color without a selection copies the background.
    mgr_->SubpaletteList()->clearSelection();
    B("bnCopyAvg")->click();
    EXPECT_EQ(clip.GetSlot(0).Color, Rgb(255, 8, 0));
    EXPECT_EQ(clip.GetSlot(0).Name, "Palette Entry 1 - Bkgnd");
    SelectItems({5});
    B("bnCopyAvg")->click();
    // Item 5 is named Sub 6: the list counts from 0 and the name from 1.
    EXPECT_EQ(clip.GetSlot(0).Name, "Palette Entry 1, Sub 6");

    // Gradate on items 2, 5 and 9 changes only item 5.
    for (int i = 0; i < 29; ++i)
        SetSubItemColor(work, 0, i, Rgb(i, i, i));
    // The loop above gave each item a grey made from its own index, so any item that Gradate
    // should have left alone can be recognised by its colour.
    SetSubItemColor(work, 0, 2, Rgb(10, 0, 255));
    SetSubItemColor(work, 0, 9, Rgb(21, 100, 0));
    // Selected out of order on purpose: the ends of the gradation must follow the list, from item
    // 2 to item 9, and not the order of selecting.
    SelectItems({9, 2, 5});
    ASSERT_TRUE(B("bnGradate")->isEnabled());
    B("bnGradate")->click();
    // Item 5 is the middle one of three selected and gets the halfway colour, although it lies
    // three sevenths of the way from 2 to 9. Red is 10 + 11 / 2 = 15.5, which rounds to 16.
    EXPECT_EQ(Item(5), Rgb(16, 50, 128)); // 15.5, 50, 127.5
    for (int i : {0, 1, 3, 4, 6, 7, 8, 10, 28})
        EXPECT_EQ(Item(i), Rgb(i, i, i)) << i;
    EXPECT_EQ(Item(2), Rgb(10, 0, 255));
    EXPECT_EQ(Item(9), Rgb(21, 100, 0));

    // Average of two reds 1 and 2 is 2, of 2 and 3 also 2.
    SetSubItemColor(work, 0, 3, Rgb(1, 0, 0));
    SetSubItemColor(work, 0, 4, Rgb(2, 0, 0));
    SetSubItemColor(work, 0, 6, Rgb(3, 0, 0));
    // The average is 1.5 here and 2.5 for the next pair, and both give 2, so halves go to the even
    // neighbour. Rounding half up would make the second one 3.
    SelectItems({3, 4});
    // Called directly because with several items selected the button opens a menu and copies
    // nothing by itself.
    mgr_->CopyAverageColor();
    EXPECT_EQ(clip.GetSlot(0).Color, Rgb(2, 0, 0));
    EXPECT_EQ(clip.GetSlot(0).Name, "Palette Entry 1, Sub Avg");
    SelectItems({4, 6});
    mgr_->CopyAverageColor();
    EXPECT_EQ(clip.GetSlot(0).Color, Rgb(2, 0, 0));
    // Items 4 and 6 are still selected, so the first is named Sub 5 and the last Sub 7.
    mgr_->CopyFirstSelected();
    EXPECT_EQ(clip.GetSlot(0).Name, "Palette Entry 1, Sub 5");
    mgr_->CopyLastSelected();
    EXPECT_EQ(clip.GetSlot(0).Name, "Palette Entry 1, Sub 7");
    EXPECT_EQ(clip.GetSlot(0).Color, Rgb(3, 0, 0));

    // With two or more selected, the button offers the three ways.
    B("bnCopyAvg")->click();
    QMenu* menu = mgr_->findChild<QMenu*>("pmCopyAvg");
    // The click returns without waiting for a choice, so the menu has to be seen open before its
    // actions are used.
    ASSERT_TRUE(test::WaitFor([menu] { return menu->isVisible(); }));
    EXPECT_EQ(menu->actions()[0]->text(), "Average Color");
    menu->actions()[0]->trigger();
    // Triggering an action from code does not close the menu, and an open popup would take the
    // mouse input meant for the window.
    menu->hide();
    EXPECT_EQ(clip.GetSlot(0).Name, "Palette Entry 1, Sub Avg");

    // Paste Color gives every selected item the current slot's colour.
    clip.SetSlot(0, Rgb(7, 7, 7), "seven");
    SelectItems({1, 8});
    B("bnPasteColor")->click();
    EXPECT_EQ(Item(1), Rgb(7, 7, 7));
    EXPECT_EQ(Item(8), Rgb(7, 7, 7));
    // Item 9 lies next to the selected item 8 and keeps its colour from the gradation test.
    EXPECT_EQ(Item(9), Rgb(21, 100, 0));

    // Edit... gives all selected items the colour; the first and last variants only one of them.
    SelectItems({10, 11, 12});
    // Prepares the reply to one colour dialog. It must be called before each click, since the
    // click blocks until the dialog has closed.
    auto answer = [](QColor colour) {
        test::WhenModalOf<QColorDialog>([colour](QColorDialog* d) {
            d->setCurrentColor(colour);
            d->accept();
        });
    };
    answer(QColor(40, 41, 42));
    B("bnEdit")->click();
    for (int i : {10, 11, 12})
        EXPECT_EQ(Item(i), Rgb(40, 41, 42));
    // Items 10 to 12 stay selected, so first means item 10 and last item 12. Item 11 has to keep
    // the colour given to all three.
    answer(QColor(50, 0, 0));
    B("bnEditFirst")->click();
    answer(QColor(60, 0, 0));
    B("bnEditLast")->click();
    EXPECT_EQ(Item(10), Rgb(50, 0, 0));
    EXPECT_EQ(Item(11), Rgb(40, 41, 42));
    EXPECT_EQ(Item(12), Rgb(60, 0, 0));
}

TEST_F(PaletteMgrTest, ThePaletteClipboardCarriesASetToALaterOpening)
{
    SetPaletteCopied(false);
    // Whether a palette has been copied is remembered outside the window, so the flag is cleared
    // and a fresh window opened to start from a disabled Paste button.
    OpenWindow();
    EXPECT_FALSE(B("bnPaste")->isEnabled());
    mgr_->Working().SetBodyColor(4, Rgb(1, 2, 3));
    B("bnCopy")->click();
    EXPECT_TRUE(B("bnPaste")->isEnabled());
    // Wipes the marked colour from the working set, so that its return further down can only come
    // from the palette clipboard.
    B("bnLoadDefault")->click();
    EXPECT_TRUE(mgr_->Working().SameAs(TMaxPalette()));

    OpenWindow(); // a later opening
    EXPECT_TRUE(B("bnPaste")->isEnabled());
    B("bnPaste")->click();
    EXPECT_EQ(mgr_->Working().GetBodyColor(4), Rgb(1, 2, 3));
    // Revert goes back to the set the window was opened with, which OpenWindow made a default one,
    // and so undoes the paste.
    B("bnRevert")->click();
    EXPECT_TRUE(mgr_->Working().SameAs(TMaxPalette()));
}

TEST_F(PaletteMgrTest, PaletteFilesLoadAndSaveAndABadFileLeavesTheWorkingSet)
{
    test::TempDir dir;
    const QString good = QString::fromStdString((dir / "good").string()); // the dialog adds ".ipf"
    mgr_->Working().SetSubColor(6, 29, Rgb(11, 22, 33));
    test::AnswerFileDialog(good.toStdString());
    B("bnSave")->click();
    ASSERT_TRUE(std::filesystem::exists((dir / "good.ipf")));
    // The exact size matters below, where a damaged copy one byte shorter is built.
    EXPECT_EQ(std::filesystem::file_size(dir / "good.ipf"), 1079u);

    B("bnLoadDefault")->click();
    // The folder is compared through canonical paths, since a temporary folder may be reached
    // through symbolic links and the dialog may spell it differently.
    const QString folder = QString::fromStdString(dir.path().string());
    test::AnswerFileDialog(dir / "good.ipf", nullptr, [folder](QFileDialog& d) {
        // The save's folder is where the open dialog starts.
        EXPECT_EQ(QFileInfo(d.directory().absolutePath()).canonicalFilePath(), QFileInfo(folder).canonicalFilePath());
    });
    B("bnLoad")->click();
    EXPECT_EQ(mgr_->Working().GetSubColor(6, 29), Rgb(11, 22, 33));

    // A palette whose data is 1023 bytes long: the reader's message, the working set unchanged.
    std::vector<uint8_t> bytes(1079 - 1);
    {
        std::ifstream in(dir / "good.ipf", std::ios::binary);
        // The first 51 bytes come from the valid file, so the reader gets as far as the length
        // stored among them.
        in.read(reinterpret_cast<char*>(bytes.data()), 51);
    }
    // The length is stored low byte first: 0xFF + 0x03 * 256 = 255 + 768 = 1023.
    bytes[47] = 0xFF; // length 1023
    bytes[48] = 0x03;
    for (size_t i = 51; i < bytes.size(); ++i)
        bytes[i] = 0;
    // The data starts at 51, so this is the first byte behind 1023 bytes of it. With three more
    // the file has 51 + 1023 + 4 = 1078 bytes, which agrees with its stored length.
    bytes[51 + 1023] = 0x02;
    test::WriteFile(dir / "short.ipf", bytes);
    // Copied before the failing load, so that even a partly replaced working set would show as a
    // difference.
    const TMaxPalette before = [&] {
        TMaxPalette p;
        p.Assign(mgr_->Working());
        return p;
    }();
    test::AnswerFileDialog(dir / "short.ipf");
    QString message;
    // Both replies are set up before the click, because the file dialog and the message appear one
    // after the other within the same call.
    test::WhenModalOf<QMessageBox>([&message](QMessageBox* box) {
        message = box->text();
        box->accept();
    });
    B("bnLoad")->click();
    EXPECT_EQ(message, "Invalid Palette Size");
    EXPECT_TRUE(mgr_->Working().SameAs(before));
    // Called directly, LoadPaletteFile passes the failure on to its caller as an exception,
    // whereas the Load button turned it into a message.
    EXPECT_THROW(mgr_->LoadPaletteFile(QString::fromStdString((dir / "missing.ipf").string())), std::exception);
    EXPECT_TRUE(mgr_->Working().SameAs(before));

    // Saving over an existing file replaces it.
    mgr_->Working().SetEdgeColor(1, Rgb(99, 98, 97));
    mgr_->SavePaletteFile(QString::fromStdString((dir / "good.ipf").string()));
    TMaxPalette reread;
    reread.LoadFromFile(dir / "good.ipf");
    EXPECT_TRUE(reread.SameAs(mgr_->Working()));
}

TEST_F(PaletteMgrTest, TheDragCheckBoxesAreKeptInTheSettingsFile)
{
    // Both boxes are set to the opposite of their defaults, so values read back cannot be mistaken
    // for defaults.
    mgr_->findChild<QCheckBox*>("ckDragPalette")->setChecked(false);
    mgr_->findChild<QCheckBox*>("ckDragNames")->setChecked(true);
    // The settings are checked with the window hidden but still alive, so they must be written on
    // hiding and not only on destruction.
    mgr_->hide();
    {
        auto settings = OpenSettings();
        settings->beginGroup("Palette Designer");
        EXPECT_FALSE(settings->value("Drag Palette").toBool());
        EXPECT_TRUE(settings->value("Drag SubPalette Names").toBool());
        EXPECT_TRUE(settings->value("Drag SubPalette Colors").toBool());
    }
    OpenWindow();
    EXPECT_FALSE(mgr_->findChild<QCheckBox*>("ckDragPalette")->isChecked());
    EXPECT_TRUE(mgr_->findChild<QCheckBox*>("ckDragNames")->isChecked());
    // The settings file outlives this test, and other tests count on the defaults, so both boxes
    // are put back and the window is hidden once more to store them.
    mgr_->findChild<QCheckBox*>("ckDragPalette")->setChecked(true);
    mgr_->findChild<QCheckBox*>("ckDragNames")->setChecked(false);
    mgr_->hide();
    // Hidden, the window no longer listens to the colour clipboard.
    EXPECT_EQ(mgr_->Viewer()->Clipboard(), nullptr);
    EXPECT_FALSE(ColorClipboard().OnSlotChange);
}

TEST_F(PaletteMgrTest, DragsFromThePaletteListCarryTheSwatchAndTheRowNumber)
{
    test::TDragRecorder recorder;
    // Lets the recorder read this window's drag label while the drag is going on; without it
    // labelDuring stays empty.
    recorder.window = mgr_.get();
    QWidget* list = mgr_->PaletteList()->viewport();
    const QPoint bkgnd = SwatchPoint(0, TSwatch::Bkgnd);
    QTest::mousePress(list, Qt::LeftButton, {}, bkgnd);
    // Seven pixels from the point of the press are too few and eight are enough. Distance is taken
    // from the press, so the next move counts as 8 to the left and not from this position.
    QTest::mouseMove(list, bkgnd + QPoint(0, 7));
    EXPECT_TRUE(recorder.drags.empty());
    QTest::mouseMove(list, bkgnd + QPoint(-8, 0));
    QTest::mouseRelease(list, Qt::LeftButton, {}, bkgnd + QPoint(-8, 0));
    ASSERT_EQ(recorder.drags.size(), 1u);
    EXPECT_EQ(recorder.drags[0].name, "Palette Entry 1 - Bkgnd");
    EXPECT_EQ(recorder.drags[0].color, Rgb(255, 8, 0));
    EXPECT_TRUE(recorder.drags[0].activeDuring);
    EXPECT_EQ(recorder.drags[0].labelDuring, "Dragging Palette Entry 1 - Bkgnd");
    // The recorder saw the drag as active from inside it; afterwards both the flag and the label
    // must have been cleared.
    EXPECT_FALSE(ColorDragActive());
    EXPECT_TRUE(mgr_->DragLabel()->text().isEmpty());

    // No drag off the swatches, nor with the check box off.
    const QPoint name(20, 2 * kPaletteRowHeight + 20);
    QTest::mousePress(list, Qt::LeftButton, {}, name);
    QTest::mouseMove(list, name + QPoint(12, 0));
    QTest::mouseRelease(list, Qt::LeftButton, {}, name + QPoint(12, 0));
    mgr_->findChild<QCheckBox*>("ckDragPalette")->setChecked(false);
    const QPoint body = SwatchPoint(3, TSwatch::Body);
    QTest::mousePress(list, Qt::LeftButton, {}, body);
    QTest::mouseMove(list, body + QPoint(9, 0));
    QTest::mouseRelease(list, Qt::LeftButton, {}, body + QPoint(9, 0));
    EXPECT_EQ(recorder.drags.size(), 1u);
    mgr_->findChild<QCheckBox*>("ckDragPalette")->setChecked(true);

    // Dropped on the edge swatch of row 4: that row becomes current and takes the colour.
    recorder.target = list;
    // With a target set, the recorder delivers each drag there as real events, so the press and
    // move below lead through to the drop.
    recorder.targetPos = SwatchPoint(3, TSwatch::Edge);
    QTest::mousePress(list, Qt::LeftButton, {}, body);
    QTest::mouseMove(list, body + QPoint(0, 8));
    QTest::mouseRelease(list, Qt::LeftButton, {}, body + QPoint(0, 8));
    ASSERT_EQ(recorder.drags.size(), 2u);
    EXPECT_EQ(recorder.drags[1].name, "Palette Entry 4 - Body");
    EXPECT_EQ(recorder.drags[1].result, Qt::CopyAction);
    EXPECT_EQ(mgr_->Row(), 3);
    // Row 3 is sub-palette 4, and its edge now has the colour of its own body swatch.
    EXPECT_EQ(mgr_->Working().GetEdgeColor(4), Rgb(0, 191, 191));
}

TEST_F(PaletteMgrTest, DropsOnThePaletteListTakeOnlyTheSwatches)
{
    QWidget* list = mgr_->PaletteList()->viewport();
    TColorMimeData colour(Rgb(1, 2, 3), "c");
    EXPECT_EQ(test::DeliverDrag(&colour, list, QPoint(20, 5 * kPaletteRowHeight + 20)), Qt::IgnoreAction);
    EXPECT_EQ(mgr_->Row(), 5); // the row under the cursor follows the drag even where it cannot drop
    // The row has moved but no colour has, so the working set still equals the copy kept for
    // Revert.
    EXPECT_TRUE(mgr_->Working().SameAs(mgr_->RevertCopy()));
    EXPECT_EQ(test::DeliverDrag(&colour, list, SwatchPoint(6, TSwatch::Bkgnd)), Qt::CopyAction);
    // Row 6 is sub-palette 8, and the background swatch is its sub-colour 1.
    EXPECT_EQ(mgr_->Working().GetSubColor(8, 1), Rgb(1, 2, 3));
    EXPECT_EQ(mgr_->Row(), 6);

    QMimeData outside;
    // This carries a colour in Qt's general form and not as TColorMimeData. Both lists refuse it,
    // even over places where the designer's own drags may drop.
    outside.setColorData(QColor(Qt::red));
    EXPECT_EQ(test::DeliverDrag(&outside, list, SwatchPoint(2, TSwatch::Body)), Qt::IgnoreAction);
    EXPECT_EQ(test::DeliverDrag(&outside, mgr_->SubpaletteList()->viewport(), ItemPoint(3, true)), Qt::IgnoreAction);
    EXPECT_EQ(mgr_->Working().GetBodyColor(3), Rgb(0, 0, 191));
}

TEST_F(PaletteMgrTest, SubpaletteDragsNameTheSubPaletteNumberAndDropsChangeOneItem)
{
    // Neither window nor target is set, so drags are only recorded and end with IgnoreAction.
    test::TDragRecorder recorder;
    QWidget* list = mgr_->SubpaletteList()->viewport();

    // Colour column, allowed by default; any vertical move starts it. Row 1 is sub-palette 5.
    QTest::mousePress(list, Qt::LeftButton, {}, ItemPoint(0, true));
    QTest::mouseMove(list, ItemPoint(0, true) + QPoint(0, 1));
    QTest::mouseRelease(list, Qt::LeftButton, {}, ItemPoint(0, true) + QPoint(0, 1));
    ASSERT_EQ(recorder.drags.size(), 1u);
    // Names from this list use the sub-palette number, 5, where the palette list calls the same
    // background Palette Entry 1.
    EXPECT_EQ(recorder.drags[0].name, "Palette Entry 5 - Bkgnd");
    EXPECT_EQ(recorder.drags[0].color, Rgb(255, 8, 0));

    // The name part needs its own check box; a small sideways move is not enough either.
    QTest::mousePress(list, Qt::LeftButton, {}, ItemPoint(3, false));
    QTest::mouseMove(list, ItemPoint(3, false) + QPoint(0, 1));
    QTest::mouseRelease(list, Qt::LeftButton, {}, ItemPoint(3, false) + QPoint(0, 1));
    mgr_->findChild<QCheckBox*>("ckDragNames")->setChecked(true);
    QTest::mousePress(list, Qt::LeftButton, {}, ItemPoint(3, false));
    // With the box checked, 7 pixels sideways still start nothing and 8 do, while in the colour
    // column a single pixel downwards was enough.
    QTest::mouseMove(list, ItemPoint(3, false) + QPoint(7, 0));
    EXPECT_EQ(recorder.drags.size(), 1u);
    QTest::mouseMove(list, ItemPoint(3, false) + QPoint(8, 0));
    QTest::mouseRelease(list, Qt::LeftButton, {}, ItemPoint(3, false) + QPoint(8, 0));
    ASSERT_EQ(recorder.drags.size(), 2u);
    EXPECT_EQ(recorder.drags[1].name, "Palette Entry 5, Sub 4");

    // A drop changes the item under the cursor only, whatever is selected.
    SelectItems({1, 2, 3});
    TColorMimeData colour(Rgb(70, 80, 90), "drop");
    EXPECT_EQ(test::DeliverDrag(&colour, list, ItemPoint(10, true)), Qt::CopyAction);
    EXPECT_EQ(Item(10), Rgb(70, 80, 90));
    for (int i : {1, 2, 3, 9, 11})
        EXPECT_NE(Item(i), Rgb(70, 80, 90)) << i;
    // The current item follows the drop while the selection stays, so the two must not be taken
    // for the same thing in this list.
    EXPECT_EQ(mgr_->SubpaletteList()->currentRow(), 10);
    EXPECT_EQ(mgr_->SubpaletteList()->SelectedItems(), (std::vector<int>{1, 2, 3}));
}

TEST_F(PaletteMgrTest, ColourClipboardSlotsOutliveTheWindow)
{
    ColorClipboard().SetSlot(6, Rgb(6, 6, 6), "six");
    QTest::mouseClick(mgr_->Viewer()->Swatch(6), Qt::LeftButton);
    // The window is destroyed before the next one opens, so the slot and the choice of slot 6 can
    // survive only in the clipboard itself. OpenWindow does not clear it; only SetUp does.
    mgr_.reset();
    OpenWindow();
    EXPECT_EQ(ColorClipboard().Current(), 6);
    EXPECT_EQ(ColorClipboard().GetSlot(6).Name, "six");
    EXPECT_EQ(mgr_->Viewer()->NameLabel()->text(), "six");
    // The window listens again: a change shows at once.
    ColorClipboard().SetSlot(6, Rgb(6, 6, 6), "renamed");
    EXPECT_EQ(mgr_->Viewer()->NameLabel()->text(), "renamed");
}

} // namespace
