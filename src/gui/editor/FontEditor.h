#pragma once
// The font editor window: one top-level window per font, showing its 192 characters in a grid,
// with the editor's own state beside the font (target of the last save, modified flag, colour
// number), its commands, menus, tool bar and status bar.
#include "editor/CharGrid.h"

#include <QComboBox>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <exception>
#include <memory>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;

namespace gs {
class TMachineFont;
}

namespace gs::gui {

enum TFontFileFormat : int { ffInfinit = 0, ffLyric = 1 };

// The colour number box: items "1" to "8", each drawn with its palette's colours.
class TColorNoBox : public QComboBox {
    Q_OBJECT
public:
    explicit TColorNoBox(QWidget* parent = nullptr);
    // Draws item index into painter's rect as the box and its list show it.
    void DrawItem(QPainter& painter, const QRect& rect, int index, bool selected, bool inList) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TfmFontEditor : public QMainWindow {
    Q_OBJECT
public:
    // Takes the font (a new blank font numbered 1000 when null). Use CreateEditor.
    explicit TfmFontEditor(std::unique_ptr<TMachineFont> font);
    ~TfmFontEditor() override;

    // ---- state ----
    TMachineFont* Font() const { return font_.get(); }
    // Frees the old font and takes the new one; rebuilds nothing (callers do).
    void ReplaceFont(std::unique_ptr<TMachineFont> font);
    TCharGrid* Grid() const { return grid_; }
    int CurrentChar() const { return grid_->CurrentChar(); }

    int ColorIndex() const { return colorIndex_; }
    int FileFormat() const { return fileFormat_; }
    void SetFileFormat(int format);
    bool Saved = false;
    bool Modified = false;
    QString FileName;
    QString UntitledName;
    QString ADO_ConnectionString;
    int ADO_RecNo = -1;
    QString Pictures_FolderName;
    int Pictures_FileFormat = 1;
    int Pictures_Compression = 0;
    int Pictures_ExtAttributes = 0;
    bool Save_Only_RGBChars = true;
    bool LyricRecordKnown = false;
    int CloseMode = -1;
    int HideDepth = 0;

    // ---- window ----
    void UpdateStatus();
    void UpdateCaption();
    QString DisplayName() const;
    void UpdateActions();
    void UpdateClipboardCommands();
    QString StatusText(int panel) const;
    // Applies the colour box's choice (ColorIndex when it has none) to the font and the grid.
    void ApplyColor();
    void ChooseUntitledName();
    // The command of that name ("cm_SaveFont", ...), or null.
    QAction* Action(const QString& name) const;
    QMenu* LetterMenu() const { return pmLetter_; }
    QMenu* WindowMenu() const { return windowMenu_; }
    TColorNoBox* ColorBox() const { return cbColorNo_; }
    // Rebuilds the Window menu's list of editors.
    void RebuildWindowMenu();

    // ---- derived texts ----
    QString TargetFileName(int code) const;
    QString CharClipName(int code) const;
    QString CharCaption(int code) const;

    // ---- file operations ----
    bool Save();
    bool SaveAs(int format);
    bool SaveAsInfinit(const QString& fileName);
    bool SaveCopyAsInfinit(const QString& fileName);
    // QMessageBox::No when not modified, else the user's Yes, No or Cancel.
    int AskSaveChanges();
    void CloseWithMode(int mode);

    // ---- character commands ----
    void DeleteSelected();
    void SelectAll();
    void InvertSelection();
    void SelectSpecialChars();
    void CopySelection();
    void PasteSelection();
    void ToggleMarker();
    void InvertMarkers();
    void ClearAllMarkers();
    void CopyMarkers();
    void PasteMarkers();
    void ToggleMixModeOfSelection();
    void ClearTargetFileName();
    void SetAsSampleChar();
    void InitializeToRGB();
    void InitializeToMarked();
    void InitializeToSpecials();
    void InitializeToBlank();
    // The scoped jobs of the character menu: scope 0 current, 1 selected, 2 marked.
    bool LetterJobEnabled(int scope, int job) const;
    void DoLetterJob(int scope, int job);
    // Enables the character menu's entries as it does before it opens.
    void PrepareLetterMenu();

    // The file-open commands (the Ctrl rule is in cm_OpenFont).
    void OpenFont(bool ctrlHeld);
    void OpenInfinitCommand();
    void OpenInfinitHere();
    void OpenLyricCommand();
    void OpenLyricHere();
    void CloseFont();
    void ShowEditorChooser();

    // True between the first show and destruction.
    bool HasPaintedGrid() const { return gridPainted_; }

signals:
    void gridPainted();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* MakeAction(const QString& name, const QString& caption, const QString& hint, const QIcon& icon,
                        std::function<void()> run);
    void BuildActions();
    void BuildMenus();
    void BuildToolBar();
    void BuildLetterMenu();
    QMenu* BuildScopedMenu(QMenu* parent, const QString& title, int scope);
    void RunCommand(const std::function<void()>& command);
    bool CloseQuery();
    void PlaceOnShow();
    bool CharPresent(int code) const;
    bool CharHasData(int code) const;
    bool IsSpecial(int code) const;
    bool IsRGB(int code) const;
    bool IsExtended(int code) const;
    bool AnyFlagged(const TCodeFlags& flags, const std::function<bool(int)>& test) const;
    void DeleteWhere(const std::function<bool(int)>& keep);
    bool ClipboardOffersPicture() const;

    std::unique_ptr<TMachineFont> font_;
    TCharGrid* grid_ = nullptr;
    int colorIndex_ = 0;
    int fileFormat_ = ffLyric;
    bool gridPainted_ = false;
    bool raiseCloseErrors_ = false;
    std::exception_ptr closeError_;
    bool placed_ = false;

    QHash<QString, QAction*> actions_;
    QMenu* windowMenu_ = nullptr;
    QAction* windowMenuFixedEnd_ = nullptr;
    QActionGroup* windowGroup_ = nullptr;
    QMenu* pmLetter_ = nullptr;
    QMenu* pmLoad_ = nullptr;
    QMenu* pmSave_ = nullptr;
    QMenu* pasteMenu_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    TColorNoBox* cbColorNo_ = nullptr;
    QLabel* colorLabel_ = nullptr;
    QLabel* panels_[3] = {nullptr, nullptr, nullptr};
    QTimer idleTimer_;
};

// Shortens a path for the status bar: 61 or more characters show as "..." and the last 57.
QString ShortenPath(const QString& path);
// " %d KB", or the thousands-separated form from 1000 KB on.
QString SizeKBText(int64_t bytes);

} // namespace gs::gui
