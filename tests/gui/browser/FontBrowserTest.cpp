// The font browser window over real folders: which files it lists, sorting, sizes, settings,
// the thumbnail cache it fills and reads, and following the folder on disk.
#include "BrowserTestSupport.h"
#include "editor/FontEditors.h"
#include "features/browser/FontBrowser.h"
#include "features/browser/ShowBrowser.h"
#include "features/browser/TNListView.h"
#include "fonts/ThumbnailPicture.h"
#include "glyphsmith/Main.h"
#include "glyphsmith/StartOptions.h"
#include "render/BitmapImages.h"
#include "shell/AppSettings.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

#include <utime.h>

using namespace gs;
using namespace gs::gui;
using namespace gs::test;

namespace {

// Needs both conditions, because the folder can be fully listed while pictures are still being
// made. Checks on pictures or on the cache need the second condition, and checks on rows need the
// first.
bool Settled(TTNListView* list)
{
    return list->LoadState() == lsIdle && list->AllThumbnailsFinal();
}

// Also waits for the cache writes, so a test can count or look up cache files right after it. The
// assertion sits in a helper: on a timeout it records a failure and leaves this function only, and
// the calling test goes on.
void WaitSettled(TfmFontBrowser& b)
{
    ASSERT_TRUE(WaitFor([&] { return Settled(b.List()); }, 20000));
    b.WaitForCacheWrites();
}

// Keeps the order of the rows, so the sorting tests can compare the result directly. Tests that
// only ask which files are listed sort the names first.
QStringList RowNames(TTNListView* list)
{
    QStringList names;
    for (int r = 0; r < list->Model()->rowCount(); ++r)
        names << QFileInfo(list->Entry(r)->FileName).fileName();
    return names;
}

// Counts only the files directly in the one size folder, so a recorded failure does not add to it.
// A folder that does not exist counts as 0.
int CacheEntries()
{
    return int(QDir(Q(BrowserEnv().cache / "thumbnails" / "x-large")).entryList(QDir::Files).size());
}

// The cache folder is shared by the whole test program, so tests that count entries or depend on
// fresh rendering call this before they create a browser. Removing a folder that is not there is
// no error.
void ClearCache() { std::filesystem::remove_all(BrowserEnv().cache / "thumbnails"); }

// Every browser test starts from the default settings.
struct BrowserFixture : ::testing::Test {
    void SetUp() override
    {
        // Removes the whole settings group, since a browser closed by an earlier test leaves its
        // order, size, columns and last folder there. The thumbnail cache is not touched.
        auto s = OpenSettings();
        s->remove("iNFiNiT!_Machine_Font_Browser");
    }
};

TEST(FontList, TextsOfAFont)
{
    // The expected texts are built with the separator of the current locale, so the test does not
    // depend on the machine's language.
    const QString sep = QLocale().groupSeparator();
    EXPECT_EQ(FontSizeText(0), "0KB");
    EXPECT_EQ(FontSizeText(1), "1KB");
    EXPECT_EQ(FontSizeText(999 * 1024), "999KB");
    EXPECT_EQ(FontSizeText(1000 * 1024), "1" + sep + "000KB");
    // Five bytes short of 1234 KB still gives 1234: a started kilobyte counts as a whole one, just
    // as 1 byte gives 1KB. Only an empty file shows 0KB.
    EXPECT_EQ(FontSizeText(1234 * 1024 - 5), "1" + sep + "234KB");

    TempDir dir;
    FontBuilder b;
    b.fileHeaderName = "Big  Bold   Face";
    b.effectName = "Edge";
    WriteFile(dir / "a.fnt", b.Build());
    // The same builder makes the second font, so the fields set for the first must be emptied.
    // Without a file header name the description comes from the font header, and without an effect
    // the comma goes too.
    b.fileHeaderName = "";
    b.fontHeaderName = "From Font Header";
    b.effectName = "";
    WriteFile(dir / "b.fnt", b.Build());
    // Runs of spaces in the stored name shrink to one: "Big  Bold   Face" becomes "Big Bold Face"
    // before the effect is added.
    EXPECT_EQ(TFFileHash::Read(Q(dir / "a.fnt"))->Description(), "Big Bold Face, Edge");
    EXPECT_EQ(TFFileHash::Read(Q(dir / "b.fnt"))->Description(), "From Font Header");
}

TEST_F(BrowserFixture, ListsFontsOnlyHiddenIncluded)
{
    TempDir dir;
    WriteFont(dir.path(), "one.fnt", FontWithChars(2, 6, 9, "One"));
    WriteFont(dir.path(), ".hidden.fnt", FontWithChars(1));
    WriteFile(dir / "notes.txt", std::vector<uint8_t>(5000, 'n'));
    // Four bytes and nothing after them: the suffix alone does not get a file into the list.
    WriteFile(dir / "short.fnt", {0, 0, 1, 0xF4});
    // A complete font in which just the fourth byte is changed, so its length cannot be the reason
    // it is left out.
    std::vector<uint8_t> headerOnly = FontWithChars(1);
    headerOnly[3] = 0xF5; // another signature
    WriteFile(dir / "other.fnt", headerOnly);
    // A folder whose name ends like a font file must not become a row either.
    std::filesystem::create_directories(dir / "sub.fnt");
    TfmFontBrowser b;
    b.show();
    b.SelectFolder(Q(dir.path()));
    WaitSettled(b);
    QStringList names = RowNames(b.List());
    // This test is about which files are listed, not their order, so the names are sorted before
    // the comparison.
    names.sort();
    EXPECT_EQ(names, (QStringList{".hidden.fnt", "one.fnt"}));
    EXPECT_EQ(b.StatusPanel(0)->text(), "2 Fonts");
    // The row is looked up by full path, and checked before Entry() uses it as an index.
    const int row = b.List()->Model()->RowOf(Q(dir / "one.fnt"));
    ASSERT_GE(row, 0);
    const TBrowseData* e = b.List()->Entry(row);
    EXPECT_EQ(e->Info->Description(), "One");
    EXPECT_EQ(e->SizeText, FontSizeText(qint64(std::filesystem::file_size(dir / "one.fnt"))));
    EXPECT_FALSE(e->DateText.isEmpty());
    EXPECT_EQ(e->Thumbnail.size(), QSize(448, 108));
    b.close();
}

TEST_F(BrowserFixture, SortOrdersAndReverse)
{
    TempDir dir;
    // Names, sizes, dates and descriptions are chosen so that each of the four orders gives a
    // different sequence. The capital C.fnt and the lower-case "alpha" also show that case is
    // ignored: a comparison by character code would put C.fnt before a.fnt and "alpha" after
    // "Zulu".
    WriteFont(dir.path(), "b.fnt", FontWithChars(1, 6, 9, "Zulu"));
    WriteFont(dir.path(), "C.fnt", FontWithChars(9, 6, 9, "alpha"));
    WriteFont(dir.path(), "a.fnt", FontWithChars(4, 6, 9, "Mike"));
    // Set after the files are written, since writing gives them the current time, and before the
    // browser reads the folder. By date the order is then C (1500000000), b (1600000000), a
    // (1700000000).
    SetMTime(dir / "b.fnt", 1600000000);
    SetMTime(dir / "C.fnt", 1500000000);
    SetMTime(dir / "a.fnt", 1700000000);
    TfmFontBrowser b;
    b.show();
    b.SelectFolder(Q(dir.path()));
    WaitSettled(b);
    EXPECT_EQ(RowNames(b.List()), (QStringList{"a.fnt", "b.fnt", "C.fnt"}));
    b.ChooseOrder(soSize);
    EXPECT_EQ(RowNames(b.List()), (QStringList{"b.fnt", "a.fnt", "C.fnt"}));
    b.ChooseOrder(soSize); // the same order again: descending
    EXPECT_TRUE(b.SortReverse());
    EXPECT_EQ(RowNames(b.List()), (QStringList{"C.fnt", "a.fnt", "b.fnt"}));
    // Changing to another order goes back to ascending. Only choosing the current order again
    // turns the direction.
    b.ChooseOrder(soName);
    EXPECT_FALSE(b.SortReverse());
    EXPECT_EQ(RowNames(b.List()), (QStringList{"a.fnt", "b.fnt", "C.fnt"}));
    b.ChooseOrder(soDate);
    EXPECT_EQ(RowNames(b.List()), (QStringList{"C.fnt", "b.fnt", "a.fnt"}));
    b.ChooseOrder(soDescription);
    EXPECT_EQ(RowNames(b.List()), (QStringList{"C.fnt", "a.fnt", "b.fnt"}));
    // Turns the direction and keeps the order: by description C, a, b becomes b, a, C.
    b.ToggleReverse();
    EXPECT_EQ(RowNames(b.List()), (QStringList{"b.fnt", "a.fnt", "C.fnt"}));
    // The arrange menu shows the current order and direction; the header sorts like it.
    emit b.ArrangeMenu()->aboutToShow();
    // The texts are compared with their & shortcut marks, so a changed mark in the menu needs the
    // same change here.
    for (QAction* a : b.ArrangeMenu()->actions()) {
        if (a->text() == "by D&escription" || a->text() == "&Reverse Order") {
            EXPECT_TRUE(a->isChecked()) << a->text().toStdString();
        }
    }
    // The list was in reversed description order. A click on another column acts like ChooseOrder:
    // it picks the size order and starts ascending again.
    emit b.List()->header()->sectionClicked(fcSize);
    EXPECT_EQ(RowNames(b.List()), (QStringList{"b.fnt", "a.fnt", "C.fnt"}));
    emit b.List()->header()->sectionClicked(fcThumbnail); // no order of its own
    EXPECT_EQ(b.SortOrder(), soSize);
    // The selection follows its row through a sort.
    b.List()->selectionModel()->select(b.List()->Model()->index(0, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Size is already the order, so this turns it to descending and b.fnt, the smallest, moves
    // from row 0 to row 2. The selection must still name b.fnt and not the file that is now in row
    // 0.
    b.ChooseOrder(soSize);
    EXPECT_EQ(b.SelectedFiles(), QStringList{Q(dir / "b.fnt")});
    b.close();
}

TEST_F(BrowserFixture, SizeKeysRelistAndSettingsComeBack)
{
    TempDir dir;
    WriteFont(dir.path(), "a.fnt", FontWithChars(3));
    {
        TfmFontBrowser b;
        b.show();
        b.SelectFolder(Q(dir.path()));
        WaitSettled(b);
        QTest::keyClick(&b, Qt::Key_L);
        EXPECT_EQ(b.SizeIndex(), 2);
        EXPECT_TRUE(b.Action("cm_LargePictures")->isChecked());
        // Checked straight after the key, before WaitSettled lets the new listing run to its end.
        EXPECT_EQ(b.List()->LoadState(), lsEnumerate) << "the folder is listed again";
        WaitSettled(b);
        EXPECT_EQ(b.List()->visualRect(b.List()->Model()->index(0, 0)).height(), 116);
        QTest::keyClick(&b, Qt::Key_M);
        EXPECT_EQ(b.SizeIndex(), 1);
        b.ChooseOrder(soDate);
        // The second call makes the date order descending, so order and direction both differ from
        // the defaults and their return can be seen below.
        b.ChooseOrder(soDate);
        b.List()->header()->resizeSection(fcDescription, 150);
        // moveSection() takes visual positions, so the column's logical number is first turned
        // into the place where it stands now.
        b.List()->header()->moveSection(b.List()->header()->visualIndex(fcThumbnail), 0);
        b.close();
    }
    {
        // A new window object, so the values checked here can only have come from the stored
        // settings.
        TfmFontBrowser b;
        b.show();
        EXPECT_EQ(b.SizeIndex(), 1);
        EXPECT_EQ(b.SortOrder(), soDate);
        EXPECT_TRUE(b.SortReverse());
        EXPECT_EQ(b.CurrentFolder(), Q(dir.path())) << "Last_Path";
        EXPECT_EQ(b.List()->header()->sectionSize(fcDescription), 150);
        EXPECT_EQ(b.List()->header()->visualIndex(fcThumbnail), 0);
        b.close();
    }
    {
        auto s = OpenSettings();
        s->beginGroup("iNFiNiT!_Machine_Font_Browser");
        // The next three values cannot be used as they are: a size and an order out of range, and
        // a folder that is gone. Each has to fall back on its own without spoiling the others.
        s->setValue("Thumbnail_Size", 3);
        s->setValue("List_Order", 9);
        // Neither of the last two levels exists, so the search for a folder has to climb twice,
        // from "deeper" to "gone" to the temporary folder.
        s->setValue("Last_Path", Q(dir / "gone" / "deeper"));
        s->endGroup();
    }
    TfmFontBrowser b;
    b.show();
    EXPECT_EQ(b.SizeIndex(), 0) << "out of range: the small size";
    EXPECT_EQ(b.SortOrder(), soName);
    EXPECT_EQ(b.CurrentFolder(), Q(dir.path())) << "the deepest folder that still exists";
    b.close();
}

TEST_F(BrowserFixture, NameAndModifiedColumnsHoldTheirWholeTexts)
{
    // Nothing stored: the columns take the room of their texts, not the default widths that
    // cut "Lower Thirds Bold.fnt" to "Lower Th...".
    TempDir dir;
    WriteFont(dir.path(), "Lower Thirds Bold.fnt", FontWithChars(3));
    WriteFont(dir.path(), "a.fnt", FontWithChars(3));
    TfmFontBrowser b;
    b.resize(900, 500);
    b.show();
    b.SelectFolder(Q(dir.path()));
    WaitSettled(b);
    // Widths are measured with the list's own font, so the check holds for whatever font the
    // machine provides.
    const QFontMetrics fm(b.List()->font());
    QHeaderView* header = b.List()->header();
    ASSERT_EQ(b.List()->Model()->rowCount(), 2);
    // The text must fit with 8 pixels to spare, because a column just as wide as its text could
    // still cut it. More room than that is fine.
    EXPECT_GE(header->sectionSize(fcName), fm.horizontalAdvance("Lower Thirds Bold.fnt") + 8);
    for (int r = 0; r < 2; ++r)
        EXPECT_GE(header->sectionSize(fcModified), fm.horizontalAdvance(b.List()->Entry(r)->DateText) + 8);
    // A width the user gives a column stays, in this run and the next.
    header->resizeSection(fcName, 50);
    // Showing the folder again gives the columns another occasion to be fitted to their texts. The
    // width of 50, set by hand, must win over that.
    b.SelectFolder(Q(dir.path()));
    WaitSettled(b);
    EXPECT_EQ(header->sectionSize(fcName), 50);
    b.close();
    // No folder is selected here: the new window opens on the stored one, and its column must keep
    // the stored width although the texts would ask for more.
    TfmFontBrowser again;
    again.show();
    WaitSettled(again);
    EXPECT_EQ(again.List()->header()->sectionSize(fcName), 50);
    again.close();
}

TEST_F(BrowserFixture, FillsTheCacheThenReadsFromIt)
{
    ClearCache();
    TempDir dir;
    for (int i = 0; i < 4; ++i)
        WriteFont(dir.path(), "f" + std::to_string(i) + ".fnt", FontWithChars(5 + i));
    // Cut to 2200 bytes, the font keeps enough of its start to be listed as a row, but no picture
    // can be made from it.
    std::vector<uint8_t> cut = FontWithChars(8);
    cut.resize(2200);
    WriteFont(dir.path(), "truncated.fnt", cut);
    TfmFontBrowser b;
    b.show();
    b.SelectFolder(Q(dir.path()));
    WaitSettled(b);
    EXPECT_EQ(b.List()->Model()->rowCount(), 5);
    // Five rows but four entries: f0 to f3 have pictures, while the failure of the truncated font
    // is recorded apart from them.
    EXPECT_EQ(CacheEntries(), 4) << "the truncated font gets no thumbnail entry";
    TThumbFileFacts facts;
    ASSERT_TRUE(ReadThumbFileFacts(Q(dir / "truncated.fnt"), facts));
    // Asked with facts read from the disk just now, so the recorded failure has to match the file
    // as it is at present.
    EXPECT_TRUE(b.Cache().HasCurrentFailure(facts));
    // The cached pictures are the rendered ones.
    ASSERT_TRUE(ReadThumbFileFacts(Q(dir / "f2.fnt"), facts));
    Bitmap24 rendered;
    // A result of 0 means the picture was made. It is rendered here apart from the browser, as an
    // independent value to compare with.
    ASSERT_EQ(RenderFontThumbnail((dir / "f2.fnt").string(), rendered), 0);
    const QImage cached = b.Cache().Lookup(facts);
    ASSERT_FALSE(cached.isNull());
    // Images of different formats do not compare equal even if they look the same, so both sides
    // are brought to one format first.
    EXPECT_EQ(cached.convertToFormat(QImage::Format_RGB32),
              b.List()->Entry(b.List()->Model()->RowOf(Q(dir / "f2.fnt")))->Thumbnail.convertToFormat(QImage::Format_RGB32));

    // A second listing takes the cache's picture without reading the font.
    QImage marker(448, 108, QImage::Format_RGB32);
    // Plain red cannot be mistaken for the rendered font. If it turns up in the list, the picture
    // came from the cache.
    marker.fill(qRgb(250, 0, 0));
    // Stored under the unchanged facts of f2.fnt, so it replaces the real picture and still counts
    // as current for that file.
    ASSERT_TRUE(b.Cache().Store(facts, marker));
    // Changing the size lists the folder again, which makes the browser look up every picture
    // anew.
    QTest::keyClick(&b, Qt::Key_M);
    WaitSettled(b);
    const TBrowseData* e = b.List()->Entry(b.List()->Model()->RowOf(Q(dir / "f2.fnt")));
    EXPECT_EQ(e->Thumbnail.pixel(100, 50), qRgb(250, 0, 0));
    EXPECT_EQ(CacheEntries(), 4);
    EXPECT_EQ(b.Cache().Lookup(facts).pixel(100, 50), qRgb(250, 0, 0)) << "a cached picture is not stored again";
    b.close();
}

TEST_F(BrowserFixture, ClosingWhileThumbnailsAreMadeStopsThemAndStoresNoPartialPicture)
{
    ClearCache();
    TempDir dir;
    // 190 characters of 100 x 100 take long enough to render that the wait below can catch a font
    // while it is in work.
    for (int i = 0; i < 2; ++i)
        WriteFont(dir.path(), "big" + std::to_string(i) + ".fnt", FontWithChars(190, 100, 100));
    for (int i = 0; i < 3; ++i)
        WriteFont(dir.path(), "small" + std::to_string(i) + ".fnt", FontWithChars(4 + i));
    // Made on the heap so that the test can look at the closed window first and then delete it at
    // a chosen moment, before it inspects the cache.
    auto* b = new TfmFontBrowser;
    b->show();
    b->SelectFolder(Q(dir.path()));
    // The window must be closed while a rendering is under way, so this waits for any row in that
    // state and not for a settled list.
    ASSERT_TRUE(WaitFor([&] {
        TTNListView* list = b->List();
        for (int r = 0; r < list->Model()->rowCount(); ++r)
            if (list->Entry(r)->RenderStatus == rsRendering)
                return true;
        return false;
    }));
    b->close();
    // Closing empties the list at once, without waiting for the pictures still in work.
    EXPECT_EQ(b->List()->Model()->rowCount(), 0);
    delete b; // the workers let go of the fonts they were reading
    // Whatever reached the cache is a whole picture.
    for (int i = 0; i < 2; ++i) {
        const auto font = dir / ("big" + std::to_string(i) + ".fnt");
        TThumbFileFacts facts;
        ASSERT_TRUE(ReadThumbFileFacts(Q(font), facts));
        // The browser is gone, so a new cache object reads what was left in the same folder.
        const QImage cached = TThumbnailCache().Lookup(facts);
        // No entry is a valid outcome: the work was stopped before this picture was complete. Only
        // an entry that differs from a full rendering would be wrong.
        if (cached.isNull())
            continue;
        Bitmap24 rendered;
        ASSERT_EQ(RenderFontThumbnail(font.string(), rendered), 0);
        EXPECT_EQ(cached.convertToFormat(QImage::Format_RGB32), BitmapImage(rendered).convertToFormat(QImage::Format_RGB32));
    }
}

TEST_F(BrowserFixture, FollowsTheFolderOnDisk)
{
    ClearCache();
    TempDir dir;
    WriteFont(dir.path(), "stay.fnt", FontWithChars(2));
    WriteFont(dir.path(), "go.fnt", FontWithChars(3));
    // An old fixed time, so that the later change to 1650000000 is sure to differ, however quickly
    // the test runs.
    SetMTime(dir / "stay.fnt", 1600000000);
    TfmFontBrowser b;
    b.show();
    b.SelectFolder(Q(dir.path()));
    WaitSettled(b);
    ASSERT_EQ(b.List()->Model()->rowCount(), 2);

    WriteFont(dir.path(), "new.fnt", FontWithChars(4));
    std::filesystem::remove(dir / "go.fnt");
    // Nothing here asks for a refresh: the browser has to notice both changes itself. The names
    // alone are not enough, since a new row can appear before its picture is final.
    ASSERT_TRUE(WaitFor([&] {
        QStringList names = RowNames(b.List());
        names.sort();
        return names == QStringList{"new.fnt", "stay.fnt"} && Settled(b.List());
    }));
    // Rewritten in place: a fresh picture and a fresh cache entry.
    WriteFile(dir / "stay.fnt", FontWithChars(30));
    SetMTime(dir / "stay.fnt", 1650000000);
    TThumbFileFacts facts;
    // Read after both the new contents and the new time are in place, so the facts describe the
    // file that the browser should find.
    ASSERT_TRUE(ReadThumbFileFacts(Q(dir / "stay.fnt"), facts));
    // The change is noticed some time later, so pending writes are awaited on each try. Once
    // Lookup() gives a picture for the new facts, the entry has been renewed.
    ASSERT_TRUE(WaitFor([&] {
        b.WaitForCacheWrites();
        return !b.Cache().Lookup(facts).isNull();
    }));
    Bitmap24 rendered;
    ASSERT_EQ(RenderFontThumbnail((dir / "stay.fnt").string(), rendered), 0);
    WaitSettled(b);
    // Row and entry are looked up again, because the folder has been listed anew since the start
    // of the test.
    const TBrowseData* e = b.List()->Entry(b.List()->Model()->RowOf(Q(dir / "stay.fnt")));
    EXPECT_EQ(e->Thumbnail.convertToFormat(QImage::Format_RGB32),
              b.Cache().Lookup(facts).convertToFormat(QImage::Format_RGB32));

    // The folder itself goes: the browser falls back to its parent.
    std::filesystem::remove_all(dir.path());
    ASSERT_TRUE(WaitFor([&] { return b.CurrentFolder() == Q(dir.path().parent_path()); }));
    b.close();
}

TEST_F(BrowserFixture, HistoryAndUp)
{
    TempDir dir;
    for (int i = 0; i < 12; ++i)
        std::filesystem::create_directories(dir / ("d" + std::to_string(i)));
    TfmFontBrowser b;
    b.show();
    for (int i = 0; i < 12; ++i)
        b.SelectFolder(Q(dir / ("d" + std::to_string(i))));
    // After twelve folders the current one is d11. The history keeps ten steps, d10 back to d1,
    // and drops older ones.
    EXPECT_EQ(b.History().StepsBack(), 10);
    EXPECT_TRUE(b.Action("cm_Back")->isEnabled());
    EXPECT_FALSE(b.Action("cm_Forward")->isEnabled());
    // The commands' keys.
    const std::pair<const char*, QKeySequence> keys[] = {
        {"cm_Up", QKeySequence(Qt::Key_Backspace)}, {"cm_OpenSelFonts", QKeySequence(Qt::Key_Return)},
        {"cm_DeleteSelFonts", QKeySequence(QKeySequence::Delete)}, {"cm_RenameSelFont", QKeySequence(Qt::Key_F2)},
        {"cm_Refresh", QKeySequence(Qt::Key_F5)}, {"cm_MediumPictures", QKeySequence(Qt::Key_M)},
        {"cm_Back", QKeySequence()}};
    // The empty sequence for cm_Back states that this command has no key of its own.
    for (const auto& [id, key] : keys)
        EXPECT_EQ(b.Action(id)->shortcut(), key) << id;
    emit b.BackMenu()->aboutToShow();
    ASSERT_EQ(b.BackMenu()->actions().size(), 10);
    // The nearest step comes first: entry 0 is d10, entry 1 is d9 and entry 2 is d8.
    EXPECT_EQ(b.BackMenu()->actions()[0]->text(), "d10");
    b.BackMenu()->actions()[2]->trigger(); // three steps back
    EXPECT_EQ(b.CurrentFolder(), Q(dir / "d8"));
    // The jump passes d9, d10 and d11 to the forward side. Going forward once gives d9 and leaves
    // two, which the next command, Up, discards.
    EXPECT_EQ(b.History().StepsForward(), 3);
    b.Action("cm_Forward")->trigger();
    EXPECT_EQ(b.CurrentFolder(), Q(dir / "d9"));
    b.Action("cm_Up")->trigger();
    EXPECT_EQ(b.CurrentFolder(), Q(dir.path()));
    EXPECT_EQ(b.History().StepsForward(), 0) << "a new step drops the forward ones";
    b.Action("cm_Back")->trigger();
    EXPECT_EQ(b.CurrentFolder(), Q(dir / "d9"));
    // Every show starts with an empty history, on the folder it showed.
    b.close();
    EXPECT_EQ(b.CurrentFolder(), QString()) << "a closed browser reads no fonts";
    b.show();
    EXPECT_EQ(b.History().StepsBack(), 0);
    EXPECT_EQ(b.CurrentFolder(), Q(dir / "d9"));
    b.close();
}

TEST_F(BrowserFixture, DeleteAsksForMoreThanOneAndUsesTheTrash)
{
    TempDir dir;
    for (const char* n : {"a.fnt", "b.fnt", "c.fnt"})
        WriteFont(dir.path(), n, FontWithChars(2));
    TfmFontBrowser b;
    b.show();
    b.SelectFolder(Q(dir.path()));
    WaitSettled(b);
    // Clears first, then adds row by row with Select, so several rows stay selected. Rows are
    // looked up by path on each call, as they shift after a deletion.
    auto select = [&](std::initializer_list<const char*> names) {
        b.List()->clearSelection();
        for (const char* n : names)
            b.List()->selectionModel()->select(b.List()->Model()->index(b.List()->Model()->RowOf(Q(dir / n)), 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    select({"a.fnt"});
    b.DeleteSelected(); // one: no question
    EXPECT_FALSE(std::filesystem::exists(dir / "a.fnt"));
    EXPECT_EQ(RowNames(b.List()), (QStringList{"b.fnt", "c.fnt"}));
    select({"b.fnt", "c.fnt"});
    QString asked;
    // Set up before DeleteSelected(), because that call does not return until the question is
    // answered.
    WhenModal([&](QWidget* w) {
        asked = static_cast<QMessageBox*>(w)->text();
        static_cast<QMessageBox*>(w)->button(QMessageBox::Cancel)->click();
    });
    b.DeleteSelected();
    EXPECT_EQ(asked, "Delete 2 Fonts ?");
    EXPECT_TRUE(std::filesystem::exists(dir / "b.fnt"));
    WhenModal([](QWidget* w) { static_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click(); });
    // Nothing is selected again after Cancel, so this also shows that a refused deletion keeps the
    // selection.
    b.DeleteSelected();
    EXPECT_FALSE(std::filesystem::exists(dir / "b.fnt"));
    EXPECT_EQ(b.List()->Model()->rowCount(), 0);
    // The files are moved, not erased. The trash lies in the private data folder that main() put
    // into XDG_DATA_HOME, so the user's own trash is not touched.
    EXPECT_TRUE(std::filesystem::exists(BrowserEnv().data / "Trash" / "files" / "c.fnt"));
    b.close();
}

TEST(StartUp, CommandLineOptions)
{
    // A file URL is turned into a plain path, with %20 becoming a space. In the last case the word
    // after --browse is another option, so it is not taken as the folder.
    const struct {
        QStringList args;
        QString font;
        bool browse;
        QString folder;
    } cases[] = {
        {{}, "", false, ""},
        {{"/f/a.fnt"}, "/f/a.fnt", false, ""},
        {{"file:///f/a%20b.fnt"}, "/f/a b.fnt", false, ""},
        {{"--browse"}, "", true, ""},
        {{"--browse", "/fonts"}, "", true, "/fonts"},
        {{"--browse", "--quit-after-first-paint"}, "", true, ""},
    };
    for (const auto& c : cases) {
        const TStartOptions o = ParseStartOptions(c.args);
        EXPECT_EQ(o.fontArgument, c.font) << c.args.join(' ').toStdString();
        EXPECT_EQ(o.browse, c.browse);
        EXPECT_EQ(o.browseFolder, c.folder);
    }
}

TEST(StartUp, BrowseStartsWithoutAnEditorAndClosingItReportsBack)
{
    TempDir dir;
    QApplication::processEvents(); // what earlier tests left queued
    TfmMain main;
    // Must be set before TimerTimer(), which is called directly here in place of waiting for the
    // timer.
    main.OpenEditorAtStart = false;
    main.TimerTimer();
    EXPECT_EQ(TFontEditors::Instance().Count(), 0);
    int closed = 0;
    // The connection is kept so that it can be cut at the end: the signal object outlives this
    // test, while the lambda refers to its local counter.
    const QMetaObject::Connection counting =
        QObject::connect(&FontBrowserSignals(), &TFontBrowserSignals::closed, [&] { ++closed; });
    ShowFontBrowser(Q(dir.path()));
    EXPECT_TRUE(FontBrowserVisible());
    ShowFontBrowser(); // a second request shows the same window
    ASSERT_TRUE(FontBrowserVisible());
    // The window is not handed out by ShowFontBrowser(), so it is found among the top-level
    // windows.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* browser = qobject_cast<TfmFontBrowser*>(top))
            browser->close();
    EXPECT_FALSE(FontBrowserVisible());
    // The signal may come through the event loop after close(). The result of the wait can be
    // ignored, since the next line fails if the count is still 0, and also if closing was reported
    // twice.
    WaitFor([&] { return closed > 0; }, 2000);
    EXPECT_EQ(closed, 1);
    QObject::disconnect(counting);
    DestroyFontBrowser();
}

} // namespace
