// The editor's commands, declared once in one table (id, caption, hint, icon, keys, enabling
// rule, what runs), the menus, tool bar and character menu built from them, and the work-out of
// what is enabled.
#include "editor/FontEditor.h"

#include "editor/CharacterCommands.h"
#include "editor/ColorNoBox.h"
#include "editor/EditorFeatures.h"
#include "editor/EditorIcons.h"
#include "editor/FontUndoStack.h"
#include "editor/SelectionCommands.h"
#include "fonts/MachineFont.h"
#include "clipboard/LogoClipboard.h"
#include "shell/About.h"
#include "shell/Help.h"
#include "shell/WaitCursor.h"
#include "widgets/LogoClipViewer.h"
#include "widgets/PictureTransfer.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace gs::gui {

namespace {

// What the enabling rules look at, worked out once per update.
struct TEditorCommandState {
    // The state holds a reference, so it must not outlive the editor. Both update methods build it
    // as a local and drop it when they return.
    const TfmFontEditor& Editor;
    bool Infinit = false;
    // The current character can lie outside the selection, so this is tracked apart from the count
    // of selected ones.
    bool CurSelected = false;
    // The current character is selected and is the only one selected.
    bool Single = false;
    // Follows the grid's own idea of a picture. CurRGBPicture narrows it and is true only when
    // this one is true as well.
    bool CurPicture = false;
    bool CurRGBPicture = false;
    // This and AnySelectedTarget come from a scan over the selected codes; AnyRGB and AnySpecial
    // look at the whole font, whatever is selected.
    bool AnySelectedPicture = false;
    bool AnySelectedTarget = false;
    bool AnyRGB = false;     // an RGB character with data
    bool AnySpecial = false; // a special character with data
    int Selected = 0;
    // Stays 0 in a clipboard-only update, so a rule that follows the clipboard must not read it.
    int Marked = 0;
    // Looks across the editors in the TFontEditors list, not just at the one whose commands are
    // being updated.
    bool AnyUnmodifiedEditor = false;
    bool LogoClip = false;         // the logo clipboard has a current picture
    bool ClipboardPicture = false; // the system clipboard offers a picture
    bool ClipboardLink = false;    // ... or a picture file name
};

// Printing, the browser, the palette editor and the Lyric settings are features on top of the
// editor: it places their commands, and the feature registered under the same name does the work.
void RunFeature(TfmFontEditor& editor, const char* name)
{
    // A copy: the work may register commands itself.
    if (const TFeatureCommand* command = FindFeatureCommand(QLatin1String(name)))
        if (const auto run = command->Run)
            run(editor);
}

using TRule = bool (*)(const TEditorCommandState& s);
using TRun = void (*)(TfmFontEditor& e);

// One row of kCommands. Rows are filled by position, so the field order here is the order of the
// values in the table, and a new field belongs at the end with a default, or the existing rows
// shift their values into the wrong fields.
struct TEditorCommand {
    // The key by which the menus and the tool bar find the action through Action(). An id used
    // there without a matching row here or a registered feature has no action to place.
    const char* Id;
    // For Undo and Redo this is a starting text only; UpdateUndoCommands replaces it with the name
    // of the command to be undone or redone.
    const char* Caption;
    const char* Hint;
    const char* Icon; // an EditorIcon name; null: none
    // Bound shortcuts, "; " between two (the first is the one menus show); null: none.
    const char* Keys;
    // A row with FollowsClipboard set must have a rule, since UpdateClipboardCommands calls it
    // without testing for null.
    TRule Enabled; // null: always enabled
    // A plain function pointer, so the lambdas in the table can capture nothing and get the editor
    // to work on as their argument.
    TRun Run;
    // The character menu's own rule, where it differs from the window's; it holds while that
    // menu is open.
    TRule InLetterMenu = nullptr;
    // A key shown beside the caption but not bound: one the grid handles itself (its editor keys),
    // or another command's.
    const char* GridKey = nullptr;
    // Re-evaluated on its own when the system clipboard changes.
    bool FollowsClipboard = false;
    // Looked at only when Keys is null; a row that gives both gets just the shortcuts in Keys.
    QKeySequence::StandardKey StandardKey = QKeySequence::UnknownKey;
};

// Rules that are not one expression of the state.
bool CanPaste(const TEditorCommandState& s) { return s.Single && s.ClipboardPicture; }
// Like CanPaste, needs the current character to be the whole selection, which leaves exactly one
// target. Both rules read only fields that a clipboard-only update fills in.
bool CanPasteLogo(const TEditorCommandState& s) { return s.Single && s.LogoClip; }
bool AnySelected(const TEditorCommandState& s) { return s.Selected > 0; }
bool SelectedJob(const TEditorCommandState& s, TLetterJob job)
{
    // Asks the same question as the Selected Chars submenu of the character menu, so a command and
    // the submenu entry for the same job are enabled under the same condition.
    return s.Editor.LetterJobEnabled(TLetterScope::Selected, job);
}

// BuildActions adds one action to commands_ for each row, in this order, and the update methods
// pair row i with commands_[i]. The order has no effect on the menus, which name their entries by
// id.
const TEditorCommand kCommands[] = {
    // File.
    {"cm_NewFont", "New", "New Font Editor Window", "new", nullptr, nullptr,
     [](TfmFontEditor&) { CreateEditor()->show(); }},
    {"cm_OpenFont", "Open...", "Open a Font File", "open", nullptr, nullptr,
     [](TfmFontEditor& e) { e.OpenFont(QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier); }},
    {"cm_OpenInfinit", "Open Infinit Font...", "Open iNFiNiT! Machine Font", nullptr, nullptr, nullptr,
     [](TfmFontEditor& e) { e.OpenInfinitCommand(); }},
    {"cm_OpenLyric", "Open Lyric Font...", "Open Lyric Font", nullptr, nullptr, nullptr,
     [](TfmFontEditor& e) { e.OpenLyricCommand(); }},
    {"cm_OpenInfinitHere", "Open Infinit Font here...", "Open iNFiNiT Machine Font into this Editor", nullptr, nullptr,
     nullptr, [](TfmFontEditor& e) { e.OpenInfinitHere(); }},
    {"cm_OpenLyricHere", "Open Lyric Font here...", "Open Lyric Font into this Editor", nullptr, nullptr, nullptr,
     [](TfmFontEditor& e) { e.OpenLyricHere(); }},
    // Ctrl+S saves the current character's picture (the grid's key); the font has a key of its own.
    {"cm_SaveFont", "Save", "Save Font", "save", "Ctrl+Shift+S", nullptr, [](TfmFontEditor& e) { e.Save(); }},
    {"cm_SaveInfinit", "Save as Infinit Font...", "Save As iNFiNiT! Machine Font", nullptr, nullptr, nullptr,
     [](TfmFontEditor& e) { e.SaveAs(ffInfinit); }},
    {"cm_SaveLyric", "Save as Lyric Font...", "Save as Lyric Font", nullptr, nullptr, nullptr,
     [](TfmFontEditor& e) { e.SaveAs(ffLyric); }},
    {"cm_SaveFontAsFile", "File in &Local Drive...", "Save the Font As", nullptr, nullptr, nullptr,
     [](TfmFontEditor& e) { e.SaveAs(e.Document()->Format()); }},
    {"cm_CloseFont", "Close", "Close Editor", "close", nullptr, nullptr, [](TfmFontEditor& e) { e.CloseFont(); }},
    {"cm_CloseAllUnmodified", "Close All unmodified Editors", "Close All Unmodified Editors", nullptr, nullptr,
     [](const TEditorCommandState& s) { return s.AnyUnmodifiedEditor; },
     [](TfmFontEditor&) { TFontEditors::Instance().CloseAllUnmodified(); }},
    {"cm_CloseAll", "Close All Editors", "Close All Editors", nullptr, nullptr, nullptr,
     [](TfmFontEditor&) { TFontEditors::Instance().CloseAll(); }},
    {"cm_PrintFont", "Print...", "Print", "print", nullptr, nullptr,
     [](TfmFontEditor& e) { RunFeature(e, "cm_PrintFont"); }},
    {"cm_PrintSetup", "Print Setup...", "Print Setup", nullptr, nullptr, nullptr,
     [](TfmFontEditor& e) { RunFeature(e, "cm_PrintSetup"); }},

    // Edit. (Undo and Redo follow the undo stack: UpdateUndoCommands.)
    {"cm_EditUndo", "Undo", "Undo", "undo", "Ctrl+Z",
     [](const TEditorCommandState& s) { return s.Editor.Document()->UndoStack()->canUndo(); }, [](TfmFontEditor& e) {
         // Lives until the lambda returns, so it spans the whole undo.
         TWaitCursor wait;
         e.Document()->UndoStack()->undo();
     }},
    {"cm_EditRedo", "Redo", "Redo", "redo", "Ctrl+Shift+Z; Ctrl+Y",
     [](const TEditorCommandState& s) { return s.Editor.Document()->UndoStack()->canRedo(); }, [](TfmFontEditor& e) {
         // As with undo, the object spans the whole redo.
         TWaitCursor wait;
         e.Document()->UndoStack()->redo();
     }},
    {"cm_WinEditCut", "Cut", "Cut", "cut", "Ctrl+X; Shift+Del",
     [](const TEditorCommandState& s) { return s.Single && s.CurPicture; }, [](TfmFontEditor& e) { e.Cut(); }},
    {"cm_WinEditCopy", "Copy", "Copy", "copy", "Ctrl+C; Ctrl+Ins",
     [](const TEditorCommandState& s) { return s.CurSelected && s.AnySelectedPicture; },
     [](TfmFontEditor& e) { e.Copy(); }},
    {"cm_WinEditPaste", "Paste", "Paste", "paste", "Ctrl+V; Shift+Ins", CanPaste,
     [](TfmFontEditor& e) { e.Paste(false); }, nullptr, nullptr, true},
    {"cm_WinEditPasteLink", "Paste Link", "Paste Link", nullptr, nullptr,
     [](const TEditorCommandState& s) { return s.Single && s.ClipboardLink; },
     [](TfmFontEditor& e) { e.Paste(true); }, nullptr, nullptr, true},
    {"cm_LogoEditPaste", "Paste from Logo Clipboard", "Paste from Logo Clipboard", nullptr, nullptr, CanPasteLogo,
     [](TfmFontEditor& e) { e.PasteFromLogoClipboard(e.CurrentChar()); }, nullptr, nullptr, true},
    // The tool bar's Paste always pastes from the system clipboard; its drop-down has the others.
    {"cm_Paste", "Paste", "Paste", "paste", nullptr,
     [](const TEditorCommandState& s) { return CanPaste(s) || CanPasteLogo(s); },
     [](TfmFontEditor& e) { e.Paste(false); }, nullptr, nullptr, true},
    {"cm_DeleteSelected", "Delete", "Delete", nullptr, "Ctrl+Del", nullptr, [](TfmFontEditor& e) { e.DeleteSelected(); },
     [](const TEditorCommandState& s) { return SelectedJob(s, TLetterJob::Delete); }},
    {"cm_SelectAll", "Select All", "Select All", nullptr, "Ctrl+A", nullptr, [](TfmFontEditor& e) { e.SelectAll(); },
     [](const TEditorCommandState& s) { return s.Selected < kGridCodes; }},
    {"cm_ToggleMarker", "Toggle Marker", "Toggle Marker", nullptr, "Space", AnySelected,
     [](TfmFontEditor& e) { e.ToggleMarker(); }},

    // Pictures in and out.
    {"cm_AddPictureLocalFile", "File in &Local Drive...", "Add Picture from File", "addpicture", "Ins", nullptr,
     [](TfmFontEditor& e) { e.AddPictureFromFile(e.CurrentChar()); }},
    {"cm_SavePictureLocalFile", "Save Picture", "Save Picture to File", "savepicture", "Ctrl+S", nullptr,
     [](TfmFontEditor& e) { e.SavePictureToFile(e.CurrentChar()); }},
    // Ctrl+S belongs to Save Picture; this entry of the Save Picture drop-down only shows it.
    {"cm_PictureAtCursorFile", "File in &Local Drive...", "Save Picture to File", nullptr, nullptr,
     [](const TEditorCommandState& s) { return s.CurPicture; },
     [](TfmFontEditor& e) { e.SavePictureToFile(e.CurrentChar()); }, nullptr, "Ctrl+S"},
    {"cm_LogoPasteAtCursor", "Logo &Clipboard", "Picture at cursor from the Logo Clipboard", nullptr, nullptr,
     [](const TEditorCommandState& s) { return s.LogoClip; },
     [](TfmFontEditor& e) { e.PasteFromLogoClipboard(e.CurrentChar()); }},
    {"cm_MergeGraphics", "Machine Font in Local Drive...", "Merge Graphics from a Machine Font", nullptr, nullptr,
     nullptr, [](TfmFontEditor& e) { e.MergeGraphics(); }},
    {"cm_SaveFontPictures", "Suite of Picture Files in Local Drive...", "Save the Font as Picture Files", nullptr,
     nullptr, nullptr, [](TfmFontEditor& e) { e.SaveFontPictures(); }},

    // Characters.
    {"cm_ClearTargetFileName", "Clear Target File Name", "Clear Target File Name", nullptr, "Alt+Del",
     [](const TEditorCommandState& s) { return s.AnySelectedTarget; },
     [](TfmFontEditor& e) { e.ClearTargetFileName(); }},
    {"cm_SetAsSampleChar", "Set As Sample Character", "Set As Sample Character", nullptr, nullptr,
     [](const TEditorCommandState& s) { return s.CurPicture && s.Single; },
     [](TfmFontEditor& e) { e.SetAsSampleChar(); }},
    // The character menu's own commands. Ctrl+M is the grid's key, which toggles in either format.
    {"cm_ToggleMixMode", "Toggle Mix Mode", "Toggle Mix Mode", nullptr, nullptr,
     [](const TEditorCommandState& s) { return SelectedJob(s, TLetterJob::ToggleMix); },
     [](TfmFontEditor& e) { e.ToggleMixModeOfSelection(); }, nullptr, "Ctrl+M"},
    {"cm_InvertSelection", "Invert Selection", "Invert Selection", nullptr, nullptr, nullptr,
     [](TfmFontEditor& e) { e.InvertSelection(); }},
    {"cm_SelectSpecialChars", "Select Special Chars", "Select Special Chars", nullptr, nullptr,
     [](const TEditorCommandState& s) { return s.AnySpecial; }, [](TfmFontEditor& e) { e.SelectSpecialChars(); }},
    {"cm_CopySelection", "Copy Selection", "Copy Selection", nullptr, nullptr, AnySelected,
     [](TfmFontEditor& e) { e.CopySelection(); }},
    {"cm_PasteSelection", "Paste Selection", "Paste Selection", nullptr, nullptr,
     [](const TEditorCommandState&) { return SelectionCopied(); }, [](TfmFontEditor& e) { e.PasteSelection(); }},
    {"cm_InvertMarkers", "Invert Markers", "Invert Markers", nullptr, nullptr, nullptr,
     [](TfmFontEditor& e) { e.InvertMarkers(); }},
    {"cm_ClearAllMarkers", "Clear All Markers", "Clear All Markers", nullptr, nullptr,
     [](const TEditorCommandState& s) { return s.Marked > 0; }, [](TfmFontEditor& e) { e.ClearAllMarkers(); }},
    {"cm_CopyMarkers", "Copy Markers", "Copy Markers", nullptr, nullptr,
     [](const TEditorCommandState& s) { return s.Marked > 0; }, [](TfmFontEditor& e) { e.CopyMarkers(); }},
    {"cm_PasteMarkers", "Paste Markers", "Paste Markers", nullptr, nullptr,
     [](const TEditorCommandState&) { return MarkersCopied(); }, [](TfmFontEditor& e) { e.PasteMarkers(); }},

    // Windows.
    {"cm_ShowClipboard", "View Logo Clipboard", "View Logo Clipboard", "clipboard", nullptr, nullptr,
     [](TfmFontEditor&) { ShowLogoClipViewer(); }},
    {"cm_ShowBrowser", "View Custom Font Browser", "Show iNFiNiT! Machine Font Browser", "browse", nullptr, nullptr,
     [](TfmFontEditor& e) { RunFeature(e, "cm_ShowBrowser"); }},

    // Tools.
    {"cm_EditFontName", "Edit Font Name...", "Edit Font Name", nullptr, nullptr,
     [](const TEditorCommandState& s) { return s.Infinit; }, [](TfmFontEditor& e) { e.EditFontName(); }},
    {"cm_EditLyricSettings", "Edit Lyric Settings...", "Edit Lyric Settings", nullptr, nullptr, nullptr,
     [](TfmFontEditor& e) { RunFeature(e, "cm_EditLyricSettings"); }},
    {"cm_EditPalette", "Edit Palette...", "Edit Palette", nullptr, nullptr,
     [](const TEditorCommandState& s) { return s.Infinit; }, [](TfmFontEditor& e) { RunFeature(e, "cm_EditPalette"); }},
    {"cm_FixPictureRGB", "Fix Picture RGB...", "Repair a Picture whose RGB values exceed its Alpha", nullptr, nullptr,
     [](const TEditorCommandState& s) { return s.CurPicture && s.CurRGBPicture; },
     [](TfmFontEditor& e) { e.FixPictureRGB(e.CurrentChar()); }},
    {"cm_Initialize2RGB", "Initialize to only RGB Chars", "Initialize to only RGB Chars", nullptr, nullptr,
     [](const TEditorCommandState& s) { return s.Infinit && s.AnyRGB; }, [](TfmFontEditor& e) { e.InitializeToRGB(); }},
    {"cm_Initialize2Marked", "Initialize to only Marked Chars", "Initialize to only Marked Chars", nullptr, nullptr,
     [](const TEditorCommandState& s) { return s.Marked > 0; }, [](TfmFontEditor& e) { e.InitializeToMarked(); }},
    {"cm_Initialize2Specs", "Initialize to only Special Chars", "Initialize to only Special Chars", nullptr, nullptr,
     [](const TEditorCommandState& s) { return s.Infinit && s.AnySpecial; },
     [](TfmFontEditor& e) { e.InitializeToSpecials(); }},
    {"cm_BlankFont", "Initialize to Blank Font", "Initialize to Blank Font", nullptr, nullptr, nullptr,
     [](TfmFontEditor& e) { e.InitializeToBlank(); }},

    // Help.
    {"cm_About", "About...", "About", nullptr, nullptr, nullptr, [](TfmFontEditor& e) {
         // A local dialog: exec() returns once it is closed, and it is then destroyed here rather
         // than staying on as a child of the editor.
         TfmAbout about(&e);
         about.exec();
     }},
    {"cm_Help", "Help", "Help", nullptr, nullptr, nullptr, [](TfmFontEditor& e) { ShowHelp(&e); }, nullptr, nullptr,
     false, QKeySequence::HelpContents},
};

// Puts the key after a tab, which Qt menus draw in the shortcut column without binding anything.
// "Toggle Mix Mode" with "Ctrl+M" becomes the caption, a tab and the key as the platform writes
// it. Binding such a key for real would compete with the grid or the command that owns it.
QString WithGridKey(const QString& caption, const char* key)
{
    // Most rows have no such key and keep their caption unchanged.
    if (!key)
        return caption;
    return caption + QLatin1Char('\t') + QKeySequence(QString::fromLatin1(key)).toString(QKeySequence::NativeText);
}

} // namespace

// Creates the actions that the menus, the tool bar and the character menu later look up by id, so
// it has to run before BuildMenus, BuildToolBar and BuildLetterMenu.
void TfmFontEditor::BuildActions()
{
    for (const TEditorCommand& c : kCommands) {
        // The handler copies the row's function pointer, so it depends on the editor and not on
        // the loop variable.
        QAction* a = MakeAction(QString::fromLatin1(c.Id), WithGridKey(QString::fromLatin1(c.Caption), c.GridKey),
                                QString::fromLatin1(c.Hint), c.Icon ? EditorIcon(QString::fromLatin1(c.Icon)) : QIcon(),
                                [this, run = c.Run] { run(*this); });
        // Must happen once for every row, without skipping any: commands_ has no ids of its own,
        // and a missing entry would make each later rule act on the wrong action.
        commands_.push_back(a);
        // The string is split at "; ", so "Ctrl+Shift+Z; Ctrl+Y" gives Redo two working shortcuts,
        // of which menus show Ctrl+Shift+Z. Without Keys, a standard key lets the platform choose,
        // as Help does.
        if (c.Keys)
            a->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(c.Keys)));
        else if (c.StandardKey != QKeySequence::UnknownKey)
            a->setShortcut(QKeySequence(c.StandardKey));
    }
    // A feature marked emOwnPlace already has a row in the table, which reaches it through
    // RunFeature; an action made here would be a second one for the same work. The others get
    // their action now, but do not enter commands_, so the enabling rules leave them alone.
    for (const TFeatureCommand& command : FeatureCommands())
        if (command.Menu != emOwnPlace)
            MakeAction(command.Name, command.Caption, command.Hint, {}, [this, run = command.Run] { run(*this); });
    // Two loops are needed because these signals carry a bool and the next two a string, so their
    // pointers have different types and cannot share one list. The slot takes no argument and
    // reads the stack afresh.
    for (auto signal : {&QUndoStack::canUndoChanged, &QUndoStack::canRedoChanged})
        connect(doc_->UndoStack(), signal, this, &TfmFontEditor::UpdateUndoCommands);
    // The text can change while canUndo stays true, for instance when a second command is pushed
    // on top of the first, so the captions need signals of their own.
    for (auto signal : {&QUndoStack::undoTextChanged, &QUndoStack::redoTextChanged})
        connect(doc_->UndoStack(), signal, this, &TfmFontEditor::UpdateUndoCommands);
    // The action exists in either build, because BuildMenus places it without asking; without the
    // browser it is merely hidden.
    Action("cm_ShowBrowser")->setVisible(GLYPHSMITH_BROWSER != 0);
}

// Places actions that BuildActions has made. The entries are shared with the tool bar and the
// character menu, so enabling or renaming an action shows in all of them at once.
void TfmFontEditor::BuildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMnu"));

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->addAction(Action("cm_NewFont"));
    file->addAction(Action("cm_OpenFont"));
    file->addAction(Action("cm_OpenLyric"));
    file->addAction(Action("cm_OpenInfinit"));
    // Registered features land here in the order in which FeatureCommands() lists them, after the
    // table's own Open entries.
    for (const TFeatureCommand& command : FeatureCommands())
        if (command.Menu == emFile)
            file->addAction(Action(command.Name));
    file->addSeparator();
    file->addAction(Action("cm_SaveFont"));
    QMenu* saveAs = file->addMenu(QStringLiteral("Save &As"));
    saveAs->addAction(Action("cm_SaveLyric"));
    saveAs->addAction(Action("cm_SaveInfinit"));
    // These go into the File menu itself, below the Save As submenu and not inside it.
    for (const TFeatureCommand& command : FeatureCommands())
        if (command.Menu == emFileSave)
            file->addAction(Action(command.Name));
    file->addSeparator();
    file->addAction(Action("cm_PrintFont"));
    file->addAction(Action("cm_PrintSetup"));
    file->addSeparator();
    file->addAction(Action("cm_CloseFont"));
    file->addAction(Action("cm_CloseAllUnmodified"));
    file->addAction(Action("cm_CloseAll"));

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->addAction(Action("cm_EditUndo"));
    edit->addAction(Action("cm_EditRedo"));
    edit->addSeparator();
    edit->addAction(Action("cm_WinEditCut"));
    edit->addAction(Action("cm_WinEditCopy"));
    edit->addAction(Action("cm_WinEditPaste"));
    edit->addAction(Action("cm_WinEditPasteLink"));
    edit->addSeparator();
    edit->addAction(Action("cm_DeleteSelected"));
    edit->addSeparator();
    edit->addAction(Action("cm_SelectAll"));
    edit->addAction(Action("cm_ToggleMarker"));

    QMenu* tools = bar->addMenu(QStringLiteral("&Tools"));
    tools->addAction(Action("cm_EditFontName"));
    tools->addAction(Action("cm_EditLyricSettings"));
    tools->addAction(Action("cm_EditPalette"));
    tools->addAction(Action("cm_FixPictureRGB"));
    tools->addSeparator();
    QMenu* init = tools->addMenu(QStringLiteral("Initialize Font"));
    init->addAction(Action("cm_Initialize2RGB"));
    init->addAction(Action("cm_Initialize2Marked"));
    init->addAction(Action("cm_Initialize2Specs"));
    init->addSeparator();
    init->addAction(Action("cm_BlankFont"));

    // Kept in a member, unlike the other menus here, because its content is not fixed once built:
    // RebuildWindowMenu runs each time one of the menus below is about to open.
    windowMenu_ = bar->addMenu(QStringLiteral("&Window"));
    windowMenu_->addAction(Action("cm_About"));
    windowMenu_->addAction(Action("cm_ShowClipboard"));
    windowMenu_->addAction(Action("cm_ShowBrowser"));
    for (const TFeatureCommand& command : FeatureCommands())
        if (command.Menu == emWindow)
            windowMenu_->addAction(Action(command.Name));
    // The separator's action is remembered as the end of the fixed entries, so a fixed entry has
    // to be added above this line.
    windowMenuFixedEnd_ = windowMenu_->addSeparator();

    // aboutToShow comes before the menu is drawn, so the states are worked out just in time. The
    // submenus are listed too, since each menu sends the signal for itself alone.
    for (QMenu* menu : {file, edit, tools, windowMenu_, saveAs, init})
        connect(menu, &QMenu::aboutToShow, this, [this] {
            // The Window menu is brought up to date first, and the rules run afterwards.
            RebuildWindowMenu();
            UpdateActions();
        });
}

// Builds the tool bar from actions made earlier, together with the drop-down menus of its buttons.
// It also creates the colour controls that UpdateCommands enables, so no update with a font loaded
// may come before it.
void TfmFontEditor::BuildToolBar()
{
    toolBar_ = addToolBar(QStringLiteral("ToolBar"));
    toolBar_->setObjectName(QStringLiteral("ToolBar"));
    toolBar_->setMovable(false);
    toolBar_->setIconSize(QSize(16, 16));
    toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);

    // Adds an action as a button and, when a menu is given, hangs the menu on it. The button
    // itself belongs to the tool bar and is reached only after the action has been added.
    auto addWithMenu = [this](QAction* action, QMenu* menu) {
        toolBar_->addAction(action);
        if (auto* button = qobject_cast<QToolButton*>(toolBar_->widgetForAction(action))) {
            // Derives the button's name from the action's, which keeps the two apart when objects
            // are looked up by name.
            button->setObjectName(action->objectName() + QStringLiteral("Button"));
            // Only a button with a drop-down shows the drop-down arrow.
            if (menu) {
                button->setMenu(menu);
                // Splits the button: the main part runs the action and the arrow opens the menu.
                button->setPopupMode(QToolButton::MenuButtonPopup);
            }
        }
    };

    // The editor is the parent because QToolButton::setMenu does not take ownership. The entries
    // of this menu and of the save menu have no rule and are thus always enabled, so neither needs
    // an update on opening.
    auto* fileOpenMenu = new QMenu(this);
    fileOpenMenu->setObjectName(QStringLiteral("FileOpenMenu"));
    fileOpenMenu->addAction(Action("cm_OpenInfinit"));
    fileOpenMenu->addAction(Action("cm_OpenLyric"));
    auto* fileSaveMenu = new QMenu(this);
    fileSaveMenu->setObjectName(QStringLiteral("FileSaveMenu"));
    fileSaveMenu->addAction(Action("cm_SaveInfinit"));
    fileSaveMenu->addAction(Action("cm_SaveLyric"));
    pasteMenu_ = new QMenu(this);
    pasteMenu_->setObjectName(QStringLiteral("PasteMenu"));
    pasteMenu_->addAction(Action("cm_WinEditPaste"));
    pasteMenu_->addAction(Action("cm_WinEditPasteLink"));
    pasteMenu_->addAction(Action("cm_LogoEditPaste"));
    // These entries depend on the clipboards and the selection, so their states are worked out
    // again as the drop-down opens.
    connect(pasteMenu_, &QMenu::aboutToShow, this, &TfmFontEditor::UpdateActions);

    pmLoad_ = new QMenu(this);
    pmLoad_->setObjectName(QStringLiteral("pmLoad"));
    QMenu* atCursor = pmLoad_->addMenu(QStringLiteral("&Picture at cursor from"));
    // This entry has a rule but does not follow the clipboard on its own; PreparePictureMenus
    // brings it up to date when the drop-down opens.
    atCursor->addAction(Action("cm_LogoPasteAtCursor"));
    atCursor->addAction(Action("cm_AddPictureLocalFile"));
    QMenu* merge = pmLoad_->addMenu(QStringLiteral("&Merge Graphics from"));
    merge->addAction(Action("cm_MergeGraphics"));

    pmSave_ = new QMenu(this);
    pmSave_->setObjectName(QStringLiteral("pmSave"));
    QMenu* pictureAs = pmSave_->addMenu(QStringLiteral("&Picture at cursor as"));
    // Remembered so that PreparePictureMenus can tell this submenu from the others: it depends on
    // the current character having a picture.
    pictureAtCursorMenu_ = pictureAs;
    pictureAs->addAction(Action("cm_PictureAtCursorFile"));
    QMenu* fontAs = pmSave_->addMenu(QStringLiteral("&Font as"));
    fontAs->addAction(Action("cm_SaveFontAsFile"));
    fontAs->addAction(Action("cm_SaveFontPictures"));
    // The picture menus need more than UpdateActions, since their submenu headings are not
    // commands in the table and have to be enabled from their contents.
    connect(pmLoad_, &QMenu::aboutToShow, this, &TfmFontEditor::PreparePictureMenus);
    connect(pmSave_, &QMenu::aboutToShow, this, &TfmFontEditor::PreparePictureMenus);

    addWithMenu(Action("cm_NewFont"), nullptr);
    toolBar_->addSeparator();
    addWithMenu(Action("cm_OpenFont"), fileOpenMenu);
    addWithMenu(Action("cm_SaveFont"), fileSaveMenu);
    addWithMenu(Action("cm_CloseFont"), nullptr);
    toolBar_->addSeparator();
    addWithMenu(Action("cm_PrintFont"), nullptr);
    toolBar_->addSeparator();
    addWithMenu(Action("cm_WinEditCut"), nullptr);
    addWithMenu(Action("cm_WinEditCopy"), nullptr);
    // cm_Paste rather than cm_WinEditPaste: it is enabled when either clipboard has a picture,
    // which keeps the drop-down reachable when only the logo clipboard can be pasted from.
    addWithMenu(Action("cm_Paste"), pasteMenu_);
    toolBar_->addSeparator();
    addWithMenu(Action("cm_EditUndo"), nullptr);
    addWithMenu(Action("cm_EditRedo"), nullptr);
    toolBar_->addSeparator();
    addWithMenu(Action("cm_ShowClipboard"), nullptr);
    // Hiding the action is not the only measure: without the browser the button is not created at
    // all.
    if (GLYPHSMITH_BROWSER) {
        addWithMenu(Action("cm_ShowBrowser"), nullptr);
        // Replaces the name that addWithMenu has just derived, so this has to come after it.
        if (QWidget* b = toolBar_->widgetForAction(Action("cm_ShowBrowser")))
            b->setObjectName(QStringLiteral("tbnMachineFontBrowser"));
    }
    toolBar_->addSeparator();

    // Label and box share one widget with a layout, so the tool bar treats them as a single item.
    auto* colorPanel = new QWidget(toolBar_);
    auto* layout = new QHBoxLayout(colorPanel);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(0);
    colorLabel_ = new QLabel(QStringLiteral("  Color  "), colorPanel);
    cbColorNo_ = new TColorNoBox(colorPanel);
    cbColorNo_->setObjectName(QStringLiteral("cbColorNo"));
    // With this policy Qt builds the box's context menu from the actions added to it, so a right
    // click offers Edit Palette, enabled or not as elsewhere.
    cbColorNo_->setContextMenuPolicy(Qt::ActionsContextMenu);
    cbColorNo_->addAction(Action("cm_EditPalette"));
    layout->addWidget(colorLabel_);
    layout->addWidget(cbColorNo_);
    toolBar_->addWidget(colorPanel);
    // activated is sent when the user picks an entry, not when code sets the index, so the box can
    // be set from code without applying a colour.
    connect(cbColorNo_, &QComboBox::activated, this, [this](int index) {
        // Stored before ApplyColor, which takes no argument and so has to find the new choice in
        // the editor.
        colorIndex_ = index;
        ApplyColor();
    });
    toolBar_->addSeparator();
    // The tool button shows the command's icon and hint, not the menu entry's caption.
    Action("cm_AddPictureLocalFile")->setIconText(QStringLiteral("Add Picture"));
    addWithMenu(Action("cm_AddPictureLocalFile"), pmLoad_);
    addWithMenu(Action("cm_SavePictureLocalFile"), pmSave_);
}

// ---- character menu ----

void TfmFontEditor::BuildLetterMenu()
{
    // Built from shared actions and three submenus, one for each scope. What is enabled in it is
    // decided later, by PrepareLetterMenu.
    pmLetter_ = new QMenu(this);
    pmLetter_->setObjectName(QStringLiteral("pmLetter"));
    // The window's commands themselves, with their keys: the menu adds no commands of its own.
    const auto add = [this](std::initializer_list<const char*> ids) {
        for (const char* id : ids)
            pmLetter_->addAction(Action(QString::fromLatin1(id)));
    };
    // Of these, Delete has a rule for this menu that differs from the window's, as does Select All
    // below. They are the same actions as in the Edit menu, so their state changes there too while
    // this menu is open.
    add({"cm_DeleteSelected", "cm_ClearTargetFileName", "cm_SetAsSampleChar", "cm_ToggleMarker", "cm_ToggleMixMode"});
    pmLetter_->addSeparator();
    // PrepareLetterMenu takes every entry with a submenu at this level for a scope and reads the
    // scope from its data. Any other submenu added here would need to be told apart there.
    BuildScopedMenu(pmLetter_, QStringLiteral("Current Char"), TLetterScope::Current);
    BuildScopedMenu(pmLetter_, QStringLiteral("Selected Chars"), TLetterScope::Selected);
    BuildScopedMenu(pmLetter_, QStringLiteral("Marked Chars"), TLetterScope::Marked);
    pmLetter_->addSeparator();
    add({"cm_SelectAll", "cm_InvertSelection", "cm_SelectSpecialChars", "cm_CopySelection", "cm_PasteSelection"});
    pmLetter_->addSeparator();
    add({"cm_InvertMarkers", "cm_ClearAllMarkers", "cm_CopyMarkers", "cm_PasteMarkers"});
    // Its own rules hold while it is open; the window's come back with the next update after.
    connect(pmLetter_, &QMenu::aboutToHide, this, [] { TFontEditors::Instance().RequestActionsUpdate(); });
}

// Builds the submenu for one scope. The scope is stored on the submenu's own entry and the job on
// each leaf, and PrepareLetterMenu reads both back to decide what is enabled, so no list of these
// actions is kept.
QMenu* TfmFontEditor::BuildScopedMenu(QMenu* parent, const QString& title, TLetterScope scope)
{
    QMenu* menu = parent->addMenu(title);
    menu->menuAction()->setData(int(scope));
    menu->setObjectName(QStringLiteral("pmScope%1").arg(int(scope)));
    // Makes one entry that carries its job as data. Every leaf must be made this way: one without
    // data would read back as job 0 and follow the rule of whichever job has that number.
    auto leaf = [this, scope](QMenu* m, const QString& text, TLetterJob job, const char* gridKey = nullptr) {
        QAction* a = m->addAction(WithGridKey(text, gridKey));
        a->setData(int(job));
        // Scope and job are captured by value, since both are gone as locals when the entry is
        // chosen. The work goes through RunCommand instead of calling DoLetterJob directly.
        connect(a, &QAction::triggered, this, [this, scope, job] { RunCommand([=, this] { DoLetterJob(scope, job); }); });
    };
    leaf(menu, "Delete", TLetterJob::Delete);
    // Characters in this scope are marked already, so setting has nothing to do, and toggling
    // would equal clearing. LetterJobEnabled refuses both jobs for this scope as well.
    if (scope == TLetterScope::Marked) {
        leaf(menu, "Clear Marker", TLetterJob::ClearMarker);
    } else {
        QMenu* marker = menu->addMenu("Edit Marker");
        leaf(marker, "Set", TLetterJob::SetMarker);
        leaf(marker, "Clear", TLetterJob::ClearMarker);
        leaf(marker, "Toggle", TLetterJob::ToggleMarker);
    }
    QMenu* mix = menu->addMenu("Edit Mix Mode");
    leaf(mix, "Enable Mix", TLetterJob::EnableMix);
    leaf(mix, "Disable Mix", TLetterJob::DisableMix);
    leaf(mix, "Toggle Mix Mode", TLetterJob::ToggleMix);
    menu->addSeparator();
    // Adding pictures and saving to a file are offered for the current character alone; the other
    // two scopes get a single entry that sends their pictures to the logo clipboard.
    if (scope == TLetterScope::Current) {
        // The keys shown are the grid's own, which do the same on the current character.
        QMenu* add = menu->addMenu("Add Picture from");
        leaf(add, "Logo &Clipboard", TLetterJob::AddFromLogoClipboard, "Ctrl+V");
        leaf(add, "File in &Local Drive...", TLetterJob::AddFromFile, "Ins");
        QMenu* send = menu->addMenu("Send Picture to ");
        leaf(send, "Logo &Clipboard", TLetterJob::SendToLogoClipboard);
        QMenu* save = menu->addMenu("Save Picture to");
        leaf(save, "File in &Local Drive...", TLetterJob::SaveToFile, "Ctrl+S");
    } else {
        leaf(menu, "Send Pictures to Logo Clipboard", TLetterJob::SendToLogoClipboard);
    }
    return menu;
}

namespace {

// Switches off every entry at every depth, submenu headings included. EnableLeaves can only switch
// on, so without this step an entry enabled at an earlier opening would stay enabled.
void DisableWhole(QMenu* menu)
{
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        a->setEnabled(false);
        if (a->menu())
            DisableWhole(a->menu());
    }
}

// Enables leaves whose job holds and, with them, every parent up to the scoped menu.
bool EnableLeaves(QMenu* menu, const std::function<bool(TLetterJob)>& jobHolds)
{
    // Does not stop at the first hit: each leaf has to be visited to get its own state, and the
    // result only tells the caller whether to enable the heading.
    bool any = false;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        if (a->menu()) {
            // A heading comes on only if something below it does; otherwise it keeps the disabled
            // state that DisableWhole gave it.
            if (EnableLeaves(a->menu(), jobHolds)) {
                a->setEnabled(true);
                any = true;
            }
            // A heading carries no job, so it must not fall through to the test below, where its
            // missing data would read as job 0.
            continue;
        }
        if (jobHolds(TLetterJob(a->data().toInt()))) {
            a->setEnabled(true);
            any = true;
        }
    }
    return any;
}

// An entry with sub-entries is enabled when any of them is (those of disabled entries count as
// they are).
bool EnableByChildren(QMenu* menu)
{
    bool any = false;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        // The recursive call stands first so that it runs even for a disabled heading and the
        // nested headings are settled too. The second half means a heading can be switched off
        // here but not on, so the caller has to enable it beforehand.
        if (a->menu())
            a->setEnabled(EnableByChildren(a->menu()) && a->isEnabled());
        // Read after the heading has been settled, so a submenu counts with its new state.
        any = any || a->isEnabled();
    }
    return any;
}

} // namespace

// Has to run before the menu is shown. It sets the shared commands first, then each scope's
// submenu from nothing: everything off, then on again where the job applies.
void TfmFontEditor::PrepareLetterMenu()
{
    // True is passed outright because the menu is not visible yet, and UpdateActions, which goes
    // by visibility, would apply the window's rules.
    UpdateCommands(true);
    const int selected = grid_->SelectedCount();
    const int marked = grid_->MarkedCount();
    for (QAction* a : pmLetter_->actions()) {
        // Entries without a submenu are commands from the table and got their state from the
        // update above.
        if (!a->menu())
            continue;
        const auto scope = TLetterScope(a->data().toInt());
        DisableWhole(a->menu());
        a->setEnabled(false);
        // There is a current character whatever the selection, while the other scopes need at
        // least one member. With 0 selected and 3 marked, Selected Chars stays grey and Marked
        // Chars goes on to the test of its jobs.
        const bool applies = scope == TLetterScope::Current || (scope == TLetterScope::Selected && selected > 0) ||
                             (scope == TLetterScope::Marked && marked > 0);
        // A scope that applies can still end up disabled, when none of its jobs holds for its
        // characters.
        if (applies && EnableLeaves(a->menu(), [this, scope](TLetterJob job) { return LetterJobEnabled(scope, job); }))
            a->setEnabled(true);
    }
}

// Serves both picture drop-downs, whichever is opening. The order matters: the commands first,
// then the headings switched on, and last the headings with nothing enabled inside switched off.
void TfmFontEditor::PreparePictureMenus()
{
    // Sets the leaves, which are commands from the table; the headings below are judged by them.
    UpdateActions();
    // The headings must be set anew at each opening, because EnableByChildren leaves a disabled
    // one disabled, and a heading once greyed would not come back.
    for (QMenu* menu : {pmLoad_, pmSave_}) {
        for (QAction* a : menu->actions())
            if (a->menu() == pictureAtCursorMenu_)
                a->setEnabled(grid_->CharHasPicture(grid_->CurrentChar()));
            else if (a->menu())
                a->setEnabled(true);
        // The result is not needed here, since the drop-down as a whole has no heading to enable.
        EnableByChildren(menu);
    }
}

// ---- enabling ----

bool TfmFontEditor::AnyFlagged(const TCodeFlags& flags, const std::function<bool(int)>& test) const
{
    // Runs the test on flagged codes alone and stops at the first that passes. With no flag set
    // the answer is false, so an empty selection disables the jobs that ask this way.
    for (int c = 0; c < kGridCodes; ++c)
        if (flags[size_t(c)] && test(c))
            return true;
    return false;
}

// Decides whether one job makes sense for one scope. It serves both the character menu and the
// table's SelectedJob rules, so a change here reaches commands in the other menus too.
bool TfmFontEditor::LetterJobEnabled(TLetterScope scope, TLetterJob job) const
{
    using enum TLetterJob;
    // Needs a loaded font. UpdateCommands returns early without one, but this method makes no such
    // test itself.
    const TMachineFont& font = *Font();
    const bool infinit = doc_->Format() == ffInfinit;
    const int cur = grid_->CurrentChar();
    auto data = [&font](int c) { return CharHasData(font, c); };
    auto extended = [&font](int c) { return IsExtendedRGBChar(font, c); };
    // The current character is judged alone, whether or not it is selected or marked.
    if (scope == TLetterScope::Current) {
        switch (job) {
        case Delete: case SendToLogoClipboard: case SaveToFile: return data(cur);
        case SetMarker: return !grid_->IsMarked(cur);
        case ClearMarker: return grid_->IsMarked(cur);
        case ToggleMarker: return true;
        // Enabling is offered where mixing is disabled, and disabling where it is not, so for one
        // character just one of the two is available. Toggle needs only a character that can have
        // the setting.
        case EnableMix: return infinit && extended(cur) && font.GetMixDisabled(cur);
        case DisableMix: return infinit && extended(cur) && !font.GetMixDisabled(cur);
        case ToggleMix: return infinit && extended(cur);
        case AddFromLogoClipboard: return HasCurrentClip();
        case AddFromFile: return true;
        }
        // A job the switch does not name is refused.
        return false;
    }
    // Any scope other than Current and Selected is treated as Marked from here on.
    const bool selected = scope == TLetterScope::Selected;
    const TCodeFlags& flags = selected ? grid_->Selected() : grid_->Marked();
    const int count = selected ? grid_->SelectedCount() : grid_->MarkedCount();
    switch (job) {
    case Delete: case SendToLogoClipboard: return AnyFlagged(flags, data);
    // With 5 characters selected and 2 of them marked, both Set and Clear are available; once all
    // 5 are marked, Set goes off.
    case SetMarker: return selected && AnyFlagged(flags, [this](int c) { return !grid_->IsMarked(c); });
    case ClearMarker: return AnyFlagged(flags, [this](int c) { return grid_->IsMarked(c); });
    case ToggleMarker: return selected && count > 0;
    // One fitting character is enough, so with mixed settings among the flagged characters Enable
    // and Disable are both available.
    case EnableMix: return infinit && AnyFlagged(flags, [&](int c) { return extended(c) && font.GetMixDisabled(c); });
    case DisableMix: return infinit && AnyFlagged(flags, [&](int c) { return extended(c) && !font.GetMixDisabled(c); });
    case ToggleMix: return infinit && AnyFlagged(flags, extended);
    // A picture from the clipboard needs a single target, so two or more flagged characters rule
    // this out.
    case AddFromLogoClipboard: return count == 1 && HasCurrentClip();
    case AddFromFile: case SaveToFile: return count == 1;
    }
    return false;
}

namespace {

// The state the rules look at; with clipboardOnly, only what the clipboard commands need.
TEditorCommandState WorkOutState(const TfmFontEditor& e, bool clipboardOnly)
{
    // Binds the reference and leaves the other fields at their defaults, which are what a
    // clipboard-only caller sees in those not set below.
    TEditorCommandState s{e};
    const TCharGrid& grid = *e.Grid();
    const int cur = grid.CurrentChar();
    s.CurSelected = grid.IsSelected(cur);
    s.Selected = grid.SelectedCount();
    // One selected character is not enough: if the cursor stands on another one, CurSelected is
    // false and so is this.
    s.Single = s.CurSelected && s.Selected == 1;
    s.LogoClip = HasCurrentClip();
    s.ClipboardPicture = ClipboardHasPicture();
    s.ClipboardLink = ClipboardHasLogoFile();
    // All that the FollowsClipboard rules read has been set by now. A rule of that kind needing
    // another field must have it worked out above this line. Returning here also avoids the scan
    // of all codes and any use of the font.
    if (clipboardOnly)
        return s;
    const TMachineFont& font = *e.Font();
    s.Infinit = e.Document()->Format() == ffInfinit;
    s.Marked = grid.MarkedCount();
    s.CurPicture = grid.CharHasPicture(cur);
    // The font is asked about colour only when the grid reports a picture.
    s.CurRGBPicture = s.CurPicture && font.HasRGBPicture(cur);
    // One pass gathers all four flags, so the individual rules need no scan of their own.
    for (int c = 0; c < kGridCodes; ++c) {
        if (grid.IsSelected(c)) {
            s.AnySelectedPicture = s.AnySelectedPicture || grid.CharHasPicture(c);
            s.AnySelectedTarget = s.AnySelectedTarget || !font.FileNames[size_t(c)].empty();
        }
        // Codes without data are left out, so an empty special character does not enable the
        // commands that work on special ones.
        if (CharHasData(font, c)) {
            s.AnyRGB = s.AnyRGB || IsRGBChar(font, c);
            s.AnySpecial = s.AnySpecial || IsSpecialChar(font, c);
        }
    }
    // One unmodified editor in the list is enough: with three open and two modified, Close All
    // unmodified Editors is enabled.
    for (TfmFontEditor* other : TFontEditors::Instance().List())
        s.AnyUnmodifiedEditor = s.AnyUnmodifiedEditor || !other->Document()->IsModified();
    return s;
}

} // namespace

// Works out the state once and applies every row's rule to its action. The flag chooses between
// the window's rules and those of the character menu.
void TfmFontEditor::UpdateCommands(bool letterMenu)
{
    // Without a font there is nothing to judge by, so the actions keep the states they have.
    if (!Font())
        return;
    const TEditorCommandState s = WorkOutState(*this, false);
    colorLabel_->setEnabled(s.Infinit);
    cbColorNo_->setEnabled(s.Infinit);
    // Relies on commands_ having one action for each row in table order, as BuildActions leaves
    // it.
    for (size_t i = 0; i < std::size(kCommands); ++i) {
        const TEditorCommand& c = kCommands[i];
        // The menu's rule replaces the window's, it is not added to it. Delete has no rule in the
        // window and is enabled there throughout, but in the character menu it needs a selected
        // character with data.
        const TRule rule = letterMenu && c.InLetterMenu ? c.InLetterMenu : c.Enabled;
        commands_[i]->setEnabled(!rule || rule(s));
    }
    // The table's rules have already enabled or disabled Undo and Redo by the same test; this call
    // adds their captions.
    UpdateUndoCommands();
}

// Keeps the character menu's rules in force when an update arrives while that menu is open. The
// pointer is tested first because an update can come before the menu has been built.
void TfmFontEditor::UpdateActions() { UpdateCommands(pmLetter_ && pmLetter_->isVisible()); }

// The short way for clipboard changes: it touches the rows marked FollowsClipboard and leaves all
// other actions as they are. It uses the window's rule even while the character menu is open,
// which makes no difference, as none of these rows has a rule for that menu.
void TfmFontEditor::UpdateClipboardCommands()
{
    const TEditorCommandState s = WorkOutState(*this, true);
    for (size_t i = 0; i < std::size(kCommands); ++i)
        if (kCommands[i].FollowsClipboard)
            commands_[i]->setEnabled(kCommands[i].Enabled(s));
}

// Called when the stack's signals fire and at the end of every full update, so it has to give the
// same result however often it runs: the text is built from the bare verb each time, not from the
// caption shown.
void TfmFontEditor::UpdateUndoCommands()
{
    // "Undo Paste", "Redo Delete": the command the entry runs, in the menu and the tool tip.
    const auto show = [](QAction* action, const QString& verb, const QString& command, bool enabled) {
        // With nothing to undo the stack gives an empty text, and the caption falls back to the
        // plain verb without a trailing space.
        const QString text = command.isEmpty() ? verb : verb + QLatin1Char(' ') + command;
        action->setText(text);
        // The hint from the table was fixed when the action was made, so the tool tip is set along
        // with the caption.
        action->setToolTip(text);
        action->setEnabled(enabled);
    };
    show(Action("cm_EditUndo"), QStringLiteral("Undo"), doc_->UndoStack()->undoText(), doc_->UndoStack()->canUndo());
    show(Action("cm_EditRedo"), QStringLiteral("Redo"), doc_->UndoStack()->redoText(), doc_->UndoStack()->canRedo());
}

} // namespace gs::gui
