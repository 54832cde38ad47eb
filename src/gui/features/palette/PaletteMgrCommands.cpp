// The commands of the palette designer: the swatches of the selected row, the selected items of
// the subpalette list, the whole palette set, and colour drags out of the two lists.
#include "features/palette/PaletteMgr.h"

#include "base/Exceptions.h"
#include "features/palette/ColorClipboard.h"
#include "features/palette/ColorDrag.h"
#include "features/palette/PaletteArithmetic.h"
#include "features/palette/PaletteColors.h"
#include "features/palette/PaletteLists.h"
#include "shell/CommandRunner.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

namespace gs::gui {

void TfmPaletteMgr::RunCommand(const std::function<void()>& command)
{
    RunReported(this, command);
}

bool TfmPaletteMgr::RunColorDialog(uint32_t preset, uint32_t& chosen) { return ChooseColor(this, preset, chosen); }

// ---- the swatches of the selected row ----

void TfmPaletteMgr::EditSwatch(TSwatch swatch)
{
    // Cancelling and choosing the same colour both end without a write or a repaint. chosen starts
    // as current, so it has a defined value from the outset.
    const uint32_t current = SwatchColor(working_, Row(), swatch);
    uint32_t chosen = current;
    if (!RunColorDialog(current, chosen) || chosen == current)
        return;
    SetSwatchColor(working_, Row(), swatch, chosen);
    RefreshPalette();
}

// Writes into whichever slot of the colour clipboard is current. The name uses the row number
// counted from 1, while the colour is looked up by the row counted from 0.
void TfmPaletteMgr::CopySwatch(TSwatch swatch)
{
    TColorClipboard& clipboard = ColorClipboard();
    clipboard.SetSlot(clipboard.Current(), SwatchColor(working_, Row(), swatch), SwatchName(RowNumber(), swatch));
}

void TfmPaletteMgr::PasteSwatch(TSwatch swatch)
{
    SetSwatchColor(working_, Row(), swatch, ColorClipboard().GetCurrentSlot().Color);
    RefreshPalette();
}

// ---- the selected items of the subpalette list ----

void TfmPaletteMgr::EditItems(const std::vector<int>& items, int presetItem)
{
    // The dialog opens on the colour of presetItem, and the choice goes to all items. Confirming
    // the preset writes nothing: with items 2 and 5 red and blue and red preset, choosing red
    // leaves item 5 blue.
    const uint32_t preset = SubItemColor(working_, Row(), presetItem);
    uint32_t chosen = preset;
    if (RunColorDialog(preset, chosen) && chosen != preset) {
        for (int item : items)
            SetSubItemColor(working_, Row(), item, chosen);
        RefreshPalette();
    }
}

void TfmPaletteMgr::EditSelected()
{
    const std::vector<int> items = lbSubpalette_->SelectedItems();
    if (!items.empty())
        EditItems(items, items.front());
    UpdateControls();
}

// Passes a list of one, so the rest of the selection keeps its colours. front() is the topmost
// item, as SelectedItems() gives list order.
void TfmPaletteMgr::EditFirstSelected()
{
    const std::vector<int> items = lbSubpalette_->SelectedItems();
    if (!items.empty())
        EditItems({items.front()}, items.front());
    UpdateControls();
}

void TfmPaletteMgr::EditLastSelected()
{
    const std::vector<int> items = lbSubpalette_->SelectedItems();
    if (!items.empty())
        EditItems({items.back()}, items.back());
    UpdateControls();
}

void TfmPaletteMgr::SelectAllItems()
{
    lbSubpalette_->selectAll();
    UpdateControls();
}

void TfmPaletteMgr::PasteColor()
{
    const std::vector<int> items = lbSubpalette_->SelectedItems();
    if (items.empty())
        return;
    const uint32_t color = ColorClipboard().GetCurrentSlot().Color;
    for (int item : items)
        SetSubItemColor(working_, Row(), item, color);
    RefreshPalette();
}

void TfmPaletteMgr::CopyItem(int item)
{
    TColorClipboard& clipboard = ColorClipboard();
    clipboard.SetSlot(clipboard.Current(), SubItemColor(working_, Row(), item), SubItemName(RowNumber(), item));
}

// With fewer than two items there is nothing to choose between, so the selected one, or item 0
// when none is, is copied at once. popup() returns before the user picks; the chosen entry later
// runs its own command, which reads the selection afresh.
void TfmPaletteMgr::CopyAvgClicked()
{
    const std::vector<int> items = lbSubpalette_->SelectedItems();
    if (items.size() >= 2) {
        pmCopyAvg_->popup(bnCopyAvg_->mapToGlobal(bnCopyAvg_->rect().bottomLeft()));
        return;
    }
    CopyItem(items.empty() ? 0 : items.front());
}

void TfmPaletteMgr::CopyAverageColor()
{
    const std::vector<int> items = lbSubpalette_->SelectedItems();
    if (items.empty())
        return;
    TColorClipboard& clipboard = ColorClipboard();
    clipboard.SetSlot(clipboard.Current(), AverageColor(SubItemColors(working_, Row(), items)),
                      QStringLiteral("Palette Entry %1, Sub Avg").arg(RowNumber()));
}

void TfmPaletteMgr::CopyFirstSelected()
{
    const std::vector<int> items = lbSubpalette_->SelectedItems();
    if (!items.empty())
        CopyItem(items.front());
}

void TfmPaletteMgr::CopyLastSelected()
{
    const std::vector<int> items = lbSubpalette_->SelectedItems();
    if (!items.empty())
        CopyItem(items.back());
}

// All colours are read before the first is written, so results do not feed back into the
// calculation. The loop relies on one result for each item, matched by place in the selection:
// items 0, 4 and 9 take colors[0], colors[1] and colors[2].
void TfmPaletteMgr::Gradate()
{
    const std::vector<int> items = lbSubpalette_->SelectedItems();
    if (items.size() < 3)
        return;
    const std::vector<uint32_t> colors = GradateColors(SubItemColors(working_, Row(), items));
    for (size_t i = 0; i < items.size(); ++i)
        SetSubItemColor(working_, Row(), items[i], colors[i]);
    RefreshPalette();
}

// ---- the whole palette set ----

void TfmPaletteMgr::CopyPalette()
{
    // The flag has to be set before UpdateControls, which enables Paste by it.
    PaletteClipboard().Assign(working_);
    SetPaletteCopied(true);
    UpdateControls();
}

// The test guards direct calls that bypass the disabled button. revert_ is untouched, so the paste
// can still be reverted.
void TfmPaletteMgr::PastePalette()
{
    if (!PaletteCopied())
        return;
    working_.Assign(PaletteClipboard());
    RefreshPalette();
    UpdateControls();
}

void TfmPaletteMgr::LoadDefaultPalette()
{
    // A freshly constructed set serves as the default palette; revert_ stays, so Revert brings
    // back the set as given.
    const TMaxPalette defaults;
    if (!defaults.SameAs(working_))
        working_.Assign(defaults);
    RefreshPalette();
}

void TfmPaletteMgr::RevertPalette()
{
    if (!working_.SameAs(revert_))
        working_.Assign(revert_);
    RefreshPalette();
}

// Returns an empty string on cancel. A name typed without a suffix gets one, so saving as "blue"
// yields "blue.ipf". AnyFile lets a new name be entered for saving, while ExistingFile limits
// loading to files that are there.
QString TfmPaletteMgr::ChoosePaletteFile(bool save)
{
    QFileDialog dialog(this, save ? QStringLiteral("Save Palette") : QStringLiteral("Load Palette"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters({QStringLiteral("iNFiNiT! Palette Files (*.ipf)"), QStringLiteral("All files (*)")});
    dialog.setDefaultSuffix(QStringLiteral("ipf"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!lastFolder_.isEmpty())
        dialog.setDirectory(lastFolder_);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

void TfmPaletteMgr::LoadPaletteFile(const QString& fileName)
{
    // The reader replaces the palette only when the whole file is sound.
    working_.LoadFromFile(fileName.toStdString());
    // A failed read raises before this point, so there is nothing to repaint.
    RefreshPalette();
}

void TfmPaletteMgr::SavePaletteFile(const QString& fileName)
{
    working_.SaveToFile(fileName.toStdString());
}

// lastFolder_ changes after a successful load or save: a cancel returns early and a failure raises
// past it, so the next dialog opens in the last folder that worked.
void TfmPaletteMgr::PaletteFileCommand(bool save)
{
    const QString fileName = ChoosePaletteFile(save);
    if (fileName.isEmpty())
        return;
    if (save)
        SavePaletteFile(fileName);
    else
        LoadPaletteFile(fileName);
    lastFolder_ = QFileInfo(fileName).absolutePath();
}

void TfmPaletteMgr::LoadPalette() { PaletteFileCommand(false); }
void TfmPaletteMgr::SavePalette() { PaletteFileCommand(true); }

// ---- drags out of the lists ----

void TfmPaletteMgr::StartPaletteDrag(int row, TSwatch swatch)
{
    // The callback keeps the label and the swatch current while RunColorDrag is running. The
    // DragFeedback after it takes the text away once no drag is active.
    RunColorDrag(lbPalette_, SwatchColor(working_, row, swatch), SwatchName(row + 1, swatch), [this] {
        DragFeedback();
        update();
    });
    DragFeedback();
}

void TfmPaletteMgr::StartSubpaletteDrag(int item)
{
    const int row = Row();
    RunColorDrag(lbSubpalette_, SubItemColor(working_, row, item), SubItemName(SubPaletteNumberOfRow(row), item), [this] {
        DragFeedback();
        update();
    });
    DragFeedback();
}

} // namespace gs::gui
