#pragma once
// The browser's thumbnail workers: a few threads (one a processor) that make thumbnails from
// start to finish, off the user-interface thread. A job first asks the desktop's thumbnail cache
// and, when it holds no current picture, reads the font and composes the grid. A thread of its
// own per font would cost more to start than a small font costs to read, and a picture finished
// on a worker leaves the interface nothing to do but show it.
//
// Cache writes go through the same threads, after every waiting thumbnail: what the user is
// looking at comes first.
#include "features/browser/ThumbnailCache.h"
#include "fonts/BackLoader.h"

#include <QImage>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace gs::gui {

// One thumbnail to make. The worker owns it while it runs; whoever polls it reads the font's
// progress through its locks, and the picture only once State() is Done.
class TThumbJob {
public:
    enum TState : int { Waiting = 0, Running = 1, Done = 2 };

    // lookInCache: take a current picture from the cache when there is one.
    TThumbJob(QString fileName, int cellWidth, int cellHeight, bool lookInCache, TThumbnailCache cache);

    TState State() const { return TState(state_.load(std::memory_order_acquire)); }
    // Asks the job to stop, or not to start: a running read ends within one chunk or character.
    void Cancel() { cancel_ = true; }
    bool Cancelled() const { return cancel_; }

    // The font as it is being read (for growing previews of large fonts).
    TTNMachineFont& Font() { return font_; }
    // Once Done: the final picture (null when cancelled), and whether it came from the cache.
    const QImage& Picture() const { return picture_; }
    bool FromCache() const { return fromCache_; }

    // Makes the thumbnail on the calling thread (a worker).
    void Run();

private:
    QString fileName_;
    int cellWidth_;
    int cellHeight_;
    bool lookInCache_;
    TThumbnailCache cache_;
    std::atomic<bool> cancel_{false};
    std::atomic<int> state_{Waiting};
    TTNMachineFont font_;
    QImage picture_;
    bool fromCache_ = false;
};

class TThumbnailProducers {
public:
    // onDone is called on a worker after every finished thumbnail (it must be thread-safe);
    // threads 0: one a processor.
    explicit TThumbnailProducers(std::function<void()> onDone, int threads = 0);
    // Cancels every job, drops the cache writes not yet begun and waits for the threads, which
    // takes at most one chunk or character of a font, or one write.
    ~TThumbnailProducers();
    TThumbnailProducers(const TThumbnailProducers&) = delete;
    TThumbnailProducers& operator=(const TThumbnailProducers&) = delete;

    // Queues a thumbnail; jobs run in the order they were queued.
    void Submit(std::shared_ptr<TThumbJob> job);
    // Takes a job back out of the queue before any worker has started it (the list re-orders what
    // it wants when the user scrolls); false when it already runs, ran or was never queued.
    bool Withdraw(const std::shared_ptr<TThumbJob>& job);
    // Queues a cache write, done when no thumbnail is waiting.
    void SubmitWrite(std::function<void()> write);
    // Waits until every queued write is done.
    void WaitForWrites();
    int Threads() const { return threadCount_; }

private:
    void Work();

    using Clock = std::chrono::steady_clock;
    // How long after the last thumbnail the cache writes begin.
    static constexpr std::chrono::milliseconds kWriteDelay{60};

    std::function<void()> onDone_;
    int threadCount_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable writesDone_;
    std::deque<std::shared_ptr<TThumbJob>> jobs_;
    std::deque<std::function<void()>> writes_;
    int writing_ = 0;
    int running_ = 0; // thumbnails being made
    Clock::time_point lastJob_{};
    bool stopping_ = false;
    std::vector<std::thread> threads_; // started as work arrives
};

} // namespace gs::gui
