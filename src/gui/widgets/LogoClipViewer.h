#pragma once
// The logo clipboard viewer ("Logo Clipboard"): a tool window showing the program's logo
// clipboard as tiles, with the clipboard's commands (add pictures from files, machine fonts, the
// system clipboard and drags; save, describe, repair and remove them; arrange the tiles). It
// exists once, from its first use until the program ends; its settings are kept in the section
// "Clipboard Viewer" and its placement in "fmLogoClipViewer".
//
// LogoClipViewer.cpp builds the window and keeps its state, settings and keys;
// LogoClipCommands.cpp holds the commands, the mouse and the drags; LogoClipTiles.h the tiles.
#include <QHash>
#include <QMainWindow>
#include <QPoint>

#include <vector>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QScrollArea;
class QDragMoveEvent;
class QDropEvent;

namespace gs {
class TLogoClipboard;
}

namespace gs::gui {

class TLogoClipCanvas;

class TfmLogoClipViewer : public QMainWindow {
    Q_OBJECT
public:
    explicit TfmLogoClipViewer(TLogoClipboard& clipboard);
    // Writes the settings and the placement and lets go of the clipboard.
    ~TfmLogoClipViewer() override;

    TLogoClipboard& Clipboard() const { return clipboard_; }

    // ---- state ----
    int PictureSize() const { return pictureSize_; }
    void SetPictureSize(int size); // 0-3; the current size again changes nothing
    int ArrangeOrder() const { return arrangeOrder_; }
    void SetArrangeOrder(int order);
    bool ReverseOrder() const { return reverseOrder_; }
    void SetReverseOrder(bool on);
    bool AutoArrange() const { return autoArrange_; }
    void SetAutoArrange(bool on);
    bool StayOnTop() const { return stayOnTop_; }
    void SetStayOnTop(bool on);

    // ---- tiles ----
    // Lays the tiles out again (clipboard changes, size, order, resizes while auto-arranging).
    void Arrange();
    // Item indices in tile order, and the tile of each position (canvas coordinates).
    const std::vector<int>& Arranged() const { return arranged_; }
    int Columns() const { return columns_; }
    QRect TileRect(int position) const;
    // The position of the tile at a point of the canvas, or -1.
    int TileAt(const QPoint& canvasPos) const;
    int PositionOfItem(int index) const;
    // The tile of the current item (the position in tile order), or -1.
    int CurrentPosition() const;
    void ScrollCurrentIntoView();
    QScrollArea* ScrollBox() const { return scroll_; }
    QWidget* Canvas() const;
    // The tile as it is painted.
    QImage RenderTile(int position) const;

    // ---- status and commands ----
    void UpdateStatus();
    QString StatusText(int panel) const;
    QAction* Action(const QString& name) const { return actions_.value(name, nullptr); }
    QMenu* ItemMenu() const { return itemMenu_; }
    // Enables the item menu's entries as it does before it opens.
    void PrepareItemMenu();

    void AddPictureFile();
    void AddFontFile();
    void DeleteCurrent();
    void ClearClipboard();
    void SaveCurrent();
    void EditDescription();
    void FixPictureRGB();
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    void ToggleMixMode();
    // The picture viewer on the current item, stepping through the tiles in their order.
    void ShowCurrentPicture();
    // The viewer's keys (after the item menu's shortcuts); true when the key was one of them.
    bool HandleKey(int key, Qt::KeyboardModifiers modifiers);

    // ---- mouse and drags (the canvas and the empty rest of the scroll box hand their events
    // here; positions are canvas coordinates) ----
    void TilePressed(int position, const QPoint& canvasPos, Qt::MouseButton button);
    void TileMoved(const QPoint& canvasPos, Qt::KeyboardModifiers modifiers);
    void TileReleased();
    Qt::DropAction DragOver(QDragMoveEvent* event, const QPoint& canvasPos);
    void Drop(QDropEvent* event);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TLogoClipCanvas;
    void BuildActions();
    // The item commands, from their table (LogoClipCommands.cpp).
    void BuildCommands();
    void BuildToolBar();
    void BuildMenu();
    void BuildStatusBar();
    QAction* MakeAction(const QString& name, const QString& text, const std::function<void()>& run);
    void RunCommand(const std::function<void()>& command);
    void LoadSettings();
    void SaveSettings() const;
    void UpdateSizeButtons();
    void ClipboardSelected();

    TLogoClipboard& clipboard_;
    int pictureSize_;
    int arrangeOrder_ = 0;
    bool reverseOrder_ = false;
    bool autoArrange_ = true;
    bool stayOnTop_ = false;
    bool placed_ = false;
    int reshowing_ = 0;
    int updateCount_ = 0;
    std::vector<int> arranged_;
    int columns_ = 8;
    QPoint pressPoint_;
    bool pressed_ = false;

    QScrollArea* scroll_ = nullptr;
    TLogoClipCanvas* canvas_ = nullptr;
    QLabel* panels_[2] = {nullptr, nullptr};
    QMenu* itemMenu_ = nullptr;
    QHash<QString, QAction*> actions_;
    QActionGroup* sizeGroup_ = nullptr;
    QActionGroup* sizeMenuGroup_ = nullptr;
    QActionGroup* orderGroup_ = nullptr;
};

// The program's viewer of the logo clipboard; made on first use.
TfmLogoClipViewer& LogoClipViewer();
bool LogoClipViewerExists();
// Shows the viewer (restored when minimised) and brings it forward.
void ShowLogoClipViewer();
// Re-enables the viewer when it is showing (the editors call it as they become active).
void EnableLogoClipViewer();
// The viewer goes, writing its settings (the program calls it as it ends).
void DestroyLogoClipViewer();

} // namespace gs::gui
