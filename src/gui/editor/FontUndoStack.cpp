#include "editor/FontUndoStack.h"

#include "editor/FontDocument.h"
#include "editor/FontEditCommand.h"

#include <QSignalBlocker>

#include <algorithm>
#include <vector>

namespace gs::gui {

TFontUndoStack::TFontUndoStack(TFontDocument& doc, QObject* parent) : QUndoStack(parent), doc_(doc)
{
    connect(&doc, &TFontDocument::edited, this, &TFontUndoStack::Record);
    connect(&doc, &TFontDocument::fontReplaced, this, &QUndoStack::clear);
    connect(this, &QUndoStack::indexChanged, this, [this] {
        FollowKeptEdits();
        Announce();
    });
    connect(this, &QUndoStack::cleanChanged, this, &TFontUndoStack::Announce);
}

TFontUndoStack::~TFontUndoStack()
{
    // QUndoStack empties itself on the way out and says so: nobody is to hear it from a stack
    // that is half gone.
    blockSignals(true);
}

const TFontEditCommand* TFontUndoStack::Item(int i) const { return static_cast<const TFontEditCommand*>(command(i)); }

void TFontUndoStack::Record(std::shared_ptr<const TFontEdit> edit)
{
    push(new TFontEditCommand(*this, doc_, std::move(edit)));
    Trim();
}

bool TFontUndoStack::IsModified() const { return !isClean(); }

void TFontUndoStack::SetModified(bool modified)
{
    if (!modified)
        setClean();
    else if (isClean())
        resetClean();
    Announce();
}

size_t TFontUndoStack::MemoryUsed() const
{
    size_t total = 0;
    for (int i = 0; i < count(); ++i)
        total += Item(i)->MemorySize();
    return total;
}

void TFontUndoStack::Trim()
{
    size_t total = MemoryUsed();
    int first = 0;
    while (first < count() && total > limit_)
        total -= Item(first++)->MemorySize();
    if (first > 0)
        KeepFrom(first);
}

void TFontUndoStack::KeepFrom(int first)
{
    // QUndoStack cannot drop its bottom commands once it holds some: build it anew from the
    // commands that stay, without touching the font (the top one is the present state).
    std::vector<std::shared_ptr<const TFontEdit>> kept;
    for (int i = first; i < count(); ++i)
        kept.push_back(Item(i)->Edit());
    const int at = index() - first;
    const int clean = cleanIndex() >= first ? cleanIndex() - first : -1;
    {
        const QSignalBlocker quiet(this);
        replaying_ = true;
        clear();
        for (auto& edit : kept)
            push(new TFontEditCommand(*this, doc_, std::move(edit)));
        if (clean < 0) {
            resetClean();
        } else {
            setIndex(clean);
            setClean();
        }
        setIndex(std::max(at, 0));
        replaying_ = false;
    }
    // What listens to the stack hears about it once, now that it is whole again.
    emit indexChanged(index());
    emit cleanChanged(isClean());
    emit canUndoChanged(canUndo());
    emit canRedoChanged(canRedo());
    emit undoTextChanged(undoText());
    emit redoTextChanged(redoText());
}

void TFontUndoStack::FollowKeptEdits()
{
    const int clean = cleanIndex();
    const int at = index();
    if (clean < 0 || clean == at)
        return;
    for (int i = std::min(clean, at); i < std::max(clean, at); ++i)
        if (Item(i)->SetsModified())
            return;
    setClean();
}

void TFontUndoStack::Announce()
{
    const bool modified = IsModified();
    if (modified == modified_)
        return;
    modified_ = modified;
    emit modifiedChanged(modified);
}

} // namespace gs::gui
