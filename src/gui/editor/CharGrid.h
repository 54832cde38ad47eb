#pragma once
// The character grid of a font editor: 192 cells of 56 x 62 pixels, one per character code, each
// showing the character's thumbnail over the transparency chessboard, its key name and its code.
// It keeps the editor's current character, selection and markers, handles mouse selection,
// navigation keys and the editor keys, and tells the editor through signals what it must react to.
//
// All cells are painted by one canvas widget inside this scroll area, one pass over the cells that
// are visible; nothing here owns the font. The grid fills its own Left, Right, Up, Down, Page Up and
// Page Down key slots with its navigation and leaves the Ctrl+Left and Ctrl+Right slots empty.
#include <QImage>
#include <QPoint>
#include <QRect>

#include <array>
#include <functional>

#include "pictures/PaletteTypes.h"
#include "widgets/LogoScrollBox.h"

class QDropEvent;

namespace gs {

class TMachineFont;
class TLogo;
class TCharGridCanvas;

constexpr int kGridCodes = 192;   // codes 0..191 have a cell
constexpr int kCellWidth = 56;
constexpr int kCellHeight = 62;
constexpr int kGridMargin = 3;    // gap left of the first column and above the first row
constexpr int kMinGridColumns = 3;

using TCodeFlags = std::array<bool, kGridCodes>;

class TCharGrid : public TLogoScrollBox {
    Q_OBJECT
public:
    // The editor's file format; only Infinit shows the no-mix marker.
    enum FileFormatKind : int { ffInfinit = 0, ffLyric = 1 };

    // Keys the grid hands to the editor (after every enabled command shortcut had its chance).
    enum class EditorKey {
        SelectAll,              // Ctrl+A
        DeleteSelected,         // Ctrl+Del
        ToggleMixMode,          // Ctrl+M
        ToggleMarkers,          // plain Space
        AddPicture,             // plain Insert
        CopyToLogoClipboard,    // Ctrl+C, only when the current character has a picture
        PasteFromLogoClipboard, // Ctrl+V, only when the logo clipboard test says yes
        SavePicture,            // Ctrl+S, only when the current character has a picture
    };
    Q_ENUM(EditorKey)

    // The character's thumbnail in the font's current render palette, or none. The pointer must
    // stay valid until the next call for any code (the font caches them).
    using ThumbnailProvider = std::function<const TLogo*(int code)>;
    // The font's sample character, or -1.
    using SampleCharProvider = std::function<int()>;
    // The sub-palette of a colour number 1..8; false when there is none to apply.
    using PaletteProvider = std::function<bool(int colorNumber, TSubPalette& palette)>;
    // Whether the logo clipboard has a current picture (gates Ctrl+V).
    using LogoClipboardTest = std::function<bool()>;
    // Drag and drop onto a cell: the over-handler answers the drop action for the cell's code
    // (Qt::IgnoreAction refuses) and moves the cursor and the selection to where the drop would
    // go; the drop handler does the work. An accepted drag takes the keyboard focus.
    using DragOverHandler = std::function<Qt::DropAction(QDropEvent* event, int code)>;
    using DropHandler = std::function<void(QDropEvent* event, int code)>;

    explicit TCharGrid(QWidget* parent = nullptr);
    ~TCharGrid() override;

    // ---- what the grid shows ----
    void SetFont(TMachineFont* font); // not owned; null shows empty cells. Call RebuildGrid after.
    TMachineFont* Font() const { return font_; }
    void SetThumbnailProvider(ThumbnailProvider provider);
    void SetSampleCharProvider(SampleCharProvider provider);
    void SetPaletteProvider(PaletteProvider provider);
    void SetLogoClipboardTest(LogoClipboardTest test);
    void SetDragHandlers(DragOverHandler over, DropHandler drop);

    // ---- editor state ----
    int CurrentChar() const { return currentChar_; }
    // Moves the cursor only (selection unchanged); repaints both cells. Codes above 191 are ignored.
    void SetCurrentChar(int code);
    bool IsSelected(int code) const;
    void SetSelected(int code, bool selected); // repaints the cell when it changes
    const TCodeFlags& Selected() const { return selected_; }
    void SetSelection(const TCodeFlags& flags); // repaints what changed
    void SelectAll();
    bool IsMarked(int code) const;
    void SetMarked(int code, bool marked);
    const TCodeFlags& Marked() const { return marked_; }
    void SetMarkers(const TCodeFlags& flags);
    int ColorIndex() const { return colorIndex_; } // 0..7; colour number = ColorIndex + 1
    void SetColorIndex(int index);                 // takes effect at the next RebuildGrid
    int FileFormat() const { return fileFormat_; }
    void SetFileFormat(int format);                // repaints every cell
    bool LeftButtonDown() const { return leftButtonDown_; }
    QPoint DragStart() const { return dragStart_; }

    // ---- grid operations ----
    // Applies the palette of ColorIndex + 1 to the font, lays out the cells for the current width,
    // repaints them all, scrolls the current cell into view and asks for a status update.
    void RebuildGrid();
    void InvalidateChar(int code);
    void RepaintAll(); // then asks for a status update
    // Selects only this code and makes it current; nothing when it already is the only selected and
    // current code.
    void GoToChar(int code);
    int SelectedCount() const;
    int MarkedCount() const;
    bool CharHasPicture(int code) const;
    int RememberSample() const;            // the sample character, or -1
    void RestoreSample(int remembered);    // repaints old and new sample cells when they differ

    // ---- geometry ----
    static int ColumnsForWidth(int gridWidth); // (width - 2) div 56, at least 3
    int Columns() const { return columns_; }
    QRect CellRect(int code) const;              // in viewport coordinates (scroll included)
    int CodeAt(const QPoint& viewportPos) const; // -1 outside every cell
    void ScrollCharIntoView(int code);

    // The picture of one cell exactly as the grid paints it (focus taken from the grid).
    QImage RenderCell(int code) const;

signals:
    void currentCharChanged(int code);
    void selectionChanged();
    // Where the editor runs UpdateStatus.
    void statusUpdateRequested();
    // Double click on a cell (the current character is already that cell's code).
    void charActivated(int code);
    // Right click or the menu key on a cell: show the character menu at globalPos.
    void contextMenuRequested(int code, const QPoint& globalPos);
    void editorKeyPressed(gs::TCharGrid::EditorKey key);
    // The left button was held on the current character and moved 12 pixels: start a picture drag.
    void dragStartRequested(int code);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    friend class TCharGridCanvas;

    void Relayout();
    void PaintCell(QImage& image, int code, bool hasFocus, int sampleChar) const;
    void PaintCanvas(QPainter& painter, const QRect& area);
    QRect ContentCellRect(int code) const; // in canvas coordinates
    int ContentCodeAt(const QPoint& pos) const;
    void CellMousePress(int code, QMouseEvent* event);
    void CellMouseMove(QMouseEvent* event);
    void CellMouseRelease(QMouseEvent* event);
    void CellDoubleClick(int code, QMouseEvent* event);
    bool HandleEditorKey(QKeyEvent* event);
    void Navigate(int slot);
    int NavigationTarget(int slot) const;
    void ApplyPalette();
    bool IsCurrentOrSelected(int code) const;

    TCharGridCanvas* canvas_ = nullptr;
    TMachineFont* font_ = nullptr;
    ThumbnailProvider thumbnails_;
    SampleCharProvider sampleChar_;
    PaletteProvider palettes_;
    LogoClipboardTest logoClipboardHasPicture_;
    DragOverHandler dragOver_;
    DropHandler drop_;

    int currentChar_ = 0;
    TCodeFlags selected_{};
    TCodeFlags marked_{};
    int colorIndex_ = 0;
    int fileFormat_ = ffLyric;
    bool leftButtonDown_ = false;
    QPoint dragStart_;
    int columns_ = kMinGridColumns;
    int relayoutDepth_ = 0;
};

} // namespace gs
