// The folder monitor: activation, moving the watch, and one notification per burst.
#include "BrowserTestSupport.h"
#include "features/browser/FolderMonitor.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace gs;
using namespace gs::gui;
using namespace gs::test;

namespace {

// Runs the event loop for ms milliseconds.
void Spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

struct Counter {
    int changes = 0;
    explicit Counter(TFolderMonitor& m) { QObject::connect(&m, &TFolderMonitor::OnChange, [this] { ++changes; }); }
};

TEST(FolderMonitor, ActivationFollowsTheFolder)
{
    TempDir dir;
    TFolderMonitor m;
    EXPECT_FALSE(m.Active());
    EXPECT_EQ(m.DelayTime(), 750u);
    EXPECT_EQ(m.Filter(), 0x1Bu);
    m.SetFolderName(Q(dir / "missing"));
    m.SetActive(true);
    EXPECT_FALSE(m.Active()) << "a folder that does not exist leaves it inactive";
    m.SetFolderName(Q(dir.path()));
    EXPECT_FALSE(m.Active()) << "a new name keeps the inactive state";
    m.SetActive(true);
    EXPECT_TRUE(m.Active());
    m.SetFolderName(Q(dir / "missing"));
    EXPECT_FALSE(m.Active());
    // An empty filter is refused and changes nothing.
    m.SetFolderName(Q(dir.path()));
    m.SetActive(true);
    EXPECT_THROW(m.SetFilter(0), std::exception);
    EXPECT_EQ(m.Filter(), 0x1Bu);
    EXPECT_TRUE(m.Active());
}

TEST(FolderMonitor, ABurstOfChangesGivesOneNotification)
{
    TempDir dir;
    TFolderMonitor m;
    Counter count(m);
    m.SetDelayTime(300);
    m.SetFolderName(Q(dir.path()));
    m.SetActive(true);
    for (int i = 0; i < 6; ++i)
        WriteFile(dir / ("f" + std::to_string(i) + ".fnt"), {1, 2, 3});
    Spin(100);
    std::filesystem::remove(dir / "f0.fnt");
    ASSERT_TRUE(WaitFor([&] { return count.changes > 0; }, 3000));
    Spin(500);
    EXPECT_EQ(count.changes, 1);
    // A later change starts a new delay.
    WriteFile(dir / "g.fnt", {1});
    ASSERT_TRUE(WaitFor([&] { return count.changes == 2; }, 3000));
    Spin(500);
    EXPECT_EQ(count.changes, 2);
}

TEST(FolderMonitor, AFileRewrittenInPlaceIsReported)
{
    TempDir dir;
    WriteFile(dir / "a.fnt", {1, 2, 3});
    TFolderMonitor m;
    Counter count(m);
    m.SetDelayTime(0);
    m.SetFolderName(Q(dir.path()));
    m.SetActive(true);
    {
        // Same name, same folder entry: only the file's own watch sees this.
        FILE* f = std::fopen((dir / "a.fnt").c_str(), "r+b");
        ASSERT_TRUE(f);
        std::fputc(9, f);
        std::fclose(f);
    }
    EXPECT_TRUE(WaitFor([&] { return count.changes > 0; }, 3000));
}

TEST(FolderMonitor, DroppingTheDelayDropsThePendingNotification)
{
    TempDir dir;
    TFolderMonitor m;
    Counter count(m);
    m.SetDelayTime(400);
    m.SetFolderName(Q(dir.path()));
    m.SetActive(true);
    WriteFile(dir / "a.fnt", {1});
    Spin(100); // the watcher has seen it: a notification is pending
    EXPECT_EQ(count.changes, 0);
    m.SetDelayTime(0);
    Spin(700);
    EXPECT_EQ(count.changes, 0);
    // Deactivated, nothing reaches the owner.
    m.SetActive(false);
    WriteFile(dir / "b.fnt", {1});
    Spin(300);
    EXPECT_EQ(count.changes, 0);
}

} // namespace
