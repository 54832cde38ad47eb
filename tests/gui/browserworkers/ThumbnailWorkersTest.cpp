// The browser's thumbnail workers: the pictures they make are the loader's, taken from the cache
// only when it holds a current one; cancelled jobs stop, waiting ones never start, and cache
// writes wait for the thumbnails and are dropped when the workers go. Also run under
// ThreadSanitizer.
#include "../../core/fonts/FontBuilder.h"
#include "features/browser/FontTNExtractor.h"
#include "features/browser/ThumbnailCache.h"
#include "features/browser/ThumbnailProducers.h"
#include "fonts/ThumbnailPicture.h"
#include "render/BitmapImages.h"
#include "support/TestSupport.h"

#include <QString>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <utime.h>

using namespace gs;
using namespace gs::gui;
using gs::test::FontBuilder;

namespace {

QString Q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

std::vector<uint8_t> FontOf(int chars, uint16_t w, uint16_t h)
{
    FontBuilder b;
    for (int c = 0; c < chars; ++c)
        b.AddRGBA(c, w, h, uint32_t(c * 7 + 1));
    return b.Build();
}

// Polls the way the list does until the picture is final (or a generous while has passed).
TTNRenderStatus PollUntilReady(TFontTNExtractor& e, QImage& thumbnail)
{
    TTNRenderStatus status = rsRendering;
    int progress = 0;
    bool changed = false;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (status == rsRendering && std::chrono::steady_clock::now() < giveUp) {
        e.QueryProgress(thumbnail, status, progress, changed);
        if (status == rsRendering)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return status;
}

bool WaitState(const TThumbJob& job, TThumbJob::TState state)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (job.State() < state && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return job.State() >= state;
}

TEST(ThumbnailWorkers, PicturesAreTheLoadersAndCurrentCachePicturesAreTaken)
{
    test::TempDir dir;
    TThumbnailCache cache(Q(dir / "thumbnails"));
    std::vector<uint8_t> cut = FontOf(40, 9, 11);
    cut.resize(cut.size() / 2);
    const struct {
        std::string name;
        std::vector<uint8_t> bytes;
        int status;
    } fonts[] = {
        {"a.fnt", FontOf(3, 6, 9), 0},         {"b.fnt", FontOf(60, 30, 40), 0},
        {"c.fnt", FontOf(192, 14, 18), 0},     {"cut.fnt", cut, lsEncodedData},
        {"junk.fnt", std::vector<uint8_t>(3000, 'x'), lsCannotHandle},
    };
    for (const auto& f : fonts)
        test::WriteFile(dir / f.name, f.bytes);

    std::atomic<int> finished{0};
    TThumbnailProducers workers([&] { ++finished; }, 2);
    std::vector<std::unique_ptr<TFontTNExtractor>> extractors;
    for (const auto& f : fonts)
        extractors.push_back(std::make_unique<TFontTNExtractor>(Q(dir / f.name), workers, true, cache));
    for (size_t i = 0; i < extractors.size(); ++i) {
        SCOPED_TRACE(fonts[i].name);
        QImage thumbnail;
        ASSERT_EQ(PollUntilReady(*extractors[i], thumbnail), rsReady);
        Bitmap24 expected;
        const int status = RenderFontThumbnail((dir / fonts[i].name).string(), expected);
        EXPECT_EQ(status, fonts[i].status);
        EXPECT_EQ(thumbnail, BitmapImage(expected));
        EXPECT_EQ(extractors[i]->LoadStatus() != 0 || !extractors[i]->LoadedWhole(), status != 0);
        EXPECT_FALSE(extractors[i]->FromCache());
    }
    EXPECT_EQ(finished, int(std::size(fonts)));

    // A current cache entry is taken as it is; one for an older state of the file is not.
    TThumbFileFacts facts;
    ASSERT_TRUE(ReadThumbFileFacts(Q(dir / "b.fnt"), facts));
    QImage marker(kThumbWidth, kThumbHeight, QImage::Format_RGB32);
    marker.fill(qRgb(250, 0, 0));
    ASSERT_TRUE(cache.Store(facts, marker));
    ASSERT_TRUE(ReadThumbFileFacts(Q(dir / "c.fnt"), facts));
    ASSERT_TRUE(cache.Store(facts, marker));
    const utimbuf later{time_t(facts.mtime + 100), time_t(facts.mtime + 100)};
    ASSERT_EQ(::utime((dir / "c.fnt").c_str(), &later), 0); // the entry is now stale
    for (const char* name : {"b.fnt", "c.fnt"}) {
        TFontTNExtractor e(Q(dir / name), workers, true, cache);
        QImage thumbnail;
        ASSERT_EQ(PollUntilReady(e, thumbnail), rsReady);
        const bool marked = thumbnail.pixel(100, 50) == qRgb(250, 0, 0);
        EXPECT_EQ(marked, std::string(name) == "b.fnt") << name;
        EXPECT_EQ(e.FromCache(), marked) << name;
    }
}

TEST(ThumbnailWorkers, CancelledOrWithdrawnJobsStopAndWaitingOnesNeverStart)
{
    test::TempDir dir;
    // Large enough that the first job is still reading when it is cancelled.
    test::WriteFile(dir / "large.fnt", FontOf(190, 120, 120));
    TThumbnailCache cache(Q(dir / "thumbnails"));
    std::atomic<int> writes{0};
    std::vector<std::shared_ptr<TThumbJob>> jobs;
    {
        TThumbnailProducers workers(nullptr, 1);
        for (int i = 0; i < 3; ++i) {
            jobs.push_back(std::make_shared<TThumbJob>(Q(dir / "large.fnt"), kThumbCellWidth, kThumbCellHeight,
                                                       false, cache));
            workers.Submit(jobs.back());
        }
        for (int i = 0; i < 4; ++i)
            workers.SubmitWrite([&] { ++writes; });
        ASSERT_TRUE(WaitState(*jobs[0], TThumbJob::Running));
        // A job that runs cannot be taken back; one that waits can, once.
        EXPECT_FALSE(workers.Withdraw(jobs[0]));
        EXPECT_TRUE(workers.Withdraw(jobs[2]));
        EXPECT_FALSE(workers.Withdraw(jobs[2]));
        for (const auto& job : jobs)
            job->Cancel();
        // Going away: the running job ends early, the queued writes are dropped.
    }
    EXPECT_EQ(jobs[0]->State(), TThumbJob::Done);
    EXPECT_FALSE(jobs[0]->Font().Complete());
    EXPECT_TRUE(jobs[0]->Picture().isNull());
    for (size_t i = 1; i < jobs.size(); ++i) {
        EXPECT_EQ(jobs[i]->State(), TThumbJob::Waiting) << i;
        EXPECT_EQ(jobs[i]->Font().TotalBytes(), 0) << i;
    }
    EXPECT_LE(writes, 1) << "the one worker may have begun one write, never more";
}

TEST(ThumbnailWorkers, CacheWritesWaitForTheThumbnails)
{
    test::TempDir dir;
    test::WriteFile(dir / "f.fnt", FontOf(120, 40, 40));
    TThumbnailCache cache(Q(dir / "thumbnails"));
    std::vector<std::shared_ptr<TThumbJob>> jobs;
    for (int i = 0; i < 4; ++i)
        jobs.push_back(
            std::make_shared<TThumbJob>(Q(dir / "f.fnt"), kThumbCellWidth, kThumbCellHeight, false, cache));
    std::atomic<int> doneWhenWritten{-1};
    TThumbnailProducers workers(nullptr, 2);
    // The write is queued while the first thumbnail is being made, before the others.
    workers.Submit(jobs[0]);
    workers.SubmitWrite([&] {
        int done = 0;
        for (const auto& job : jobs)
            done += job->State() == TThumbJob::Done;
        doneWhenWritten = done;
    });
    for (int i = 1; i < 4; ++i)
        workers.Submit(jobs[size_t(i)]);
    workers.WaitForWrites();
    EXPECT_EQ(doneWhenWritten, 4);
    for (const auto& job : jobs) {
        EXPECT_EQ(job->State(), TThumbJob::Done);
        EXPECT_FALSE(job->Picture().isNull());
    }
}

} // namespace
