/*
 * Keeps a QFileSystemWatcher on a folder and turns its signals into OnChange. The setters for the
 * folder, filter and subtree store the new value and call Restart, which discards the old watcher
 * and tries to build a new one. WatchContents then adds the files and subfolders those settings
 * call for. Both watcher signals end in ChangeHandler, which reports at once or through the delay
 * timer.
 */
#include "browser/FolderMonitor.h"

#include "base/Exceptions.h"

#include <QDir>
#include <QDirIterator>
#include <QSet>
#include <QFileInfo>

namespace gs::gui {

TFolderMonitor::TFolderMonitor(QObject* parent) : QObject(parent) {}

TFolderMonitor::~TFolderMonitor()
{
    // Dropping the timer first means a pending notification is never raised during destruction.
    delayTimer_.reset();
    Restart(false);
}

void TFolderMonitor::SetActive(bool active)
{
    // Active() reflects the watcher, not the wish: after a failed attempt, setting True again
    // makes another try.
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
    // An inactive monitor stays inactive. If the new folder does not exist the watch is lost, and
    // naming a good folder later does not bring it back without SetActive(true).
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
    if (watcher_) {
        // A notification already queued by the old watcher must not reach us any more.
        watcher_->disconnect(this);
        watcher_.reset();
    }
    if (!activate || folderName_.isEmpty() || !QFileInfo(folderName_).isDir())
        return;
    watcher_ = std::make_unique<QFileSystemWatcher>();
    if (!watcher_->addPath(folderName_)) {
        watcher_.reset();
        return;
    }
    connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, this, [this] {
        // Files or folders that have just appeared need watches of their own, or later changes
        // inside them would go unnoticed.
        WatchContents();
        ChangeHandler();
    });
    connect(watcher_.get(), &QFileSystemWatcher::fileChanged, this, [this](const QString& file) {
        // A file replaced by a rename loses its watch; watch the new one.
        if (watcher_ && QFileInfo::exists(file) && !watcher_->files().contains(file))
            watcher_->addPath(file);
        ChangeHandler();
    });
    WatchContents();
}

void TFolderMonitor::WatchContents()
{
    if (!watcher_)
        return;
    // For names alone the watch on the folder itself is enough; the other kinds of change need a
    // watch on each file.
    const bool files = (filter_ & (fnSize | fnLastWrite | fnAttributes)) != 0;
    if (!files && !subtree_)
        return;
    QStringList wanted;
    QDir::Filters kinds = QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    if (files)
        kinds |= QDir::Files;
    if (subtree_)
        kinds |= QDir::Dirs;
    QDirIterator it(folderName_, kinds, subtree_ ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileInfo().isDir() || files)
            wanted << path;
    }
    // A set: the folder may hold hundreds of files, and this runs after every change burst.
    const QStringList watchedFiles = watcher_->files();
    const QStringList watchedDirs = watcher_->directories();
    QSet<QString> watched(watchedFiles.begin(), watchedFiles.end());
    watched.unite(QSet<QString>(watchedDirs.begin(), watchedDirs.end()));
    QStringList missing;
    for (const QString& path : wanted)
        if (!watched.contains(path))
            missing << path;
    if (!missing.isEmpty())
        watcher_->addPaths(missing);
}

void TFolderMonitor::ChangeHandler()
{
    if (delay_ == 0) {
        RaiseChange();
        return;
    }
    if (delayTimer_)
        return; // the burst already has its notification coming
    delayTimer_ = std::make_unique<QTimer>();
    delayTimer_->setSingleShot(true);
    delayTimer_->setInterval(int(delay_));
    connect(delayTimer_.get(), &QTimer::timeout, this, [this] {
        // The timer is still emitting its timeout, so it must not be deleted on the spot.
        // Releasing it before RaiseChange also lets a change made by an OnChange handler start a
        // new delay.
        delayTimer_.release()->deleteLater();
        RaiseChange();
    });
    delayTimer_->start();
}

void TFolderMonitor::RaiseChange() { emit OnChange(); }

} // namespace gs::gui
