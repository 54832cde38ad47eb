/*
 * Fills a tree view with the fonts of one folder and gets each row its picture in short steps.
 * SetFolder resets everything, then a single-shot timer drives TimerStep through the states:
 * lsEnumerate creates the lister, lsAdd moves its entries into the model, lsReady announces the
 * list, lsThumbnails hands rows to producers until none is open, and lsIdle rests. WakeUp brings a
 * step on early. Later changes in the folder pass through Reconcile or ReconcileNames to Bring,
 * which compares each file with its row or with rejected_, the files refused earlier.
 */
#include "features/browser/TNListView.h"

#include "base/Stream.h"
#include "features/browser/FolderMonitor.h"
#include "features/browser/FontRowDelegate.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QScrollBar>
#include <QThread>
#include <algorithm>
#include <map>

#include <dirent.h>
#include <time.h>

namespace gs::gui {

namespace {

// The longest a timer step may keep the user-interface thread.
constexpr qint64 kStepBudget = 12;
// How soon the next step follows while work remains.
constexpr int kBusyInterval = 4;
// How often producers are polled while they work: only for the growing picture of a font that
// takes long, since a producer that finishes wakes the list itself (WakeUp).
constexpr int kPollInterval = 40;

// Processor time of this thread: what a step costs, whatever else the machine is doing.
qint64 ThreadCpuMs()
{
    // Zeroed first, so a failed call counts as 0. Otherwise 2 s and 345678901 ns give 2345 ms.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Size and write time alone decide whether a file is looked at again; a changed hidden flag or
// creation time does not.
bool SameFacts(const TBrowseRec& a, const TBrowseRec& b)
{
    return a.Size == b.Size && a.LastWriteTime == b.LastWriteTime;
}

} // namespace

// Really opens the folder, because QDir gives the same empty list for an unreadable folder as for
// an empty one, and Reconcile would then take every row out.
bool CanEnumerate(const QString& folder)
{
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return false;
    ::closedir(dir);
    return true;
}

// The view starts hidden and without a folder; SetFolder shows it.
TTNListView::TTNListView(QWidget* parent)
    : QTreeView(parent), model_(new TBrowseModel(this)), monitor_(std::make_unique<TFolderMonitor>())
{
    setModel(model_);
    setItemDelegate(new TFontRowDelegate(this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDropIndicatorShown(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    header()->setSectionsMovable(true);
    header()->setStretchLastSection(false);
    header()->setSectionsClickable(true);
    for (int c = 0; c < fcCount; ++c)
        header()->resizeSection(c, ColumnDefault(c).width);
    // Two producers a processor: a finished producer waits for the next poll, and the other one
    // keeps the processor busy meanwhile.
    maxProducers_ = 2 * std::max(1, QThread::idealThreadCount());
    clock_.start();
    // Single shot: each step decides whether another follows and how soon.
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &TTNListView::TimerStep);
    monitor_->SetDelayTime(400);
    // Only sets a flag. The sorting waits for the next ThumbnailStep, so a burst of scroll or row
    // signals costs one Reorder.
    const auto reorder = [this] { orderDirty_ = true; };
    connect(model_, &QAbstractItemModel::rowsInserted, this, reorder);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, reorder);
    connect(model_, &QAbstractItemModel::layoutChanged, this, reorder);
    connect(model_, &QAbstractItemModel::modelReset, this, reorder);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, reorder);
    // This is the selection model that setModel created above, so the connection has to come after
    // that call.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, reorder);
    connect(monitor_.get(), &TFolderMonitor::OnChange, this, &TTNListView::MonitorChanged);
    // Repeats the last drag position, so the list goes on scrolling while the pointer is held
    // still near an edge.
    dragTimer_.setInterval(25);
    connect(&dragTimer_, &QTimer::timeout, this, [this] { DragTick(dragPos_); });
    setVisible(false);
}

TTNListView::~TTNListView()
{
    lister_.reset(); // before anything it could wake is gone
    timer_.stop();
    monitor_.reset();
    // model_ is a child object, destroyed only with the QObject base after this class's own
    // members; its rows are cleared while those members still exist.
    ClearItems();
}

// An index out of range takes the nearest size: -1 gives 44 and 5 gives 116.
int TTNListView::RowHeightOf(int sizeIndex)
{
    static const int heights[3] = {44, 80, 116};
    return heights[std::clamp(sizeIndex, 0, 2)];
}

void TTNListView::SetSizeIndex(int sizeIndex)
{
    sizeIndex_ = std::clamp(sizeIndex, 0, 2);
    scheduleDelayedItemsLayout();
    viewport()->update();
}

// addCursor_ is an index into waiting_, so the two are reset together. Refusals are forgotten too,
// and the next listing asks about every file afresh.
void TTNListView::ClearItems()
{
    lister_.reset();
    rejected_.clear();
    waiting_.clear();
    addCursor_ = 0;
    model_->Clear();
}

// Returns null for whatever cannot be a row, which Bring reads as "the file is gone". It uses none
// of the view's state, as the lister is given it to call too.
std::unique_ptr<TBrowseData> TTNListView::NewEntry(const QFileInfo& info) const
{
    // Regular files only: opening a named pipe or a device to look for a font could block.
    if (!info.exists() || !info.isFile() || !IsRegularFile(QFile::encodeName(info.absoluteFilePath()).toStdString()))
        return nullptr;
    auto e = std::make_unique<TBrowseData>();
    // The absolute path is the key by which RowOf, rejected_ and both reconcile methods find a
    // file, so all of them must use this form.
    e->FileName = info.absoluteFilePath();
    e->BrowseRec.Path = e->FileName;
    e->BrowseRec.CreationTime = info.birthTime();
    e->BrowseRec.LastWriteTime = info.lastModified();
    e->BrowseRec.Size = info.size();
    e->BrowseRec.Hidden = info.isHidden();
    return e;
}

void TTNListView::SetFolder(const QString& folder)
{
    timer_.stop();
    errorState_ = 0;
    longestStep_ = 0;
    reconcilePending_ = false;
    monitor_->SetActive(false);
    // Set before the old lister goes: a wake-up still in the queue finds lsEnumerate and does
    // nothing.
    loadState_ = lsEnumerate;
    ClearItems();
    // Cleaned to the form ReconcileNames compares against: "/fonts/a/../b/" becomes "/fonts/b".
    folder_ = folder.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (!folder_.isEmpty()) {
        monitor_->SetFolderName(folder_);
        // An unreadable folder is not watched, but the step is still scheduled, since Enumerate is
        // what turns it into an error.
        monitor_->SetActive(CanEnumerate(folder_));
        ScheduleStep();
    } else {
        monitor_->SetFolderName(QString());
        loadState_ = lsIdle;
    }
    setVisible(!folder_.isEmpty());
}

// A timer already running is left alone, so repeated calls cannot keep pushing the step back.
void TTNListView::ScheduleStep()
{
    if (!timer_.isActive())
        timer_.start(kBusyInterval);
}

// Does no work on the caller's thread: the queued call runs TimerStep on the view's own thread.
void TTNListView::WakeUp()
{
    if (wakePosted_.exchange(true))
        return; // one call waiting in the event queue serves every producer that finished meanwhile
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the step, not after: a producer finishing during the step can then
            // post a new call instead of being missed until the next poll.
            wakePosted_ = false;
            if (loadState_ == lsAdd || loadState_ == lsThumbnails)
                TimerStep();
        },
        Qt::QueuedConnection);
}

// Goes from state to state within one call until the budget is spent, an error turns up or only
// the lister and producers have work left.
void TTNListView::TimerStep()
{
    if (QCoreApplication::closingDown())
        return;
    // An error is reported by the step after the one that met it. errorState_ stays set, so
    // further steps do no loading until SetFolder clears it.
    if (errorState_ != 0) {
        timer_.stop();
        if (OnError)
            OnError(folder_);
        return;
    }
    // Two clocks: the deadline is in elapsed time, while longestStep_ records the processor time
    // the step really used.
    const qint64 begin = ThreadCpuMs();
    const qint64 deadline = clock_.elapsed() + kStepBudget;
    bool producersBusy = false;
    try {
        while (loadState_ != lsIdle) {
            if (loadState_ == lsEnumerate) {
                Enumerate();
            } else if (loadState_ == lsAdd) {
                // The rows there are already get their thumbnails while the folder is read.
                if (!AddEntries(deadline) && errorState_ == 0 && clock_.elapsed() < deadline) {
                    // Everything delivered so far is in the list and time remains, so the rest of
                    // the budget goes to pictures.
                    ThumbnailStep(deadline);
                    producersBusy = true; // the lister or a producer wakes the list
                    break;
                }
            } else if (loadState_ == lsReady) {
                // Moved on before the callback, so that a handler that calls SetFolder keeps the
                // state it has set.
                loadState_ = lsThumbnails;
                if (OnBrowserReady)
                    OnBrowserReady();
                // Changes reported during the listing were held back by MonitorChanged; one full
                // comparison now covers them all.
                if (reconcilePending_) {
                    reconcilePending_ = false;
                    Reconcile();
                }
            } else if (loadState_ == lsThumbnails) {
                if (!ThumbnailStep(deadline))
                    loadState_ = lsIdle;
                else if (clock_.elapsed() < deadline) {
                    producersBusy = true; // nothing more to hand out until one finishes
                    break;
                }
            }
            if (errorState_ != 0 || clock_.elapsed() >= deadline)
                break;
        }
    } catch (...) {
        // Exceptions must not leave a slot called by Qt's event loop. An error already recorded is
        // kept in preference to this one.
        if (errorState_ == 0)
            errorState_ = 2;
        loadState_ = lsIdle;
    }
    longestStep_ = std::max(longestStep_, ThreadCpuMs() - begin);
    // While others work, the next look comes after 40 ms; with work left here, or an error to
    // report, it comes after 4 ms.
    if (producersBusy && errorState_ == 0)
        timer_.start(kPollInterval);
    else if (loadState_ != lsIdle || errorState_ != 0)
        ScheduleStep();
}

void TTNListView::Enumerate()
{
    lister_.reset();
    waiting_.clear();
    addCursor_ = 0;
    // Without a folder there is no lister, and AddEntries treats that as a finished listing with
    // no entries.
    if (folder_.isEmpty()) {
        loadState_ = errorState_ ? lsIdle : lsAdd;
        return;
    }
    if (!CanEnumerate(folder_)) {
        errorState_ = 1;
        loadState_ = lsIdle;
        return;
    }
    lister_ = std::make_unique<TFolderLister>(
        folder_, [this](const QFileInfo& info) { return NewEntry(info); }, OnAcceptItemAnyThread,
        [this] { WakeUp(); });
    loadState_ = lsAdd;
}

// True once this stage is over, with every entry handled or the lister failed; false while entries
// wait or the lister is still reading.
bool TTNListView::AddEntries(qint64 deadline)
{
    // Remembered until the entries delivered with it are handled: the lister may be done while
    // waiting_ still needs several steps.
    const bool listed = !lister_ || lister_->Take(waiting_);
    if (lister_ && lister_->Failed()) {
        lister_.reset();
        errorState_ = 1;
        loadState_ = lsIdle;
        return true;
    }
    // One insertion for the whole batch: a row at a time costs the view a layout each.
    std::vector<std::unique_ptr<TBrowseData>> batch;
    // The cursor outlives the step: if time runs out after 120 of 500 entries, the next step
    // starts at index 120. The clock is read after each entry, so even a late step handles one.
    while (addCursor_ < waiting_.size()) {
        TFolderLister::TItem& item = waiting_[addCursor_++];
        std::unique_ptr<TBrowseData>& e = item.entry;
        bool accept = false;
        if (e && !e->FileName.isEmpty()) {
            // A negative decision means nobody has judged the entry yet, so it is asked about
            // here. Otherwise the answer is already known and only rejected_ has to be brought
            // into line, as OfferEntry would do.
            if (item.decision < 0) {
                accept = OfferEntry(*e);
            } else {
                accept = item.decision > 0;
                if (accept)
                    rejected_.erase(e->FileName);
                else
                    rejected_[e->FileName] = e->BrowseRec;
            }
        }
        if (accept)
            batch.push_back(std::move(e));
        if (clock_.elapsed() >= deadline)
            break;
    }
    if (!batch.empty()) {
        model_->Append(std::move(batch));
        if (OnRowsAdded)
            OnRowsAdded();
    }
    if (addCursor_ < waiting_.size())
        return false;
    waiting_.clear();
    addCursor_ = 0;
    if (!listed)
        return false;
    lister_.reset();
    loadState_ = errorState_ ? lsIdle : lsReady;
    return true;
}

// Sorted into list order, as the selection model gives rows in the order of its selected ranges.
std::vector<int> TTNListView::SelectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Looking at the rows is not enough: a list still being read may have no open row yet, hence the
// check of the state at the end.
bool TTNListView::AllThumbnailsFinal() const
{
    for (int r = 0; r < model_->rowCount(); ++r) {
        const auto s = model_->Entry(r)->RenderStatus;
        if (s == rsPending || s == rsRendering)
            return false;
    }
    return loadState_ == lsIdle || loadState_ == lsThumbnails;
}

// Sorts rows by how much they are wanted: the focused one, then those in view by visible area,
// then the rest by distance from the centre of the view.
std::vector<int> TTNListView::VisibilityOrder(const std::vector<int>& rows) const
{
    const QRect client = viewport()->rect();
    if (client.isEmpty())
        return rows;
    const int focused = currentIndex().isValid() ? currentIndex().row() : -1;
    struct Key {
        int row;
        bool focus, nonEmpty, intersects;
        qint64 area, distance;
    };
    std::vector<Key> keys;
    keys.reserve(rows.size());
    const QPoint centre((client.left() + client.right()) / 2, (client.top() + client.bottom()) / 2);
    for (int row : rows) {
        QRect r = visualRect(model_->index(row, 0));
        // Stretched to the width of the view, so a first column scrolled out sideways does not
        // make its row count as hidden.
        r.setLeft(client.left());
        r.setRight(client.right());
        const QRect visible = r.intersected(client);
        const QPoint c((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2);
        // 64 bits, because a row 116000 pixels away already gives a square of 13456000000.
        const qint64 dx = c.x() - centre.x(), dy = c.y() - centre.y();
        keys.push_back({row, row == focused, !r.isEmpty(), r.intersects(client),
                        visible.isEmpty() ? 0 : qint64(visible.width()) * visible.height(), dx * dx + dy * dy});
    }
    // In a view 200 wide and 300 high, rows 80 high at 0, 80 and 160 show 16000 pixels each and
    // the one at 240 shows 12000. The centre is at 149 and the first three rows' centres at 39,
    // 119 and 199, so the order is 80, 160, 0, 240. Full ties keep the order given.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.focus != b.focus)
            return a.focus;
        if (a.nonEmpty != b.nonEmpty)
            return a.nonEmpty;
        if (a.intersects != b.intersects)
            return a.intersects;
        if (a.area != b.area)
            return a.area > b.area;
        return a.distance < b.distance;
    });
    std::vector<int> order;
    order.reserve(keys.size());
    for (const Key& k : keys)
        order.push_back(k.row);
    return order;
}

// False only when no row was open at the start. A step that finishes the last row still returns
// true, and the next one ends the stage.
bool TTNListView::ThumbnailStep(qint64 deadline)
{
    std::vector<int> rendering, pending;
    for (int r = 0; r < model_->rowCount(); ++r) {
        const auto s = model_->Entry(r)->RenderStatus;
        if (s == rsRendering)
            rendering.push_back(r);
        else if (s == rsPending)
            pending.push_back(r);
    }
    if (rendering.empty() && pending.empty())
        return false;
    for (int row : rendering)
        Poll(row);
    // The order is worked out again only when the rows, the view or the focus have changed.
    if (orderDirty_)
        Reorder();
    // Counted afresh, since Poll may have finished rows and Reorder may have taken some back.
    int active = 0;
    bool anyPending = false;
    for (int r = 0; r < model_->rowCount(); ++r) {
        active += model_->Entry(r)->RenderStatus == rsRendering;
        anyPending = anyPending || model_->Entry(r)->RenderStatus == rsPending;
    }
    if (active < maxProducers_ && anyPending) {
        for (int row : pendingOrder_) {
            // Start runs the owner's callbacks, which may add or remove rows. The row numbers in
            // pendingOrder_ are then stale, so the loop stops and the next step sorts again.
            if (active >= maxProducers_ || clock_.elapsed() >= deadline || orderDirty_)
                break;
            TBrowseData* e = model_->Entry(row);
            // Rows started since the last sorting are still in pendingOrder_ and are passed over
            // here.
            if (!e || e->RenderStatus != rsPending)
                continue;
            Start(row);
            // A row whose picture was there at once takes no producer's place.
            active += e->RenderStatus == rsRendering;
        }
    }
    return true;
}

void TTNListView::Reorder()
{
    // Cleared first, so a change signalled during the work below asks for another sorting.
    orderDirty_ = false;
    std::vector<int> open;
    for (int r = 0; r < model_->rowCount(); ++r) {
        const auto s = model_->Entry(r)->RenderStatus;
        if (s == rsPending || s == rsRendering)
            open.push_back(r);
    }
    pendingOrder_ = VisibilityOrder(open);
    // A row handed out keeps its place in the producers' queue while it is in view, or when it
    // comes before every row still to start and among the first ones wanted; any other that has
    // not begun is taken back, to be handed out again in its new turn. So the rows in view are
    // always next, and rows in view are never taken back for one another.
    const QRect client = viewport()->rect();
    bool behindPending = false;
    for (size_t i = 0; i < pendingOrder_.size(); ++i) {
        TBrowseData* e = model_->Entry(pendingOrder_[i]);
        if (e->RenderStatus == rsPending) {
            behindPending = true;
            continue;
        }
        // With maxProducers_ at 8, a row at index 5 stays if only handed-out rows precede it; at
        // index 9, or after a pending row, it must be in view to stay.
        if (!behindPending && i < size_t(maxProducers_))
            continue;
        QRect r = visualRect(model_->index(pendingOrder_[i], 0));
        r.setLeft(client.left());
        r.setRight(client.right());
        if (r.intersects(client))
            continue;
        if (e->Extractor && e->Extractor->Withdraw()) {
            e->Extractor.reset();
            e->RenderStatus = rsPending;
            e->StartTick = 0;
        }
    }
}

void TTNListView::Poll(int row)
{
    TBrowseData* e = model_->Entry(row);
    if (!e)
        return;
    // Without a producer this row could never finish and would keep the steps going for ever, so
    // it is closed.
    if (!e->Extractor) {
        e->RenderStatus = rsComplete;
        e->Thumbnail = QImage();
        model_->RowChanged(row);
        return;
    }
    int progress = 0;
    bool changed = false;
    e->Extractor->QueryProgress(e->Thumbnail, e->RenderStatus, progress, changed);
    switch (e->RenderStatus) {
    case rsNoThumbnail:
    case rsComplete:
        e->Thumbnail = QImage();
        model_->RowChanged(row);
        break;
    case rsReady: {
        // Copied, because the handler may change the list, and the row is then looked up again by
        // name.
        const QString name = e->FileName;
        // At least 1 ms, which sets it apart from the 0 that Start reports for a picture that was
        // ready at once.
        if (OnThumbnailReady)
            OnThumbnailReady(*e, std::max<qint64>(1, clock_.elapsed() - e->StartTick));
        row = model_->RowOf(name);
        e = model_->Entry(row);
        model_->RowChanged(row);
        break;
    }
    default:
        if (changed)
            model_->RowChanged(row);
        break;
    }
    // A producer is kept only while its row is rendering; Start relies on this and gives up on a
    // row that still has one.
    if (e && e->RenderStatus != rsRendering)
        e->Extractor.reset();
}

void TTNListView::Start(int row)
{
    TBrowseData* e = model_->Entry(row);
    if (!e)
        return;
    if (e->Extractor) {
        // A producer left over from an earlier round: its picture cannot be trusted.
        e->RenderStatus = rsNoThumbnail;
        e->Extractor.reset();
        e->Thumbnail = QImage();
        model_->RowChanged(row);
        return;
    }
    e->Thumbnail = QImage();
    // The owner fills a copy, so its answer is not lost or written to a freed entry if it changes
    // the list during the call.
    TBrowseData scratch;
    scratch.AssignFrom(*e);
    if (OnThumbnailNeeded)
        OnThumbnailNeeded(scratch);
    // The owner may have changed the list meanwhile: find the row again.
    if (model_->Entry(row) != e || e->FileName != scratch.FileName) {
        row = model_->RowOf(scratch.FileName);
        e = model_->Entry(row);
        if (!e)
            return;
    }
    e->Thumbnail = std::move(scratch.Thumbnail);
    e->Extractor = std::move(scratch.Extractor);
    e->RenderStatus = scratch.RenderStatus;
    // An owner that leaves the row pending has nothing for it. That counts as no thumbnail, or the
    // same row would be offered again in every step.
    switch (e->RenderStatus) {
    case rsPending:
    case rsNoThumbnail:
        e->RenderStatus = rsNoThumbnail;
        e->Thumbnail = QImage();
        e->Extractor.reset();
        break;
    case rsComplete:
        e->Extractor.reset();
        break;
    case rsRendering:
        e->StartTick = clock_.elapsed();
        break;
    case rsReady: {
        const QString name = e->FileName;
        if (OnThumbnailReady)
            OnThumbnailReady(*e, 0);
        row = model_->RowOf(name);
        e = model_->Entry(row);
        if (e)
            e->Extractor.reset();
        break;
    }
    }
    model_->RowChanged(row);
}

// The filter that may run on any thread goes before the other one; with neither set, every file is
// accepted.
bool TTNListView::OfferEntry(TBrowseData& entry)
{
    const bool accept = OnAcceptItemAnyThread ? OnAcceptItemAnyThread(entry) : !OnAcceptItem || OnAcceptItem(entry);
    if (accept) {
        rejected_.erase(entry.FileName);
        return true;
    }
    // Remembered with its facts: a change elsewhere in the folder does not open it again.
    rejected_[entry.FileName] = entry.BrowseRec;
    return false;
}

void TTNListView::MonitorChanged()
{
    if (folder_.isEmpty())
        return;
    bool all = false;
    // Taken even while loading: the names are then dropped, because reconcilePending_ stands for a
    // comparison of the whole folder.
    const QSet<QString> changes = monitor_->TakeChanges(all);
    // Relies on the order of the states: those of the listing must come before lsThumbnails.
    if (loadState_ < lsThumbnails) {
        reconcilePending_ = true; // the listing under way may already be out of date
        return;
    }
    if (all)
        Reconcile();
    else
        ReconcileNames(changes);
}

void TTNListView::ReconcileNames(const QSet<QString>& paths)
{
    if (folder_.isEmpty())
        return;
    // With the folder unreadable, every named file would look deleted; Reconcile raises the error
    // instead.
    if (!CanEnumerate(folder_)) {
        Reconcile();
        return;
    }
    bool changed = false;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (QDir::cleanPath(info.absolutePath()) != folder_)
            continue; // a subfolder's entry, or the folder itself
        std::unique_ptr<TBrowseData> fresh = NewEntry(info);
        const QString name = info.absoluteFilePath();
        // Bring stands to the left of ||, so it runs for each path even after a change. The row is
        // looked up each time, since a removal moves the rows below it.
        changed = Bring(name, std::move(fresh), model_->RowOf(name)) || changed;
    }
    if (changed)
        Changed();
}

// Makes the list agree with one file and tells whether it changed. A null fresh means the file is
// gone; a negative row means it is not listed.
bool TTNListView::Bring(const QString& fileName, std::unique_ptr<TBrowseData> fresh, int row)
{
    if (!fresh) {
        rejected_.erase(fileName);
        if (row < 0)
            return false;
        model_->Remove(row);
        return true;
    }
    if (row < 0) {
        // Looked at before and not taken: only a change of its facts makes it worth a new look.
        const auto seen = rejected_.find(fileName);
        if (seen != rejected_.end() && SameFacts(seen->second, fresh->BrowseRec))
            return false;
        if (!OfferEntry(*fresh))
            return false;
        model_->Insert(model_->rowCount(), std::move(fresh));
        return true;
    }
    TBrowseData* e = model_->Entry(row);
    // Same facts: the row keeps its picture and any producer at work on it.
    if (SameFacts(e->BrowseRec, fresh->BrowseRec))
        return false;
    if (!OfferEntry(*fresh)) {
        model_->Remove(row);
        return true;
    }
    // The old producer may have read the earlier contents, so it is dropped and the row starts
    // again as pending. The old picture stays until Start clears it.
    e->Extractor.reset();
    e->BrowseRec = fresh->BrowseRec;
    e->Info = fresh->Info;
    e->SizeText = fresh->SizeText;
    e->DateText = fresh->DateText;
    e->Modified = fresh->Modified;
    e->RenderStatus = rsPending;
    e->StartTick = 0;
    model_->RowChanged(row);
    return true;
}

// An idle list has no step coming, so the state goes back to lsThumbnails and a step is scheduled
// for the new or altered rows.
void TTNListView::Changed()
{
    orderDirty_ = true;
    if (OnBrowserReady)
        OnBrowserReady();
    loadState_ = lsThumbnails;
    ScheduleStep();
}

// Compares the whole folder with the list: rows without a file go first, then each file found is
// passed to Bring.
void TTNListView::Reconcile()
{
    if (folder_.isEmpty())
        return;
    if (!CanEnumerate(folder_)) {
        monitor_->SetActive(false);
        errorState_ = 1;
        loadState_ = lsIdle;
        ScheduleStep();
        return;
    }
    std::map<QString, std::unique_ptr<TBrowseData>> found;
    for (const QFileInfo& info : QDir(folder_).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        if (auto e = NewEntry(info))
            found.emplace(e->FileName, std::move(e));
    bool changed = false;
    // From the bottom up, so a removal does not shift the rows still to be visited.
    for (int row = model_->rowCount() - 1; row >= 0; --row) {
        const QString name = model_->Entry(row)->FileName;
        if (!found.count(name))
            changed = Bring(name, nullptr, row) || changed;
    }
    // Rows stay where they are unless one is removed (new ones are appended).
    std::map<QString, int> rows;
    const auto mapRows = [&] {
        rows.clear();
        for (int row = 0; row < model_->rowCount(); ++row)
            rows.emplace(model_->Entry(row)->FileName, row);
    };
    mapRows();
    // Refusals of files that are gone are forgotten, so one that comes back is judged anew.
    for (auto it = rejected_.begin(); it != rejected_.end();)
        it = found.count(it->first) ? std::next(it) : rejected_.erase(it);
    for (auto& [name, e] : found) {
        const auto at = rows.find(name);
        const int before = model_->rowCount();
        changed = Bring(name, std::move(e), at == rows.end() ? -1 : at->second) || changed;
        // A file altered and now refused has lost its row, and the rows below it moved up, so the
        // map is rebuilt. Appended rows need no rebuild, as each name is visited once.
        if (model_->rowCount() < before)
            mapRows();
    }
    if (changed)
        Changed();
}

void TTNListView::resizeEvent(QResizeEvent* event)
{
    // A new size changes which rows are in view, and so which pictures should come first.
    orderDirty_ = true;
    QTreeView::resizeEvent(event);
}

} // namespace gs::gui
