// A Lyric save gives characters the names of the picture files it wrote. Those names reach the
// font through the editor's edit path: undo knows them, and a copy leaves the editor's font alone.
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/CharacterCommands.h"
#include "editor/FontEditor.h"
#include "editor/FontUndoStack.h"
#include "features/lyric/LyricEditorOps.h"
#include "fonts/MachineFont.h"
#include "gui/GuiFixtures.h"
#include "lyric/ConnectionString.h"
#include "LyricFonts.h"
#include "support/TestSupport.h"

namespace gs::gui {
namespace {

TEST(LyricSaveNames, ASavesNewNamesAreOneUndoableStepAndACopyKeepsTheOldOnes)
{
    test::TempDir dir;
    const std::string conn = SqliteConnectionString((dir.path() / "fonts.sqlite").string());
    CreateLyricDatabase(conn);
    InstallLyricSupport();
    TfmFontEditor* e = CreateEditor(nullptr);
    e->Document()->SetUntitledFormat(ffLyric);

    // A picture whose target file has an extension the save does not write: saved as a Targa
    // file of the same name, which becomes its target file name.
    const std::string odd = (dir.path() / "logo.xyz").string();
    const std::string written = (dir.path() / "logo.tga").string();
    auto picture = test::MakePicture(3, 2, 5);
    ASSERT_TRUE(SetCharPicture(*e->Document(), 65, picture->Info(), picture->Pixels(), odd, "Paste Link"));
    const auto names = e->Font()->FileNames;

    // A copy writes the picture but leaves the editor's font and history as they were.
    const TFontTarget target = LyricTarget(*e, QString::fromStdString(conn), -1, QString(), {1, 0, 0, false});
    EXPECT_EQ(SaveCopyAsLyric(*e, target), 1);
    EXPECT_TRUE(std::filesystem::exists(written));
    EXPECT_EQ(e->Font()->FileNames, names);
    EXPECT_EQ(e->Document()->UndoStack()->count(), 1);
    EXPECT_TRUE(e->Document()->IsModified());

    // A save takes the new name as a step of its own, and the saved state is after it.
    ASSERT_NO_THROW(SaveAsLyric(*e, target));
    EXPECT_EQ(e->Font()->FileNames[65], written);
    EXPECT_FALSE(e->Document()->IsModified());
    ASSERT_EQ(e->Document()->UndoStack()->count(), 2);
    EXPECT_EQ(e->Document()->UndoStack()->undoText(), "Lyric Picture File Names");

    // Undone, the name is the one before the save again, and the font no longer is what was saved.
    e->Document()->UndoStack()->undo();
    EXPECT_EQ(e->Font()->FileNames[65], odd);
    EXPECT_TRUE(e->Document()->IsModified());
    e->Document()->UndoStack()->redo();
    EXPECT_EQ(e->Font()->FileNames[65], written);
    EXPECT_FALSE(e->Document()->IsModified());

    // A save that changes no name adds no step.
    ASSERT_TRUE(e->Save());
    EXPECT_EQ(e->Document()->UndoStack()->count(), 2);
    EXPECT_FALSE(e->Document()->IsModified());

    // A failed save leaves names, history and Modified as they were.
    e->Document()->SetModified(true);
    std::filesystem::remove(dir.path() / "fonts.sqlite");
    EXPECT_ANY_THROW(e->Save());
    EXPECT_EQ(e->Font()->FileNames[65], written);
    EXPECT_EQ(e->Document()->UndoStack()->count(), 2);
    EXPECT_TRUE(e->Document()->IsModified());
    delete e;
}

} // namespace
} // namespace gs::gui
