#include "features/browser/FolderLister.h"

#include <QDir>

#include <pthread.h>

namespace gs::gui {

TFolderLister::TFolderLister(QString folder, std::function<std::unique_ptr<TBrowseData>(const QFileInfo&)> makeEntry,
                             std::function<bool(TBrowseData&)> accept, std::function<void()> wake)
    : folder_(std::move(folder)), makeEntry_(std::move(makeEntry)), accept_(std::move(accept)), wake_(std::move(wake))
{
    thread_ = std::thread([this] { Run(); });
}

TFolderLister::~TFolderLister()
{
    cancel_ = true;
    if (thread_.joinable())
        thread_.join();
}

bool TFolderLister::Take(std::vector<TItem>& items)
{
    const std::lock_guard lock(mutex_);
    for (TItem& item : ready_)
        items.push_back(std::move(item));
    ready_.clear();
    return finished_;
}

void TFolderLister::Run()
{
    pthread_setname_np(pthread_self(), "folder lister");
    std::vector<TItem> batch;
    bool first = true;
    // Hands the batch over; the list is woken for the first item and then once a batch.
    const auto handOver = [&](bool last) {
        {
            const std::lock_guard lock(mutex_);
            for (TItem& item : batch)
                ready_.push_back(std::move(item));
            finished_ = last;
        }
        batch.clear();
        first = false;
        if (wake_)
            wake_();
    };
    try {
        QDir dir(folder_);
        if (!dir.exists()) {
            failed_ = true;
        } else {
            const QFileInfoList files =
                dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
            for (const QFileInfo& info : files) {
                if (cancel_)
                    break;
                TItem item;
                item.entry = makeEntry_(info);
                if (!item.entry)
                    continue;
                if (accept_)
                    item.decision = accept_(*item.entry) ? 1 : 0;
                const bool taken = item.decision != 0;
                batch.push_back(std::move(item));
                // Refused files are only remembered: they wait for the next batch of rows.
                if (taken && (first || batch.size() >= kBatch))
                    handOver(false);
            }
        }
    } catch (...) {
        // Out of memory while listing: the list reports the folder as unreadable.
        failed_ = true;
    }
    handOver(true);
}

} // namespace gs::gui
