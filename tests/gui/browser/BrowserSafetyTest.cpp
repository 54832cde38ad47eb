// The browser over folders that hold more than fonts: named pipes are never opened, hidden
// folders can be reached in the tree, the tree's icons never read files, a change in the folder
// is looked at entry by entry, and Move To refuses the shown folder while its dialog is open.
#include "BrowserTestSupport.h"
#include "features/browser/FolderMonitor.h"
#include "features/browser/FontBrowser.h"
#include "features/browser/TNListView.h"
#include "shell/AppSettings.h"
#include "support/FifoGuard.h"

#include <QAbstractButton>
#include <QAbstractFileIconProvider>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace gs;
using namespace gs::gui;
using namespace gs::test;

namespace {

// Shows temporary folders in the real browser, in a bare list view and in a folder monitor, and
// checks what gets read, watched, listed or refused. Loading and change reports are asynchronous,
// so the tests poll with WaitFor before they look at rows or counters. RowNames sorts the names,
// which keeps the comparisons independent of the list's order. The tests that open a browser
// window share a fixture that first removes its stored settings.
QStringList RowNames(TTNListView* list)
{
    QStringList names;
    for (int r = 0; r < list->Model()->rowCount(); ++r)
        names << QFileInfo(list->Entry(r)->FileName).fileName();
    names.sort();
    return names;
}

// Both parts are needed: the folder scan can be idle while thumbnails are still being made.
bool Settled(TTNListView* list) { return list->LoadState() == lsIdle && list->AllThumbnailsFinal(); }

// Settings stored by an earlier browser window would otherwise carry over into the next test.
struct SafetyFixture : ::testing::Test {
    void SetUp() override { OpenSettings()->remove("iNFiNiT!_Machine_Font_Browser"); }
};

} // namespace

TEST_F(SafetyFixture, AFolderWithAPipeAndAHiddenFolderShowsWithoutBlocking)
{
    TempDir dir;
    WriteFont(dir.path(), "one.fnt", FontWithChars(2));
    FifoGuard fifo(dir / "pipe.fnt");
    ASSERT_TRUE(fifo.Made());
    std::filesystem::create_directories(dir / ".hidden");
    WriteFont(dir / ".hidden", "inside.fnt", FontWithChars(1));
    // PNG bytes under a name that says nothing: only reading them would tell.
    WriteFile(dir / "noextension", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'});

    TfmFontBrowser b;
    b.show();
    b.SelectFolder(Q(dir.path()));
    ASSERT_TRUE(WaitFor([&] { return Settled(b.List()); }, 20000));
    EXPECT_EQ(RowNames(b.List()), QStringList{"one.fnt"});
    // Opening a pipe for reading blocks until a writer appears, so the browser must never become
    // its reader, even though the name ends in .fnt.
    EXPECT_FALSE(fifo.ReaderPresent());
    EXPECT_FALSE(fifo.Released()) << "the browser blocked opening the pipe";

    auto* tree = b.findChild<QTreeView*>(QStringLiteral("Tree"));
    ASSERT_TRUE(tree);
    auto* fs = qobject_cast<QFileSystemModel*>(tree->model());
    ASSERT_TRUE(fs);
    // The file system model fills in the background, so the index may become valid only after a
    // while.
    EXPECT_TRUE(WaitFor([&] { return fs->index(Q(dir / ".hidden")).isValid(); }, 5000))
        << "the hidden folder is in the tree";
    ASSERT_TRUE(fs->iconProvider());
    EXPECT_EQ(fs->iconProvider()->type(QFileInfo(Q(dir / "noextension"))), "File") << "typed by its kind, unread";
    EXPECT_EQ(fs->iconProvider()->type(QFileInfo(Q(dir / ".hidden"))), "Folder");

    b.SelectFolder(Q(dir / ".hidden"));
    ASSERT_TRUE(WaitFor([&] { return Settled(b.List()) && b.List()->Model()->rowCount() == 1; }, 20000));
    EXPECT_EQ(RowNames(b.List()), QStringList{"inside.fnt"});
    b.close();
}

TEST(FolderChanges, OnlyTheChangedEntriesAreLookedAtAgain)
{
    TempDir dir;
    WriteFont(dir.path(), "font.fnt", FontWithChars(2));
    for (int i = 0; i < 40; ++i)
        WriteFile(dir / ("other" + std::to_string(i) + ".txt"), std::vector<uint8_t>(300, uint8_t('a' + i % 20)));
    WriteFile(dir / "log.txt", {'s'});

    TTNListView list;
    QStringList offered;
    // Logs each name the list offers for acceptance, which is how the test sees which files are
    // looked at, then leaves the decision to the normal font check.
    list.OnAcceptItem = [&](TBrowseData& e) {
        offered << QFileInfo(e.FileName).fileName();
        return AcceptFontFile(e);
    };
    // Marks each thumbnail as unavailable at once, so that Settled can become true without any
    // rendering.
    list.OnThumbnailNeeded = [](TBrowseData& e) { e.RenderStatus = rsNoThumbnail; };
    list.SetFolder(Q(dir.path()));
    ASSERT_TRUE(WaitFor([&] { return Settled(&list); }, 20000));
    // One font, 40 other text files and the log make 42: the first scan offers every entry once.
    ASSERT_EQ(offered.size(), 42);
    offered.clear();

    // A log written again and again beside the fonts.
    for (int i = 0; i < 3; ++i) {
        FILE* f = std::fopen((dir / "log.txt").c_str(), "ab");
        ASSERT_TRUE(f);
        std::fputs("more\n", f);
        std::fclose(f);
        // Waiting for a further offer after each append keeps the three writes apart, so they
        // cannot all merge into one report.
        ASSERT_TRUE(WaitFor([&] { return offered.size() > i; }, 5000)) << "the change is seen";
    }
    // The condition never holds, so this simply runs for the full 600 ms and lets late offers
    // arrive before the names are checked.
    WaitFor([] { return false; }, 600);
    for (const QString& name : offered)
        EXPECT_EQ(name, "log.txt") << "an unchanged file was opened again";
    EXPECT_EQ(RowNames(&list), QStringList{"font.fnt"});

    // A full look (after a file operation) opens nothing that did not change either.
    offered.clear();
    list.Reconcile();
    EXPECT_TRUE(offered.isEmpty()) << offered.join(' ').toStdString();
    // A non-font that becomes a font shows up.
    WriteFont(dir.path(), "other3.txt", FontWithChars(1));
    // other3.txt was turned down in the first scan. That refusal must not stick once its content
    // changes.
    ASSERT_TRUE(WaitFor([&] { return RowNames(&list) == QStringList({"font.fnt", "other3.txt"}); }, 5000));
}

TEST(FolderChanges, OneWatchForAFolderOfManyFiles)
{
    TempDir dir;
    for (int i = 0; i < 50; ++i)
        WriteFile(dir / ("f" + std::to_string(i) + ".fnt"), {1, 2, 3});
    TFolderMonitor m;
    m.SetDelayTime(0);
    m.SetFolderName(Q(dir.path()));
    m.SetActive(true);
    ASSERT_TRUE(m.Active());
    // The single watch is on the folder, and the 50 files in it add none.
    EXPECT_EQ(m.WatchCount(), 1);
    int changes = 0;
    QObject::connect(&m, &TFolderMonitor::OnChange, [&] { ++changes; });
    // Overwriting one byte in place neither creates nor renames anything and keeps the size at 3,
    // so the folder's list of names does not change. The monitor must still report it.
    FILE* f = std::fopen((dir / "f7.fnt").c_str(), "r+b");
    ASSERT_TRUE(f);
    std::fputc(9, f);
    std::fclose(f);
    ASSERT_TRUE(WaitFor([&] { return changes > 0; }, 3000));
    // Starts as true, so the false expected below can only have been written by TakeChanges.
    bool all = true;
    EXPECT_EQ(m.TakeChanges(all), QSet<QString>{Q(dir / "f7.fnt")});
    EXPECT_FALSE(all);
    // Subfolders get a watch each with MonitorSubtree, files never.
    std::filesystem::create_directories(dir / "sub" / "deeper");
    m.SetMonitorSubtree(true);
    // The folder itself, sub and sub/deeper make three.
    EXPECT_EQ(m.WatchCount(), 3);
}

TEST_F(SafetyFixture, MoveToTheShownFolderIsRefusedInsideTheDialog)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "shown");
    std::filesystem::create_directories(dir / "to");
    WriteFont(dir / "shown", "a.fnt", FontWithChars(2));
    TfmFontBrowser b;
    b.show();
    b.SelectFolder(Q(dir / "shown"));
    // The row count is part of the condition because the selection below needs row 0 to exist.
    ASSERT_TRUE(WaitFor([&] { return Settled(b.List()) && b.List()->Model()->rowCount() == 1; }, 20000));
    b.List()->selectionModel()->select(b.List()->Model()->index(0, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QString warning;
    bool stayedOpen = false;
    // Has to be set up before MoveSelected, which does not return until its dialog is closed.
    WhenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_TRUE(dialog);
        // The warning box appears inside the first accept() and blocks it, so the code that
        // answers it must be waiting beforehand.
        WhenModal([&](QWidget* box) {
            if (auto* m = qobject_cast<QMessageBox*>(box)) {
                warning = m->text();
                m->button(QMessageBox::Ok)->click();
            }
        });
        dialog->setDirectory(Q(dir / "shown"));
        // QFileDialog makes accept() protected while QDialog has it public. The cast gets around
        // that, and the virtual call still runs the file dialog's own version.
        static_cast<QDialog*>(dialog)->accept();
        // Taken between the two attempts, since after the second one the dialog is closed in any
        // case.
        stayedOpen = dialog->isVisible() && dialog->result() != QDialog::Accepted;
        dialog->setDirectory(Q(dir / "to"));
        static_cast<QDialog*>(dialog)->accept();
    });
    b.MoveSelected();
    EXPECT_TRUE(stayedOpen) << "the dialog stays open for another choice";
    EXPECT_TRUE(warning.startsWith("The fonts are already in")) << warning.toStdString();
    EXPECT_TRUE(std::filesystem::exists(dir / "to" / "a.fnt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "shown" / "a.fnt"));
    b.close();
}

TEST_F(SafetyFixture, AFontReadOnlyInPartGetsAFailureEntry)
{
    // Entries left by earlier tests must not be able to answer the lookups below.
    std::filesystem::remove_all(BrowserEnv().cache / "thumbnails");
    TempDir dir;
    FontBuilder fb;
    fb.AddRGBA(65, 6, 9);
    fb.AddExt(66, 20, 30);
    std::vector<uint8_t> bytes = fb.Build();
    bytes.erase(bytes.end() - 100, bytes.end()); // inside the extended record: the loader ends with status 0
    WriteFile(dir / "cut.fnt", bytes);
    TfmFontBrowser b;
    b.show();
    b.SelectFolder(Q(dir.path()));
    // The damaged font still gets its row in the list; only its thumbnail fails.
    ASSERT_TRUE(WaitFor([&] { return Settled(b.List()) && b.List()->Model()->rowCount() == 1; }, 20000));
    // Cache entries are written in the background, so looking them up sooner could miss the
    // failure entry.
    b.WaitForCacheWrites();
    TThumbFileFacts facts;
    // The facts are read from the file on disk and serve as the key for both cache lookups.
    ASSERT_TRUE(ReadThumbFileFacts(Q(dir / "cut.fnt"), facts));
    EXPECT_TRUE(b.Cache().HasCurrentFailure(facts));
    EXPECT_TRUE(b.Cache().Lookup(facts).isNull()) << "no thumbnail entry for a font read in part";
    b.close();
}
