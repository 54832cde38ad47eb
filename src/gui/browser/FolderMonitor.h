#pragma once
// Watches one folder (optionally its subfolders) and reports changes on the user-interface
// thread, collapsing a burst of changes into one notification DelayTime after its first change.
// Built on QFileSystemWatcher (inotify): the folder itself reports names coming and going; with
// the size, last-write or attribute filters the files in it are watched too, so a font rewritten
// in place is reported as well.
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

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
    bool Active() const { return watcher_ != nullptr; }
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

signals:
    void OnChange();

private:
    void Restart(bool activate);
    void ChangeHandler();
    void WatchContents();
    void RaiseChange();

    std::unique_ptr<QFileSystemWatcher> watcher_;
    std::unique_ptr<QTimer> delayTimer_;
    unsigned delay_ = 750;
    TFileChangeFilters filter_ = kDefaultFileChangeFilters;
    QString folderName_;
    bool subtree_ = false;
};

} // namespace gs::gui
