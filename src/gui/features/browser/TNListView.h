#pragma once
// The right-hand pane of the font browser: a report list bound to one folder. It fills itself a
// little at a time from a short timer (list the folder, ask the owner which files to show, then
// produce thumbnails, the most visible rows first), so the window never stalls, and follows the
// folder on disk through a folder monitor.
//
// The folder is listed on a thread of its own (TFolderLister), which also runs the owner's test of
// each file when the owner gave one that is safe there; rows are added in batches as they come, and
// thumbnails for the rows in view are produced while the rest of the folder is still being read.
// Every step of the timer stays within a few milliseconds; steps follow each other without a
// pause while work remains. Several producers run at once, each on a thread of its own or on the
// owner's workers; while they work the list polls them only now and then, since a producer that
// finishes wakes it (WakeUp). When the user scrolls, resizes or sorts, producers that have not begun
// are taken back (TTNExtractor::Withdraw), so that the rows now in view are next.
#include "features/browser/BrowseData.h"
#include "features/browser/BrowseModel.h"
#include "features/browser/FolderLister.h"

#include <QDrag>
#include <QFileInfo>
#include <QSet>
#include <QElapsedTimer>
#include <QTimer>
#include <QTreeView>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace gs::gui {

class TFolderMonitor;

// Whether the folder can be listed: it exists, is a folder, and may be read.
bool CanEnumerate(const QString& folder);

enum TLoadState : int { lsEnumerate = 0, lsAdd = 1, lsReady = 2, lsThumbnails = 3, lsIdle = 4 };

class TTNListView : public QTreeView {
    Q_OBJECT
public:
    explicit TTNListView(QWidget* parent = nullptr);
    ~TTNListView() override;

    // Binds the list to a folder (an empty name unbinds it and hides the list) and starts loading.
    void SetFolder(const QString& folder);
    const QString& Folder() const { return folder_; }
    void ClearItems();

    TBrowseModel* Model() const { return model_; }
    TBrowseData* Entry(int row) const { return model_->Entry(row); }
    // Selected rows in list order.
    std::vector<int> SelectedRows() const;

    int LoadState() const { return loadState_; }
    int ErrorState() const { return errorState_; }
    // Whether every row's thumbnail is final.
    bool AllThumbnailsFinal() const;
    // One timer step (the timer calls it; tests may too).
    void TimerStep();
    // The most processor time a timer step has taken since the folder was bound, in milliseconds.
    qint64 LongestStep() const { return longestStep_; }
    // Re-reads the bound folder and brings the rows in line with it: new fonts appear, vanished
    // ones go, rewritten ones get their thumbnail again. The folder monitor calls it.
    void Reconcile();
    // The same for the given paths only (what the folder monitor saw change); entries that were
    // not taken before are looked at again only when their size or time changed.
    void ReconcileNames(const QSet<QString>& paths);

    // Safe from any thread: a producer has finished, so the next step runs as soon as the event
    // loop gets to it rather than at the next poll.
    void WakeUp();
    // How many thumbnails are produced (or queued for workers) at once.
    void SetMaxProducers(int count) { maxProducers_ = std::max(1, count); }
    // Thumbnail size 0 small, 1 medium, 2 large: rows of 44, 80 or 116 pixels showing the middle
    // third, the middle two thirds or all of each thumbnail.
    void SetSizeIndex(int sizeIndex);
    int SizeIndex() const { return sizeIndex_; }
    static int RowHeightOf(int sizeIndex);

    // ---- the owner's events ----
    // Once per file found, before its row exists: false keeps it out of the list.
    std::function<bool(TBrowseData& entry)> OnAcceptItem;
    // The same test when it is safe on any thread and touches no widget: when set, it is used
    // instead of OnAcceptItem, on the listing thread while the folder is read.
    std::function<bool(TBrowseData& entry)> OnAcceptItemAnyThread;
    // After each batch of rows added while the folder is being read (the owner may sort them).
    std::function<void()> OnRowsAdded;
    // Once per load when every accepted row exists, and after a reconcile that changed rows.
    std::function<void()> OnBrowserReady;
    // Once per row, in visibility order: sets the entry's Thumbnail, Extractor and RenderStatus.
    // A row whose producer was taken back before it began is asked again when its turn comes.
    std::function<void(TBrowseData& entry)> OnThumbnailNeeded;
    // A thumbnail became final; renderMs is 0 when it was final at once (came from a cache).
    std::function<void(TBrowseData& entry, qint64 renderMs)> OnThumbnailReady;
    // The bound folder vanished or cannot be read.
    std::function<void(const QString& folder)> OnError;

    // ---- drags in and out of the list (TNListDrags.cpp) ----
    // The selected fonts drag out as files (text/uri-list). Files dropped on the list go into the
    // shown folder: copied, moved or linked by the preferred effect (PreferredDropEffect); the
    // list's own files dropped back on it are only copied, and only with Ctrl. Near its edges a
    // drag scrolls the list; hovering a while brings its window forward.
    bool OleAutoDragFiles = true;
    bool OleAutoDropFiles = true;
    // At most one scroll step per OleScrollInterval ms; when off, every look at the pointer in a
    // zone scrolls.
    bool OleAutoScroll = true;
    int OleScrollBorderWidth = 11;  // the scroll zones along the edges (below 1 counts as 32)
    int OleScrollBorderHeight = 11;
    int OleScrollInterval = 50;
    int OleBringToFrontDelay = 1000; // ms of hovering before the window comes forward; negative: never
    Qt::DropAction DefaultDropEffect = Qt::CopyAction;
    // Asked before the window comes forward; true when it took care of it.
    std::function<bool(QWidget* window)> OnBringToFront;
    // Runs the drag of the selected files instead of QDrag::exec (tests), given the actions it
    // offers; the action taken.
    std::function<Qt::DropAction(QDrag& drag, Qt::DropActions offered)> DragRunner;
    // The clock of the drag timings, in ms (tests set their own).
    std::function<qint64()> Now;
    bool DraggingOut() const { return draggingOut_; }
    // Scroll directions of a point of the viewport: -1, 0 or 1 across and down.
    QPoint ScrollDirection(const QPoint& viewportPos) const;
    // One look at the pointer during a drag over the list: brings the window forward when it is
    // time and scrolls one step when the pointer is in a zone and it is time. True when it scrolled.
    bool DragTick(const QPoint& viewportPos);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void Enumerate();
    bool AddEntries(qint64 deadline);
    bool ThumbnailStep(qint64 deadline);
    void Reorder();
    void Poll(int row);
    void Start(int row);
    std::vector<int> VisibilityOrder(const std::vector<int>& rows) const;
    void ScheduleStep();
    void MonitorChanged();
    bool OfferEntry(TBrowseData& entry);
    bool Bring(const QString& fileName, std::unique_ptr<TBrowseData> fresh, int row);
    void Changed();
    std::unique_ptr<TBrowseData> NewEntry(const QFileInfo& info) const;
    qint64 DragNow() const;
    Qt::DropAction DropEffect(const QDropEvent* event) const;
    void DropFiles(const QStringList& files, Qt::DropAction effect, QDropEvent* event);

    TBrowseModel* model_;
    QString folder_;
    std::unique_ptr<TFolderLister> lister_;
    std::vector<TFolderLister::TItem> waiting_; // taken from the lister, not yet rows
    size_t addCursor_ = 0;
    int loadState_ = lsIdle;
    int errorState_ = 0;
    bool reconcilePending_ = false;
    std::atomic<bool> wakePosted_{false};
    std::vector<int> pendingOrder_; // rows in the order their thumbnails are wanted
    bool orderDirty_ = true;
    int maxProducers_ = 1;
    int sizeIndex_ = 0;
    qint64 longestStep_ = 0;
    QElapsedTimer clock_;
    QTimer timer_;
    std::unique_ptr<TFolderMonitor> monitor_;
    std::map<QString, TBrowseRec> rejected_; // files not taken, with their facts when looked at
    bool draggingOut_ = false;
    bool bringPending_ = false;
    qint64 enterTick_ = 0;
    qint64 scrollTick_ = 0;
    QPoint dragPos_;
    QTimer dragTimer_; // looks at a pointer held still over the list
};

// The effect a drop takes when nothing else decides, among those offered, by the keys held:
// Ctrl: copy, move, link; Shift: move, copy, link; both: link, move, copy; neither: by the
// default effect (copy: copy, move, link; link: link, move, copy; else move, copy, link).
// Qt::IgnoreAction when none of the three is offered.
Qt::DropAction PreferredDropEffect(Qt::DropActions offered, Qt::KeyboardModifiers modifiers,
                                   Qt::DropAction defaultEffect);

} // namespace gs::gui
