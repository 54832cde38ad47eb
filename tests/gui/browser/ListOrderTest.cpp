// The order in which the thumbnail list hands out its thumbnails: the rows in view first, and
// when the view moves, what has not begun is taken back so that the rows now in view are next.
// The folder is read off the interface thread, rows come in batches, and thumbnails start while
// the rest of the folder is still being read.
#include "BrowserTestSupport.h"
#include "features/browser/TNListView.h"

#include <QScrollBar>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <set>
#include <thread>

using namespace gs;
using namespace gs::gui;
using namespace gs::test;

namespace {

// Producers the test runs by hand: each waits until the test starts or finishes it.
struct TFakeJobs {
    enum TState { Waiting, Running, Done };
    std::map<QString, TState> state;
    std::vector<QString> asked; // in the order the list asked for them
    std::vector<QString> withdrawn;
};

class TFakeExtractor : public TTNExtractor {
public:
    TFakeExtractor(TFakeJobs& jobs, QString name) : jobs_(jobs), name_(std::move(name))
    {
        jobs_.state[name_] = TFakeJobs::Waiting;
    }
    void QueryProgress(QImage&, TTNRenderStatus& status, int& progress, bool& changed) override
    {
        changed = false;
        progress = 0;
        status = jobs_.state[name_] == TFakeJobs::Done ? rsComplete : rsRendering;
    }
    bool Withdraw() override
    {
        if (jobs_.state[name_] != TFakeJobs::Waiting)
            return false;
        jobs_.withdrawn.push_back(name_);
        jobs_.state.erase(name_);
        return true;
    }

private:
    TFakeJobs& jobs_;
    QString name_;
};

QString NameOf(const QString& path) { return QFileInfo(path).fileName(); }

// The rows wholly or partly in view.
std::vector<QString> RowsInView(TTNListView& list)
{
    std::vector<QString> rows;
    const QRect view = list.viewport()->rect();
    for (int r = 0; r < list.Model()->rowCount(); ++r)
        if (list.visualRect(list.Model()->index(r, 0)).intersects(view))
            rows.push_back(NameOf(list.Entry(r)->FileName));
    return rows;
}

bool Contains(const std::vector<QString>& v, const QString& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

void MakeFiles(const TempDir& dir, int count)
{
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "f%03d.fnt", i);
        WriteFile(dir / name, {uint8_t(i)});
    }
}

TEST(ListOrder, RowsInViewFirstAndTheQueueFollowsTheScroll)
{
    TempDir dir;
    MakeFiles(dir, 120);
    TFakeJobs jobs;
    TTNListView list;
    list.resize(420, 9 * TTNListView::RowHeightOf(0));
    list.SetMaxProducers(4);
    list.OnAcceptItemAnyThread = [](TBrowseData&) { return true; };
    list.OnThumbnailNeeded = [&](TBrowseData& e) {
        jobs.asked.push_back(NameOf(e.FileName));
        e.Extractor = std::make_unique<TFakeExtractor>(jobs, NameOf(e.FileName));
        e.RenderStatus = rsRendering;
    };
    list.SetFolder(Q(dir.path()));
    // Jobs in flight are the ones in the map (a withdrawn one leaves it).
    ASSERT_TRUE(WaitFor([&] { return list.LoadState() == lsThumbnails && jobs.state.size() == 4; }, 10000))
        << list.LoadState() << " " << jobs.state.size();
    WaitFor([] { return false; }, 100);
    ASSERT_EQ(jobs.state.size(), 4u) << "no more than four at once";
    const std::vector<QString> top = RowsInView(list);
    ASSERT_GE(top.size(), 5u);
    std::vector<QString> inFlight;
    for (const auto& [name, s] : jobs.state) {
        inFlight.push_back(name);
        EXPECT_TRUE(Contains(top, name)) << name.toStdString() << " was asked for before the rows in view";
    }

    // One producer has begun; the user jumps to the end of the list.
    const QString running = inFlight[0];
    jobs.state[running] = TFakeJobs::Running;
    const size_t askedBefore = jobs.asked.size(), withdrawnBefore = jobs.withdrawn.size();
    list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
    list.TimerStep();
    const std::vector<QString> bottom = RowsInView(list);
    ASSERT_TRUE(Contains(bottom, "f119.fnt"));
    std::vector<QString> withdrawn(jobs.withdrawn.begin() + long(withdrawnBefore), jobs.withdrawn.end());
    std::sort(withdrawn.begin(), withdrawn.end());
    EXPECT_EQ(withdrawn, std::vector<QString>(inFlight.begin() + 1, inFlight.end()))
        << "what had not begun is taken back, what runs is left alone";
    ASSERT_EQ(jobs.asked.size(), askedBefore + 3);
    for (size_t i = askedBefore; i < jobs.asked.size(); ++i)
        EXPECT_TRUE(Contains(bottom, jobs.asked[i])) << jobs.asked[i].toStdString() << " is not in view";
    EXPECT_EQ(list.Entry(list.Model()->RowOf(Q(dir / running.toStdString())))->RenderStatus, rsRendering);

    // Everything finishes; the rows in view at the end all came before the rows in the middle.
    ASSERT_TRUE(WaitFor(
        [&] {
            for (auto& [name, s] : jobs.state)
                s = TFakeJobs::Done;
            return list.LoadState() == lsIdle && list.AllThumbnailsFinal();
        },
        20000));
    std::map<QString, size_t> askedAfterScroll;
    for (size_t i = askedBefore; i < jobs.asked.size(); ++i)
        askedAfterScroll.emplace(jobs.asked[i], i);
    for (const QString& name : bottom)
        EXPECT_LT(askedAfterScroll[name], askedAfterScroll["f060.fnt"]) << name.toStdString();
    std::set<QString> everyRow(jobs.asked.begin(), jobs.asked.end());
    EXPECT_EQ(everyRow.size(), 120u) << "every row gets its thumbnail";
    // A withdrawn row was asked for again, once for each time it was taken back.
    for (const QString& name : jobs.withdrawn)
        EXPECT_EQ(std::count(jobs.asked.begin(), jobs.asked.end(), name),
                  std::count(jobs.withdrawn.begin(), jobs.withdrawn.end(), name) + 1)
            << name.toStdString();
}

TEST(ListOrder, TheFolderIsReadOffTheInterfaceThreadInBatchesWhileThumbnailsStart)
{
    TempDir dir;
    MakeFiles(dir, 150);
    WriteFile(dir / "zz-refused.txt", {1});
    TTNListView list;
    list.resize(420, 9 * TTNListView::RowHeightOf(0));
    std::atomic<int> offThread{0}, onThread{0};
    QThread* ui = QThread::currentThread();
    list.OnAcceptItemAnyThread = [&](TBrowseData& e) {
        (QThread::currentThread() == ui ? onThread : offThread)++;
        std::this_thread::sleep_for(std::chrono::milliseconds(1)); // a slow disk
        return e.FileName.endsWith(".fnt");
    };
    int insertions = 0, added = 0, neededWhileListing = 0;
    QObject::connect(list.Model(), &QAbstractItemModel::rowsInserted, [&] { ++insertions; });
    list.OnRowsAdded = [&] { ++added; };
    list.OnThumbnailNeeded = [&](TBrowseData& e) {
        neededWhileListing += list.LoadState() == lsAdd;
        e.RenderStatus = rsComplete;
    };
    list.SetFolder(Q(dir.path()));
    ASSERT_TRUE(WaitFor([&] { return list.LoadState() == lsIdle && list.AllThumbnailsFinal(); }, 20000));
    EXPECT_EQ(list.Model()->rowCount(), 150);
    EXPECT_EQ(offThread.load(), 151);
    EXPECT_EQ(onThread.load(), 0);
    EXPECT_GE(insertions, 2) << "the first rows come before the folder is read";
    EXPECT_LE(insertions, 20) << "rows come in batches, not one at a time";
    EXPECT_EQ(added, insertions);
    EXPECT_GT(neededWhileListing, 0) << "thumbnails start while the folder is still being read";
    for (int r = 1; r < list.Model()->rowCount(); ++r)
        EXPECT_LT(list.Entry(r - 1)->FileName, list.Entry(r)->FileName) << "the folder's order";

    // A refused file is remembered with its facts: looking again does not ask again.
    const int before = offThread + onThread;
    list.Reconcile();
    EXPECT_EQ(offThread + onThread, before);
}

} // namespace
