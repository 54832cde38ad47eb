/*
 * Undo and redo hand one finished edit to the document, and both do nothing while the undo stack
 * is replaying.
 */
#include "editor/FontEditCommand.h"

#include "editor/FontDocument.h"
#include "editor/FontUndoStack.h"

namespace gs::gui {

// The name is read before edit is moved; size_ must use edit_, which is declared ahead of it and
// so already filled.
TFontEditCommand::TFontEditCommand(TFontUndoStack& stack, TFontDocument& doc, std::shared_ptr<const TFontEdit> edit)
    : QUndoCommand(edit->Name), stack_(stack), doc_(doc), edit_(std::move(edit)),
      size_(sizeof(*this) + sizeof(TFontEdit) + size_t(edit_->Name.size()) * sizeof(QChar) + edit_->Change.MemorySize())
{
}

bool TFontEditCommand::SetsModified() const { return edit_->SetsModified; }

void TFontEditCommand::undo()
{
    if (!stack_.Replaying())
        doc_.Revert(*edit_);
}

void TFontEditCommand::redo()
{
    // The push itself: the edit is done already.
    if (!pushed_) {
        pushed_ = true;
        return;
    }
    if (!stack_.Replaying())
        doc_.Reapply(*edit_);
}

} // namespace gs::gui
