#pragma once
// A scroll area with eight fixed keyboard slots. A key that matches a filled slot exactly (same key,
// same set of Shift/Alt/Ctrl) runs that slot's handler and goes no further; any other key gets the
// scroll area's usual handling.
#include <QScrollArea>

#include <array>
#include <functional>

namespace gs {

class TLogoScrollBox : public QScrollArea {
    Q_OBJECT
public:
    // Slot numbers and the keys they are fixed to.
    enum Slot : int {
        ksLeft = 0,      // Left arrow, no modifier
        ksRight = 1,     // Right arrow, no modifier
        ksUp = 2,        // Up arrow, no modifier
        ksDown = 3,      // Down arrow, no modifier
        ksCtrlLeft = 4,  // Ctrl+Left
        ksCtrlRight = 5, // Ctrl+Right
        ksPageUp = 6,    // Page Up, no modifier
        ksPageDown = 7,  // Page Down, no modifier
    };
    static constexpr int kSlotCount = 8;

    using KeyHandler = std::function<void(TLogoScrollBox* sender)>;

    explicit TLogoScrollBox(QWidget* parent = nullptr);

    // Stores the handler in slot (slot & 127); slots past 7 are ignored. An empty handler clears it.
    void SetKeyHandler(int slot, KeyHandler handler);
    bool HasKeyHandler(int slot) const;

    // The key and modifier set a slot answers to.
    static int SlotKey(int slot);
    static Qt::KeyboardModifiers SlotModifiers(int slot);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Runs the first matching slot; true when one ran.
    bool DispatchKeySlot(const QKeyEvent* event);

private:
    std::array<KeyHandler, kSlotCount> slots_;
};

} // namespace gs
