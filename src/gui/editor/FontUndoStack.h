#pragma once
// The undo history of one editor: every edit its document reports becomes a command on a
// QUndoStack, and undo and redo take the font back and forth through the document.
//
// Memory is bounded: the commands keep at most MemoryLimit() bytes of replaced data, and when an
// edit goes over it the oldest commands are dropped first (an edit larger than the whole limit is
// done but cannot be undone).
//
// The stack also decides whether the font is modified: the clean state is the saved state.
// Edits that leave the font as good as it was (an automation client's rename, making the sample
// character the sample again) do not count: the saved state moves across them, in either
// direction.
#include <QUndoStack>

#include <cstddef>
#include <memory>

namespace gs::gui {

class TFontDocument;
class TFontEditCommand;
struct TFontEdit;

class TFontUndoStack : public QUndoStack {
    Q_OBJECT
public:
    static constexpr size_t kDefaultMemoryLimit = size_t(256) << 20;

    // Records every edit of the document and forgets everything when its font is replaced.
    explicit TFontUndoStack(TFontDocument& doc, QObject* parent = nullptr);
    ~TFontUndoStack() override;

    // The edit is done already: it becomes the command on top, dropping what could be redone.
    void Record(std::shared_ptr<const TFontEdit> edit);

    bool IsModified() const;
    // False: the present state becomes the saved one. True: the font counts as modified, and no
    // undo or redo reaches a saved state again until the next save (nothing changes when it
    // counts as modified already).
    void SetModified(bool modified);

    size_t MemoryUsed() const;
    size_t MemoryLimit() const { return limit_; }
    // Takes effect with the next edit.
    void SetMemoryLimit(size_t bytes) { limit_ = bytes; }

    // True while the stack rebuilds itself: its commands leave the font alone meanwhile.
    bool Replaying() const { return replaying_; }

signals:
    void modifiedChanged(bool modified);

private:
    const TFontEditCommand* Item(int i) const;
    void Trim();
    void KeepFrom(int first);
    void FollowKeptEdits();
    void Announce();

    TFontDocument& doc_;
    size_t limit_ = kDefaultMemoryLimit;
    bool replaying_ = false;
    bool modified_ = false;
};

} // namespace gs::gui
