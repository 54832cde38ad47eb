// The history of a font of large pictures stays within its memory bound: commands hold only the
// codes they touched, and the oldest go first when the bound is reached.
#include "UndoFixtures.h"
#include "editor/CharacterCommands.h"
#include "editor/FontDocument.h"

using namespace gs;
using namespace gs::gui;

namespace {

using UndoMemory = test::UndoTest;

constexpr int kSide = 500;
// What the font stores for one such picture: (W + 1) x (H + 1) pixels of 4 bytes.
constexpr size_t kPictureBytes = size_t(kSide + 1) * (kSide + 1) * 4;

// A font whose characters 33 to 52 are large pictures.
std::unique_ptr<TMachineFont> LargePictures()
{
    auto font = std::make_unique<TMachineFont>();
    font->NewFont(7);
    for (int code = 33; code < 53; ++code) {
        auto picture = test::MakePicture(kSide, kSide, uint32_t(code));
        font->SetCharPicture(picture->Info(), picture->Pixels(), false, "", code);
    }
    return font;
}

void Paste(TfmFontEditor* e, int code, uint32_t seed)
{
    auto picture = test::MakePicture(kSide, kSide, seed);
    ASSERT_TRUE(SetCharPicture(*e->Document(), code, picture->Info(), picture->Pixels(), "", "Paste"));
}

TEST_F(UndoMemory, TheDefaultBoundIs256Megabytes)
{
    TfmFontEditor* e = NewEditor();
    EXPECT_EQ(e->Document()->UndoStack()->MemoryLimit(), size_t(256) * 1024 * 1024);
}

TEST_F(UndoMemory, ACommandHoldsOnlyWhatItReplaced)
{
    TfmFontEditor* e = NewEditor(LargePictures());
    TFontUndoStack& stack = *e->Document()->UndoStack();

    // One picture replaced in a font of twenty: the old and the new one, nothing of the others.
    Paste(e, 40, 99);
    EXPECT_GT(stack.MemoryUsed(), 2 * kPictureBytes);
    EXPECT_LT(stack.MemoryUsed(), 2 * kPictureBytes + kPictureBytes / 10);

    // Mix flags of all twenty and their target file names: bookkeeping, no pixels.
    stack.clear();
    TFontCodeSet all;
    for (int code = 33; code < 53; ++code)
        all.set(size_t(code));
    ASSERT_TRUE(ChangeMixMode(*e->Document(), all, TMixChange::Toggle));
    TTargetFileNames names = e->Font()->FileNames;
    for (int code = 33; code < 53; ++code)
        names[size_t(code)] = "/p/" + std::to_string(code) + ".tga";
    ASSERT_TRUE(SetTargetFileNames(*e->Document(), names, "Names"));
    EXPECT_LT(stack.MemoryUsed(), kPictureBytes / 10);

    // A deleted picture: that picture.
    stack.clear();
    ASSERT_TRUE(DeleteChars(*e->Document(), TFontCodeSet().set(50)));
    EXPECT_GT(stack.MemoryUsed(), kPictureBytes);
    EXPECT_LT(stack.MemoryUsed(), kPictureBytes + kPictureBytes / 10);
}

TEST_F(UndoMemory, TheOldestCommandsGoFirstWhenTheBoundIsReached)
{
    TfmFontEditor* e = NewEditor(LargePictures());
    TFontUndoStack& stack = *e->Document()->UndoStack();
    // A bound of a little more than five replaced pictures (each command holds two).
    const size_t limit = 11 * kPictureBytes;
    stack.SetMemoryLimit(limit);
    e->Document()->SetModified(false); // the state as opened counts as saved

    std::vector<test::FontState> states{test::StateOf(*e->Font())};
    for (int i = 0; i < 12; ++i) {
        Paste(e, 33 + i, uint32_t(1000 + i));
        states.push_back(test::StateOf(*e->Font()));
        EXPECT_LE(stack.MemoryUsed(), limit) << i;
    }
    // Five commands fit: the last five stay, in order, each undoing exactly.
    ASSERT_EQ(stack.count(), 5);
    EXPECT_EQ(stack.undoText(), "Paste");
    for (int i = 12; i > 7; --i) {
        ASSERT_TRUE(stack.canUndo());
        Undo(e);
        EXPECT_EQ(test::StateOf(*e->Font()), states[size_t(i - 1)]) << i;
    }
    EXPECT_FALSE(stack.canUndo());
    // The saved state went with the oldest commands: the font stays modified.
    EXPECT_TRUE(e->Document()->IsModified());
    for (int i = 8; i <= 12; ++i) {
        Redo(e);
        EXPECT_EQ(test::StateOf(*e->Font()), states[size_t(i)]) << i;
    }

    // A clean state among the commands that stay is kept where it was.
    e->Document()->SetModified(false);
    Paste(e, 50, 7);
    Paste(e, 51, 8);
    EXPECT_EQ(stack.count(), 5);
    Undo(e);
    Undo(e);
    EXPECT_FALSE(e->Document()->IsModified());
    Redo(e);
    EXPECT_TRUE(e->Document()->IsModified());
}

TEST_F(UndoMemory, ACommandLargerThanTheBoundIsDoneButNotKept)
{
    TfmFontEditor* e = NewEditor(LargePictures());
    TFontUndoStack& stack = *e->Document()->UndoStack();
    stack.SetMemoryLimit(kPictureBytes);
    const test::FontState before = test::StateOf(*e->Font());
    Paste(e, 34, 5);
    EXPECT_NE(test::StateOf(*e->Font()), before);
    EXPECT_EQ(stack.count(), 0);
    EXPECT_EQ(stack.MemoryUsed(), 0u);
    EXPECT_FALSE(stack.canUndo());
    EXPECT_TRUE(e->Document()->IsModified());
    EXPECT_EQ(UndoText(e), "Undo");
    EXPECT_FALSE(e->Action("cm_EditUndo")->isEnabled());
}

} // namespace
