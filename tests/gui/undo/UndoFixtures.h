#pragma once
// What the undo tests compare (the font's saved bytes with its target file names and identities)
// and how they drive the editor's Undo and Redo.
#include "../commands/CommandFixtures.h"
#include "editor/FontUndoStack.h"

#include <QAction>
#include <array>
#include <string>
#include <vector>

namespace gs::test {

// Everything of a font an edit may change: the bytes it saves to, and what only lives in memory.
struct FontState {
    std::vector<uint8_t> bytes;
    std::array<std::string, kFontCodes> names;
    std::array<TGuid, kFontCodes> guids;
    TGuid sample;

    bool operator==(const FontState&) const = default;
};

inline FontState StateOf(TMachineFont& font)
{
    return {SavedBytes(font), font.FileNames, font.CharGuids, font.SampleGuid};
}

inline void PrintTo(const FontState& s, std::ostream* os) { *os << "font state of " << s.bytes.size() << " bytes"; }

class UndoTest : public CommandTest {
protected:
    static void Undo(gui::TfmFontEditor* e)
    {
        e->UpdateActions();
        e->Action("cm_EditUndo")->trigger();
    }
    static void Redo(gui::TfmFontEditor* e)
    {
        e->UpdateActions();
        e->Action("cm_EditRedo")->trigger();
    }
    static QString UndoText(gui::TfmFontEditor* e)
    {
        e->UpdateActions();
        return e->Action("cm_EditUndo")->text();
    }
    static QString RedoText(gui::TfmFontEditor* e)
    {
        e->UpdateActions();
        return e->Action("cm_EditRedo")->text();
    }
};

} // namespace gs::test
