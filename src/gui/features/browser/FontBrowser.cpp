/*
 * Puts up one browser window with a folder tree beside a list of fonts, and runs the commands on
 * the fonts selected there. A folder picked in the tree waits in pendingFolder_ until treeDelay_
 * fires, while code that picks one goes through SelectFolder; both end in ApplyTreeChange, which
 * checks the folder, records the step in history_ and binds the list. A negative lockCount_ marks
 * moves made by the window itself, so that they neither start the delay nor enter the history.
 * Until the first show sets active_, a requested folder is just stored.
 */
#include "features/browser/FontBrowser.h"

#include "editor/EditorFeatures.h"
#include "features/browser/BrowseModel.h"
#include "features/browser/BrowserCommands.h"
#include "features/browser/PlainIconProvider.h"
#include "features/browser/ShowBrowser.h"
#include "features/browser/ThumbnailProducers.h"
#include "features/browser/TNListView.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

namespace gs::gui {

namespace {

constexpr const char* kCaption = "iNFiNiT! Machine Font Browser";
// Milliseconds the tree's selection must rest before the list follows it.
constexpr int kTreeChangeDelay = 350;

// Returns a reference to the pointer itself, so that callers can both test it and assign to it.
TfmFontBrowser*& TheBrowser()
{
    static TfmFontBrowser* browser = nullptr;
    return browser;
}

// "/home/me/fonts" gives "fonts". A root such as "/" has no file name part, so the whole path is
// returned rather than an empty label.
QString DisplayNameOf(const QString& folder)
{
    const QString name = QFileInfo(folder).fileName();
    return name.isEmpty() ? folder : name;
}

// Holds the window's lock (tree and action notifications are ignored meanwhile).
class TLockGuard {
public:
    // Counts downwards: 0 is unlocked and anything below is locked, so guards can nest. With two
    // guards alive the count is -2, and the inner one's end leaves it at -1, still locked.
    explicit TLockGuard(int& count) : count_(count) { --count_; }
    ~TLockGuard() { ++count_; }

private:
    int& count_;
};

} // namespace

// ---- the way in ----

void ShowFontBrowser(const QString& folder)
{
    // Made on the first call and kept afterwards, since closing the window just hides it.
    if (!TheBrowser())
        TheBrowser() = new TfmFontBrowser;
    TfmFontBrowser* b = TheBrowser();
    // Comes before show(): on a first show the folder is then already in startFolder_, and on a
    // later one the list is already bound, so showEvent does not bring back the folder from before
    // the close.
    if (!folder.isEmpty())
        b->ShowFolder(folder);
    b->show();
    b->raise();
    b->activateWindow();
}

bool FontBrowserVisible() { return TheBrowser() && TheBrowser()->isVisible(); }

void DestroyFontBrowser()
{
    if (TfmFontBrowser* b = TheBrowser()) {
        // Cleared before the delete, so that code running during the destruction finds no browser
        // instead of a half-destroyed one.
        TheBrowser() = nullptr;
        delete b;
    }
}

// Lives apart from the window, so connections made to it outlast a destroyed browser and can be
// made before one exists.
TFontBrowserSignals& FontBrowserSignals()
{
    static TFontBrowserSignals announcer;
    return announcer;
}

// ---- helpers ----

QString DeepestExistingFolder(const QString& path)
{
    if (path.isEmpty())
        return {};
    QString p = QDir::cleanPath(path);
    while (!p.isEmpty()) {
        if (QFileInfo(p).isDir())
            return p;
        const QString parent = QFileInfo(p).absolutePath();
        // The root is its own parent; without this test a missing root would loop for ever.
        if (parent == p)
            break;
        p = parent;
    }
    return {};
}

// Returns -1, 0 or 1 for the rows in the given order. Reversing negates the result, so equal rows
// stay equal both ways, and an unknown order makes all rows equal.
int CompareFontRows(const TBrowseData& a, const TBrowseData& b, int order, bool reverse)
{
    int result = 0;
    switch (order) {
    case soName: {
        // The name after the last slash, without a QFileInfo: the list is checked after every batch.
        const auto nameOf = [](const QString& path) { return QStringView(path).mid(path.lastIndexOf(u'/') + 1); };
        result = nameOf(a.FileName).compare(nameOf(b.FileName), Qt::CaseInsensitive);
        break;
    }
    case soDescription:
        // Info may be null; a pair with either one missing counts as equal.
        if (a.Info && b.Info)
            result = QString::compare(a.Info->Description(), b.Info->Description(), Qt::CaseInsensitive);
        break;
    case soSize: {
        // Compared rather than subtracted: as unsigned values 10 - 20 would wrap round to a large
        // positive number and put the smaller font last.
        const quint32 sa = quint32(a.BrowseRec.Size), sb = quint32(b.BrowseRec.Size);
        result = sa < sb ? -1 : sa > sb ? 1 : 0;
        break;
    }
    case soDate:
        result = a.Modified < b.Modified ? -1 : b.Modified < a.Modified ? 1 : 0;
        break;
    default:
        break;
    }
    // QString's compare may return any negative or positive number; this brings it to -1, 0 or 1.
    result = result < 0 ? -1 : result > 0 ? 1 : 0;
    return reverse ? -result : result;
}

// ---- window ----

TfmFontBrowser::TfmFontBrowser(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("fmFontBrowser"));
    setWindowTitle(QString::fromLatin1(kCaption));
    // The close button must leave the object alive, because the next ShowFontBrowser shows the
    // same one again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The order of these steps matters. The panes' signals call UpdateActions, which looks the
    // actions up; the producers wake list_, which BuildPanes creates; and BuildMenus fills
    // arrangeMenu_, which BuildToolBar creates.
    BuildActions();
    BuildPanes();
    // A finished thumbnail wakes the list at once instead of waiting for its next poll.
    producers_ = std::make_unique<TThumbnailProducers>([list = list_] { list->WakeUp(); });
    // Enough jobs queued that no worker waits for the list to hand out the next one.
    list_->SetMaxProducers(4 * producers_->Threads());
    BuildToolBar();
    BuildMenus();
    resize(655, 493);
    // Single shot, so one selection leads to one change; each start() begins the wait anew.
    treeDelay_.setSingleShot(true);
    treeDelay_.setInterval(kTreeChangeDelay);
    connect(&treeDelay_, &QTimer::timeout, this, &TfmFontBrowser::ApplyTreeChange);
    history_.OnChanged = [this] { UpdateActions(); };
    history_.OnNavigate = [this](const QString& folder) {
        // Walking through the history must not add to it: under the lock ApplyTreeChange skips
        // Record.
        TLockGuard lock(lockCount_);
        SelectFolder(folder);
    };
}

TfmFontBrowser::~TfmFontBrowser()
{
    // Settings are loaded on the first show; a window that was never shown holds just its
    // defaults, and saving those would overwrite the stored ones.
    if (shownBefore_)
        SaveSettings();
    // The jobs go with the list's producers; the workers finish what they hold (one character or
    // one cache write at most) and cache writes not yet begun are dropped.
    list_->SetFolder(QString());
    // Done here while the list still exists, since the producers' callback holds a bare pointer to
    // it. The list is a child widget and goes later, in the base class's destructor.
    producers_.reset();
    if (TheBrowser() == this)
        TheBrowser() = nullptr;
}

// Creates an action owned by the window and enters it in actions_ under its name, by which
// toolbar, menus and UpdateActions find it again. An empty run leaves the action unconnected.
QAction* TfmFontBrowser::MakeAction(const QString& name, const QString& caption, const QString& hint,
                                    const QIcon& icon, std::function<void()> run)
{
    auto* a = new QAction(icon, caption, this);
    a->setObjectName(name);
    a->setToolTip(hint);
    a->setStatusTip(hint);
    if (run)
        connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
    actions_.insert(name, a);
    return a;
}

namespace {

// What the enabling rules look at, worked out once per update.
struct TBrowserCommandState {
    int Selected = 0;
    bool Back = false;
    bool Forward = false;
    bool Up = false;
};

// The browser's commands: id, caption, hint, icon, key, enabling rule (null: always), what runs.
struct TBrowserCommand {
    const char* Id;
    const char* Caption;
    const char* Hint;
    int Icon;        // a QStyle::StandardPixmap; -1: none
    const char* Key; // null: none (made into a key sequence only once the application runs)
    bool (*Enabled)(const TBrowserCommandState& s);
    void (*Run)(TfmFontBrowser& b);
    QKeySequence::StandardKey StandardKey = QKeySequence::UnknownKey;
};

// Shared rule of the commands that work on one font or more; renaming has its own, as it needs
// exactly one.
bool AnySelected(const TBrowserCommandState& s) { return s.Selected > 0; }

// One row for each command. BuildActions makes the actions from it and UpdateActions applies the
// rules, so a new command needs a row here and, to be visible, a place in the toolbar or a menu.
// Rows with a null rule are never disabled by UpdateActions.
const TBrowserCommand kBrowserCommands[] = {
    {"cm_Back", "Back", "Back", QStyle::SP_ArrowBack, nullptr, [](const TBrowserCommandState& s) { return s.Back; },
     [](TfmFontBrowser& b) { b.History().GoBack(1); }},
    {"cm_Forward", "Forward", "Forward", QStyle::SP_ArrowForward, nullptr,
     [](const TBrowserCommandState& s) { return s.Forward; }, [](TfmFontBrowser& b) { b.History().GoForward(1); }},
    {"cm_Up", "Up", "Up", QStyle::SP_FileDialogToParent, "Backspace",
     [](const TBrowserCommandState& s) { return s.Up; }, [](TfmFontBrowser& b) { b.GoUp(); }},
    {"cm_OpenSelFonts", "Open", "Open Selected Fonts", QStyle::SP_DialogOpenButton, "Return",
     AnySelected, [](TfmFontBrowser& b) { b.OpenSelected(); }},
    {"cm_MoveTo", "Move To", "Move To", QStyle::SP_FileDialogNewFolder, nullptr, AnySelected,
     [](TfmFontBrowser& b) { b.MoveSelected(); }},
    {"cm_CopyTo", "Copy To", "Copy To", QStyle::SP_FileIcon, nullptr, AnySelected, [](TfmFontBrowser& b) { b.CopySelected(); }},
    {"cm_DeleteSelFonts", "Delete", "Delete", QStyle::SP_TrashIcon, nullptr, AnySelected,
     [](TfmFontBrowser& b) { b.DeleteSelected(); }, QKeySequence::Delete},
    {"cm_RenameSelFont", "Rename...", "Rename the Selected Font", -1, "F2",
     [](const TBrowserCommandState& s) { return s.Selected == 1; }, [](TfmFontBrowser& b) { b.RenameSelected(); }},
    {"cm_Refresh", "Refresh", "Refresh", QStyle::SP_BrowserReload, "F5", nullptr,
     [](TfmFontBrowser& b) { b.Refresh(); }},
    {"cm_SmallPictures", "Small", "Small Pictures", -1, "S", nullptr,
     [](TfmFontBrowser& b) { b.SetSizeIndex(0); }},
    {"cm_MediumPictures", "Medium", "Medium Pictures", -1, "M", nullptr,
     [](TfmFontBrowser& b) { b.SetSizeIndex(1); }},
    {"cm_LargePictures", "Large", "Large Pictures", -1, "L", nullptr,
     [](TfmFontBrowser& b) { b.SetSizeIndex(2); }},
};

// The picture sizes' commands, in size order.
const char* const kSizeCommands[3] = {"cm_SmallPictures", "cm_MediumPictures", "cm_LargePictures"};

} // namespace

void TfmFontBrowser::BuildActions()
{
    QStyle* s = style();
    for (const TBrowserCommand& c : kBrowserCommands) {
        const QIcon icon = c.Icon < 0 ? QIcon() : s->standardIcon(QStyle::StandardPixmap(c.Icon));
        QAction* a = MakeAction(QString::fromLatin1(c.Id), QString::fromLatin1(c.Caption), QString::fromLatin1(c.Hint),
                                icon, [this, run = c.Run] { run(*this); });
        // A row's own key text wins; the platform's standard key is used just for rows without
        // one, such as Delete.
        if (c.Key)
            a->setShortcut(QKeySequence(QString::fromLatin1(c.Key)));
        else if (c.StandardKey != QKeySequence::UnknownKey)
            a->setShortcut(QKeySequence(c.StandardKey));
    }
    // An action group is exclusive by default, so checking one size unchecks the other two.
    sizeGroup_ = new QActionGroup(this);
    for (const char* name : kSizeCommands) {
        QAction* a = Action(QString::fromLatin1(name));
        a->setCheckable(true);
        sizeGroup_->addAction(a);
    }
    Action("cm_SmallPictures")->setChecked(true);
    // Adding the actions to the window itself makes their keys work even where no toolbar button
    // shows them, as with Rename. The window context keeps single letters such as S from acting
    // while another window is active.
    for (QAction* a : std::as_const(actions_)) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
}

void TfmFontBrowser::BuildToolBar()
{
    QToolBar* bar = addToolBar(QStringLiteral("Tools"));
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setMovable(false);
    bar->setIconSize(QSize(20, 20));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    backMenu_ = new QMenu(this);
    forwardMenu_ = new QMenu(this);
    // Both menus are filled anew each time they open, so they need no upkeep when the history
    // changes.
    connect(backMenu_, &QMenu::aboutToShow, this, [this] { FillHistoryMenu(backMenu_, true); });
    connect(forwardMenu_, &QMenu::aboutToShow, this, [this] { FillHistoryMenu(forwardMenu_, false); });
    auto addButton = [bar](QAction* a, QMenu* menu, Qt::ToolButtonStyle style) {
        auto* b = new QToolButton(bar);
        b->setDefaultAction(a);
        b->setToolButtonStyle(style);
        b->setAutoRaise(true);
        b->setObjectName(QStringLiteral("tb_") + a->objectName());
        if (menu) {
            b->setMenu(menu);
            // Splits the button: the main part runs the action for one step, and the arrow opens
            // the menu to jump several.
            b->setPopupMode(QToolButton::MenuButtonPopup);
        }
        bar->addWidget(b);
        return b;
    };
    addButton(Action("cm_Back"), backMenu_, Qt::ToolButtonTextBesideIcon);
    addButton(Action("cm_Forward"), forwardMenu_, Qt::ToolButtonIconOnly);
    addButton(Action("cm_Up"), nullptr, Qt::ToolButtonIconOnly);
    bar->addSeparator();
    addButton(Action("cm_OpenSelFonts"), nullptr, Qt::ToolButtonIconOnly);
    bar->addSeparator();
    addButton(Action("cm_MoveTo"), nullptr, Qt::ToolButtonIconOnly);
    addButton(Action("cm_CopyTo"), nullptr, Qt::ToolButtonIconOnly);
    addButton(Action("cm_DeleteSelFonts"), nullptr, Qt::ToolButtonIconOnly);
    bar->addSeparator();
    const char* texts[3] = {" &S ", " &M ", " &L "};
    const char* names[3] = {"cm_SmallPictures", "cm_MediumPictures", "cm_LargePictures"};
    for (int i = 0; i < 3; ++i) {
        // The buttons show the short texts; menus and hints keep the long ones.
        Action(names[i])->setIconText(QString::fromLatin1(texts[i]));
        addButton(Action(names[i]), nullptr, Qt::ToolButtonTextOnly);
    }
    bar->addSeparator();
    arrangeMenu_ = new QMenu(QStringLiteral("Arrange"), this);
    auto* arrange = new QToolButton(bar);
    arrange->setObjectName(QStringLiteral("tb_Arrange"));
    arrange->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    arrange->setToolTip(QStringLiteral("Arrange"));
    arrange->setAutoRaise(true);
    arrange->setMenu(arrangeMenu_);
    arrange->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(arrange);
}

void TfmFontBrowser::BuildMenus()
{
    // Exclusive group for the four orders. The reverse entry stays outside it, because it combines
    // with any of them.
    auto* group = new QActionGroup(arrangeMenu_);
    const struct {
        const char* caption;
        int order;
    } items[] = {{"by &Name", soName}, {"by &Size", soSize}, {"by &Date", soDate}, {"by D&escription", soDescription}};
    for (const auto& item : items) {
        QAction* a = arrangeMenu_->addAction(QString::fromLatin1(item.caption));
        a->setCheckable(true);
        // The order is kept in the action's data; the reverse entry and the separator have none,
        // which is how the loop run on opening tells them apart.
        a->setData(item.order);
        group->addAction(a);
        const int order = item.order;
        connect(a, &QAction::triggered, this, [this, order] { ChooseOrder(order); });
    }
    arrangeMenu_->addSeparator();
    QAction* reverse = arrangeMenu_->addAction(QStringLiteral("&Reverse Order"));
    reverse->setCheckable(true);
    connect(reverse, &QAction::triggered, this, [this] { ToggleReverse(); });
    // The check marks are set from the fields at each opening, because clicks on the list's header
    // change the order as well.
    connect(arrangeMenu_, &QMenu::aboutToShow, this, [this, reverse] {
        for (QAction* a : arrangeMenu_->actions())
            if (a->data().isValid())
                a->setChecked(a->data().toInt() == sortOrder_);
        reverse->setChecked(sortReverse_);
    });

    listMenu_ = new QMenu(this);
    listMenu_->addAction(Action("cm_OpenSelFonts"));
    listMenu_->addAction(Action("cm_DeleteSelFonts"));
    listMenu_->addSeparator();
    listMenu_->addAction(Action("cm_RenameSelFont"));
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // Brings the enabled states up to date before the menu shows them.
        UpdateActions();
        // For a scrolling view the position arrives in viewport coordinates, so it is the viewport
        // that maps it to the screen.
        listMenu_->popup(list_->viewport()->mapToGlobal(at));
    });
}

void TfmFontBrowser::BuildPanes()
{
    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("Splitter"));
    splitter_->setHandleWidth(4);
    splitter_->setChildrenCollapsible(false);

    fsModel_ = new QFileSystemModel(this);
    // Icons and types by kind only: the stock provider reads files to guess their type, which
    // blocks for good on some (/proc, named pipes).
    // (One for the program: the model's reader thread may still ask it while the window goes.)
    static TPlainIconProvider plainIcons;
    fsModel_->setIconProvider(&plainIcons);
    // Hidden folders too: fonts may live in one, and the tree is the way there.
    fsModel_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives | QDir::Hidden);
    fsModel_->setReadOnly(true);
    // The model reads nothing before it has a root path.
    fsModel_->setRootPath(QDir::rootPath());
    tree_ = new QTreeView(splitter_);
    tree_->setObjectName(QStringLiteral("Tree"));
    tree_->setModel(fsModel_);
    // Column 0 is the name; the tree needs none of the model's other columns.
    for (int c = 1; c < fsModel_->columnCount(); ++c)
        tree_->hideColumn(c);
    tree_->setHeaderHidden(true);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setFrameShape(QFrame::NoFrame);
    tree_->setMinimumWidth(60);
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { TreeCurrentChanged(); });
    // The model reads folders in the background: show the selected one once its parent is read.
    connect(fsModel_, &QFileSystemModel::directoryLoaded, this, [this] {
        if (tree_->currentIndex().isValid())
            tree_->scrollTo(tree_->currentIndex());
    });
    // A double click does not wait for the delay: a change still pending is applied at once. With
    // the timer idle there is nothing to apply.
    connect(tree_, &QTreeView::doubleClicked, this, [this] {
        if (treeDelay_.isActive())
            ApplyTreeChange();
    });

    list_ = new TTNListView(splitter_);
    list_->setObjectName(QStringLiteral("List"));
    list_->setMinimumWidth(60);
    // Reading 500 fonts' headers is the listing thread's work, not the interface's.
    list_->OnAcceptItemAnyThread = [](TBrowseData& e) { return AcceptFontFile(e); };
    // Rows arrive in batches in the folder's order: each batch takes the list's order at once.
    list_->OnRowsAdded = [this] {
        // Sorting comes with every batch, and not just at the end, so the user sees the chosen
        // order while the folder is still being read.
        SortIfNeeded();
        UpdateStatus();
    };
    list_->OnThumbnailNeeded = [this](TBrowseData& e) { ThumbnailNeeded(e); };
    list_->OnThumbnailReady = [this](TBrowseData& e, qint64 ms) { ThumbnailReady(e, ms); };
    list_->OnBrowserReady = [this] {
        SortIfNeeded();
        UpdateStatus();
    };
    list_->OnError = [this](const QString& folder) { ListError(folder); };
    connect(list_, &QAbstractItemView::doubleClicked, this, [this] { OpenSelected(); });
    connect(list_->header(), &QHeaderView::sectionClicked, this, [this](int kind) {
        // Maps a header column to its sort order by position; -1 marks a column that cannot be
        // sorted by. The first column gives soName, the fourth soSize, and a click on the third
        // does nothing.
        static const int orders[fcCount] = {soName, soDescription, -1, soSize, soDate};
        if (kind >= 0 && kind < fcCount && orders[kind] >= 0)
            ChooseOrder(orders[kind]);
    });
    connect(list_->model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { FitColumnsToContents(first, last); });
    connect(list_->header(), &QHeaderView::sectionResized, this, [this](int kind) {
        // Sized by the user: kept as it is from now on.
        if (fitting_)
            return;
        if (kind == fcName)
            fitName_ = false;
        if (kind == fcModified)
            fitModified_ = false;
    });
    // The enabling rules and the second status panel both depend on how many rows are selected.
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        UpdateActions();
        UpdateStatus();
    });
    splitter_->addWidget(tree_);
    splitter_->addWidget(list_);
    // Extra width goes to the list when the window grows.
    splitter_->setStretchFactor(1, 1);
    // 225 and 430 add up to 655, the width the constructor gives the window.
    splitter_->setSizes({225, 430});
    setCentralWidget(splitter_);

    // The first panel holds the reading message or the font count, the second the selection count;
    // the second stretches over the rest of the bar.
    for (int i = 0; i < 2; ++i) {
        panels_[i] = new QLabel(this);
        panels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panels_[i]->setMinimumWidth(i == 0 ? 200 : 50);
        statusBar()->addWidget(panels_[i], i == 0 ? 0 : 1);
    }
}

QString TfmFontBrowser::CurrentFolder() const { return list_->Folder(); }

// Before the first show the folder is just remembered, and FirstShow tries it ahead of lastPath_.
// Afterwards it is selected directly.
void TfmFontBrowser::ShowFolder(const QString& folder)
{
    if (active_)
        SelectFolder(folder);
    else
        startFolder_ = folder;
}

void TfmFontBrowser::showEvent(QShowEvent* event)
{
    if (!shownBefore_)
        FirstShow();
    else if (CurrentFolder().isEmpty())
        BindList(DeepestExistingFolder(reopenFolder_)); // shown again after a close
    QMainWindow::showEvent(event);
    // Each show starts with an empty history, so Back does not lead to folders visited before the
    // window was closed.
    history_.Clear();
    UpdateActions();
}

// Loads the settings before picking the folder, then tries startFolder_, lastPath_ and the home
// folder in that order. Each of the first two may have gone, in which case its deepest remaining
// parent is taken.
void TfmFontBrowser::FirstShow()
{
    shownBefore_ = true;
    LoadSettings();
    PlaceWindow();
    QString start = DeepestExistingFolder(startFolder_);
    if (start.isEmpty())
        start = DeepestExistingFolder(lastPath_);
    if (start.isEmpty())
        start = QDir::homePath();
    {
        TLockGuard lock(lockCount_);
        SelectFolder(start);
    }
    // Set last, so that opening the first folder records no history step and a folder that cannot
    // be read raises no message box over a window still being built.
    active_ = true;
}

void TfmFontBrowser::closeEvent(QCloseEvent* event)
{
    // Comes first, while the list still has its folder.
    SaveSettings();
    QMainWindow::closeEvent(event);
    if (event->isAccepted()) {
        // Thumbnails of a hidden browser help no one: stop the producers.
        reopenFolder_ = CurrentFolder();
        // The folder had to be stored in reopenFolder_ just before, because this empties the one
        // CurrentFolder returns; the next showEvent binds it again.
        list_->SetFolder(QString());
        // Sent from the event loop, once the close event is over, so that a receiver may even
        // destroy the browser. The application is the context, so the signal goes out even if the
        // window is gone by then.
        QTimer::singleShot(0, qApp, [] { emit FontBrowserSignals().closed(); });
    }
}

// Collects the state once and applies each row's rule. It runs after changes of selection, folder,
// history and picture size.
void TfmFontBrowser::UpdateActions()
{
    TBrowserCommandState state;
    state.Selected = int(list_->SelectedRows().size());
    state.Back = history_.StepsBack() > 0;
    state.Forward = history_.StepsForward() > 0;
    const QString folder = CurrentFolder();
    // At the root the parent equals the folder itself, so "/" disables Up while "/home" leaves it
    // enabled.
    state.Up = !folder.isEmpty() && QFileInfo(folder).absolutePath() != folder;
    for (const TBrowserCommand& c : kBrowserCommands)
        if (c.Enabled)
            Action(QString::fromLatin1(c.Id))->setEnabled(c.Enabled(state));
    // setChecked does not emit triggered, so this cannot start SetSizeIndex again.
    Action(QString::fromLatin1(kSizeCommands[sizeIndex_]))->setChecked(true);
}

void TfmFontBrowser::UpdateStatus()
{
    const int rows = list_->Model()->rowCount();
    if (CurrentFolder().isEmpty())
        panels_[0]->clear();
    else if (list_->LoadState() < lsThumbnails)
        panels_[0]->setText(QStringLiteral("Reading %1...").arg(DisplayNameOf(CurrentFolder())));
    else
        panels_[0]->setText(rows == 1 ? QStringLiteral("1 Font") : QStringLiteral("%1 Fonts").arg(rows));
    const size_t selected = list_->SelectedRows().size();
    panels_[1]->setText(selected ? QStringLiteral("%1 selected").arg(selected) : QString());
}

// ---- sizes and order ----

void TfmFontBrowser::SetSizeIndex(int size)
{
    // Keeps the index within the three sizes, as kSizeCommands is indexed with it; 5 becomes 2.
    size = std::clamp(size, 0, 2);
    if (size == sizeIndex_) {
        UpdateActions();
        return;
    }
    sizeIndex_ = size;
    list_->SetSizeIndex(size);
    BindList(CurrentFolder());
    UpdateActions();
}

// Choosing the current order again flips its direction, as users expect of a header click; a new
// order starts forwards. With soName active, choosing soName reverses it, and choosing soSize then
// sorts forwards by size.
void TfmFontBrowser::ChooseOrder(int order)
{
    if (order == sortOrder_) {
        sortReverse_ = !sortReverse_;
    } else {
        sortOrder_ = order;
        sortReverse_ = false;
    }
    SortIfNeeded();
}

void TfmFontBrowser::ToggleReverse()
{
    sortReverse_ = !sortReverse_;
    SortIfNeeded();
}

// Compares each row with the one before and stops at the first pair out of order, so a list
// already in order costs one pass and no sort. Equal neighbours count as in order.
void TfmFontBrowser::SortIfNeeded()
{
    TBrowseModel* m = list_->Model();
    bool outOfOrder = false;
    for (int r = 1; r < m->rowCount() && !outOfOrder; ++r)
        outOfOrder = CompareFontRows(*m->Entry(r - 1), *m->Entry(r), sortOrder_, sortReverse_) > 0;
    if (!outOfOrder)
        return;
    const int order = sortOrder_;
    const bool reverse = sortReverse_;
    // The order and direction are copied into the comparison, so it does not depend on the
    // window's fields.
    m->Sort([order, reverse](const TBrowseData& a, const TBrowseData& b) {
        return CompareFontRows(a, b, order, reverse) < 0;
    });
}

// ---- folders ----

void TfmFontBrowser::SelectFolder(const QString& folder)
{
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QModelIndex index = fsModel_->index(path);
    treeDelay_.stop();
    if (index.isValid()) {
        for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
            tree_->expand(p);
        tree_->setCurrentIndex(index);
        tree_->scrollTo(index);
    }
    // The tree may not know the folder yet (it loads lazily): the list is bound directly.
    treeDelay_.stop();
    pendingFolder_ = path;
    ApplyTreeChange();
}

// Notes the folder and restarts the delay, so moving through ten folders with the arrow keys loads
// just the one where the selection rests.
void TfmFontBrowser::TreeCurrentChanged()
{
    if (lockCount_ < 0)
        return;
    // The tree moves its selection to a neighbour when the shown folder disappears: that is no
    // choice of the user's, so go to what is left of the folder instead.
    const QString shown = CurrentFolder();
    if (!shown.isEmpty() && !QFileInfo(shown).isDir()) {
        treeDelay_.stop();
        // Put off to the event loop, because Refresh moves the tree's selection and this is called
        // from within such a move.
        QTimer::singleShot(0, this, [this] { Refresh(); });
        return;
    }
    pendingFolder_ = fsModel_->filePath(tree_->currentIndex());
    treeDelay_.start();
}

// Every change of folder by the tree, SelectFolder or a refresh passes through here. Nothing
// happens if the target is empty or already shown; a target that is gone leads to Refresh, and one
// that cannot be read puts the tree back on the old folder.
void TfmFontBrowser::ApplyTreeChange()
{
    treeDelay_.stop();
    const QString to = pendingFolder_;
    const QString from = CurrentFolder();
    if (to.isEmpty() || to == from)
        return;
    if (!QFileInfo(to).isDir()) {
        if (active_)
            QMessageBox::warning(this, windowTitle(),
                                 QStringLiteral("Folder \"%1\" was moved or removed.").arg(DisplayNameOf(to)));
        Refresh();
        return;
    }
    if (!CanEnumerate(to)) {
        if (active_)
            QMessageBox::warning(this, windowTitle(),
                                 QStringLiteral("\"%1\" is not accessible.").arg(DisplayNameOf(to)));
        // Under the lock, moving the tree back is not taken for a new choice.
        TLockGuard lock(lockCount_);
        if (!from.isEmpty()) {
            pendingFolder_ = from;
            tree_->setCurrentIndex(fsModel_->index(from));
        }
        return;
    }
    // Recorded after the checks and before BindList, while the list still shows the folder being
    // left.
    if (active_ && lockCount_ >= 0)
        history_.Record(from, to);
    BindList(to);
}

void TfmFontBrowser::BindList(const QString& folder)
{
    list_->SetFolder(folder);
    UpdateActions();
    UpdateStatus();
}

// Records the step itself before taking the lock, since ApplyTreeChange records nothing while
// locked.
void TfmFontBrowser::GoUp()
{
    const QString folder = CurrentFolder();
    const QString parent = QFileInfo(folder).absolutePath();
    if (folder.isEmpty() || parent == folder)
        return;
    pendingFolder_ = parent;
    if (lockCount_ >= 0 && active_)
        history_.Record(folder, parent);
    TLockGuard lock(lockCount_);
    SelectFolder(parent);
}

// Reloads the shown folder, or the nearest parent that still exists and can be listed. If
// "/fonts/old" is gone, the list moves to "/fonts"; if that cannot be listed either, to "/". The
// history stays as it was.
void TfmFontBrowser::Refresh()
{
    history_.BeginLock();
    QString folder = CurrentFolder();
    if (folder.isEmpty())
        folder = pendingFolder_;
    QString target = DeepestExistingFolder(folder);
    while (!target.isEmpty() && !CanEnumerate(target) && QFileInfo(target).absolutePath() != target)
        target = QFileInfo(target).absolutePath();
    if (target.isEmpty())
        target = QDir::homePath();
    {
        TLockGuard lock(lockCount_);
        // ApplyTreeChange ignores a target equal to the shown folder, so the list has to be
        // emptied first for the same folder to be read again.
        list_->SetFolder(QString());
        SelectFolder(target);
    }
    history_.EndLock();
}

void TfmFontBrowser::ListError(const QString&)
{
    // The folder vanished or became unreadable while shown: fall back to what is still there.
    Refresh();
}

void TfmFontBrowser::FillHistoryMenu(QMenu* menu, bool back)
{
    menu->clear();
    const int steps = back ? history_.StepsBack() : history_.StepsForward();
    // Step 1 is the nearest folder. Each entry keeps its distance, so choosing the third goes
    // three steps in one move.
    for (int i = 1; i <= steps; ++i) {
        const QString folder = back ? history_.BackFolder(i) : history_.ForwardFolder(i);
        QAction* a = menu->addAction(style()->standardIcon(QStyle::SP_DirIcon), DisplayNameOf(folder));
        a->setToolTip(folder);
        a->setStatusTip(folder);
        connect(a, &QAction::triggered, this, [this, i, back] {
            if (back)
                history_.GoBack(i);
            else
                history_.GoForward(i);
        });
    }
}

// ---- file commands ----

QStringList TfmFontBrowser::SelectedFiles() const
{
    QStringList files;
    for (int row : list_->SelectedRows())
        if (const TBrowseData* e = list_->Entry(row))
            files << e->FileName;
    return files;
}

// Leaves it to OpenFontFiles when to ask; the callback just puts the question for the count it is
// given and returns true for OK.
void TfmFontBrowser::OpenSelected()
{
    OpenFontFiles(SelectedFiles(), this, [this](int count) {
        return QMessageBox::question(this, windowTitle(), QStringLiteral("Open %1 Fonts ?").arg(count),
                                     QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    });
}

void TfmFontBrowser::DeleteSelected()
{
    const QStringList files = SelectedFiles();
    if (files.isEmpty())
        return;
    // A single font goes without a question; from two on the user has to confirm.
    if (files.size() > 1 &&
        QMessageBox::question(this, windowTitle(), QStringLiteral("Delete %1 Fonts ?").arg(files.size()),
                              QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    FinishFileOperation(TrashFiles(files));
}

QString TfmFontBrowser::FolderDialogTitle(const QString& verb) const
{
    const QStringList files = SelectedFiles();
    const QString what = files.size() == 1 ? QFileInfo(files.first()).fileName()
                                           : QStringLiteral("%1 files").arg(files.size());
    // One arg call fills both places at once, so a font named "%1.fnt" is not mistaken for a
    // placeholder. One file gives "Move a.fnt to", three give "Copy 3 files to".
    return QStringLiteral("%1 %2 to").arg(verb, what);
}

namespace {

// A folder dialog that refuses, while it is open, a folder the check names a reason against: the
// user picks another one without starting over.
class TCheckedFolderDialog : public QFileDialog {
public:
    TCheckedFolderDialog(QWidget* parent, const QString& title, const QString& start,
                         std::function<QString(const QString& folder)> check)
        : QFileDialog(parent, title, start), check_(std::move(check))
    {
        setObjectName(QStringLiteral("FolderDialog"));
        setFileMode(QFileDialog::Directory);
        // Qt's own dialog is needed here, as it stays open when accept() returns early.
        setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    }

    // An empty reason lets the folder pass. Otherwise the reason is shown and the base class is
    // not called, which keeps the dialog open for another choice.
    void accept() override
    {
        const QStringList chosen = selectedFiles();
        if (check_ && !chosen.isEmpty()) {
            const QString reason = check_(QDir::cleanPath(chosen.first()));
            if (!reason.isEmpty()) {
                QMessageBox::warning(this, windowTitle(), reason);
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    std::function<QString(const QString&)> check_;
};

} // namespace

// Starts at the last folder chosen, or what is left of it, and returns an empty string if the user
// cancels. The new choice is remembered for the next time, for moves and copies alike.
QString TfmFontBrowser::ChooseDestination(const QString& title, bool refuseShown)
{
    QString start = DeepestExistingFolder(destination_);
    if (start.isEmpty())
        start = QDir::homePath();
    // Canonical paths resolve symbolic links, so a link to the shown folder is recognised as the
    // same place. They are empty for a path that does not exist, hence the test for empty in the
    // check.
    const QString shown = QFileInfo(CurrentFolder()).canonicalFilePath();
    TCheckedFolderDialog dialog(this, title, start, [&](const QString& folder) {
        if (refuseShown && !shown.isEmpty() && QFileInfo(folder).canonicalFilePath() == shown)
            return QStringLiteral("The fonts are already in \"%1\".").arg(DisplayNameOf(folder));
        return QString();
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString folder = QDir::cleanPath(dialog.selectedFiles().first());
    destination_ = folder;
    return folder;
}

void TfmFontBrowser::MoveSelected() { MoveOrCopySelected(true); }

void TfmFontBrowser::CopySelected() { MoveOrCopySelected(false); }

void TfmFontBrowser::MoveOrCopySelected(bool move)
{
    // Taken before the dialog opens, so the operation works on the fonts selected when the command
    // was given.
    const QStringList files = SelectedFiles();
    if (files.isEmpty())
        return;
    // The shown folder is refused as a destination for a move but not for a copy.
    const QString folder = ChooseDestination(FolderDialogTitle(move ? QStringLiteral("Move") : QStringLiteral("Copy")), move);
    if (folder.isEmpty())
        return;
    if (!move) {
        FinishFileOperation(CopyFiles(files, folder));
        return;
    }
    FinishFileOperation(MoveFiles(files, folder, [this](const QString& target) {
        const auto answer = QMessageBox::question(
            this, windowTitle(), QStringLiteral("\"%1\" already exists in \"%2\". Replace it?")
                                     .arg(QFileInfo(target).fileName(), QFileInfo(target).absolutePath()),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No);
        // No is the default button and skips this one font; Cancel, or closing the box, returns
        // TCollision::Cancel.
        return answer == QMessageBox::Yes ? TCollision::Replace
               : answer == QMessageBox::No ? TCollision::Skip
                                           : TCollision::Cancel;
    }));
}

// The common end of deleting, moving and copying. The list is updated even after an error, since
// some of the files may have been handled, and before the message box, which holds things up until
// it is answered.
void TfmFontBrowser::FinishFileOperation(const TFileOpResult& result)
{
    // The folder monitor would notice too; the list is brought in line at once.
    list_->Reconcile();
    if (!result.firstError.isEmpty())
        QMessageBox::warning(this, windowTitle(), result.firstError);
}

void TfmFontBrowser::RenameSelected()
{
    const QStringList files = SelectedFiles();
    if (files.size() != 1)
        return;
    const QString old = QFileInfo(files.first()).fileName();
    bool ok = false;
    const QString name = QInputDialog::getText(this, QStringLiteral("Rename"),
                                               QStringLiteral("New name for \"%1\":").arg(old), QLineEdit::Normal,
                                               old, &ok);
    // Cancelling or leaving the name unchanged does nothing, so no error appears about a name
    // already in use.
    if (!ok || name == old)
        return;
    QString error;
    if (!RenameFile(files.first(), name, error))
        QMessageBox::warning(this, windowTitle(), error);
    list_->Reconcile();
}

void RegisterBrowserCommands()
{
    // The editor passed to the command is not needed, because the browser is one window for the
    // whole program.
    RegisterFeatureCommand({QStringLiteral("cm_ShowBrowser"), {}, {}, emOwnPlace, [](TfmFontEditor&) { ShowFontBrowser(); }});
}

} // namespace gs::gui
