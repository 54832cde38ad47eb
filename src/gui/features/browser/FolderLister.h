#pragma once
// Lists a folder for the thumbnail list on a thread of its own: the files in the folder's order,
// each one's facts and, when the owner gave a test that any thread may run, whether it is taken
// (for the font list that reads the font's headers). The list takes what is ready at each of its
// steps and adds it as one batch of rows, so the first rows and their thumbnails appear while the
// rest of the folder is still being read, and the interface thread never waits for the disk.
#include "features/browser/BrowseData.h"

#include <QFileInfo>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace gs::gui {

class TFolderLister {
public:
    // One file found: its entry, and whether it was taken (1), refused (0) or not asked (-1).
    struct TItem {
        std::unique_ptr<TBrowseData> entry;
        int decision = -1;
    };
    // makeEntry: the entry of a file (null to leave it out); accept: the owner's test, safe on any
    // thread (null: every entry is left for the list to ask); wake: called on the lister's thread
    // when the first item is ready, after every batch and at the end.
    TFolderLister(QString folder, std::function<std::unique_ptr<TBrowseData>(const QFileInfo&)> makeEntry,
                  std::function<bool(TBrowseData&)> accept, std::function<void()> wake);
    // Stops after the file at hand and waits for the thread.
    ~TFolderLister();
    TFolderLister(const TFolderLister&) = delete;
    TFolderLister& operator=(const TFolderLister&) = delete;

    // Moves what is ready to the end of items; true once the listing is over and all was taken.
    bool Take(std::vector<TItem>& items);
    // Whether the listing ended because the folder could not be read.
    bool Failed() const { return failed_.load(); }

    // Items the lister collects before it wakes the list again.
    static constexpr size_t kBatch = 48;

private:
    void Run();

    QString folder_;
    std::function<std::unique_ptr<TBrowseData>(const QFileInfo&)> makeEntry_;
    std::function<bool(TBrowseData&)> accept_;
    std::function<void()> wake_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> failed_{false};
    std::mutex mutex_;
    std::vector<TItem> ready_;
    bool finished_ = false;
    std::thread thread_;
};

} // namespace gs::gui
