// The logo clipboard viewer itself: building the window, its state and settings, laying out the
// tiles, the status bar and the keys.
#include "widgets/LogoClipViewer.h"

#include "base/Exceptions.h"
#include "clipboard/LogoClipboard.h"
#include "render/UiFonts.h"
#include "shell/AppSettings.h"
#include "shell/CommandRunner.h"
#include "shell/WindowPlacement.h"
#include "widgets/ClipViewerKeys.h"
#include "widgets/DragHover.h"
#include "widgets/GridNavigation.h"
#include "widgets/LogoClipCanvas.h"
#include "widgets/LogoClipTiles.h"
#include "widgets/PictureDrag.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace gs::gui {

namespace {

// The picture size all viewers start from (the program has one).
int& ProgramPictureSize()
{
    // Held by reference, so SetPictureSize writes each accepted size back here. A viewer made
    // later in the same run then starts from it, unless LoadSettings finds a stored size.
    static int size = kDefaultPictureSize;
    return size;
}

// Hands out the pointer itself by reference: LogoClipViewer fills it on first use and the
// destructor empties it, so a destroyed viewer is never reached through it.
TfmLogoClipViewer*& TheViewer()
{
    static TfmLogoClipViewer* viewer = nullptr;
    return viewer;
}

} // namespace

// The order of the steps matters. The settings come before the actions, whose check marks read
// them; the actions come before the menu, which looks them up by name; menu, tool bar and status
// bar come before SetPictureSize, whose first layout updates all three. The clipboard's callbacks
// are set after that, so a change cannot reach a half-built window.
TfmLogoClipViewer::TfmLogoClipViewer(TLogoClipboard& clipboard)
    : QMainWindow(nullptr, Qt::Tool), clipboard_(clipboard), pictureSize_(ProgramPictureSize())
{
    setObjectName(QStringLiteral("fmLogoClipViewer"));
    setWindowTitle(QStringLiteral("Logo Clipboard"));
    setFont(UiFont(QStringLiteral("Tahoma"), 8));
    setMinimumSize(380, 200);
    resize(520, 380);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("ScrollBox"));
    // Arrange sizes the canvas itself; a resizable widget would be stretched to the viewport
    // instead.
    scroll_->setWidgetResizable(false);
    scroll_->setFocusPolicy(Qt::StrongFocus);
    scroll_->horizontalScrollBar()->setTracking(true);
    scroll_->verticalScrollBar()->setTracking(true);
    canvas_ = new TLogoClipCanvas(*this);
    scroll_->setWidget(canvas_);
    // Two objects are watched: the scroll area for keys, focus and resizing, its viewport for
    // drags, clicks and the context menu.
    scroll_->installEventFilter(this);
    // The scroll box beside and below the tiles takes drops and shows the menu too.
    scroll_->viewport()->setAcceptDrops(true);
    scroll_->viewport()->installEventFilter(this);
    setCentralWidget(scroll_);

    LoadSettings();
    BuildActions();
    BuildMenu();
    BuildToolBar();
    BuildStatusBar();
    // Passing the present size still lays the tiles out, because arranged_ is empty at this point;
    // it also sets the scroll steps and checks the size actions.
    SetPictureSize(pictureSize_);

    // Both callbacks capture this, so the destructor has to take them back before the window is
    // gone.
    clipboard_.OnChange = [this] { Arrange(); };
    clipboard_.OnSelect = [this] { ClipboardSelected(); };
    WatchCaptionDuringDrags(this, [this] {
        const TLogoDragObject* drag = CurrentPictureDrag();
        return drag && drag->SourceBox() == scroll_;
    });
    Arrange();
}

// The callbacks go first, so the clipboard, which this window does not own, cannot call into a
// dying viewer. TheViewer is cleared only when it points here.
TfmLogoClipViewer::~TfmLogoClipViewer()
{
    clipboard_.OnChange = nullptr;
    clipboard_.OnSelect = nullptr;
    SaveSettings();
    if (TheViewer() == this)
        TheViewer() = nullptr;
}

QWidget* TfmLogoClipViewer::Canvas() const { return canvas_; }

// ---- settings ----

void TfmLogoClipViewer::LoadSettings()
{
    using K = TClipViewerKeys;
    const TSettingsSection settings(K::Section);
    stayOnTop_ = settings.Get(K::StayOnTop);
    autoArrange_ = settings.Get(K::AutoArrange);
    arrangeOrder_ = settings.Get(K::ArrangeOrder);
    reverseOrder_ = settings.Get(K::ReverseOrder);
    // Without a stored size the one taken over in the constructor stays; reading the key
    // regardless would replace it with the key's default.
    if (settings.Contains(K::PictureSize.Name))
        pictureSize_ = settings.Get(K::PictureSize);
    // The window is not yet shown here, so changing the flag needs no showing again as it does in
    // SetStayOnTop.
    if (stayOnTop_)
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

void TfmLogoClipViewer::SaveSettings() const
{
    using K = TClipViewerKeys;
    {
        // The inner block ends the section object before the placement is written under its own
        // section.
        TSettingsSection settings(K::Section);
        settings.Set(K::StayOnTop, stayOnTop_);
        settings.Set(K::AutoArrange, autoArrange_);
        settings.Set(K::ArrangeOrder, arrangeOrder_);
        settings.Set(K::ReverseOrder, reverseOrder_);
        settings.Set(K::PictureSize, pictureSize_);
    }
    // A viewer that was never shown has no place of its own, and saving one would overwrite the
    // place kept from an earlier run.
    if (placed_)
        SaveWindowPlacement(*this, K::PlacementSection);
}

// ---- building ----

QAction* TfmLogoClipViewer::MakeAction(const QString& name, const QString& text, const std::function<void()>& run)
{
    // The name serves as object name and as key in actions_, through which the menu, the setters
    // and UpdateStatus find the action again. Adding the action to the window as well lets its
    // shortcut work while the menu is closed.
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    if (run)
        connect(action, &QAction::triggered, this, [this, run] { RunCommand(run); });
    actions_.insert(name, action);
    addAction(action);
    return action;
}

// Triggered actions and the command keys pass through here. The size and arrow keys in HandleKey
// change the state directly.
void TfmLogoClipViewer::RunCommand(const std::function<void()>& command)
{
    if (updateCount_ < 0)
        return;
    RunReported(this, command);
}

void TfmLogoClipViewer::BuildActions()
{
    // Has to run before BuildMenu, which fetches the item commands from actions_ by name.
    BuildCommands();

    // The group is exclusive: checking one size unchecks the others. The tool bar has a second
    // group of its own, so UpdateSizeButtons checks one action in each.
    sizeMenuGroup_ = new QActionGroup(this);
    for (int size = 0; size < kPictureSizes; ++size) {
        QAction* a = MakeAction(QStringLiteral("Size%1").arg(size), PictureSizeName(size),
                                [this, size] { SetPictureSize(size); });
        a->setCheckable(true);
        sizeMenuGroup_->addAction(a);
    }
    orderGroup_ = new QActionGroup(this);
    for (int order = 0; order < kArrangeOrders; ++order) {
        QAction* a = MakeAction(QStringLiteral("Order%1").arg(order), ArrangeOrderText(order),
                                [this, order] { SetArrangeOrder(order); });
        a->setCheckable(true);
        a->setChecked(order == arrangeOrder_);
        orderGroup_->addAction(a);
    }
    // The three toggles negate the member, not the action's check mark, and the setter then sets
    // the mark from the member. setChecked does not emit triggered, so the setter does not start
    // the command again.
    QAction* reverse = MakeAction("ReverseOrder", "Reverse Order", [this] { SetReverseOrder(!reverseOrder_); });
    reverse->setCheckable(true);
    reverse->setChecked(reverseOrder_);
    QAction* autoArrange = MakeAction("AutoArrange", "&Auto Arrange", [this] { SetAutoArrange(!autoArrange_); });
    autoArrange->setCheckable(true);
    autoArrange->setChecked(autoArrange_);
    QAction* onTop = MakeAction("StayOnTop", "Stay On Top", [this] { SetStayOnTop(!stayOnTop_); });
    onTop->setCheckable(true);
    onTop->setChecked(stayOnTop_);
}

void TfmLogoClipViewer::BuildMenu()
{
    // The menu shares its actions with the window, so a check mark or enabled state set anywhere
    // shows here too.
    itemMenu_ = new QMenu(this);
    itemMenu_->setObjectName(QStringLiteral("ItemMenu"));
    itemMenu_->addAction(Action("EditDescription"));
    itemMenu_->addSeparator();
    itemMenu_->addAction(Action("FixPictureRGB"));
    itemMenu_->addAction(Action("SavePicture"));
    itemMenu_->addSeparator();
    itemMenu_->addAction(Action("RemoveSelected"));
    itemMenu_->addAction(Action("ClearClipboard"));
    itemMenu_->addSeparator();
    itemMenu_->addAction(Action("AddPicture"));
    itemMenu_->addAction(Action("AddFromFont"));
    itemMenu_->addSeparator();
    itemMenu_->addAction(Action("Cut"));
    itemMenu_->addAction(Action("Copy"));
    itemMenu_->addAction(Action("Paste"));
    itemMenu_->addSeparator();
    QMenu* sizes = itemMenu_->addMenu(QStringLiteral("Picture Size"));
    for (int size = 0; size < kPictureSizes; ++size)
        sizes->addAction(Action(QStringLiteral("Size%1").arg(size)));
    QMenu* arrange = itemMenu_->addMenu(QStringLiteral("Arrange Pictures"));
    for (int order = 0; order < kArrangeOrders; ++order)
        arrange->addAction(Action(QStringLiteral("Order%1").arg(order)));
    arrange->addSeparator();
    arrange->addAction(Action("ReverseOrder"));
    arrange->addAction(Action("AutoArrange"));
    itemMenu_->addAction(Action("StayOnTop"));
    connect(itemMenu_, &QMenu::aboutToShow, this, &TfmLogoClipViewer::PrepareItemMenu);
}

void TfmLogoClipViewer::BuildToolBar()
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setFixedHeight(31);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addToolBar(Qt::TopToolBarArea, bar);
    // The lambda registers its buttons in actions_ as MakeAction does, but the actions belong to
    // the bar and are not added to the window. The inner lambda copies run, which must outlive
    // this function.
    auto addButton = [&](const char* name, const char* text, const char* hint, const std::function<void()>& run) {
        auto* a = new QAction(QString::fromLatin1(text), bar);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(QString::fromLatin1(hint));
        connect(a, &QAction::triggered, this, [this, run] { RunCommand(run); });
        bar->addAction(a);
        actions_.insert(QString::fromLatin1(name), a);
        return a;
    };
    addButton("btnAdd", " Add ", "Add Pictures", [this] { AddPictureFile(); });
    addButton("btnDelete", "Delete", "Remove Selected Picture", [this] { DeleteCurrent(); });
    addButton("btnClear", " Clear ", "Clear Clipboard", [this] { ClearClipboard(); });
    addButton("btnSave", " Save ", "Save Picture/Clipboard", [this] { SaveCurrent(); });
    bar->addSeparator();
    sizeGroup_ = new QActionGroup(this);
    static const char* const texts[kPictureSizes] = {"&S", "&M", "&L", "&XL"};
    static const char* const hints[kPictureSizes] = {"Small Pictures", "Medium Size Pictures", "Large Pictures",
                                                     "Extra Large Pictures"};
    for (int size = 0; size < kPictureSizes; ++size) {
        // The temporary Latin-1 name lives until the whole call has ended, and addButton copies it
        // into a QString before that.
        QAction* a = addButton(QStringLiteral("btnSize%1").arg(size).toLatin1().constData(), texts[size], hints[size],
                               [this, size] { SetPictureSize(size); });
        a->setCheckable(true);
        sizeGroup_->addAction(a);
    }
}

void TfmLogoClipViewer::BuildStatusBar()
{
    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar"));
    setStatusBar(bar);
    // 360 and 120 pixels; the file name gives way when the picture's facts need more room.
    const int widths[2] = {360, 120};
    // Panel 0 has stretch 1 and takes the spare width; panel 1 has stretch 0 and keeps to the
    // width its text needs, at least 120.
    for (int i = 0; i < 2; ++i) {
        panels_[i] = new QLabel(bar);
        panels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panels_[i]->setMinimumWidth(i == 0 ? 60 : widths[i]);
        panels_[i]->setFrameShape(QFrame::Panel);
        panels_[i]->setFrameShadow(QFrame::Sunken);
        bar->addPermanentWidget(panels_[i], i == 0 ? 1 : 0);
    }
    // With its size hint ignored, a long file name is cut off at the panel's edge and does not
    // widen the window.
    panels_[0]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

// ---- state ----

void TfmLogoClipViewer::SetPictureSize(int size)
{
    if (size < 0 || size >= kPictureSizes)
        return;
    // An empty arrangement counts as a change, which gives the constructor its first layout.
    const bool changed = size != pictureSize_ || arranged_.empty();
    pictureSize_ = size;
    ProgramPictureSize() = size;
    const QSize tile = TileSize(size);
    // One scroll step moves half a tile, so the steps have to follow the picture size.
    scroll_->horizontalScrollBar()->setSingleStep(tile.width() / 2);
    scroll_->verticalScrollBar()->setSingleStep(tile.height() / 2);
    if (changed)
        Arrange();
    UpdateSizeButtons();
}

// Brings the menu and the tool bar to the same size, whichever of them was used. setChecked does
// not trigger the actions, so this cannot lead back into SetPictureSize.
void TfmLogoClipViewer::UpdateSizeButtons()
{
    if (QAction* a = Action(QStringLiteral("btnSize%1").arg(pictureSize_)))
        a->setChecked(true);
    if (QAction* a = Action(QStringLiteral("Size%1").arg(pictureSize_)))
        a->setChecked(true);
}

void TfmLogoClipViewer::SetArrangeOrder(int order)
{
    if (order < 0 || order >= kArrangeOrders)
        return;
    arrangeOrder_ = order;
    // No null test is needed: the range check above admits exactly the orders for which
    // BuildActions made an action.
    Action(QStringLiteral("Order%1").arg(order))->setChecked(true);
    Arrange();
}

void TfmLogoClipViewer::SetReverseOrder(bool on)
{
    reverseOrder_ = on;
    Action("ReverseOrder")->setChecked(on);
    Arrange();
}

void TfmLogoClipViewer::SetAutoArrange(bool on)
{
    autoArrange_ = on;
    Action("AutoArrange")->setChecked(on);
    // Lays out at once whether switched on or off; the flag itself only decides whether a resize
    // of the scroll box does so.
    Arrange();
}

void TfmLogoClipViewer::SetStayOnTop(bool on)
{
    stayOnTop_ = on;
    Action("StayOnTop")->setChecked(on);
    // Has to be read before the flag changes, because that hides the window. A viewer that was
    // hidden stays hidden.
    const bool visible = isVisible();
    // Changing the flag hides the window; showing it again is no new show (no placement).
    ++reshowing_;
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible)
        show();
    // The hide and show events arrive within the calls above, so showEvent and hideEvent see the
    // raised count and leave the placement alone.
    --reshowing_;
}

// ---- tiles ----

QRect TfmLogoClipViewer::TileRect(int position) const
{
    // Tiles fill row by row inside a margin of 4 pixels. With 3 columns, position 7 is column 7 %
    // 3 = 1 and row 7 / 3 = 2, so it starts at one width + 4 and two heights + 4. columns_ must
    // not be zero.
    const QSize tile = TileSize(pictureSize_);
    return QRect((position % columns_) * tile.width() + 4, (position / columns_) * tile.height() + 4, tile.width(),
                 tile.height());
}

int TfmLogoClipViewer::TileAt(const QPoint& canvasPos) const
{
    // Tiles touch but do not overlap, so the first hit is the only one. The margin and the empty
    // end of the last row give -1.
    for (int i = 0; i < int(arranged_.size()); ++i)
        if (TileRect(i).contains(canvasPos))
            return i;
    return -1;
}

int TfmLogoClipViewer::PositionOfItem(int index) const
{
    // The reverse of arranged_, which maps positions to item indices. The two differ as soon as
    // the order is not the clipboard's own.
    for (int i = 0; i < int(arranged_.size()); ++i)
        if (arranged_[size_t(i)] == index)
            return i;
    return -1;
}

int TfmLogoClipViewer::CurrentPosition() const { return PositionOfItem(clipboard_.CurrentIndex()); }

// Columns and order are settled first, because TileRect and CurrentPosition, used further down,
// depend on them. Every change that can move a tile has to end here.
void TfmLogoClipViewer::Arrange()
{
    const QSize tile = TileSize(pictureSize_);
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
    // The maximum viewport size leaves out scroll bars now showing, so the column count does not
    // depend on the previous layout; ArrangeColumns allows for the bar itself.
    columns_ = ArrangeColumns(clipboard_.Count(), tile, scroll_->maximumViewportSize(), scrollBar);
    arranged_ = ArrangedItems(clipboard_, arrangeOrder_, reverseOrder_);
    // Rounds up: with 4 columns, 12 items give 11 / 4 + 1 = 3 rows and 13 give 12 / 4 + 1 = 4. An
    // empty clipboard is treated apart, as the formula would give it one row.
    const int rows = arranged_.empty() ? 0 : (int(arranged_.size()) - 1) / columns_ + 1;
    // Five items are given 8 columns, but the canvas becomes just five tiles wide, so no scrolling
    // leads into empty columns.
    const int used = std::min(columns_, int(arranged_.size()));
    // The 8 extra pixels are the 4-pixel margin of TileRect on both sides.
    canvas_->resize(std::max(1, used * tile.width() + 8), std::max(1, rows * tile.height() + 8));
    // Follows the resize, because the scroll range depends on the size of the canvas.
    ScrollCurrentIntoView();
    canvas_->update();
    UpdateStatus();
}

void TfmLogoClipViewer::ScrollCurrentIntoView()
{
    const int position = CurrentPosition();
    if (position < 0)
        return;
    const QRect r = TileRect(position);
    // Aims at the tile's centre with half its size plus the margin around it, so the whole tile
    // comes into view: a width of 100 asks for 54 pixels to either side.
    scroll_->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 4, r.height() / 2 + 4);
}

QImage TfmLogoClipViewer::RenderTile(int position) const
{
    if (position < 0 || position >= int(arranged_.size()))
        return {};
    TTileLook look;
    look.pictureSize = pictureSize_;
    look.current = position == CurrentPosition();
    // Tells whether the scroll box has the focus, and is set alike for every tile, current or not.
    look.focused = scroll_->hasFocus();
    look.palette = palette();
    look.font = font();
    return PaintTile(clipboard_, arranged_[size_t(position)], look);
}

// A new selection moves no tile, so the arrangement stays and only painting, scrolling and status
// follow.
void TfmLogoClipViewer::ClipboardSelected()
{
    canvas_->update();
    ScrollCurrentIntoView();
    UpdateStatus();
}

// ---- status ----

void TfmLogoClipViewer::UpdateStatus()
{
    // Before BuildStatusBar has run there is no panel to fill.
    if (!panels_[0])
        return;
    const TLogoClipRec* item = clipboard_.Current();
    panels_[0]->setText(item ? ItemStatusLeft(*item) : QString());
    panels_[1]->setText(item ? ItemStatusRight(*item) : QString());
    for (const char* name : {"btnSave", "btnDelete", "btnClear"})
        if (QAction* a = Action(QString::fromLatin1(name)))
            a->setEnabled(item != nullptr);
    // The entries are kept up to date with the menu closed too, because a shortcut obeys its
    // action's enabled state without the menu ever opening.
    PrepareItemMenu();
    UpdateSizeButtons();
}

QString TfmLogoClipViewer::StatusText(int panel) const
{
    return panel >= 0 && panel < 2 && panels_[panel] ? panels_[panel]->text() : QString();
}

// ---- window events ----

void TfmLogoClipViewer::showEvent(QShowEvent* event)
{
    // Every time it opens, where it was when it closed: a window shown again without a
    // position of its own is placed anew by the window manager.
    if (!reshowing_ && !event->spontaneous()) {
        // From now on the window has a place worth saving, for hideEvent and for SaveSettings.
        placed_ = true;
        RestoreWindowPlacement(*this, TClipViewerKeys::PlacementSection);
    }
    QMainWindow::showEvent(event);
    scroll_->setFocus();
    // Done with auto arrange off as well, since restoring the placement may have changed the
    // window's size.
    Arrange();
}

void TfmLogoClipViewer::hideEvent(QHideEvent* event)
{
    // Closed (not minimised, not hidden for a change of its flags): its place is kept at once,
    // for the next show in this run as for the next run.
    if (!reshowing_ && !event->spontaneous() && placed_)
        SaveWindowPlacement(*this, TClipViewerKeys::PlacementSection);
    QMainWindow::hideEvent(event);
}

void TfmLogoClipViewer::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // A palette has separate colours for active and inactive windows, and the tiles are painted
    // with this window's palette.
    if (event->type() == QEvent::ActivationChange)
        canvas_->update();
}

bool TfmLogoClipViewer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == scroll_->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // The cast holds for both cases, as QDragEnterEvent derives from QDragMoveEvent.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            // Viewport and canvas coordinates differ by the scroll offset: scrolled down by 200, a
            // point at y 50 in the viewport is y 250 on the canvas.
            DragOver(drag, canvas_->mapFrom(scroll_->viewport(), drag->position().toPoint()));
            return true;
        }
        case QEvent::Drop:
            Drop(static_cast<QDropEvent*>(event));
            return true;
        case QEvent::MouseButtonPress:
            scroll_->setFocus(Qt::MouseFocusReason);
            // False lets the scroll area handle the press as well; here it only brings the focus.
            return false;
        case QEvent::ContextMenu:
            PrepareItemMenu();
            itemMenu_->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        default: break;
        }
    }
    if (watched == scroll_) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut: canvas_->update(); break;
        case QEvent::Resize:
            // With auto arrange off the columns stay until something else calls Arrange. Arrange
            // resizes the canvas, not the scroll box, so it does not bring this event back.
            if (autoArrange_)
                Arrange();
            break;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (HandleKey(key->key(), key->modifiers()))
                return true;
            break;
        }
        default: break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TfmLogoClipViewer::HandleKey(int key, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers & Qt::KeypadModifier;
    // The keypad flag is dropped here, so a keypad key without Shift, Alt or Ctrl still counts as
    // plain. The comparisons are exact: Ctrl+Shift+C is not Ctrl+C.
    const Qt::KeyboardModifiers mods = modifiers & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
    const bool plain = mods == Qt::NoModifier, ctrl = mods == Qt::ControlModifier, shift = mods == Qt::ShiftModifier;
    // Always returns true: the key counts as used even when RunCommand drops the command.
    auto run = [this](const std::function<void()>& command) {
        RunCommand(command);
        return true;
    };
    if (plain) {
        TGridMove move;
        bool navigation = true;
        switch (key) {
        case Qt::Key_Left: move = TGridMove::Left; break;
        case Qt::Key_Right: move = TGridMove::Right; break;
        case Qt::Key_Up: move = TGridMove::Up; break;
        case Qt::Key_Down: move = TGridMove::Down; break;
        case Qt::Key_PageUp: move = TGridMove::PageUp; break;
        case Qt::Key_PageDown: move = TGridMove::PageDown; break;
        // The Left here just gives move a value; it is not read while navigation is false.
        default: navigation = false; move = TGridMove::Left; break;
        }
        if (navigation) {
            // A page is three tile heights, whatever the height of the window. Positions go in and
            // a position comes out.
            const int target = GridNavigationTarget(
                int(arranged_.size()), [this](int i) { return TileRect(i); }, CurrentPosition(), move,
                3 * TileSize(pictureSize_).height());
            // The target must be turned into an item index: with arranged_ = {4, 3, 2, 1, 0},
            // position 1 selects item 3. Without a target nothing moves, but the key is still used
            // up, so the scroll area does not scroll on it.
            if (target >= 0)
                clipboard_.SetCurrentIndex(arranged_[size_t(target)]);
            return true;
        }
        switch (key) {
        case Qt::Key_S: SetPictureSize(0); return true;
        case Qt::Key_M: SetPictureSize(1); return true;
        case Qt::Key_L: SetPictureSize(2); return true;
        case Qt::Key_X: SetPictureSize(3); return true;
        case Qt::Key_Plus:
            // Only the keypad's plus and minus change the size; those of the main keyboard are
            // left to others.
            if (!keypad)
                return false;
            // Stops at the largest size, as the minus key stops at 0; there is no wrapping round.
            SetPictureSize(std::min(pictureSize_ + 1, kPictureSizes - 1));
            return true;
        case Qt::Key_Minus:
            if (!keypad)
                return false;
            SetPictureSize(std::max(pictureSize_ - 1, 0));
            return true;
        case Qt::Key_Delete: return run([this] { DeleteCurrent(); });
        case Qt::Key_Insert: return run([this] { AddPictureFile(); });
        default: return false;
        }
    }
    if (ctrl) {
        switch (key) {
        case Qt::Key_M: return run([this] { ToggleMixMode(); });
        case Qt::Key_S: return run([this] { SaveCurrent(); });
        case Qt::Key_Insert:
        case Qt::Key_C: return run([this] { CopyToClipboard(); });
        case Qt::Key_X: return run([this] { CutToClipboard(); });
        case Qt::Key_V: return run([this] { PasteFromClipboard(); });
        default: return false;
        }
    }
    if (shift && key == Qt::Key_Delete)
        return run([this] { CutToClipboard(); });
    return false;
}

// ---- the program's viewer ----

TfmLogoClipViewer& LogoClipViewer()
{
    // The viewer has no parent to delete it; it lives until DestroyLogoClipViewer. The clipboard
    // must outlive it, because the destructor still clears the callbacks there.
    if (!TheViewer())
        TheViewer() = new TfmLogoClipViewer(LogoClipboard());
    return *TheViewer();
}

bool LogoClipViewerExists() { return TheViewer() != nullptr; }

void ShowLogoClipViewer()
{
    TfmLogoClipViewer& viewer = LogoClipViewer();
    viewer.show();
    // show leaves a minimised window minimised, so it has to be restored separately.
    if (viewer.isMinimized())
        viewer.showNormal();
    viewer.setEnabled(true);
    viewer.raise();
    viewer.activateWindow();
}

void EnableLogoClipViewer()
{
    // Asks TheViewer directly, since LogoClipViewer would create a viewer just to enable it.
    if (TfmLogoClipViewer* viewer = TheViewer(); viewer && viewer->isVisible())
        viewer->setEnabled(true);
}

// Deleting null does nothing and the destructor empties TheViewer, so a second call is harmless. A
// later LogoClipViewer call would make a new one.
void DestroyLogoClipViewer() { delete TheViewer(); }

} // namespace gs::gui
