/*
 * Builds the fixed-size window in which a palette set is edited and ties its widgets to the
 * commands. The constructor lays out four areas and reads the settings; showing the window
 * attaches the colour clipboard and starts the drag timer, and hiding it undoes both and saves the
 * settings. Command buttons and menu entries go through RunCommand to methods that change
 * working_, after which the lists and the preview, which hold a pointer to it, are repainted.
 * revert_ keeps the set as given, and reject compares the two before it closes the window.
 */
#include "features/palette/PaletteMgr.h"

#include "features/palette/ColorClipboard.h"
#include "features/palette/ColorClipViewer.h"
#include "features/palette/ColorDrag.h"
#include "features/palette/PaletteDesignerKeys.h"
#include "features/palette/PaletteLists.h"
#include "shell/AppSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardItemModel>

#include <initializer_list>
#include <utility>

namespace gs::gui {

namespace {

constexpr int kHeaderHeight = 17;

QFont DesignerFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPointSize(8);
    return font;
}

QLabel* AreaLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font = label->font();
    font.setBold(true);
    font.setPointSize(10);
    label->setFont(font);
    label->setGeometry(geometry);
    return label;
}

QCheckBox* DragBox(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(geometry);
    return box;
}

// A sunken box holding a disabled column header over a list; returns where the list goes.
QRect HeaderedBox(QWidget* parent, const QRect& geometry, std::initializer_list<std::pair<const char*, int>> columns,
                  const char* headerName)
{
    // The caller must create its list after this call: later siblings lie on top, and the list has
    // to cover the lower part of the frame.
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    frame->setGeometry(geometry);
    auto* header = new QHeaderView(Qt::Horizontal, frame);
    header->setObjectName(QString::fromLatin1(headerName));
    auto* model = new QStandardItemModel(0, int(columns.size()), header);
    QStringList titles;
    for (const auto& column : columns)
        titles << QString::fromLatin1(column.first);
    model->setHorizontalHeaderLabels(titles);
    // The model must be set before the sections are sized, as the header has no sections without
    // it.
    header->setModel(model);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    int section = 0;
    for (const auto& column : columns)
        header->resizeSection(section++, column.second);
    header->setEnabled(false);
    header->setGeometry(2, 2, geometry.width() - 4, kHeaderHeight);
    // Two pixels on each side are left for the frame's edge. The box (8, 50, 201, 366) gives the
    // list (10, 69, 197, 345), and its column widths 66 + 45 + 42 + 44 make the same 197, so
    // header and list line up.
    return QRect(geometry.x() + 2, geometry.y() + 2 + kHeaderHeight, geometry.width() - 4,
                 geometry.height() - 4 - kHeaderHeight);
}

} // namespace

// CustomizeWindowHint switches off the default window hints, so just the ones named here apply.
// The font is set before the widgets that derive theirs from it are built.
TfmPaletteMgr::TfmPaletteMgr(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("fmPaletteMgr"));
    setWindowTitle(QStringLiteral(" Palette Designer"));
    setFont(DesignerFont());
    // The four areas fill this size exactly: 309 + 203 = 512 across and 430 + 96 + 50 = 576 down.
    // No layout moves the neighbours when one of them changes.
    setFixedSize(512, 576);

    auto* paletteArea = new QWidget(this);
    paletteArea->setGeometry(0, 0, 309, 430);
    auto* subArea = new QWidget(this);
    subArea->setGeometry(309, 0, 203, 430);
    auto* fileArea = new QWidget(this);
    fileArea->setObjectName(QStringLiteral("pnColorClip"));
    fileArea->setGeometry(0, 430, 512, 96);
    auto* bottom = new QWidget(this);
    bottom->setGeometry(0, 526, 512, 50);
    // Handlers connected in one area reach widgets of later ones: RowClicked uses lbSubpalette_,
    // and UpdateControls uses buttons of the file area. No selection may change until all four are
    // built.
    BuildPaletteArea(paletteArea);
    BuildSubpaletteArea(subArea);
    BuildFileArea(fileArea);
    BuildBottomStrip(bottom);

    dragTimer_.setInterval(50);
    connect(&dragTimer_, &QTimer::timeout, this, &TfmPaletteMgr::DragFeedback);

    // Without this folder lastFolder_ stays empty, and ChoosePaletteFile then leaves the file
    // dialog at its own starting directory.
    const QString folder = QDir(ConfigFolder()).filePath(QStringLiteral("Palettes"));
    if (QDir(folder).exists())
        lastFolder_ = folder;
    ReadSettings();
}

// Covers destruction while still shown, when a hide done by the base destructors no longer reaches
// this class's hideEvent. The clipboard's handlers capture this, so they must be cleared while the
// object exists; a clipboard set in the viewer marks them as attached.
TfmPaletteMgr::~TfmPaletteMgr()
{
    if (viewer_->Clipboard())
        AttachClipboard(false);
}

// Makes a button, owned by its parent, whose click runs the command through RunCommand. An empty
// command leaves the click unconnected, for buttons that the caller wires itself or that stay
// disabled.
QPushButton* TfmPaletteMgr::AddButton(QWidget* parent, const char* name, const QString& caption,
                                      const QRect& geometry, std::function<void()> command)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    // Push buttons in a dialog are auto-default, so Enter would press the focused one; switching
    // this off leaves Enter to the default button, Ok.
    button->setAutoDefault(false);
    if (command)
        connect(button, &QPushButton::clicked, this, [this, command] { RunCommand(command); });
    return button;
}

void TfmPaletteMgr::BuildPaletteArea(QWidget* area)
{
    QLabel* label = AreaLabel(area, "labPalette", QStringLiteral("&Palette  "), QRect(14, 12, 62, 20));
    AddButton(area, "bnCopy", QStringLiteral("Copy"), QRect(76, 15, 66, 23), [this] { CopyPalette(); });
    bnPaste_ = AddButton(area, "bnPaste", QStringLiteral("Paste"), QRect(142, 15, 66, 23), [this] { PastePalette(); });
    ckDragPalette_ = DragBox(area, "ckDragPalette", QStringLiteral("Drag Colors"), QRect(220, 29, 88, 17));

    const QRect listRect = HeaderedBox(area, QRect(8, 50, 201, 366), {{"Name", 66}, {"Body", 45}, {"Edge", 42}, {"Bkgnd", 44}},
                                       "hcPal");
    // The list gets the address of working_, which stays the same for the life of the window, so
    // an edit needs a repaint and no refilling of items.
    lbPalette_ = new TPaletteListBox(&working_, area);
    lbPalette_->setObjectName(QStringLiteral("lbPalette"));
    lbPalette_->setGeometry(listRect);
    lbPalette_->SetDragTest([this] { return ckDragPalette_->isChecked(); });
    label->setBuddy(lbPalette_);
    connect(lbPalette_, &QListWidget::currentRowChanged, this, [this] { RowClicked(); });
    connect(lbPalette_, &TPaletteListBox::dragRequested, this, &TfmPaletteMgr::StartPaletteDrag);
    connect(lbPalette_, &TPaletteListBox::swatchDoubleClicked, this,
            [this](TSwatch swatch) { RunCommand([this, swatch] { EditSwatch(swatch); }); });
    connect(lbPalette_, &TPaletteListBox::colorDropped, this, [this](int row, TSwatch swatch, uint32_t color) {
        SetSwatchColor(working_, row, swatch, color);
        RefreshPalette();
    });

    struct Column {
        const char* word;
        TSwatch swatch;
    };
    static constexpr Column columns[3] = {{"Body", TSwatch::Body}, {"Edge", TSwatch::Edge}, {"Bkgnd", TSwatch::Bkgnd}};
    pmPalette_ = new QMenu(this);
    pmPalette_->setObjectName(QStringLiteral("pmPalette"));
    // Three groups (edit, copy, paste) of three swatches give nine commands, each with a button
    // and a menu entry. For group 1 and i = 2 the button reads "Copy Bkgnd", is named
    // "bnCopyBkgnd" and sits at y = 157 + 56 = 213.
    for (int group = 0; group < 3; ++group) {
        if (group > 0)
            pmPalette_->addSeparator();
        for (int i = 0; i < 3; ++i) {
            const Column& c = columns[i];
            const TSwatch swatch = c.swatch;
            const QString word = QString::fromLatin1(c.word);
            std::function<void()> command;
            QString caption, menuCaption;
            QByteArray name;
            int y = 0;
            if (group == 0) {
                caption = QStringLiteral("Edit %1..").arg(word);
                menuCaption = QStringLiteral("Edit %1 Color...").arg(word);
                name = "bnEdit";
                y = 64 + 28 * i;
                command = [this, swatch] { EditSwatch(swatch); };
            } else if (group == 1) {
                caption = QStringLiteral("Copy %1").arg(word);
                menuCaption = QStringLiteral("Copy %1 Color").arg(word);
                name = "bnCopy";
                y = 157 + 28 * i;
                command = [this, swatch] { CopySwatch(swatch); };
            } else {
                caption = QStringLiteral("Paste %1").arg(word);
                menuCaption = QStringLiteral("Paste %1 Color").arg(word);
                name = "bnPaste";
                y = 254 + 28 * i;
                command = [this, swatch] { PasteSwatch(swatch); };
            }
            name += c.word;
            AddButton(area, name.constData(), caption, QRect(220, y, 79, 25), command);
            connect(pmPalette_->addAction(menuCaption), &QAction::triggered, this,
                    [this, command] { RunCommand(command); });
        }
    }
    lbPalette_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lbPalette_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The menu's commands act on Row(), so the row under the pointer is selected first. Where
        // there is no item, indexAt gives row -1 and the selection stays. The position is in
        // viewport coordinates.
        const int row = lbPalette_->indexAt(pos).row();
        if (row >= 0 && row != lbPalette_->currentRow())
            SelectRow(row);
        pmPalette_->popup(lbPalette_->viewport()->mapToGlobal(pos));
    });

    pbLetter_ = new TLetterPreview(&working_, [this] { return Row(); }, area);
    pbLetter_->setObjectName(QStringLiteral("pbLetter"));
    pbLetter_->setGeometry(220, 342, 79, 75);
}

void TfmPaletteMgr::BuildSubpaletteArea(QWidget* area)
{
    QLabel* label = AreaLabel(area, "labSubPalette", QStringLiteral("&Subpalette"), QRect(82, 12, 109, 20));
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    ckDragNames_ = DragBox(area, "ckDragNames", QStringLiteral("Drag"), QRect(14, 29, 48, 17));
    ckDragColors_ = DragBox(area, "ckDragColors", QStringLiteral("Drag"), QRect(64, 29, 48, 17));

    const QRect listRect = HeaderedBox(area, QRect(8, 48, 100, 370), {{"Name", 54}, {"Color", 42}}, "hcSub");
    lbSubpalette_ = new TSubpaletteListBox(&working_, [this] { return Row(); }, area);
    lbSubpalette_->setObjectName(QStringLiteral("lbSubpalette"));
    lbSubpalette_->setGeometry(listRect);
    label->setBuddy(lbSubpalette_);
    // Each check box allows drags from one column. The colour column is measured from the right
    // edge of the viewport, and an x equal to the boundary still counts as the name.
    lbSubpalette_->SetDragTest([this](const QPoint& press) {
        const int colorColumn = lbSubpalette_->viewport()->width() - kSubColorWidth;
        return (ckDragNames_->isChecked() && press.x() <= colorColumn) ||
               (ckDragColors_->isChecked() && press.x() > colorColumn);
    });
    connect(lbSubpalette_, &QListWidget::itemSelectionChanged, this, &TfmPaletteMgr::UpdateControls);
    connect(lbSubpalette_, &TSubpaletteListBox::dragRequested, this, &TfmPaletteMgr::StartSubpaletteDrag);
    connect(lbSubpalette_, &TSubpaletteListBox::itemDoubleClicked, this, [this] { RunCommand([this] { EditSelected(); }); });
    connect(lbSubpalette_, &TSubpaletteListBox::colorDropped, this, [this](int item, uint32_t color) {
        SetSubItemColor(working_, Row(), item, color);
        RefreshPalette();
    });

    AddButton(area, "bnEdit", QStringLiteral("Edit..."), QRect(118, 64, 75, 25), [this] { EditSelected(); });
    AddButton(area, "bnEditFirst", QStringLiteral("Edit first sel"), QRect(118, 114, 75, 25),
              [this] { EditFirstSelected(); });
    AddButton(area, "bnEditLast", QStringLiteral("Edit last sel"), QRect(118, 142, 75, 25),
              [this] { EditLastSelected(); });
    AddButton(area, "bnSelectAll", QStringLiteral("Select All"), QRect(118, 170, 75, 25), [this] { SelectAllItems(); });
    bnGradate_ = AddButton(area, "bnGradate", QStringLiteral("Gradate"), QRect(118, 214, 75, 25), [this] { Gradate(); });
    bnCopyAvg_ = AddButton(area, "bnCopyAvg", QStringLiteral("Copy"), QRect(118, 274, 75, 25), [this] { CopyAvgClicked(); });
    AddButton(area, "bnPasteColor", QStringLiteral("Paste Color"), QRect(118, 302, 75, 25), [this] { PasteColor(); });

    pmCopyAvg_ = new QMenu(this);
    pmCopyAvg_->setObjectName(QStringLiteral("pmCopyAvg"));
    connect(pmCopyAvg_->addAction(QStringLiteral("Average Color")), &QAction::triggered, this,
            [this] { RunCommand([this] { CopyAverageColor(); }); });
    connect(pmCopyAvg_->addAction(QStringLiteral("First Selected Color")), &QAction::triggered, this,
            [this] { RunCommand([this] { CopyFirstSelected(); }); });
    connect(pmCopyAvg_->addAction(QStringLiteral("Last Selected Color")), &QAction::triggered, this,
            [this] { RunCommand([this] { CopyLastSelected(); }); });
}

void TfmPaletteMgr::BuildFileArea(QWidget* area)
{
    AddButton(area, "bnLoadDefault", QStringLiteral("Load default palette"), QRect(12, 8, 139, 25),
              [this] { LoadDefaultPalette(); });
    AddButton(area, "bnLoad", QStringLiteral("Load palette.."), QRect(156, 8, 139, 25), [this] { LoadPalette(); });
    bnGetMsg_ = AddButton(area, "bnGetMsg", QStringLiteral("Get palette msg..."), QRect(12, 36, 139, 25), {});
    bnSendMsg_ = AddButton(area, "bnSendMsg", QStringLiteral("Send as palette msg..."), QRect(156, 36, 139, 25), {});
    AddButton(area, "bnRevert", QStringLiteral("Revert palette"), QRect(12, 64, 139, 25), [this] { RevertPalette(); });
    AddButton(area, "bnSave", QStringLiteral("Save palette..."), QRect(156, 64, 139, 25), [this] { SavePalette(); });

    viewer_ = new TColorClipViewer(area);
    viewer_->setObjectName(QStringLiteral("ColorClipViewer"));
    viewer_->setTitle(QStringLiteral(" Color Clipboard "));
    viewer_->setGeometry(316, 4, 155, 83);
    viewer_->SetSwatchTop(15);
    viewer_->SetSwatchLeft(9);
    viewer_->SetVertGap(2);
    viewer_->SetSwatchWidth(26);
}

void TfmPaletteMgr::BuildBottomStrip(QWidget* area)
{
    pbDragging_ = new TDragSwatch(area);
    pbDragging_->setObjectName(QStringLiteral("pbDragging"));
    pbDragging_->setGeometry(12, 13, 34, 25);
    lbDragging_ = new QLabel(area);
    lbDragging_->setObjectName(QStringLiteral("lbDragging"));
    lbDragging_->setGeometry(52, 8, 97, 35);
    lbDragging_->setWordWrap(true);
    lbDragging_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Ok and Cancel are connected directly instead of through RunCommand. Cancel leads to the
    // overridden reject, which may keep the window open; Ok closes without a question.
    QPushButton* ok = AddButton(area, "bnOk", QStringLiteral("Ok"), QRect(156, 13, 83, 25), {});
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    QPushButton* cancel = AddButton(area, "bnCancel", QStringLiteral("Cancel"), QRect(247, 13, 83, 25), {});
    connect(cancel, &QPushButton::clicked, this, &TfmPaletteMgr::reject);
}

QPushButton* TfmPaletteMgr::Button(const QString& name) const { return findChild<QPushButton*>(name); }

// Makes both sets equal, so Cancel asks nothing until an edit follows. The selected row and items
// stay as they are.
void TfmPaletteMgr::SetPalette(const TMaxPalette& palette)
{
    working_.Assign(palette);
    revert_.Assign(palette);
    RefreshPalette();
}

// currentRow() is -1 when nothing is current; giving 0 instead lets the commands use the row
// without a test of their own.
int TfmPaletteMgr::Row() const
{
    const int row = lbPalette_->currentRow();
    return row >= 0 && row < kPaletteRows ? row : 0;
}

void TfmPaletteMgr::SelectRow(int row)
{
    if (row >= 0 && row < kPaletteRows)
        lbPalette_->setCurrentRow(row);
}

// Repaints what depends on the row, when it has changed. lastRow_ starts at -1, which Row() never
// returns, so the first call gets through, and a second call for the same row, as from showEvent,
// does nothing.
void TfmPaletteMgr::RowClicked()
{
    if (Row() == lastRow_)
        return;
    lastRow_ = Row();
    lbSubpalette_->viewport()->update();
    pbLetter_->update();
}

void TfmPaletteMgr::RefreshPalette()
{
    lbPalette_->viewport()->update();
    lbSubpalette_->viewport()->update();
    pbLetter_->update();
}

// The limits mirror the commands: Gradate returns without effect below three items, and
// CopyAvgClicked copies at once for 0 or 1 item but opens a menu from 2 on, hence the dots. Call
// this after a change to the selection or the palette clipboard.
void TfmPaletteMgr::UpdateControls()
{
    const size_t selected = lbSubpalette_->SelectedItems().size();
    bnGradate_->setEnabled(selected > 2);
    bnCopyAvg_->setText(selected < 2 ? QStringLiteral("Copy Color") : QStringLiteral("Copy..."));
    // Palette messages to and from a character generator are not offered.
    bnGetMsg_->setEnabled(false);
    bnSendMsg_->setEnabled(false);
    bnPaste_->setEnabled(PaletteCopied());
}

// Shows the current drag's name, or "Dragging Color" when it has none, and empties the label when
// no drag is active.
void TfmPaletteMgr::DragFeedback()
{
    QString text;
    if (ColorDragActive()) {
        const TColorDragObject* drag = CurrentColorDrag();
        text = drag && !drag->Name.isEmpty() ? QStringLiteral("Dragging %1").arg(drag->Name) : QStringLiteral("Dragging Color");
    }
    if (text != lbDragging_->text())
        lbDragging_->setText(text);
    pbDragging_->update();
}

// Ties the viewer to the colour clipboard or releases it. The handlers capture this, so an attach
// needs a detach before the window dies; hideEvent and the destructor see to that.
void TfmPaletteMgr::AttachClipboard(bool attach)
{
    TColorClipboard& clipboard = ColorClipboard();
    if (attach) {
        viewer_->SetClipboard(&clipboard);
        clipboard.OnSlotChange = [this] { viewer_->Refresh(); };
        clipboard.OnCurrentChange = [this] { viewer_->Refresh(); };
    } else {
        // The handlers go first, so that none can refresh the viewer after its clipboard has been
        // taken away.
        clipboard.OnSlotChange = nullptr;
        clipboard.OnCurrentChange = nullptr;
        viewer_->SetClipboard(nullptr);
    }
}

// Runs the set-up when the program shows the window. A spontaneous event comes from the window
// system, as on restoring a minimised window, when the set-up still holds.
void TfmPaletteMgr::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    lbPalette_->setFocus();
    if (lbPalette_->selectedItems().isEmpty())
        SelectRow(0);
    if (lbSubpalette_->selectedItems().isEmpty())
        lbSubpalette_->setCurrentRow(0);
    RowClicked();
    // working_ and the palette clipboard may have changed while the window was hidden, so
    // everything is brought up to date even when the selection is the same.
    RefreshPalette();
    UpdateControls();
    AttachClipboard(true);
    dragTimer_.start();
}

// Reached on Ok as well as on Cancel, since both hide the window, so the check boxes are
// remembered either way.
void TfmPaletteMgr::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (event->spontaneous())
        return;
    dragTimer_.stop();
    AttachClipboard(false);
    WriteSettings();
}

// Also reached by Escape and the close button. Any answer but Yes returns before QDialog::reject,
// and the window stays open. After Yes working_ still holds the abandoned edits, so the caller has
// to go by the dialog's result.
void TfmPaletteMgr::reject()
{
    if (!working_.SameAs(revert_) &&
        QMessageBox::question(this, QApplication::applicationDisplayName(), QStringLiteral("Abandon changes ?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
        return;
    QDialog::reject();
}

void TfmPaletteMgr::ReadSettings()
{
    using K = TPaletteDesignerKeys;
    const TSettingsSection settings(K::Section);
    ckDragPalette_->setChecked(settings.Get(K::DragPalette));
    ckDragColors_->setChecked(settings.Get(K::DragColors));
    ckDragNames_->setChecked(settings.Get(K::DragNames));
}

void TfmPaletteMgr::WriteSettings() const
{
    using K = TPaletteDesignerKeys;
    TSettingsSection settings(K::Section);
    settings.Set(K::DragPalette, ckDragPalette_->isChecked());
    settings.Set(K::DragColors, ckDragColors_->isChecked());
    settings.Set(K::DragNames, ckDragNames_->isChecked());
}

} // namespace gs::gui
