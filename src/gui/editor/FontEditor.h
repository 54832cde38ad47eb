#pragma once
// The font editor window: one top-level window per font, showing its 192 characters in a grid,
// with its commands, menus, tool bar and status bar. The font's state (the font, its history,
// Modified, where it is saved) is the document's (FontDocument.h); the window keeps only its own
// (colour number, untitled name, how it closes).
//
// The window's code is split by concern: FontEditor.cpp builds the window and keeps its state
// and status; FontEditorMenus.cpp holds the table of commands (caption, hint, icon, keys,
// enabling rule), builds the actions, menus and tool bar from it and decides what is enabled;
// FontEditorCommands.cpp turns commands into calls of the character, clipboard and picture
// commands (CharacterCommands, ClipboardCommands, PictureCommands), which do the work through
// the document's one edit path (FontDocument); FileCommands.cpp holds open, save and close;
// EditorTexts.cpp the texts derived from the state.
#include "editor/CharGrid.h"
#include "editor/FontDocument.h"
#include "editor/FontEditors.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <climits>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QDropEvent;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;

namespace gs {
class TMachineFont;
class TLogoLetter;
}

namespace gs::gui {

class TColorNoBox;
class TFontUndoStack;
struct TFontEdit;

// The scopes of the character menu's scoped jobs: which characters a job works on.
enum class TLetterScope : int { Current = 0, Selected = 1, Marked = 2 };
// The character menu's scoped jobs.
enum class TLetterJob : int {
    Delete = 0,
    SetMarker = 1,
    ClearMarker = 2,
    ToggleMarker = 3,
    EnableMix = 4,
    DisableMix = 5,
    ToggleMix = 6,
    AddFromLogoClipboard = 7,
    AddFromFile = 8,
    SendToLogoClipboard = 10,
    SaveToFile = 12,
};

class TfmFontEditor : public QMainWindow, public IEditorListEntry {
    Q_OBJECT
public:
    // Takes the font (a new blank font numbered 1000 when null). Use CreateEditor.
    explicit TfmFontEditor(std::unique_ptr<TMachineFont> font);
    ~TfmFontEditor() override;

    // ---- state ----
    // The open font: the font, its history, Modified and where it is saved all live there.
    TFontDocument* Document() const { return doc_; }
    TMachineFont* Font() const;
    TCharGrid* Grid() const { return grid_; }
    int CurrentChar() const { return grid_->CurrentChar(); }

    int ColorIndex() const { return colorIndex_; }
    // The name an untitled editor shows ("Untitled", "Untitled2"...).
    const QString& UntitledName() const { return untitledName_; }
    int CloseMode = -1;
    int HideDepth = 0;

    // ---- window ----
    void UpdateStatus();
    void UpdateCaption();
    QString DisplayName() const;
    // Enables the commands by their rules (those of the character menu while it is open).
    void UpdateActions() override;
    // Only the paste commands, after the system clipboard changed.
    void UpdateClipboardCommands() override;
    // Undo and Redo: named after the command they run, enabled as the undo stack says.
    void UpdateUndoCommands();
    QString StatusText(int panel) const;
    // A note in the first status panel (its whole text also as the panel's tool tip) in place of
    // the character's status, until the cursor moves to another character or the font changes.
    void ShowStatusNote(const QString& note);
    // Applies the colour box's choice (ColorIndex when it has none) to the font and the grid.
    void ApplyColor() override;
    void ChooseUntitledName();
    // The command of that name ("cm_SaveFont", ...), or null.
    QAction* Action(const QString& name) const;
    QMenu* LetterMenu() const { return pmLetter_; }
    QMenu* WindowMenu() const { return windowMenu_; }
    QMenu* LoadMenu() const { return pmLoad_; }
    QMenu* SaveMenu() const { return pmSave_; }
    QMenu* PasteMenu() const { return pasteMenu_; }
    QToolBar* ToolBar() const { return toolBar_; }
    TColorNoBox* ColorBox() const { return cbColorNo_; }
    // Rebuilds the Window menu's list of editors.
    void RebuildWindowMenu();

    // ---- derived texts ----
    QString TargetFileName(int code) const;
    QString CharClipName(int code) const;
    QString CharCaption(int code) const;
    // The palette of colour number ColorIndex + 1.
    TSubPalette CharPalette() const;
    // The character rendered in that palette, named after its target file; null unless
    // CharHasPicture.
    std::unique_ptr<TLogoLetter> BuildCharPicture(int code) const;

    // ---- file operations ----
    // To the target; an untitled font, or a Lyric font without a known record, asks for one
    // first. False when the user cancels; a failed write raises.
    bool Save();
    // Asks for a target in the format and saves there; false when the user cancels.
    bool SaveAs(int format);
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
    // The scoped jobs of the character menu.
    bool LetterJobEnabled(TLetterScope scope, TLetterJob job) const;
    void DoLetterJob(TLetterScope scope, TLetterJob job);
    // Enables the character menu's entries by its rules, as before it opens.
    void PrepareLetterMenu();
    // Enables the entries of the Add Picture and Save Picture drop-downs as they open.
    void PreparePictureMenus();

    // ---- pictures in and out ----
    void Cut();
    void Copy();
    // Paste, or Paste Link (which also takes the picture's file name), on the current character.
    void Paste(bool link);
    void PasteFromLogoClipboard(int code);
    void SendToLogoClipboard(int code);
    void AddPictureFromFile(int code);
    void SavePictureToFile(int code);
    void MergeGraphics();
    void SaveFontPictures();
    void EditFontName();
    void FixPictureRGB(int code);

    // The file-open commands (the Ctrl rule is in cm_OpenFont).
    void OpenFont(bool ctrlHeld);
    void OpenInfinitCommand();
    void OpenInfinitHere();
    void OpenLyricCommand();
    void OpenLyricHere();
    void CloseFont();
    void ShowEditorChooser();
    // Shows, raises and activates the editor; out of minimised, keeping a maximised state.
    void BringToFront();

    // ---- drags and the picture viewer (EditorDrags.cpp) ----
    // Starts a picture drag of the character (the grid asks once the mouse moved far enough).
    void StartCharDrag(int code);
    // A drag over a cell: moves the cursor and the selection to where a drop would go and answers
    // the action it would take (Qt::IgnoreAction refuses).
    Qt::DropAction CellDragOver(QDropEvent* event, int code);
    // A drop on a cell: every picture it brings, or none, becomes a character, as one edit.
    void CellDrop(QDropEvent* event, int code);
    // The picture viewer on the current character, stepping through the characters with data.
    void ShowCharPicture();

    // True between the first show and destruction.
    bool HasPaintedGrid() const { return gridPainted_; }

signals:
    void gridPainted();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* MakeAction(const QString& name, const QString& caption, const QString& hint, const QIcon& icon,
                        std::function<void()> run);
    void BuildActions();
    void BuildMenus();
    void BuildToolBar();
    void BuildStatusBar();
    void BuildLetterMenu();
    QMenu* BuildScopedMenu(QMenu* parent, const QString& title, TLetterScope scope);
    // Applies every command's enabling rule; letterMenu: the character menu's rule where it has one.
    void UpdateCommands(bool letterMenu);
    void RunCommand(const std::function<void()>& command);
    bool CloseQuery();
    // Neither modified nor saved anywhere: opening a font may replace this one.
    bool IsEmptyUntitled() const;
    void FontChanged(const TFontEdit& edit);
    void EditorKey(TCharGrid::EditorKey key);
    bool AnyFlagged(const TCodeFlags& flags, const std::function<bool(int)>& test) const;
    void KeepOnly(const QString& name, const std::function<bool(int)>& keep);
    bool CodeFlagged(TLetterScope scope, int code) const;
    int FirstFlagged(TLetterScope scope) const;
    void WireDrags();
    void ReportLater(const QString& message, bool warning);

    void ModifiedChanged();
    void TargetChanged();

    TFontDocument* doc_ = nullptr;
    QString untitledName_;
    // Where the editor asked to be put when it was first shown (the cascade compares with it).
    QPoint placedAt_{INT_MIN, INT_MIN};
    TCharGrid* grid_ = nullptr;
    int colorIndex_ = 0;
    bool gridPainted_ = false;
    bool raiseCloseErrors_ = false;
    std::exception_ptr closeError_;

    QHash<QString, QAction*> actions_;
    std::vector<QAction*> commands_; // the command table's, in its order
    QMenu* windowMenu_ = nullptr;
    QAction* windowMenuFixedEnd_ = nullptr;
    QActionGroup* windowGroup_ = nullptr;
    QMenu* pmLetter_ = nullptr;
    QMenu* pmLoad_ = nullptr;
    QMenu* pmSave_ = nullptr;
    QMenu* pictureAtCursorMenu_ = nullptr; // in pmSave_: enabled only on a character with a picture
    QMenu* pasteMenu_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    TColorNoBox* cbColorNo_ = nullptr;
    QLabel* colorLabel_ = nullptr;
    QLabel* panels_[3] = {nullptr, nullptr, nullptr};
    QLabel* modifiedPanel_ = nullptr;
    QString statusNote_;
    int statusNoteChar_ = -1;
    TCodeFlags dragEntrySelection_{}; // the selection when the drag in progress entered the grid
};

// The name of a character's clip: after the font's machine font file ("F0012_A065" for
// ".0012", "Fbig_A065" for "big.fnt"), "Asc065" without one.
QString CharClipNameFor(const QString& fontFile, int code);
// Shortens a path for the status bar: 61 or more characters show as "..." and the last 57.
QString ShortenPath(const QString& path);
// " %d KB", or the thousands-separated form from 1000 KB on.
QString SizeKBText(int64_t bytes);

} // namespace gs::gui
