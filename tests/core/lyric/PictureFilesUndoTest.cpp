// Two clients saving into one new pictures folder tree at once: each may find a folder missing
// that the other makes before it does. Such a folder is there for both, and belongs to the one
// that made it when a save is taken back.
#include <gtest/gtest.h>

#include "lyric/PictureFilesUndo.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <utility>

using namespace gs;
namespace fs = std::filesystem;

namespace {

// Sets the hook for one test and takes it away again.
class HookGuard {
public:
    explicit HookGuard(std::function<void(const std::string&)> hook)
    {
        TPictureFilesUndo::beforeCreatingFolders = std::move(hook);
    }
    ~HookGuard() { TPictureFilesUndo::beforeCreatingFolders = nullptr; }
};

} // namespace

// The other client makes the upper folders after this save found them missing and before it
// makes them: the deeper ones are still made, and each save's rollback removes only its own.
TEST(PictureFilesUndo, FoldersAnotherClientMadeMeanwhileCountAsThere)
{
    test::TempDir dir;
    const fs::path column = dir / "column", pic = column / "Pic", deep = pic / "0001" / "00";
    TPictureFilesUndo other;
    bool otherCameFirst = false;
    HookGuard hook([&](const std::string&) {
        if (std::exchange(otherCameFirst, true))
            return; // the other client's own call
        ASSERT_TRUE(other.CreateFolder(pic.string()));
    });

    TPictureFilesUndo undo;
    ASSERT_TRUE(undo.CreateFolder(deep.string()));
    EXPECT_TRUE(otherCameFirst);
    EXPECT_TRUE(fs::is_directory(deep));
    undo.Rollback();
    EXPECT_FALSE(fs::exists(pic / "0001"));
    EXPECT_TRUE(fs::is_directory(pic)); // the other client's
    other.Rollback();
    EXPECT_FALSE(fs::exists(column));
}
