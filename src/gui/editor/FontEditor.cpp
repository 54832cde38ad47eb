#include "editor/FontEditor.h"

#include "app/About.h"
#include "app/Help.h"
#include "base/Exceptions.h"
#include "base/Guid.h"
#include "browser/ShowBrowser.h"
#include "editor/EditorIcons.h"
#include "editor/EditorPalette.h"
#include "editor/FontEditors.h"
#include "editor/SaveFontAsDialog.h"
#include "editor/SelectEditor.h"
#include "editor/CharKeyNames.h"
#include "fonts/MachineFont.h"
#include "lyric/ConnectionString.h"
#include "lyric/LyricEditorOps.h"
#include "lyric/LyricSettings.h"
#include "lyric/PictureNaming.h"
#include "palette/EditPalette.h"
#include "print/Printing.h"

#include <QAbstractItemView>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QToolBar>
#include <QToolButton>

namespace gs::gui {

namespace {

constexpr const char* kCaption = "Custom Font Editor";

// Program-wide selection and marker clipboards, shared by every editor.
struct TSelectionClip {
    TCodeFlags flags{};
    int current = 0;
    bool copied = false;
};
struct TMarkerClip {
    TCodeFlags flags{};
    bool copied = false;
};
TSelectionClip g_selectionClip;
TMarkerClip g_markerClip;

// Commands whose work is done by parts of the program that are not in this build yet. They stay
// in the menus, disabled.
const QStringList& UnavailableCommands()
{
    static const QStringList names = {
        "cm_WinEditCut",        "cm_WinEditCopy",      "cm_WinEditPaste",       "cm_WinEditPasteLink",
        "cm_LogoEditPaste",     "cm_Paste",            "cm_ShowClipboard",
        "cm_AddPictureLocalFile", "cm_SavePictureLocalFile", "cm_EditFontName", "cm_EditLyricSettings",
        "cm_MergeGraphics",
        "cm_SaveFontPictures",  "cm_PictureAtCursorFile",
    };
    return names;
}

// Jobs of the character menu that need parts not in this build (logo clipboard, picture files).
bool JobAvailable(int job)
{
    return job >= 0 && job <= 6;
}

class TWaitCursor {
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

QString ShortenPath(const QString& path)
{
    if (path.size() >= 61)
        return QStringLiteral("...") + path.right(57);
    return path;
}

QString SizeKBText(int64_t bytes)
{
    const int64_t k = (bytes + 1023) / 1024;
    if (k < 1000)
        return QString::asprintf(" %d KB", int(k));
    return QString::asprintf(" %d", int(k / 1000)) + QLocale().groupSeparator() +
           QString::asprintf("%.3d KB", int(k % 1000));
}

// ---- colour box ----

namespace {

class TColorNoDelegate : public QStyledItemDelegate {
public:
    explicit TColorNoDelegate(TColorNoBox* box) : QStyledItemDelegate(box), box_(box) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        box_->DrawItem(*painter, option.rect, index.row(), option.state & QStyle::State_Selected, true);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(80, 15); }

private:
    TColorNoBox* box_;
};

} // namespace

TColorNoBox::TColorNoBox(QWidget* parent) : QComboBox(parent)
{
    for (int i = 1; i <= 8; ++i)
        addItem(QString::number(i));
    setItemDelegate(new TColorNoDelegate(this));
    setFixedWidth(80);
    setCurrentIndex(-1);
}

void TColorNoBox::DrawItem(QPainter& painter, const QRect& rect, int index, bool selected, bool inList) const
{
    QImage image(rect.size(), QImage::Format_RGB32);
    const QPalette& pal = palette();
    image.fill(selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
    QPainter p(&image);
    QColor text = selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text);
    if (!isEnabled())
        text = pal.color(QPalette::Disabled, QPalette::Text);
    p.setPen(text);
    p.drawText(QRect(inList ? 2 : 1, 0, 12, rect.height()), Qt::AlignLeft | Qt::AlignTop,
               QString::number(index + 1));
    if (index >= 0 && index < 8) {
        const TSubPalette sp = EditorSubPalette(index + 1);
        const QColor edge = PaletteEdgeColor(sp);
        p.fillRect(QRect(QPoint(17, 4), QPoint(28, 13)), edge);
        p.fillRect(QRect(QPoint(12, 1), QPoint(23, 10)), PaletteBodyColor(sp));
        p.setPen(edge);
        p.drawRect(QRect(QPoint(12, 1), QPoint(22, 9)));
        for (int c = 1; c <= 29; ++c)
            p.fillRect(QRect(29 + c, 4, 1, 7), PaletteSubColor(sp, c));
    }
    p.end();
    painter.drawImage(rect.topLeft(), image);
}

void TColorNoBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    opt.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect edit = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    if (currentIndex() >= 0) {
        QRect r(edit.left(), edit.top() + (edit.height() - 15) / 2, std::min(edit.width(), 60), 15);
        DrawItem(painter, r, currentIndex(), false, false);
    }
}

// ---- the window ----

TfmFontEditor::TfmFontEditor(std::unique_ptr<TMachineFont> font) : QMainWindow(nullptr), font_(std::move(font))
{
    setAttribute(Qt::WA_DeleteOnClose);
    if (!font_) {
        font_ = std::make_unique<TMachineFont>();
        font_->NewFont(1000);
    }
    if (QFontDatabase::families().contains(QStringLiteral("Arial"))) {
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(11);
        setFont(f);
    }
    const TLyricSettings& settings = LyricSettings();
    Pictures_FileFormat = settings.Pictures_FileFormat();
    Pictures_Compression = settings.Pictures_Compression();
    Pictures_ExtAttributes = settings.Pictures_ExtAttributes();
    Save_Only_RGBChars = settings.Save_Only_RGBChars();
    ADO_ConnectionString = LastLyricConnectionString();

    TFontEditors::Instance().Add(this);

    grid_ = new TCharGrid(this);
    grid_->setObjectName(QStringLiteral("sbox"));
    grid_->SetFont(font_.get());
    grid_->SetFileFormat(fileFormat_);
    grid_->SetPaletteProvider([](int colorNumber, TSubPalette& palette) {
        palette = EditorSubPalette(colorNumber);
        return true;
    });
    grid_->SetSampleCharProvider([this]() -> int {
        int code = -1;
        return font_ && font_->FindSampleChar(code) ? code : -1;
    });
    // Box-filtered thumbnails: averaged like the filtered ones at a fraction of the cost, which
    // keeps the first paint of a large font quick.
    grid_->SetThumbnailProvider([this](int code) -> const TLogo* {
        return font_ ? font_->GetThumbnail(code, false) : nullptr;
    });
    grid_->SetLogoClipboardTest([] { return false; });
    setCentralWidget(grid_);
    if (QWidget* canvas = grid_->widget())
        canvas->installEventFilter(this);
    grid_->viewport()->installEventFilter(this);

    connect(grid_, &TCharGrid::statusUpdateRequested, this, &TfmFontEditor::UpdateStatus);
    connect(grid_, &TCharGrid::contextMenuRequested, this, [this](int, const QPoint& pos) {
        PrepareLetterMenu();
        pmLetter_->popup(pos);
    });
    connect(grid_, &TCharGrid::editorKeyPressed, this, [this](TCharGrid::EditorKey key) {
        RunCommand([this, key] {
            switch (key) {
            case TCharGrid::EditorKey::SelectAll: SelectAll(); break;
            case TCharGrid::EditorKey::DeleteSelected: DeleteSelected(); break;
            case TCharGrid::EditorKey::ToggleMixMode: ToggleMixModeOfSelection(); break;
            case TCharGrid::EditorKey::ToggleMarkers: ToggleMarker(); break;
            default: break; // picture commands arrive with the picture dialogs and the logo clipboard
            }
        });
    });

    BuildActions();
    BuildLetterMenu();
    BuildMenus();
    BuildToolBar();

    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("sbar"));
    setStatusBar(bar);
    const int widths[3] = {420, 72, 50};
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(bar);
        panels_[i]->setObjectName(QStringLiteral("sbarPanel%1").arg(i));
        panels_[i]->setMinimumWidth(widths[i]);
        panels_[i]->setFrameShape(QFrame::Panel);
        panels_[i]->setFrameShadow(QFrame::Sunken);
        if (i == 1)
            panels_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (i < 2)
            panels_[i]->setFixedWidth(widths[i]);
        bar->addWidget(panels_[i], i == 2 ? 1 : 0);
    }

    idleTimer_.setSingleShot(true);
    idleTimer_.setInterval(0);
    connect(&idleTimer_, &QTimer::timeout, this, &TfmFontEditor::UpdateActions);

    // Size and place: centred on the screen.
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                           : QRect(0, 0, 1024, 768);
    const int w = screen.width() <= 640 ? 640 : 745;
    const int h = 480;
    resize(w, h);
    move(screen.left() + (screen.width() - w) / 2, screen.top() + (screen.height() - h) / 2);
    setMinimumSize(300, 250);

    grid_->RebuildGrid();
    ChooseUntitledName();
    UpdateCaption();
}

TfmFontEditor::~TfmFontEditor()
{
    TFontEditors::Instance().Remove(this);
    grid_->SetFont(nullptr);
    font_.reset();
    if (!QCoreApplication::closingDown() && TFontEditors::Instance().Count() == 0)
        NotifyLastEditorClosed();
}

void TfmFontEditor::ReplaceFont(std::unique_ptr<TMachineFont> font)
{
    grid_->SetFont(font.get());
    font_ = std::move(font);
}

void TfmFontEditor::SetFileFormat(int format)
{
    fileFormat_ = format;
    grid_->SetFileFormat(format);
}

QAction* TfmFontEditor::MakeAction(const QString& name, const QString& caption, const QString& hint,
                                   const QIcon& icon, std::function<void()> run)
{
    auto* action = new QAction(icon, caption, this);
    action->setObjectName(name);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    if (run)
        connect(action, &QAction::triggered, this, [this, run] { RunCommand(run); });
    actions_.insert(name, action);
    addAction(action); // shortcuts work whether or not the action sits in a visible menu
    return action;
}

QAction* TfmFontEditor::Action(const QString& name) const { return actions_.value(name, nullptr); }

void TfmFontEditor::RunCommand(const std::function<void()>& command)
{
    try {
        command();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        QMessageBox::critical(this, QApplication::applicationDisplayName(), QString::fromStdString(e.what()));
    }
}

void TfmFontEditor::BuildActions()
{
    // File commands.
    MakeAction("cm_NewFont", "New", "New Font Editor Window", EditorIcon("new"), [] {
        CreateEditor()->show();
    });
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
    MakeAction("cm_CloseFont", "Close", "Close Editor", EditorIcon("close"), [this] { CloseFont(); });
    MakeAction("cm_CloseAllUnmodified", "Close All unmodified Editors", "Close All Unmodified Editors", {}, [] {
        auto& list = TFontEditors::Instance();
        for (int i = list.Count() - 1; i >= 0; --i)
            if (TfmFontEditor* e = list.Items(i); e && !e->Modified)
                e->close();
    });
    MakeAction("cm_CloseAll", "Close All Editors", "Close All Editors", {}, [] {
        auto& list = TFontEditors::Instance();
        for (;;) {
            const int count = list.Count();
            if (count > 0)
                list.Items(0)->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (count <= 1 || list.Count() == count)
                break;
        }
    });
    MakeAction("cm_PrintFont", "Print...", "Print", EditorIcon("print"), [this] {
        PrintFontCommand(this, DisplayName(), Font(), EditorSubPalette(ColorIndex() + 1), CurrentChar());
    });
    MakeAction("cm_PrintSetup", "Print Setup...", "Print Setup", {}, [this] { PrintSetupCommand(this); });

    // Edit commands.
    MakeAction("cm_WinEditCut", "Cut", "Cut", EditorIcon("cut"), {})->setShortcut(QKeySequence("Ctrl+X"));
    MakeAction("cm_WinEditCopy", "Copy", "Copy", EditorIcon("copy"), {})->setShortcut(QKeySequence("Ctrl+C"));
    MakeAction("cm_WinEditPaste", "Paste", "Paste", EditorIcon("paste"), {})->setShortcut(QKeySequence("Ctrl+V"));
    MakeAction("cm_WinEditPasteLink", "Paste Link", "Paste Link", {}, {});
    MakeAction("cm_LogoEditPaste", "Paste from Logo Clipboard", "Paste from Logo Clipboard", {}, {});
    MakeAction("cm_Paste", "Paste", "Paste", EditorIcon("paste"), {});
    MakeAction("cm_DeleteSelected", "Delete", "Delete", {}, [this] { DeleteSelected(); })
        ->setShortcut(QKeySequence("Ctrl+Del"));
    MakeAction("cm_SelectAll", "Select All", "Select All", {}, [this] { SelectAll(); })
        ->setShortcut(QKeySequence("Ctrl+A"));
    MakeAction("cm_ToggleMarker", "Toggle Marker", "Toggle Marker", {}, [this] { ToggleMarker(); })
        ->setShortcut(QKeySequence(Qt::Key_Space));
    MakeAction("cm_AddPictureLocalFile", "Add Picture", "Add Picture from File", EditorIcon("addpicture"), {})
        ->setShortcut(QKeySequence(Qt::Key_Insert));
    MakeAction("cm_SavePictureLocalFile", "Save Picture", "Save Picture to File", EditorIcon("savepicture"), {})
        ->setShortcut(QKeySequence("Ctrl+S"));
    MakeAction("cm_ClearTargetFileName", "Clear Target File Name", "Clear Target File Name", {},
               [this] { ClearTargetFileName(); })
        ->setShortcut(QKeySequence("Alt+Del"));
    MakeAction("cm_SetAsSampleChar", "Set As Sample Character", "Set As Sample Character", {},
               [this] { SetAsSampleChar(); });
    MakeAction("cm_ShowClipboard", "View Logo Clipboard", "View Logo Clipboard", EditorIcon("clipboard"), {});
    MakeAction("cm_ShowBrowser", "View Custom Font Browser", "Show iNFiNiT! Machine Font Browser",
               EditorIcon("browse"), [] { ShowFontBrowser(); });
    MakeAction("cm_MergeGraphics", "Machine Font in Local Drive...", "Merge Graphics from a Machine Font", {}, {});
    MakeAction("cm_SaveFontPictures", "Suite of Picture Files in Local Drive...", "Save the Font as Picture Files", {}, {});
    MakeAction("cm_PictureAtCursorFile", "File in &Local Drive...", "Save Picture to File", {}, {});

    // Tools.
    MakeAction("cm_EditFontName", "Edit Font Name...", "Edit Font Name", {}, {});
    MakeAction("cm_EditLyricSettings", "Edit Lyric Settings...", "Edit Lyric Settings", {},
               [this] { EditLyricSettings(*this); });
    MakeAction("cm_EditPalette", "Edit Palette...", "Edit Palette", {}, [this] { EditPaletteCommand(*this); });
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
    MakeAction("cm_Help", "Help", "Help", {}, [] { ShowHelp(); })->setShortcut(QKeySequence::HelpContents);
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
    file->addSeparator();
    file->addAction(Action("cm_SaveFont"));
    QMenu* saveAs = file->addMenu(QStringLiteral("Save &As"));
    saveAs->addAction(Action("cm_SaveLyric"));
    saveAs->addAction(Action("cm_SaveInfinit"));
    file->addSeparator();
    file->addAction(Action("cm_PrintFont"));
    file->addAction(Action("cm_PrintSetup"));
    file->addSeparator();
    file->addAction(Action("cm_CloseFont"));
    file->addAction(Action("cm_CloseAllUnmodified"));
    file->addAction(Action("cm_CloseAll"));

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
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
            button->setMenu(menu);
            button->setPopupMode(QToolButton::MenuButtonPopup);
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
    QAction* logoClip = atCursor->addAction(QStringLiteral("Logo &Clipboard"));
    logoClip->setData(32);
    logoClip->setEnabled(false);
    atCursor->addAction(Action("cm_AddPictureLocalFile"));
    QMenu* merge = pmLoad_->addMenu(QStringLiteral("&Merge Graphics from"));
    merge->addAction(Action("cm_MergeGraphics"));

    pmSave_ = new QMenu(this);
    pmSave_->setObjectName(QStringLiteral("pmSave"));
    QMenu* pictureAs = pmSave_->addMenu(QStringLiteral("&Picture at cursor as"));
    pictureAs->menuAction()->setData(16);
    pictureAs->addAction(Action("cm_PictureAtCursorFile"));
    QMenu* fontAs = pmSave_->addMenu(QStringLiteral("&Font as"));
    QAction* fontAsFile = fontAs->addAction(QStringLiteral("File in &Local Drive..."));
    connect(fontAsFile, &QAction::triggered, this, [this] { RunCommand([this] { SaveAs(fileFormat_); }); });
    fontAs->addAction(Action("cm_SaveFontPictures"));
    // A sub-menu is enabled when any of its entries is.
    auto enableParents = [this, atCursor, merge, pictureAs, fontAs] {
        UpdateActions();
        for (QMenu* m : {atCursor, merge, pictureAs, fontAs}) {
            bool any = false;
            for (QAction* a : m->actions())
                any = any || (!a->isSeparator() && a->isEnabled());
            m->menuAction()->setEnabled(any);
        }
        pictureAs->menuAction()->setEnabled(pictureAs->menuAction()->isEnabled() &&
                                            grid_->CharHasPicture(grid_->CurrentChar()));
    };
    connect(pmLoad_, &QMenu::aboutToShow, this, enableParents);
    connect(pmSave_, &QMenu::aboutToShow, this, enableParents);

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

} // namespace

void TfmFontEditor::PrepareLetterMenu()
{
    UpdateActions();
    auto find = [this](const char* name) { return pmLetter_->findChild<QAction*>(QString::fromLatin1(name)); };
    auto setEnabled = [this](const char* name, bool on) {
        for (QAction* a : pmLetter_->actions())
            if (a->objectName() == QLatin1String(name))
                a->setEnabled(on);
    };
    (void)find;
    const int selected = grid_->SelectedCount();
    const int marked = grid_->MarkedCount();
    setEnabled("pmSelectAll", selected < kGridCodes);
    setEnabled("pmClearMarkers", marked > 0);
    setEnabled("pmCopyMarkers", marked > 0);
    setEnabled("pmPasteMarkers", g_markerClip.copied);
    setEnabled("pmCopySelection", selected > 0);
    setEnabled("pmPasteSelection", g_selectionClip.copied);
    bool anySpecial = false;
    for (int c = 0; c < kGridCodes && !anySpecial; ++c)
        anySpecial = IsSpecial(c) && CharHasData(c);
    setEnabled("pmSelectSpecial", anySpecial);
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

// ---- state helpers ----

bool TfmFontEditor::CharPresent(int code) const
{
    return font_ && code >= 0 && code < kMachineFontChars && (font_->GetCharInfo(code).Flags & cfDefined);
}
bool TfmFontEditor::CharHasData(int code) const { return font_ && font_->HasPictureData(code); }
bool TfmFontEditor::IsSpecial(int code) const
{
    return CharPresent(code) && (font_->GetCharInfo(code).Flags & cfSpecial);
}
bool TfmFontEditor::IsRGB(int code) const { return CharPresent(code) && (font_->GetCharInfo(code).Flags & cfRGBA); }
bool TfmFontEditor::IsExtended(int code) const { return CharPresent(code) && font_->HasExtPicture(code); }

bool TfmFontEditor::AnyFlagged(const TCodeFlags& flags, const std::function<bool(int)>& test) const
{
    for (int c = 0; c < kGridCodes; ++c)
        if (flags[size_t(c)] && test(c))
            return true;
    return false;
}

bool TfmFontEditor::LetterJobEnabled(int scope, int job) const
{
    if (!JobAvailable(job))
        return false;
    const bool infinit = fileFormat_ == ffInfinit;
    const int cur = grid_->CurrentChar();
    if (scope == 0) {
        switch (job) {
        case 0: case 10: case 12: return CharHasData(cur);
        case 1: return !grid_->IsMarked(cur);
        case 2: return grid_->IsMarked(cur);
        case 3: return true;
        case 4: return infinit && IsExtended(cur) && font_->GetMixDisabled(cur);
        case 5: return infinit && IsExtended(cur) && !font_->GetMixDisabled(cur);
        case 6: return infinit && IsExtended(cur);
        case 8: return true;
        default: return false;
        }
    }
    const TCodeFlags& flags = scope == 1 ? grid_->Selected() : grid_->Marked();
    const int count = scope == 1 ? grid_->SelectedCount() : grid_->MarkedCount();
    switch (job) {
    case 0: case 10: return AnyFlagged(flags, [this](int c) { return CharHasData(c); });
    case 1: return scope == 1 && AnyFlagged(flags, [this](int c) { return !grid_->IsMarked(c); });
    case 2: return AnyFlagged(flags, [this](int c) { return grid_->IsMarked(c); });
    case 3: return scope == 1 && count > 0;
    case 4: return infinit && AnyFlagged(flags, [this](int c) { return IsExtended(c) && font_->GetMixDisabled(c); });
    case 5: return infinit && AnyFlagged(flags, [this](int c) { return IsExtended(c) && !font_->GetMixDisabled(c); });
    case 6: return infinit && AnyFlagged(flags, [this](int c) { return IsExtended(c); });
    case 8: case 12: return count == 1;
    default: return false;
    }
}

void TfmFontEditor::DoLetterJob(int scope, int job)
{
    if (!LetterJobEnabled(scope, job))
        return;
    const int sample = grid_->RememberSample();
    struct Restore {
        TCharGrid* grid;
        int sample;
        ~Restore() { grid->RestoreSample(sample); }
    } restore{grid_, sample};

    auto apply = [this, job](int code) {
        switch (job) {
        case 0:
            if (CharHasData(code)) {
                font_->DeleteChar(code, false);
                grid_->InvalidateChar(code);
                Modified = true;
                UpdateStatus();
            }
            break;
        case 1: grid_->SetMarked(code, true); break;
        case 2: grid_->SetMarked(code, false); break;
        case 3: grid_->SetMarked(code, !grid_->IsMarked(code)); break;
        case 4: case 5: case 6:
            if (IsExtended(code)) {
                const bool disabled = font_->GetMixDisabled(code);
                const bool next = job == 4 ? false : job == 5 ? true : !disabled;
                if (next != disabled) {
                    font_->SetMixDisabled(code, next);
                    grid_->InvalidateChar(code);
                    Modified = true;
                }
            }
            break;
        default: break;
        }
        grid_->InvalidateChar(code);
    };
    if (scope == 0) {
        apply(grid_->CurrentChar());
    } else {
        const TCodeFlags flags = scope == 1 ? grid_->Selected() : grid_->Marked();
        TWaitCursor wait;
        for (int c = 0; c < kGridCodes; ++c)
            if (flags[size_t(c)])
                apply(c);
    }
    UpdateStatus();
}

// ---- character commands ----

void TfmFontEditor::DeleteSelected()
{
    TWaitCursor wait;
    const int sample = grid_->RememberSample();
    for (int c = 0; c < kGridCodes; ++c) {
        if (grid_->IsSelected(c) && CharHasData(c)) {
            font_->DeleteChar(c, false);
            grid_->InvalidateChar(c);
            Modified = true;
        }
    }
    grid_->RestoreSample(sample);
    UpdateStatus();
}

void TfmFontEditor::SelectAll()
{
    grid_->SelectAll();
    UpdateStatus();
}

void TfmFontEditor::InvertSelection()
{
    TCodeFlags flags = grid_->Selected();
    for (bool& f : flags)
        f = !f;
    grid_->SetSelection(flags);
    grid_->RepaintAll();
}

void TfmFontEditor::SelectSpecialChars()
{
    TCodeFlags flags{};
    int first = -1;
    for (int c = 0; c < kGridCodes; ++c) {
        flags[size_t(c)] = IsSpecial(c) && CharHasData(c);
        if (flags[size_t(c)] && first < 0)
            first = c;
    }
    if (first < 0)
        return;
    const bool changed = flags != grid_->Selected();
    grid_->SetSelection(flags);
    if (changed && !grid_->IsSelected(grid_->CurrentChar())) {
        grid_->SetCurrentChar(first);
        grid_->ScrollCharIntoView(first);
    }
    UpdateStatus();
}

void TfmFontEditor::CopySelection()
{
    if (grid_->SelectedCount() == 0)
        return;
    g_selectionClip.flags = grid_->Selected();
    g_selectionClip.current = grid_->CurrentChar();
    g_selectionClip.copied = true;
}

void TfmFontEditor::PasteSelection()
{
    if (!g_selectionClip.copied)
        return;
    grid_->SetSelection(g_selectionClip.flags);
    const int code = g_selectionClip.current;
    if (code < kGridCodes && code != grid_->CurrentChar()) {
        grid_->SetCurrentChar(code);
        grid_->ScrollCharIntoView(code);
    }
    UpdateStatus();
}

void TfmFontEditor::ToggleMarker() { DoLetterJob(1, 3); }

void TfmFontEditor::InvertMarkers()
{
    TCodeFlags flags = grid_->Marked();
    for (bool& f : flags)
        f = !f;
    grid_->SetMarkers(flags);
    grid_->RepaintAll();
}

void TfmFontEditor::ClearAllMarkers() { grid_->SetMarkers(TCodeFlags{}); }

void TfmFontEditor::CopyMarkers()
{
    if (grid_->MarkedCount() == 0)
        return;
    g_markerClip.flags = grid_->Marked();
    g_markerClip.copied = true;
}

void TfmFontEditor::PasteMarkers()
{
    if (g_markerClip.copied)
        grid_->SetMarkers(g_markerClip.flags);
}

void TfmFontEditor::ToggleMixModeOfSelection()
{
    for (int c = 0; c < kGridCodes; ++c) {
        if (grid_->IsSelected(c) && IsExtended(c)) {
            font_->SetMixDisabled(c, !font_->GetMixDisabled(c));
            grid_->InvalidateChar(c);
            Modified = true;
        }
    }
    UpdateStatus();
}

void TfmFontEditor::ClearTargetFileName()
{
    bool any = false;
    for (int c = 0; c < kGridCodes; ++c) {
        if (grid_->IsSelected(c) && !font_->FileNames[size_t(c)].empty()) {
            font_->FileNames[size_t(c)].clear();
            grid_->InvalidateChar(c);
            Modified = true;
            any = true;
        }
    }
    if (any)
        UpdateStatus();
}

void TfmFontEditor::SetAsSampleChar()
{
    const int cur = grid_->CurrentChar();
    if (!grid_->CharHasPicture(cur) || grid_->SelectedCount() != 1 || !grid_->IsSelected(cur))
        return;
    if (font_->SampleGuid.IsNull() || font_->SampleGuid != font_->CharGuids[size_t(cur)])
        Modified = true;
    const int sample = grid_->RememberSample();
    font_->MarkSampleChar(cur);
    grid_->RestoreSample(sample);
    UpdateStatus();
}

void TfmFontEditor::DeleteWhere(const std::function<bool(int)>& keep)
{
    const int sample = grid_->RememberSample();
    {
        TWaitCursor wait;
        for (int c = kGridCodes - 1; c >= 0; --c) {
            if (CharHasData(c) && !keep(c)) {
                font_->DeleteChar(c, false);
                grid_->InvalidateChar(c);
                Modified = true;
            }
        }
    }
    grid_->RestoreSample(sample);
    UpdateStatus();
}

void TfmFontEditor::InitializeToRGB()
{
    DeleteWhere([this](int c) { return IsRGB(c); });
}
void TfmFontEditor::InitializeToMarked()
{
    DeleteWhere([this](int c) { return grid_->IsMarked(c); });
}
void TfmFontEditor::InitializeToSpecials()
{
    DeleteWhere([this](int c) { return IsSpecial(c); });
}

void TfmFontEditor::InitializeToBlank()
{
    const int sample = grid_->RememberSample();
    try {
        font_->NewFont(0);
    } catch (...) {
        Modified = true;
        grid_->RebuildGrid();
        grid_->RestoreSample(sample);
        UpdateStatus();
        throw;
    }
    grid_->RebuildGrid();
    grid_->RestoreSample(sample);
    Modified = true;
    UpdateStatus();
}

// ---- texts ----

QString TfmFontEditor::TargetFileName(int code) const
{
    if (!font_ || code < 0 || code >= kFontCodes)
        return {};
    const std::string& own = font_->FileNames[size_t(code)];
    if (!own.empty())
        return QString::fromStdString(own);
    try {
        static const char* const extensions[] = {"chy", "tga", "bmp", "jpg", "psd", "tif"};
        const int format = LyricSettings().Pictures_FileFormat();
        if (format < 0 || format > 5)
            throw Exception(Format("%s: %d", "Cannot save in requested Graphic File Format", format));
        QString folder = Pictures_FolderName;
        if (folder.isEmpty())
            folder = QString::fromStdString(PicturesFolderName(LyricSettings().PicturesFolder_FormatString(), ADO_RecNo,
                                                               ADO_ConnectionString.toStdString()));
        return QString::asprintf("%s/%.3d.%s", folder.toUtf8().constData(), code, extensions[format]);
    } catch (const std::exception&) {
        return {};
    }
}

QString TfmFontEditor::CharClipName(int code) const
{
    const QString name = QFileInfo(FileName).fileName();
    if (name.isEmpty())
        return QString::asprintf("Asc%.3d", code);
    const int dot = name.lastIndexOf('.');
    if (dot < 0)
        return QString::asprintf("F%s_A%.3d", name.toUtf8().constData(), code);
    if (dot == 0) {
        bool ok = false;
        const int number = name.mid(1).toInt(&ok);
        if (ok)
            return QString::asprintf("F%.4d_A%.3d", number, code);
        return QString::asprintf("Asc%.3d", code);
    }
    return QString::asprintf("F%s_A%.3d", name.left(dot).toUtf8().constData(), code);
}

QString TfmFontEditor::CharCaption(int code) const
{
    if (code < 0 || code >= kMachineFontChars || !CharHasData(code))
        return {};
    const TCharDirEntry e = font_->GetCharInfo(code);
    const QString name = CharDisplayName(code);
    if (name.isEmpty())
        return QString::asprintf("%d x %d", e.Width, e.Height);
    return QStringLiteral("Letter= %1   Size= %2 x %3").arg(name).arg(e.Width).arg(e.Height);
}

QString TfmFontEditor::StatusText(int panel) const
{
    return panel >= 0 && panel < 3 ? panels_[panel]->text() : QString();
}

void TfmFontEditor::UpdateStatus()
{
    if (!panels_[0])
        return; // the grid may ask before the status bar exists
    const int code = grid_->CurrentChar();
    QString text;
    if (code >= 0 && code < kMachineFontChars && font_) {
        const TCharDirEntry e = font_->GetCharInfo(code);
        const bool own = !font_->FileNames[size_t(code)].empty();
        if (e.Flags & cfDefined) {
            const QString target = TargetFileName(code);
            if (!target.isEmpty()) {
                text = QString::asprintf(own ? "TargetFile: %s, %d x %d" : "GoTo: %s, %d x %d",
                                         ShortenPath(target).toUtf8().constData(), e.Width, e.Height);
            } else {
                QString kind;
                if (e.Flags & cfSpecial)
                    kind = QStringLiteral("Special ");
                if (e.Flags & cfScribe)
                    kind = QStringLiteral("Scribe Camera (not handled)");
                const QString tail = (e.Flags & cfRGBA) ? QStringLiteral("RGBA") : QStringLiteral("iNFiNiT!");
                if (!kind.isEmpty() && !kind.endsWith(' '))
                    kind += QStringLiteral(", ");
                kind += tail;
                if (e.Width && e.Height)
                    text = QStringLiteral("Char: %1, %2").arg(QString::asprintf("%d x %d", e.Width, e.Height), kind);
                else
                    text = kind;
            }
        } else if (own) {
            text = QStringLiteral("No Picture: ") + ShortenPath(QString::fromStdString(font_->FileNames[size_t(code)]));
        } else {
            text = QStringLiteral("Empty Char");
        }
    }
    panels_[0]->setText(text);
    panels_[1]->setText(SizeKBText(font_ ? font_->FileSize() : 0));
    panels_[2]->setText(QStringLiteral(" ") + QString::fromStdString(font_ ? font_->DisplayName() : std::string()));
    UpdateActions();
}

QString TfmFontEditor::DisplayName() const
{
    if (!Saved)
        return UntitledName;
    if (fileFormat_ == ffLyric) {
        const QString db = QFileInfo(QString::fromStdString(ConnectionDatabaseFile(ADO_ConnectionString.toStdString()))).fileName();
        return db.isEmpty() ? QStringLiteral("<ADO>") : db;
    }
    return QFileInfo(FileName).fileName();
}

void TfmFontEditor::UpdateCaption()
{
    QString caption;
    if (!Saved)
        caption = QStringLiteral("%1 - %2").arg(kCaption, DisplayName());
    else if (fileFormat_ == ffLyric)
        caption = QStringLiteral("%1 - Lyric %2  - #%3").arg(kCaption, DisplayName()).arg(ADO_RecNo);
    else
        caption = QStringLiteral("%1 - iNFiNiT! %2 [%3]")
                      .arg(kCaption, DisplayName(), QString::fromStdString(font_ ? font_->FontHeaderName() : std::string()));
    setWindowTitle(caption);
}

void TfmFontEditor::ChooseUntitledName()
{
    QStringList taken;
    for (TfmFontEditor* e : TFontEditors::Instance().List())
        if (e != this)
            taken << e->UntitledName;
    for (int n = 1;; ++n) {
        const QString candidate = n == 1 ? QStringLiteral("Untitled") : QStringLiteral("Untitled%1").arg(n);
        if (!taken.contains(candidate)) {
            UntitledName = candidate;
            break;
        }
    }
    UpdateCaption();
}

bool TfmFontEditor::ClipboardOffersPicture() const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && (data->hasImage() || data->hasFormat(QStringLiteral("application/x-cuefly-logo")) ||
                    data->hasFormat(QStringLiteral("application/x-cuefly-logo-file")));
}

void TfmFontEditor::UpdateClipboardCommands()
{
    const int cur = grid_->CurrentChar();
    const bool single = grid_->IsSelected(cur) && grid_->SelectedCount() == 1;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const bool picture = ClipboardOffersPicture();
    const bool link = data && data->hasFormat(QStringLiteral("application/x-cuefly-logo-file"));
    const bool logo = false; // the logo clipboard is not in this build
    const auto& off = UnavailableCommands();
    auto set = [&](const char* name, bool on) {
        if (QAction* a = Action(QString::fromLatin1(name)))
            a->setEnabled(on && !off.contains(QString::fromLatin1(name)));
    };
    set("cm_WinEditPaste", single && picture);
    set("cm_WinEditPasteLink", single && link);
    set("cm_LogoEditPaste", single && logo);
    set("cm_Paste", single && (picture || logo));
}

void TfmFontEditor::UpdateActions()
{
    if (!font_)
        return;
    const int cur = grid_->CurrentChar();
    const bool infinit = fileFormat_ == ffInfinit;
    const bool single = grid_->IsSelected(cur) && grid_->SelectedCount() == 1;
    const bool curPicture = grid_->CharHasPicture(cur);
    const auto& off = UnavailableCommands();
    auto set = [&](const char* name, bool on) {
        if (QAction* a = Action(QString::fromLatin1(name)))
            a->setEnabled(on && !off.contains(QString::fromLatin1(name)));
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
            anySelectedTarget = anySelectedTarget || !font_->FileNames[size_t(c)].empty();
        }
        if (CharHasData(c)) {
            anyRGB = anyRGB || IsRGB(c);
            anySpecial = anySpecial || IsSpecial(c);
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
        anyUnmodified = anyUnmodified || !e->Modified;
    set("cm_CloseAllUnmodified", anyUnmodified);
    set("cm_SetAsSampleChar", curPicture && single);
    // Always enabled unless their work is not in this build.
    for (const char* name : {"cm_NewFont", "cm_OpenFont", "cm_SaveFont", "cm_CloseFont", "cm_PrintFont",
                             "cm_ShowClipboard", "cm_DeleteSelected", "cm_SelectAll", "cm_BlankFont",
                             "cm_OpenInfinit", "cm_OpenLyric", "cm_SaveInfinit", "cm_SaveLyric", "cm_CloseAll",
                             "cm_EditLyricSettings", "cm_AddPictureLocalFile", "cm_SavePictureLocalFile"})
        set(name, true);
    UpdateClipboardCommands();
}

// ---- window menu ----

void TfmFontEditor::RebuildWindowMenu()
{
    const QList<QAction*> all = windowMenu_->actions();
    const int fixed = int(all.indexOf(windowMenuFixedEnd_));
    for (int i = fixed + 1; i < all.size(); ++i) {
        windowMenu_->removeAction(all[i]);
        all[i]->deleteLater();
    }
    delete windowGroup_;
    auto* group = windowGroup_ = new QActionGroup(windowMenu_);
    const auto& list = TFontEditors::Instance().List();
    for (int i = 0; i < int(list.size()) && i <= 9; ++i) {
        QPointer<TfmFontEditor> target = list[size_t(i)];
        QAction* a = windowMenu_->addAction(QStringLiteral("&%1 %2").arg(i).arg(target->DisplayName()));
        a->setCheckable(true);
        a->setChecked(target == this);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [target] {
            if (target) {
                target->showNormal();
                target->raise();
                target->activateWindow();
            }
        });
    }
    if (list.size() >= 10) {
        QAction* more = windowMenu_->addAction(QStringLiteral("&More Windows..."));
        connect(more, &QAction::triggered, this, [this] { ShowEditorChooser(); });
    }
}

void TfmFontEditor::ShowEditorChooser()
{
    TfmSelectEditor dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    TfmFontEditor* chosen = TFontEditors::Instance().Items(dialog.ChosenIndex());
    if (chosen && chosen != this) {
        chosen->showNormal();
        chosen->raise();
        chosen->activateWindow();
    }
}

// ---- colour ----

void TfmFontEditor::ApplyColor()
{
    if (cbColorNo_->currentIndex() < 0)
        cbColorNo_->setCurrentIndex(colorIndex_);
    colorIndex_ = cbColorNo_->currentIndex();
    grid_->SetColorIndex(colorIndex_);
    grid_->RebuildGrid();
}

// ---- window events ----

void TfmFontEditor::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return;
    UpdateStatus();
    if (cbColorNo_->currentIndex() < 0)
        ApplyColor();
    // Cascade: never sit exactly on another editor.
    for (bool moved = true; moved;) {
        moved = false;
        for (TfmFontEditor* e : TFontEditors::Instance().List()) {
            if (e != this && e->isVisible() && e->pos() == pos()) {
                move(pos() + QPoint(24, 24));
                moved = true;
            }
        }
    }
    grid_->RebuildGrid();
    grid_->setFocus();
}

void TfmFontEditor::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        grid_->setFocus();
}

bool TfmFontEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && !gridPainted_ && (watched == grid_->widget() || watched == grid_->viewport())) {
        gridPainted_ = true;
        QTimer::singleShot(0, this, [this] { emit gridPainted(); });
    }
    if (!idleTimer_.isActive()) {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
        case QEvent::KeyRelease:
        case QEvent::FocusIn:
            idleTimer_.start();
            break;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- file commands ----

int TfmFontEditor::AskSaveChanges()
{
    if (!Modified)
        return QMessageBox::No;
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(),
                    QStringLiteral("Save changes to %1?").arg(DisplayName()),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec();
}

bool TfmFontEditor::Save()
{
    struct Repaint {
        TCharGrid* grid;
        ~Repaint() { grid->RepaintAll(); }
    } repaint{grid_};
    if (!Saved)
        return SaveAs(fileFormat_);
    if (fileFormat_ == ffLyric) {
        auto& ops = TFontEditors::Instance().LyricOps();
        if (ADO_RecNo < 0 || !LyricRecordKnown)
            return SaveAs(ffLyric);
        if (!ops.SaveToTarget)
            return TFontEditors::LyricNotAvailable(this);
        try {
            const bool ok = ops.SaveToTarget(*this);
            LyricRecordKnown = ok;
            return ok;
        } catch (...) {
            LyricRecordKnown = false;
            throw;
        }
    }
    return SaveAsInfinit(FileName);
}

bool TfmFontEditor::SaveAs(int format)
{
    if (format == ffLyric) {
        auto& ops = TFontEditors::Instance().LyricOps();
        if (!ops.SaveAs)
            return TFontEditors::LyricNotAvailable(this);
        const bool ok = ops.SaveAs(*this);
        UpdateCaption();
        grid_->RepaintAll();
        return ok;
    }
    QString name = Saved ? FileName : QString();
    const bool ok = SaveFontAsDialog(this, font_.get(), name);
    if (ok) {
        Modified = false;
        Saved = true;
        FileName = name;
        SetFileFormat(ffInfinit);
    }
    UpdateCaption();
    UpdateStatus();
    return ok;
}

bool TfmFontEditor::SaveAsInfinit(const QString& fileName)
{
    SaveCopyAsInfinit(fileName);
    Saved = true;
    LyricRecordKnown = false;
    Modified = false;
    SetFileFormat(ffInfinit);
    FileName = fileName;
    UpdateCaption();
    return true;
}

bool TfmFontEditor::SaveCopyAsInfinit(const QString& fileName)
{
    TWaitCursor wait;
    if (!font_->SaveToFile(fileName.toStdString()))
        throw Exception("The font is empty; nothing was saved.");
    return true;
}

void TfmFontEditor::CloseWithMode(int mode)
{
    CloseMode = mode;
    // The caller (automation) reports a failed save itself: the close decision hands it over.
    raiseCloseErrors_ = true;
    closeError_ = nullptr;
    close();
    raiseCloseErrors_ = false;
    if (closeError_)
        std::rethrow_exception(std::exchange(closeError_, nullptr));
}

bool TfmFontEditor::CloseQuery()
{
    bool answer = true;
    try {
        if (CloseMode == 1) {
            if (Modified && Saved)
                answer = Save();
        } else if (CloseMode != 0 && Modified) {
            const int reply = AskSaveChanges();
            if (reply == QMessageBox::Cancel)
                answer = false;
            else if (reply == QMessageBox::Yes)
                answer = Save();
        }
    } catch (const EAbort&) {
        answer = false;
    } catch (const std::exception& e) {
        answer = false;
        if (raiseCloseErrors_)
            closeError_ = std::current_exception();
        else
            QMessageBox::critical(this, QApplication::applicationDisplayName(), QString::fromStdString(e.what()));
    }
    CloseMode = -1;
    return answer;
}

void TfmFontEditor::closeEvent(QCloseEvent* event)
{
    if (!CloseQuery()) {
        event->ignore();
        return;
    }
    if (HideDepth < 0) {
        hide();
        event->ignore();
        return;
    }
    // Leaves the list at once, so that loops over the editors see the close.
    TFontEditors::Instance().Remove(this);
    event->accept();
}

void TfmFontEditor::CloseFont()
{
    // An editor an automation client holds is hidden, not destroyed: the client goes on with it.
    if (!HeldByAutomation(this)) {
        close();
        return;
    }
    QPointer<TfmFontEditor> self(this);
    --HideDepth;
    close();
    if (self)
        ++HideDepth;
}

void TfmFontEditor::OpenFont(bool ctrlHeld)
{
    if ((!Modified && !Saved) || ctrlHeld) {
        if (fileFormat_ == ffLyric)
            OpenLyricHere();
        else
            OpenInfinitHere();
    } else if (fileFormat_ == ffLyric) {
        OpenLyricCommand();
    } else {
        OpenInfinitCommand();
    }
}

void TfmFontEditor::OpenInfinitCommand()
{
    TfmFontEditor* target = (!Modified && !Saved) ? this : nullptr;
    QString name = FileName;
    if (TFontEditors::Instance().ChooseInfinitFile(name))
        TFontEditors::Instance().OpenInfinit(target, name, true);
}

void TfmFontEditor::OpenInfinitHere()
{
    const int reply = AskSaveChanges();
    if (reply == QMessageBox::Cancel)
        return;
    if (reply == QMessageBox::Yes && !Save())
        return;
    QString name;
    if (TFontEditors::Instance().ChooseInfinitFile(name))
        TFontEditors::Instance().OpenInfinit(this, name, true);
}

void TfmFontEditor::OpenLyricCommand()
{
    auto& ops = TFontEditors::Instance().LyricOps();
    if (!ops.ChooseAndOpen) {
        TFontEditors::LyricNotAvailable(this);
        return;
    }
    ops.ChooseAndOpen(*this, (!Modified && !Saved) ? this : nullptr);
}

void TfmFontEditor::OpenLyricHere()
{
    auto& ops = TFontEditors::Instance().LyricOps();
    if (!ops.ChooseAndOpen) {
        TFontEditors::LyricNotAvailable(this);
        return;
    }
    const int reply = AskSaveChanges();
    if (reply == QMessageBox::Cancel)
        return;
    if (reply == QMessageBox::Yes && !Save())
        return;
    ops.ChooseAndOpen(*this, this);
}

} // namespace gs::gui
