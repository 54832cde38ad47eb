#include "widgets/LogoScrollBox.h"

#include <QKeyEvent>

namespace gs {

namespace {

struct SlotKey {
    int key;
    Qt::KeyboardModifiers modifiers;
};

const SlotKey kSlotKeys[TLogoScrollBox::kSlotCount] = {
    {Qt::Key_Left, Qt::NoModifier},        {Qt::Key_Right, Qt::NoModifier},
    {Qt::Key_Up, Qt::NoModifier},          {Qt::Key_Down, Qt::NoModifier},
    {Qt::Key_Left, Qt::ControlModifier},   {Qt::Key_Right, Qt::ControlModifier},
    {Qt::Key_PageUp, Qt::NoModifier},      {Qt::Key_PageDown, Qt::NoModifier},
};

// Only Shift, Alt and Ctrl take part in the match; the keypad flag that arrow keys carry on some
// platforms must not make a plain arrow look modified.
Qt::KeyboardModifiers SlotRelevant(Qt::KeyboardModifiers m)
{
    return m & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
}

} // namespace

TLogoScrollBox::TLogoScrollBox(QWidget* parent) : QScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void TLogoScrollBox::SetKeyHandler(int slot, KeyHandler handler)
{
    slot &= 127;
    if (slot < kSlotCount)
        slots_[size_t(slot)] = std::move(handler);
}

bool TLogoScrollBox::HasKeyHandler(int slot) const
{
    return slot >= 0 && slot < kSlotCount && bool(slots_[size_t(slot)]);
}

int TLogoScrollBox::SlotKey(int slot)
{
    return slot >= 0 && slot < kSlotCount ? kSlotKeys[slot].key : 0;
}

Qt::KeyboardModifiers TLogoScrollBox::SlotModifiers(int slot)
{
    return slot >= 0 && slot < kSlotCount ? kSlotKeys[slot].modifiers : Qt::NoModifier;
}

bool TLogoScrollBox::DispatchKeySlot(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = SlotRelevant(event->modifiers());
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!slots_[size_t(slot)] || kSlotKeys[slot].key != event->key() || kSlotKeys[slot].modifiers != mods)
            continue;
        // Copy: the handler may replace its own slot.
        KeyHandler handler = slots_[size_t(slot)];
        handler(this);
        return true;
    }
    return false;
}

void TLogoScrollBox::keyPressEvent(QKeyEvent* event)
{
    if (DispatchKeySlot(event)) {
        event->accept();
        return;
    }
    QScrollArea::keyPressEvent(event);
}

} // namespace gs
