/*
 * Turns inotify events into a set of changed paths and a delayed OnChange signal. Restart builds
 * the descriptor, watches and notifier, and the setters for folder, filter and subtree go through
 * it. When the descriptor becomes readable, ReadEvents drains it, filters the events and calls
 * ChangeHandler, which signals at once or starts the delay timer. The owner then collects the
 * paths with TakeChanges. The open descriptor is itself the active state.
 */
#include "features/browser/FolderMonitor.h"

#include "base/Exceptions.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <sys/inotify.h>
#include <unistd.h>

namespace gs::gui {

TFolderMonitor::TFolderMonitor(QObject* parent) : QObject(parent) {}

TFolderMonitor::~TFolderMonitor()
{
    // Drops a pending notification before the watch is closed.
    delayTimer_.reset();
    Restart(false);
}

void TFolderMonitor::SetActive(bool active)
{
    if (active != Active())
        Restart(active);
}

unsigned TFolderMonitor::DelayTime() const
{
    return delayTimer_ ? unsigned(delayTimer_->interval()) : delay_;
}

void TFolderMonitor::SetDelayTime(unsigned ms)
{
    if (delayTimer_) {
        if (ms == 0)
            delayTimer_.reset();
        else
            delayTimer_->setInterval(int(ms));
    }
    delay_ = ms;
}

void TFolderMonitor::SetFilter(TFileChangeFilters filter)
{
    if (filter == filter_)
        return;
    // inotify refuses an empty event mask: so does the monitor, keeping what it had.
    if ((filter & 0x1F) == 0)
        throw Exception("The folder monitor needs at least one kind of change to watch.");
    filter_ = filter;
    Restart(Active());
}

void TFolderMonitor::SetFolderName(const QString& folder)
{
    if (folder == folderName_)
        return;
    folderName_ = folder;
    // Keeps the current state: an inactive monitor only stores the name. If the new folder is
    // missing, an active monitor becomes inactive, and a later valid name does not revive it
    // without SetActive(true).
    Restart(Active());
}

void TFolderMonitor::SetMonitorSubtree(bool subtree)
{
    if (subtree == subtree_)
        return;
    subtree_ = subtree;
    Restart(Active());
}

void TFolderMonitor::Restart(bool activate)
{
    // A notification already queued by the old watch must not reach us any more.
    notifier_.reset();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    watches_.clear();
    // Changes not yet taken are forgotten with the old watch. A running delay timer is left alone,
    // so OnChange may still come with nothing to take.
    changed_.clear();
    changedAll_ = false;
    if (!activate || folderName_.isEmpty() || !QFileInfo(folderName_).isDir())
        return;
    // ReadEvents reads until nothing is left, so the descriptor must not block; otherwise the last
    // read would hang the interface thread.
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0)
        return;
    AddWatch(folderName_);
    if (watches_.empty()) {
        ::close(fd_);
        fd_ = -1;
        return;
    }
    if (subtree_)
        AddSubfolderWatches(folderName_);
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { ReadEvents(); });
}

void TFolderMonitor::AddWatch(const QString& folder)
{
    uint32_t mask = IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
    if (filter_ & (fnFileName | fnDirName))
        mask |= IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
    // inotify does not tell size changes from other writes, so both filters ask for the same
    // events.
    if (filter_ & (fnSize | fnLastWrite))
        mask |= IN_MODIFY | IN_CLOSE_WRITE;
    if (filter_ & fnAttributes)
        mask |= IN_ATTRIB;
    if (subtree_)
        mask |= IN_CREATE | IN_MOVED_TO; // new subfolders get watches of their own
    // For a folder already watched, inotify returns the existing descriptor, so adding it twice
    // just refreshes its entry. A folder that cannot be watched is skipped.
    const int wd = ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), mask);
    if (wd >= 0)
        watches_[wd] = folder;
}

void TFolderMonitor::AddSubfolderWatches(const QString& folder)
{
    // Symbolic links are left out, so the walk stays inside the tree and cannot loop.
    QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        AddWatch(it.next());
}

void TFolderMonitor::ReadEvents()
{
    // Aligned because the event structures are read in place from the buffer.
    alignas(inotify_event) char buffer[16384];
    bool any = false;
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Events vary in length: a fixed header plus len bytes of padded name. The offset
            // moves on before the checks, so each `continue` below goes to the next event.
            at += ssize_t(sizeof(inotify_event) + event->len);
            // Tested before the lookup, because an overflow event belongs to no watch.
            if (event->mask & IN_Q_OVERFLOW) {
                changedAll_ = any = true;
                continue;
            }
            const auto watch = watches_.find(event->wd);
            if (watch == watches_.end())
                continue;
            // The kernel has already removed this watch, so only the map entry is left to drop.
            if (event->mask & IN_IGNORED) {
                watches_.erase(watch);
                continue;
            }
            if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
                changedAll_ = any = true;
                continue;
            }
            // An event about the watched folder itself carries no name, and the folder's own path
            // is recorded.
            const QString path = event->len > 0 ? watch->second + QLatin1Char('/') + QFile::decodeName(event->name)
                                                : watch->second;
            // Done before the filters, which may discard the event although the new folder still
            // needs a watch. The walk also covers subfolders that came with a moved folder or were
            // made before its watch existed.
            if (subtree_ && (event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO))) {
                AddWatch(path);
                AddSubfolderWatches(path);
            }
            // Names of folders count only when asked for; files, only for the kinds asked for.
            const bool isDir = (event->mask & IN_ISDIR) != 0;
            const bool naming = (event->mask & (IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO)) != 0;
            if (naming && !(filter_ & (isDir ? fnDirName : fnFileName)))
                continue;
            if ((event->mask & (IN_MODIFY | IN_CLOSE_WRITE)) && !(filter_ & (fnSize | fnLastWrite)))
                continue;
            if ((event->mask & IN_ATTRIB) && !(filter_ & fnAttributes))
                continue;
            changed_.insert(path);
            any = true;
        }
    }
    // One call for everything drained, however many events there were.
    if (any)
        ChangeHandler();
}

QSet<QString> TFolderMonitor::TakeChanges(bool& all)
{
    all = changedAll_;
    changedAll_ = false;
    QSet<QString> changes;
    changes.swap(changed_);
    return changes;
}

void TFolderMonitor::ChangeHandler()
{
    if (delay_ == 0) {
        RaiseChange();
        return;
    }
    // The timer is not restarted by later changes. With 750 ms, changes at 0, 300 and 700 ms give
    // one OnChange at about 750 ms, so steady activity cannot postpone it forever.
    if (delayTimer_)
        return; // the burst already has its notification coming
    delayTimer_ = std::make_unique<QTimer>();
    delayTimer_->setSingleShot(true);
    delayTimer_->setInterval(int(delay_));
    connect(delayTimer_.get(), &QTimer::timeout, this, [this] {
        // The timer is still emitting its signal, so it is deleted later, from the event loop.
        // Releasing it first leaves delayTimer_ empty, so the next change can start a new delay.
        delayTimer_.release()->deleteLater();
        RaiseChange();
    });
    delayTimer_->start();
}

void TFolderMonitor::RaiseChange() { emit OnChange(); }

} // namespace gs::gui
