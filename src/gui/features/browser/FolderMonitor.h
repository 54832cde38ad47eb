#pragma once
// Watches one folder (optionally its subfolders) and reports changes on the user-interface
// thread, collapsing a burst of changes into one notification DelayTime after its first change.
// One inotify watch on the folder (and one on each subfolder with MonitorSubtree) tells which
// entries changed: names coming and going, and, with the size, last-write or attribute filters,
// files written in place. No file gets a watch of its own, so a folder of thousands of files
// costs one watch, and the owner looks again only at the names that changed.
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <map>
#include <memory>

class QSocketNotifier;

namespace gs::gui {

enum TFileChangeFilter : unsigned {
    fnFileName = 0x01,
    fnDirName = 0x02,
    fnAttributes = 0x04,
    fnSize = 0x08,
    fnLastWrite = 0x10,
};
using TFileChangeFilters = unsigned;
constexpr TFileChangeFilters kDefaultFileChangeFilters = fnFileName | fnDirName | fnSize | fnLastWrite;

class TFolderMonitor : public QObject {
    Q_OBJECT
public:
    explicit TFolderMonitor(QObject* parent = nullptr);
    ~TFolderMonitor() override;

    // True while a watch is set up. Setting True for a folder that does not exist leaves it False.
    bool Active() const { return fd_ >= 0; }
    void SetActive(bool active);

    // Milliseconds; 0 reports every change at once. Setting 0 while a notification is pending
    // drops it; another value becomes the pending timer's interval.
    unsigned DelayTime() const;
    void SetDelayTime(unsigned ms);

    TFileChangeFilters Filter() const { return filter_; }
    // An empty filter is refused: it raises, and the old filter and watch stay.
    void SetFilter(TFileChangeFilters filter);

    const QString& FolderName() const { return folderName_; }
    void SetFolderName(const QString& folder);

    bool MonitorSubtree() const { return subtree_; }
    void SetMonitorSubtree(bool subtree);

    // The paths that changed since the last call (in the folder or, with MonitorSubtree, in a
    // subfolder), and then forgotten. `all` is set when the system lost track (its event queue
    // overflowed, the folder itself went): then everything must be looked at again.
    QSet<QString> TakeChanges(bool& all);
    // The watches in place (the folder and, with MonitorSubtree, its subfolders).
    int WatchCount() const { return int(watches_.size()); }

signals:
    void OnChange();

private:
    void Restart(bool activate);
    void ChangeHandler();
    void AddWatch(const QString& folder);
    void AddSubfolderWatches(const QString& folder);
    void ReadEvents();
    void RaiseChange();

    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::map<int, QString> watches_; // watch descriptor -> folder
    QSet<QString> changed_;
    bool changedAll_ = false;
    std::unique_ptr<QTimer> delayTimer_;
    unsigned delay_ = 750;
    TFileChangeFilters filter_ = kDefaultFileChangeFilters;
    QString folderName_;
    bool subtree_ = false;
};

} // namespace gs::gui
