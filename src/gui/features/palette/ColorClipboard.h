#pragma once
// The palette designer's clipboards, which live as long as the program runs and are never saved:
// the colour clipboard (ten named colour slots, one of them current) and the palette clipboard
// (one whole palette set, carried from one opening of the designer to a later one).
#include <QString>

#include <cstdint>
#include <functional>

namespace gs {
class TMaxPalette;
}

namespace gs::gui {

// Colours are in the palette set's layout 0x00BBGGRR.
struct TColorClipRec {
    uint32_t Color = 0xFFFFFF;
    QString Name;
};

class TColorClipboard {
public:
    static constexpr int SlotCount = 10;

    // A copy of the slot; an index outside 0-9 gives an unset (white, unnamed) slot.
    TColorClipRec GetSlot(int index) const;
    TColorClipRec GetCurrentSlot() const { return GetSlot(current_); }
    // Replaces colour and name and tells OnSlotChange; indexes outside 0-9 are ignored.
    void SetSlot(int index, uint32_t color, const QString& name);
    int Current() const { return current_; }
    // Tells OnCurrentChange when the index changes; indexes outside 0-9 are ignored.
    void SetCurrent(int index);

    std::function<void()> OnSlotChange;
    std::function<void()> OnCurrentChange;

private:
    TColorClipRec slots_[SlotCount];
    int current_ = 0;
};

// The program-wide colour clipboard.
TColorClipboard& ColorClipboard();

// The program-wide palette clipboard (default contents at first) and whether anything was ever
// copied into it.
TMaxPalette& PaletteClipboard();
bool PaletteCopied();
void SetPaletteCopied(bool copied);

} // namespace gs::gui
