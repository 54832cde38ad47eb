// The editor's commands as actions, its menus, tool bar and character menu, and the rules that
// enable them.
#include "editor/FontEditor.h"

#include "editor/CharacterCommands.h"
#include "editor/ColorNoBox.h"
#include "editor/EditorFeatures.h"
#include "editor/EditorIcons.h"
#include "editor/FontUndoStack.h"
#include "editor/SelectionCommands.h"
#include "fonts/MachineFont.h"
#include "pictures/LogoClipboard.h"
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

// Tags of the tool-bar drop-downs' entries whose enabling has a rule of its own.
constexpr int kPictureAtCursorTag = 16;
constexpr int kLogoClipboardTag = 32;

} // namespace

void TfmFontEditor::BuildActions()
{
    // File commands.
    MakeAction("cm_NewFont", "New", "New Font Editor Window", EditorIcon("new"), [] { CreateEditor()->show(); });
    MakeAction("cm_OpenFont", "Open...", "Open a Font File", EditorIcon("open"), [this] {
        OpenFont(QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier);
    });
    MakeAction("cm_OpenInfinit", "Open Infinit Font...", "Open iNFiNiT! Machine Font", {}, [this] { OpenInfinitCommand(); });
    MakeAction("cm_OpenLyric", "Open Lyric Font...", "Open Lyric Font", {}, [this] { OpenLyricCommand(); });
    MakeAction("cm_OpenInfinitHere", "Open Infinit Font here...", "Open iNFiNiT Machine Font into this Editor", {},
               [this] { OpenInfinitHere(); });
    MakeAction("cm_OpenLyricHere", "Open Lyric Font here...", "Open Lyric Font into this Editor", {},
               [this] { OpenLyricHere(); });
    MakeAction("cm_SaveFont", "Save", "Save Font", EditorIcon("save"), [this] { Save(); });
    MakeAction("cm_SaveInfinit", "Save as Infinit Font...", "Save As iNFiNiT! Machine Font", {}, [this] { SaveAs(ffInfinit); });
    MakeAction("cm_SaveLyric", "Save as Lyric Font...", "Save as Lyric Font", {}, [this] { SaveAs(ffLyric); });
    MakeAction("cm_SaveFontAsFile", "File in &Local Drive...", "Save the Font As", {}, [this] { SaveAs(doc_->Format()); });
    MakeAction("cm_CloseFont", "Close", "Close Editor", EditorIcon("close"), [this] { CloseFont(); });
    MakeAction("cm_CloseAllUnmodified", "Close All unmodified Editors", "Close All Unmodified Editors", {},
               [] { TFontEditors::Instance().CloseAllUnmodified(); });
    MakeAction("cm_CloseAll", "Close All Editors", "Close All Editors", {}, [] { TFontEditors::Instance().CloseAll(); });
    // The features on top of the editor do the work of the commands it places for them.
    auto feature = [this](const char* name) {
        return [this, name] {
            // A copy: the work may register commands itself.
            if (const TFeatureCommand* command = FindFeatureCommand(QLatin1String(name)))
                if (const auto run = command->Run)
                    run(*this);
        };
    };
    MakeAction("cm_PrintFont", "Print...", "Print", EditorIcon("print"), feature("cm_PrintFont"));
    MakeAction("cm_PrintSetup", "Print Setup...", "Print Setup", {}, feature("cm_PrintSetup"));

    // Edit commands.
    MakeAction("cm_EditUndo", "Undo", "Undo", EditorIcon("undo"), [this] {
        TWaitCursor wait;
        doc_->UndoStack()->undo();
    })->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    MakeAction("cm_EditRedo", "Redo", "Redo", EditorIcon("redo"), [this] {
        TWaitCursor wait;
        doc_->UndoStack()->redo();
    })->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))});
    for (auto signal : {&QUndoStack::canUndoChanged, &QUndoStack::canRedoChanged})
        connect(doc_->UndoStack(), signal, this, &TfmFontEditor::UpdateUndoCommands);
    for (auto signal : {&QUndoStack::undoTextChanged, &QUndoStack::redoTextChanged})
        connect(doc_->UndoStack(), signal, this, &TfmFontEditor::UpdateUndoCommands);
    MakeAction("cm_WinEditCut", "Cut", "Cut", EditorIcon("cut"), [this] { Cut(); })
        ->setShortcuts({QKeySequence("Ctrl+X"), QKeySequence("Shift+Del")});
    MakeAction("cm_WinEditCopy", "Copy", "Copy", EditorIcon("copy"), [this] { Copy(); })
        ->setShortcuts({QKeySequence("Ctrl+C"), QKeySequence("Ctrl+Ins")});
    MakeAction("cm_WinEditPaste", "Paste", "Paste", EditorIcon("paste"), [this] { Paste(false); })
        ->setShortcuts({QKeySequence("Ctrl+V"), QKeySequence("Shift+Ins")});
    MakeAction("cm_WinEditPasteLink", "Paste Link", "Paste Link", {}, [this] { Paste(true); });
    MakeAction("cm_LogoEditPaste", "Paste from Logo Clipboard", "Paste from Logo Clipboard", {},
               [this] { PasteFromLogoClipboard(CurrentChar()); });
    // The tool bar's Paste always pastes from the system clipboard; its drop-down has the others.
    MakeAction("cm_Paste", "Paste", "Paste", EditorIcon("paste"), [this] { Paste(false); });
    MakeAction("cm_DeleteSelected", "Delete", "Delete", {}, [this] { DeleteSelected(); })
        ->setShortcut(QKeySequence("Ctrl+Del"));
    MakeAction("cm_SelectAll", "Select All", "Select All", {}, [this] { SelectAll(); })
        ->setShortcut(QKeySequence("Ctrl+A"));
    MakeAction("cm_ToggleMarker", "Toggle Marker", "Toggle Marker", {}, [this] { ToggleMarker(); })
        ->setShortcut(QKeySequence(Qt::Key_Space));
    MakeAction("cm_AddPictureLocalFile", "File in &Local Drive...", "Add Picture from File", EditorIcon("addpicture"),
               [this] { AddPictureFromFile(CurrentChar()); })
        ->setShortcut(QKeySequence(Qt::Key_Insert));
    MakeAction("cm_SavePictureLocalFile", "Save Picture", "Save Picture to File", EditorIcon("savepicture"),
               [this] { SavePictureToFile(CurrentChar()); })
        ->setShortcut(QKeySequence("Ctrl+S"));
    MakeAction("cm_PictureAtCursorFile", "File in &Local Drive...\tCtrl+S", "Save Picture to File", {},
               [this] { SavePictureToFile(CurrentChar()); });
    MakeAction("cm_LogoPasteAtCursor", "Logo &Clipboard", "Picture at cursor from the Logo Clipboard", {},
               [this] { PasteFromLogoClipboard(CurrentChar()); })
        ->setData(kLogoClipboardTag);
    MakeAction("cm_ClearTargetFileName", "Clear Target File Name", "Clear Target File Name", {},
               [this] { ClearTargetFileName(); })
        ->setShortcut(QKeySequence("Alt+Del"));
    MakeAction("cm_SetAsSampleChar", "Set As Sample Character", "Set As Sample Character", {},
               [this] { SetAsSampleChar(); });
    MakeAction("cm_ShowClipboard", "View Logo Clipboard", "View Logo Clipboard", EditorIcon("clipboard"),
               [] { ShowLogoClipViewer(); });
    MakeAction("cm_ShowBrowser", "View Custom Font Browser", "Show iNFiNiT! Machine Font Browser",
               EditorIcon("browse"), feature("cm_ShowBrowser"));
    MakeAction("cm_MergeGraphics", "Machine Font in Local Drive...", "Merge Graphics from a Machine Font", {},
               [this] { MergeGraphics(); });
    MakeAction("cm_ExportWeb", "Export for Web and Graphics...", "Export the Font for Web Pages and Graphics Engines",
               {}, [this] {
                   if (ExportForWebCommand)
                       ExportForWebCommand(*this);
               });
    MakeAction("cm_SaveFontPictures", "Suite of Picture Files in Local Drive...", "Save the Font as Picture Files",
               {}, [this] { SaveFontPictures(); });

    // Tools.
    MakeAction("cm_EditFontName", "Edit Font Name...", "Edit Font Name", {}, [this] { EditFontName(); });
    MakeAction("cm_EditLyricSettings", "Edit Lyric Settings...", "Edit Lyric Settings", {},
               feature("cm_EditLyricSettings"));
    MakeAction("cm_EditPalette", "Edit Palette...", "Edit Palette", {}, feature("cm_EditPalette"));
    MakeAction("cm_FixPictureRGB", "Fix Picture RGB...", "Repair a Picture whose RGB values exceed its Alpha", {},
               [this] { FixPictureRGB(CurrentChar()); });
    MakeAction("cm_Initialize2RGB", "Initialize to only RGB Chars", "Initialize to only RGB Chars", {},
               [this] { InitializeToRGB(); });
    MakeAction("cm_Initialize2Marked", "Initialize to only Marked Chars", "Initialize to only Marked Chars", {},
               [this] { InitializeToMarked(); });
    MakeAction("cm_Initialize2Specs", "Initialize to only Special Chars", "Initialize to only Special Chars", {},
               [this] { InitializeToSpecials(); });
    MakeAction("cm_BlankFont", "Initialize to Blank Font", "Initialize to Blank Font", {}, [this] { InitializeToBlank(); });

    MakeAction("cm_About", "About...", "About", {}, [this] {
        TfmAbout about(this);
        about.exec();
    });
    MakeAction("cm_Help", "Help", "Help", {}, [this] { ShowHelp(this); })->setShortcut(QKeySequence::HelpContents);
    for (const TFeatureCommand& command : FeatureCommands())
        if (command.Menu != emOwnPlace)
            MakeAction(command.Name, command.Caption, command.Hint, {}, [this, run = command.Run] { run(*this); });
    Action("cm_ShowBrowser")->setVisible(GLYPHSMITH_BROWSER != 0);
    if (!GLYPHSMITH_BROWSER)
        Action("cm_ShowBrowser")->setShortcut({});
}

void TfmFontEditor::BuildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMnu"));

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->addAction(Action("cm_NewFont"));
    file->addAction(Action("cm_OpenFont"));
    file->addAction(Action("cm_OpenLyric"));
    file->addAction(Action("cm_OpenInfinit"));
    for (const TFeatureCommand& command : FeatureCommands())
        if (command.Menu == emFile)
            file->addAction(Action(command.Name));
    file->addSeparator();
    file->addAction(Action("cm_SaveFont"));
    QMenu* saveAs = file->addMenu(QStringLiteral("Save &As"));
    saveAs->addAction(Action("cm_SaveLyric"));
    saveAs->addAction(Action("cm_SaveInfinit"));
    file->addAction(Action("cm_ExportWeb"));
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

    windowMenu_ = bar->addMenu(QStringLiteral("&Window"));
    windowMenu_->addAction(Action("cm_About"));
    windowMenu_->addAction(Action("cm_ShowClipboard"));
    windowMenu_->addAction(Action("cm_ShowBrowser"));
    for (const TFeatureCommand& command : FeatureCommands())
        if (command.Menu == emWindow)
            windowMenu_->addAction(Action(command.Name));
    windowMenuFixedEnd_ = windowMenu_->addSeparator();

    for (QMenu* menu : {file, edit, tools, windowMenu_, saveAs, init})
        connect(menu, &QMenu::aboutToShow, this, [this] {
            RebuildWindowMenu();
            UpdateActions();
        });
}

void TfmFontEditor::BuildToolBar()
{
    toolBar_ = addToolBar(QStringLiteral("ToolBar"));
    toolBar_->setObjectName(QStringLiteral("ToolBar"));
    toolBar_->setMovable(false);
    toolBar_->setIconSize(QSize(16, 16));
    toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);

    auto addWithMenu = [this](QAction* action, QMenu* menu) {
        toolBar_->addAction(action);
        if (auto* button = qobject_cast<QToolButton*>(toolBar_->widgetForAction(action))) {
            button->setObjectName(action->objectName() + QStringLiteral("Button"));
            // Only a button with a drop-down shows the drop-down arrow.
            if (menu) {
                button->setMenu(menu);
                button->setPopupMode(QToolButton::MenuButtonPopup);
            }
        }
    };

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
    connect(pasteMenu_, &QMenu::aboutToShow, this, &TfmFontEditor::UpdateActions);

    pmLoad_ = new QMenu(this);
    pmLoad_->setObjectName(QStringLiteral("pmLoad"));
    QMenu* atCursor = pmLoad_->addMenu(QStringLiteral("&Picture at cursor from"));
    atCursor->addAction(Action("cm_LogoPasteAtCursor"));
    atCursor->addAction(Action("cm_AddPictureLocalFile"));
    QMenu* merge = pmLoad_->addMenu(QStringLiteral("&Merge Graphics from"));
    merge->addAction(Action("cm_MergeGraphics"));

    pmSave_ = new QMenu(this);
    pmSave_->setObjectName(QStringLiteral("pmSave"));
    QMenu* pictureAs = pmSave_->addMenu(QStringLiteral("&Picture at cursor as"));
    pictureAs->menuAction()->setData(kPictureAtCursorTag);
    pictureAs->addAction(Action("cm_PictureAtCursorFile"));
    QMenu* fontAs = pmSave_->addMenu(QStringLiteral("&Font as"));
    fontAs->addAction(Action("cm_SaveFontAsFile"));
    fontAs->addAction(Action("cm_SaveFontPictures"));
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
    addWithMenu(Action("cm_Paste"), pasteMenu_);
    toolBar_->addSeparator();
    addWithMenu(Action("cm_EditUndo"), nullptr);
    addWithMenu(Action("cm_EditRedo"), nullptr);
    toolBar_->addSeparator();
    addWithMenu(Action("cm_ShowClipboard"), nullptr);
    if (GLYPHSMITH_BROWSER) {
        addWithMenu(Action("cm_ShowBrowser"), nullptr);
        if (QWidget* b = toolBar_->widgetForAction(Action("cm_ShowBrowser")))
            b->setObjectName(QStringLiteral("tbnMachineFontBrowser"));
    }
    toolBar_->addSeparator();

    auto* colorPanel = new QWidget(toolBar_);
    auto* layout = new QHBoxLayout(colorPanel);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(0);
    colorLabel_ = new QLabel(QStringLiteral("  Color  "), colorPanel);
    cbColorNo_ = new TColorNoBox(colorPanel);
    cbColorNo_->setObjectName(QStringLiteral("cbColorNo"));
    cbColorNo_->setContextMenuPolicy(Qt::ActionsContextMenu);
    cbColorNo_->addAction(Action("cm_EditPalette"));
    layout->addWidget(colorLabel_);
    layout->addWidget(cbColorNo_);
    toolBar_->addWidget(colorPanel);
    connect(cbColorNo_, &QComboBox::activated, this, [this](int index) {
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
    pmLetter_ = new QMenu(this);
    pmLetter_->setObjectName(QStringLiteral("pmLetter"));
    auto entry = [this](const QString& name, const QString& text, std::function<void()> run) {
        QAction* a = pmLetter_->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [this, run] { RunCommand(run); });
        return a;
    };
    entry("pmDelete", "Delete\tCtrl+Del", [this] { DeleteSelected(); });
    entry("pmClearTargetFileName", "Clear Target File Name\tAlt+Del", [this] { ClearTargetFileName(); });
    entry("pmSetAsSample", "Set As Sample Character", [this] { SetAsSampleChar(); });
    entry("pmToggleMarker", "Toggle Marker\tSpace", [this] { ToggleMarker(); });
    entry("pmToggleMix", "Toggle Mix Mode\tCtrl+M", [this] { ToggleMixModeOfSelection(); });
    pmLetter_->addSeparator();
    BuildScopedMenu(pmLetter_, "Current Char", 0);
    BuildScopedMenu(pmLetter_, "Selected Chars", 1);
    BuildScopedMenu(pmLetter_, "Marked Chars", 2);
    pmLetter_->addSeparator();
    entry("pmSelectAll", "Select All\tCtrl+A", [this] { SelectAll(); });
    entry("pmInvertSelection", "Invert Selection", [this] { InvertSelection(); });
    entry("pmSelectSpecial", "Select Special Chars", [this] { SelectSpecialChars(); });
    entry("pmCopySelection", "Copy Selection", [this] { CopySelection(); });
    entry("pmPasteSelection", "Paste Selection", [this] { PasteSelection(); });
    pmLetter_->addSeparator();
    entry("pmInvertMarkers", "Invert Markers", [this] { InvertMarkers(); });
    entry("pmClearMarkers", "Clear All Markers", [this] { ClearAllMarkers(); });
    entry("pmCopyMarkers", "Copy Markers", [this] { CopyMarkers(); });
    entry("pmPasteMarkers", "Paste Markers", [this] { PasteMarkers(); });
}

QMenu* TfmFontEditor::BuildScopedMenu(QMenu* parent, const QString& title, int scope)
{
    QMenu* menu = parent->addMenu(title);
    menu->menuAction()->setData(scope);
    menu->setObjectName(QStringLiteral("pmScope%1").arg(scope));
    auto leaf = [this, scope](QMenu* m, const QString& text, int tag) {
        QAction* a = m->addAction(text);
        a->setData(tag);
        connect(a, &QAction::triggered, this, [this, scope, tag] { RunCommand([=, this] { DoLetterJob(scope, tag - 1000); }); });
        return a;
    };
    leaf(menu, "Delete", 1000);
    if (scope == 2) {
        leaf(menu, "Clear Marker", 1002);
    } else {
        QMenu* marker = menu->addMenu("Edit Marker");
        leaf(marker, "Set", 1001);
        leaf(marker, "Clear", 1002);
        leaf(marker, "Toggle", 1003);
    }
    QMenu* mix = menu->addMenu("Edit Mix Mode");
    leaf(mix, "Enable Mix", 1004);
    leaf(mix, "Disable Mix", 1005);
    leaf(mix, "Toggle Mix Mode", 1006);
    menu->addSeparator();
    if (scope == 0) {
        QMenu* add = menu->addMenu("Add Picture from");
        leaf(add, "Logo &Clipboard\tCtrl+V", 1007);
        leaf(add, "File in &Local Drive...\tIns", 1008);
        QMenu* send = menu->addMenu("Send Picture to ");
        leaf(send, "Logo &Clipboard", 1010);
        QMenu* save = menu->addMenu("Save Picture to");
        leaf(save, "File in &Local Drive...\tCtrl+S", 1012);
    } else {
        leaf(menu, "Send Pictures to Logo Clipboard", 1010);
    }
    return menu;
}

namespace {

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
bool EnableLeaves(QMenu* menu, const std::function<bool(int)>& jobHolds)
{
    bool any = false;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        if (a->menu()) {
            if (EnableLeaves(a->menu(), jobHolds)) {
                a->setEnabled(true);
                any = true;
            }
            continue;
        }
        const int tag = a->data().toInt();
        if (tag >= 1000 && tag <= 1014 && jobHolds(tag - 1000)) {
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
        if (a->menu())
            a->setEnabled(EnableByChildren(a->menu()) && a->isEnabled());
        any = any || a->isEnabled();
    }
    return any;
}

} // namespace

void TfmFontEditor::PrepareLetterMenu()
{
    UpdateActions();
    auto setEnabled = [this](const char* name, bool on) {
        for (QAction* a : pmLetter_->actions())
            if (a->objectName() == QLatin1String(name))
                a->setEnabled(on);
    };
    const int selected = grid_->SelectedCount();
    const int marked = grid_->MarkedCount();
    setEnabled("pmSelectAll", selected < kGridCodes);
    setEnabled("pmClearMarkers", marked > 0);
    setEnabled("pmCopyMarkers", marked > 0);
    setEnabled("pmPasteMarkers", gui::MarkersCopied());
    setEnabled("pmCopySelection", selected > 0);
    setEnabled("pmPasteSelection", gui::SelectionCopied());
    setEnabled("pmSelectSpecial", AnySpecialCharWithData(*Font()));
    setEnabled("pmDelete", LetterJobEnabled(1, 0));
    setEnabled("pmToggleMarker", LetterJobEnabled(1, 3));
    setEnabled("pmToggleMix", LetterJobEnabled(1, 6));
    setEnabled("pmClearTargetFileName", Action("cm_ClearTargetFileName")->isEnabled());
    setEnabled("pmSetAsSample", Action("cm_SetAsSampleChar")->isEnabled());
    setEnabled("pmInvertSelection", true);
    setEnabled("pmInvertMarkers", true);

    for (QAction* a : pmLetter_->actions()) {
        if (!a->menu())
            continue;
        const int scope = a->data().toInt();
        DisableWhole(a->menu());
        a->setEnabled(false);
        const bool applies = scope == 0 || (scope == 1 && selected > 0) || (scope == 2 && marked > 0);
        if (applies && EnableLeaves(a->menu(), [this, scope](int job) { return LetterJobEnabled(scope, job); }))
            a->setEnabled(true);
    }
}

void TfmFontEditor::PreparePictureMenus()
{
    UpdateActions();
    Action("cm_LogoPasteAtCursor")->setEnabled(HasCurrentClip());
    for (QMenu* menu : {pmLoad_, pmSave_}) {
        for (QAction* a : menu->actions())
            if (a->menu() && a->data().toInt() == kPictureAtCursorTag)
                a->setEnabled(grid_->CharHasPicture(grid_->CurrentChar()));
            else if (a->menu())
                a->setEnabled(true);
        EnableByChildren(menu);
    }
}

// ---- enabling ----

bool TfmFontEditor::AnyFlagged(const TCodeFlags& flags, const std::function<bool(int)>& test) const
{
    for (int c = 0; c < kGridCodes; ++c)
        if (flags[size_t(c)] && test(c))
            return true;
    return false;
}

bool TfmFontEditor::LetterJobEnabled(int scope, int job) const
{
    const TMachineFont& font = *Font();
    const bool infinit = doc_->Format() == ffInfinit;
    const int cur = grid_->CurrentChar();
    auto data = [&font](int c) { return CharHasData(font, c); };
    auto extended = [&font](int c) { return IsExtendedRGBChar(font, c); };
    if (scope == 0) {
        switch (job) {
        case 0: case 10: case 12: return data(cur);
        case 1: return !grid_->IsMarked(cur);
        case 2: return grid_->IsMarked(cur);
        case 3: return true;
        case 4: return infinit && extended(cur) && font.GetMixDisabled(cur);
        case 5: return infinit && extended(cur) && !font.GetMixDisabled(cur);
        case 6: return infinit && extended(cur);
        case 7: return HasCurrentClip();
        case 8: return true;
        default: return false;
        }
    }
    const TCodeFlags& flags = scope == 1 ? grid_->Selected() : grid_->Marked();
    const int count = scope == 1 ? grid_->SelectedCount() : grid_->MarkedCount();
    switch (job) {
    case 0: case 10: return AnyFlagged(flags, data);
    case 1: return scope == 1 && AnyFlagged(flags, [this](int c) { return !grid_->IsMarked(c); });
    case 2: return AnyFlagged(flags, [this](int c) { return grid_->IsMarked(c); });
    case 3: return scope == 1 && count > 0;
    case 4: return infinit && AnyFlagged(flags, [&](int c) { return extended(c) && font.GetMixDisabled(c); });
    case 5: return infinit && AnyFlagged(flags, [&](int c) { return extended(c) && !font.GetMixDisabled(c); });
    case 6: return infinit && AnyFlagged(flags, extended);
    case 7: return count == 1 && HasCurrentClip();
    case 8: case 12: return count == 1;
    default: return false;
    }
}

void TfmFontEditor::UpdateClipboardCommands()
{
    const int cur = grid_->CurrentChar();
    const bool single = grid_->IsSelected(cur) && grid_->SelectedCount() == 1;
    const bool picture = single && ClipboardHasPicture();
    const bool link = single && ClipboardHasLogoFile();
    const bool logo = single && HasCurrentClip();
    Action("cm_WinEditPaste")->setEnabled(picture);
    Action("cm_WinEditPasteLink")->setEnabled(link);
    Action("cm_LogoEditPaste")->setEnabled(logo);
    Action("cm_Paste")->setEnabled(picture || logo);
}

void TfmFontEditor::UpdateUndoCommands()
{
    // "Undo Paste", "Redo Delete": the command the entry runs, in the menu and the tool tip.
    const auto show = [](QAction* action, const QString& verb, const QString& command, bool enabled) {
        const QString text = command.isEmpty() ? verb : verb + QLatin1Char(' ') + command;
        action->setText(text);
        action->setToolTip(text);
        action->setEnabled(enabled);
    };
    show(Action("cm_EditUndo"), QStringLiteral("Undo"), doc_->UndoStack()->undoText(), doc_->UndoStack()->canUndo());
    show(Action("cm_EditRedo"), QStringLiteral("Redo"), doc_->UndoStack()->redoText(), doc_->UndoStack()->canRedo());
}

void TfmFontEditor::UpdateActions()
{
    if (!Font())
        return;
    const TMachineFont& font = *Font();
    const int cur = grid_->CurrentChar();
    const bool infinit = doc_->Format() == ffInfinit;
    const bool single = grid_->IsSelected(cur) && grid_->SelectedCount() == 1;
    const bool curPicture = grid_->CharHasPicture(cur);
    auto set = [&](const char* name, bool on) {
        if (QAction* a = Action(QString::fromLatin1(name)))
            a->setEnabled(on);
    };
    colorLabel_->setEnabled(infinit);
    cbColorNo_->setEnabled(infinit);
    set("cm_EditPalette", infinit);
    set("cm_EditFontName", infinit);
    bool anySelectedPicture = false;
    bool anySelectedTarget = false;
    bool anyRGB = false;
    bool anySpecial = false;
    for (int c = 0; c < kGridCodes; ++c) {
        if (grid_->IsSelected(c)) {
            anySelectedPicture = anySelectedPicture || grid_->CharHasPicture(c);
            anySelectedTarget = anySelectedTarget || !font.FileNames[size_t(c)].empty();
        }
        if (CharHasData(font, c)) {
            anyRGB = anyRGB || IsRGBChar(font, c);
            anySpecial = anySpecial || IsSpecialChar(font, c);
        }
    }
    set("cm_WinEditCut", single && curPicture);
    set("cm_WinEditCopy", grid_->IsSelected(cur) && anySelectedPicture);
    set("cm_ToggleMarker", grid_->SelectedCount() > 0);
    set("cm_Initialize2Marked", grid_->MarkedCount() > 0);
    set("cm_Initialize2Specs", infinit && anySpecial);
    set("cm_Initialize2RGB", infinit && anyRGB);
    set("cm_ClearTargetFileName", anySelectedTarget);
    bool anyUnmodified = false;
    for (TfmFontEditor* e : TFontEditors::Instance().List())
        anyUnmodified = anyUnmodified || !e->Document()->IsModified();
    set("cm_CloseAllUnmodified", anyUnmodified);
    set("cm_SetAsSampleChar", curPicture && single);
    set("cm_ExportWeb", bool(ExportForWebCommand));
    if (QAction* a = Action(QStringLiteral("cm_ExportWeb")))
        a->setVisible(bool(ExportForWebCommand));
    set("cm_FixPictureRGB", curPicture && font.HasRGBPicture(cur));
    set("cm_PictureAtCursorFile", curPicture);
    set("cm_LogoPasteAtCursor", HasCurrentClip());
    UpdateUndoCommands();
    UpdateClipboardCommands();
}

} // namespace gs::gui
