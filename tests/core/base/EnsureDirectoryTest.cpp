/*
 * Checks that a folder is made together with its missing parents, that failure is reported as
 * false, and that a TNetDirs cache repeats its earlier answer until the second argument asks for a
 * new look.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/EnsureDirectory.h"
#include "support/TestSupport.h"

using namespace gs;
namespace fs = std::filesystem;

TEST(EnsureDirectory, MakesMissingFoldersAndRemembersTheAnswer)
{
    test::TempDir dir;
    const std::string deep = (dir / "a" / "b" / "c").string();
    EXPECT_FALSE(EnsureDirectory(nullptr, "   ", false));
    EXPECT_TRUE(EnsureDirectory(nullptr, "  " + deep + "  ", false)); // trimmed
    EXPECT_TRUE(fs::is_directory(deep));

    // Under a file no folder can be made.
    test::WriteFile(dir / "file", {1});
    EXPECT_FALSE(EnsureDirectory(nullptr, (dir / "file" / "sub").string(), false));

    // The cache answers from memory until asked to look again.
    TNetDirs cache;
    const std::string other = (dir / "other").string();
    EXPECT_TRUE(cache.Ensure(other, false));
    fs::remove(other);
    // Still true although the folder is gone: the answer is remembered, and the next line shows
    // that nothing was made again.
    EXPECT_TRUE(cache.Ensure(other, false));
    EXPECT_FALSE(fs::exists(other));
    EXPECT_TRUE(cache.Ensure(other, true));
    EXPECT_TRUE(fs::is_directory(other));
    const std::string refused = (dir / "file" / "x").string();
    EXPECT_FALSE(cache.Ensure(refused, false));
    // The free function takes the cache as well, and a refusal stays a refusal.
    EXPECT_FALSE(EnsureDirectory(&cache, refused, false));
}
