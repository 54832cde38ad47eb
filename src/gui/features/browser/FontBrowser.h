#pragma once
// The font browser window: the folder tree on the left, the thumbnail list of the selected
// folder's machine fonts on the right, a tool bar and a status bar. From it fonts are opened in
// editors, deleted to the trash, moved, copied and renamed; the list is sorted by name,
// description, size or date and shows small, medium or large thumbnails.
#include "features/browser/BrowseData.h"
#include "features/browser/BrowseHistory.h"
#include "features/browser/ThumbnailCache.h"

#include <memory>

#include <QHash>
#include <QMainWindow>
#include <QTimer>

class QAction;
class QActionGroup;
class QFileSystemModel;
class QLabel;
class QMenu;
class QSplitter;
class QTreeView;

namespace gs::gui {

class TTNListView;
class TThumbnailProducers;
struct TFileOpResult;

enum TSortOrder : int { soName = 0, soDescription = 1, soSize = 2, soDate = 3 };

// The list's comparison: negative, 0 or positive; reverse negates.
int CompareFontRows(const TBrowseData& a, const TBrowseData& b, int order, bool reverse);

class TfmFontBrowser : public QMainWindow {
    Q_OBJECT
public:
    explicit TfmFontBrowser(QWidget* parent = nullptr);
    ~TfmFontBrowser() override;

    // ---- state ----
    int SizeIndex() const { return sizeIndex_; }
    int SortOrder() const { return sortOrder_; }
    bool SortReverse() const { return sortReverse_; }
    bool Active() const { return active_; }
    const QString& Destination() const { return destination_; }
    TLog& History() { return history_; }
    TTNListView* List() const { return list_; }
    QTreeView* Tree() const { return tree_; }
    QAction* Action(const QString& name) const { return actions_.value(name); }
    QMenu* ArrangeMenu() const { return arrangeMenu_; }
    QMenu* BackMenu() const { return backMenu_; }
    QMenu* ForwardMenu() const { return forwardMenu_; }
    QLabel* StatusPanel(int i) const { return panels_[i]; }
    TThumbnailCache& Cache() { return cache_; }
    // The folder the list shows.
    QString CurrentFolder() const;
    // Shows the folder; before the first show it replaces the saved last folder.
    void ShowFolder(const QString& folder);

    // ---- commands ----
    void SetSizeIndex(int size);
    // Choosing the current order toggles the direction; another order sorts ascending by it.
    void ChooseOrder(int order);
    void ToggleReverse();
    // Sorts the list only when some pair of neighbours is out of order.
    void SortIfNeeded();
    // Selects a folder in the tree and shows it (applied at once, not after the tree's delay).
    void SelectFolder(const QString& folder);
    // Applies the tree's pending selection change.
    void ApplyTreeChange();
    void GoUp();
    void Refresh();
    void OpenSelected();
    void DeleteSelected();
    void MoveSelected();
    void CopySelected();
    void RenameSelected();
    void UpdateActions();
    // Files of the selected rows, in list order.
    QStringList SelectedFiles() const;

    // ---- the list's events ----
    bool AcceptItem(TBrowseData& entry);
    void ThumbnailNeeded(TBrowseData& entry);
    void ThumbnailReady(TBrowseData& entry, qint64 renderMs);
    // Waits until every thumbnail handed to the cache has been written.
    void WaitForCacheWrites();

    // ---- settings (section "iNFiNiT!_Machine_Font_Browser") ----
    void LoadSettings();
    void SaveSettings() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* MakeAction(const QString& name, const QString& caption, const QString& hint, const QIcon& icon,
                        std::function<void()> run);
    void BuildActions();
    void BuildToolBar();
    void BuildMenus();
    void BuildPanes();
    void FirstShow();
    void BindList(const QString& folder);
    void TreeCurrentChanged();
    void ListError(const QString& folder);
    void FillHistoryMenu(QMenu* menu, bool back);
    void UpdateStatus();
    QString FolderDialogTitle(const QString& verb) const;
    // Asks for the folder of Move To / Copy To; empty when cancelled.
    QString ChooseDestination(const QString& title, bool refuseShown);
    void PlaceWindow();
    // The Name and Modified columns as wide as their texts, while no width is stored for them
    // and the user has not sized them (FontBrowserSettings.cpp).
    void FitColumnsToContents(int firstRow, int lastRow);
    void MoveOrCopySelected(bool move);
    void FinishFileOperation(const TFileOpResult& result);

    int sizeIndex_ = 0;
    int sortOrder_ = soName;
    bool sortReverse_ = false;
    bool active_ = false;
    bool shownBefore_ = false;
    int lockCount_ = 0;
    QString destination_;
    QString changeFrom_;
    QString pendingFolder_; // the tree's selection waiting for its delay
    QString startFolder_;   // asked for before the first show
    QString lastPath_;      // "Last_Path" from the settings
    QString reopenFolder_;  // shown when the closed window is shown again
    TLog history_;
    TThumbnailCache cache_;
    std::unique_ptr<TThumbnailProducers> producers_; // thumbnails and cache writes

    QHash<QString, QAction*> actions_;
    QActionGroup* sizeGroup_ = nullptr;
    QMenu* arrangeMenu_ = nullptr;
    QMenu* backMenu_ = nullptr;
    QMenu* forwardMenu_ = nullptr;
    QMenu* listMenu_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QFileSystemModel* fsModel_ = nullptr;
    QTreeView* tree_ = nullptr;
    TTNListView* list_ = nullptr;
    QLabel* panels_[2] = {nullptr, nullptr};
    QTimer treeDelay_;
    QRect placement_; // saved placement, when valid
    bool maximizeAtShow_ = false;
    bool fitName_ = false;
    bool fitModified_ = false;
    bool fitting_ = false;
};

// The deepest folder on path that still exists (empty when none does).
QString DeepestExistingFolder(const QString& path);

} // namespace gs::gui
