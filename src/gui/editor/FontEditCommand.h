#pragma once
// One finished edit of a font as a command of the editor's undo stack: undo takes the font back
// through the document, redo does the edit again. The edit was already done when the command is
// pushed, so the first redo (the push's own) leaves the font alone.
#include <QUndoCommand>

#include <cstddef>
#include <memory>

namespace gs::gui {

class TFontDocument;
class TFontUndoStack;
struct TFontEdit;

class TFontEditCommand : public QUndoCommand {
public:
    TFontEditCommand(TFontUndoStack& stack, TFontDocument& doc, std::shared_ptr<const TFontEdit> edit);

    void undo() override;
    void redo() override;

    const std::shared_ptr<const TFontEdit>& Edit() const { return edit_; }
    // The bytes the edit's record holds (fixed once the edit is done).
    size_t MemorySize() const { return size_; }
    bool SetsModified() const;

private:
    TFontUndoStack& stack_;
    TFontDocument& doc_;
    std::shared_ptr<const TFontEdit> edit_;
    size_t size_ = 0;
    bool pushed_ = false;
};

} // namespace gs::gui
