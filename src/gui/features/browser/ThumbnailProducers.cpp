#include "features/browser/ThumbnailProducers.h"

#include "fonts/ThumbnailPicture.h"
#include "render/BitmapImages.h"

#include <QFile>
#include <QThread>

#include <pthread.h>
#include <algorithm>
#include <chrono>
#include <cstdio>

namespace gs::gui {

TThumbJob::TThumbJob(QString fileName, int cellWidth, int cellHeight, bool lookInCache, TThumbnailCache cache)
    : fileName_(std::move(fileName)), cellWidth_(cellWidth), cellHeight_(cellHeight), lookInCache_(lookInCache),
      cache_(std::move(cache))
{
}

void TThumbJob::Run()
{
    state_.store(Running, std::memory_order_release);
    try {
        TThumbFileFacts facts;
        if (lookInCache_ && !cancel_ && ReadThumbFileFacts(fileName_, facts)) {
            QImage cached = cache_.Lookup(facts);
            if (!cached.isNull() && cached.width() == kThumbWidth && cached.height() == kThumbHeight) {
                picture_ = std::move(cached);
                fromCache_ = true;
                state_.store(Done, std::memory_order_release);
                return;
            }
        }
        if (!cancel_)
            font_.Load(QFile::encodeName(fileName_).toStdString(), cellWidth_, cellHeight_, nullptr, 1, &cancel_);
        if (!cancel_) {
            // One canvas a worker: a fresh one for every font costs more in new pages than drawing.
            thread_local Bitmap24 canvas;
            ComposeFontThumbnail(font_, canvas);
            picture_ = BitmapImage(canvas);
        }
    } catch (...) {
        // Out of memory: no picture, so the list shows the empty grid, as for a font that
        // cannot be read; the job still ends, or the list would wait for it for ever.
        picture_ = QImage();
        fromCache_ = false;
    }
    state_.store(Done, std::memory_order_release);
}

TThumbnailProducers::TThumbnailProducers(std::function<void()> onDone, int threads)
    : onDone_(std::move(onDone)), threadCount_(threads > 0 ? threads : std::max(1, QThread::idealThreadCount()))
{
}

TThumbnailProducers::~TThumbnailProducers()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        for (const auto& job : jobs_)
            job->Cancel();
        jobs_.clear();
        writes_.clear();
    }
    wake_.notify_all();
    writesDone_.notify_all();
    for (std::thread& t : threads_)
        t.join();
}

void TThumbnailProducers::Submit(std::shared_ptr<TThumbJob> job)
{
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        if (int(threads_.size()) < threadCount_)
            threads_.emplace_back([this] { Work(); });
    }
    wake_.notify_one();
}

bool TThumbnailProducers::Withdraw(const std::shared_ptr<TThumbJob>& job)
{
    const std::lock_guard lock(mutex_);
    const auto it = std::find(jobs_.begin(), jobs_.end(), job);
    if (it == jobs_.end())
        return false;
    jobs_.erase(it);
    return true;
}

void TThumbnailProducers::SubmitWrite(std::function<void()> write)
{
    {
        const std::lock_guard lock(mutex_);
        writes_.push_back(std::move(write));
        if (threads_.empty())
            threads_.emplace_back([this] { Work(); });
    }
    wake_.notify_one();
}

void TThumbnailProducers::WaitForWrites()
{
    std::unique_lock lock(mutex_);
    writesDone_.wait(lock, [this] { return stopping_ || (writes_.empty() && writing_ == 0); });
}

void TThumbnailProducers::Work()
{
    pthread_setname_np(pthread_self(), "thumbnails"); // for ps, top and the profiler
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty() || !writes_.empty(); });
        if (stopping_)
            return;
        if (!jobs_.empty()) {
            const std::shared_ptr<TThumbJob> job = std::move(jobs_.front());
            jobs_.pop_front();
            if (job->Cancelled())
                continue; // its extractor is gone
            ++running_;
            lock.unlock();
            job->Run();
            if (onDone_)
                onDone_();
            lock.lock();
            --running_;
            lastJob_ = Clock::now();
            if (!writes_.empty())
                wake_.notify_all(); // a worker holding back a write looks again
            continue;
        }
        // The list hands out the next thumbnails a moment after the last ones finished: a write
        // (a level-9 PNG takes longer than reading a small font) waits until it has stopped.
        if (running_ > 0) {
            wake_.wait(lock);
            continue;
        }
        if (const auto ready = lastJob_ + kWriteDelay; Clock::now() < ready) {
            wake_.wait_until(lock, ready);
            continue;
        }
        std::function<void()> write = std::move(writes_.front());
        writes_.pop_front();
        ++writing_;
        lock.unlock();
        try {
            write();
        } catch (...) {
            // A cache write that fails leaves the cache without the entry, nothing more.
        }
        write = nullptr;
        lock.lock();
        --writing_;
        if (writes_.empty() && writing_ == 0)
            writesDone_.notify_all();
    }
}

} // namespace gs::gui
