/*
 * Holds the colour slots and the palette that outlive any one window, in function-local statics
 * built on first use. Slot changes report through optional callbacks.
 */
#include "features/palette/ColorClipboard.h"

#include "pictures/Palette.h"

namespace gs::gui {

namespace {

bool ValidSlot(int index) { return index >= 0 && index < TColorClipboard::SlotCount; }

bool g_paletteCopied = false;

} // namespace

TColorClipRec TColorClipboard::GetSlot(int index) const
{
    return ValidSlot(index) ? slots_[index] : TColorClipRec{};
}

void TColorClipboard::SetSlot(int index, uint32_t color, const QString& name)
{
    if (!ValidSlot(index))
        return;
    // Keeps the low 24 bits, so 0xFF123456 is stored as 0x123456.
    slots_[index].Color = color & 0xFFFFFF;
    slots_[index].Name = name;
    if (OnSlotChange)
        OnSlotChange();
}

void TColorClipboard::SetCurrent(int index)
{
    // Choosing the current slot again returns before the callback, so a listener that sets the
    // same index back can't loop.
    if (index == current_ || !ValidSlot(index))
        return;
    current_ = index;
    if (OnCurrentChange)
        OnCurrentChange();
}

TColorClipboard& ColorClipboard()
{
    static TColorClipboard clipboard;
    return clipboard;
}

TMaxPalette& PaletteClipboard()
{
    static TMaxPalette palette;
    return palette;
}

bool PaletteCopied() { return g_paletteCopied; }
void SetPaletteCopied(bool copied) { g_paletteCopied = copied; }

} // namespace gs::gui
