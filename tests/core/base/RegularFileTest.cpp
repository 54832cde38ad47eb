// Files are opened only when they are regular files, and never so that the open could block: a
// named pipe (waits for a writer for good) or a device in a folder must not stall a reader.
#include <gtest/gtest.h>

#include "base/Stream.h"
#include "pictures/LogoTypes.h"
#include "pictures/PictureFiles.h"
#include "support/FifoGuard.h"
#include "support/TestSupport.h"

#include <fcntl.h>
#include <unistd.h>

using namespace gs;
using namespace gs::test;

TEST(RegularFiles, PipesAndDevicesAreRefusedWithoutBlocking)
{
    TempDir dir;
    FifoGuard fifo(dir / "pipe.fnt");
    ASSERT_TRUE(fifo.Made());
    for (const std::filesystem::path& path : {fifo.Path(), std::filesystem::path("/dev/null")}) {
        bool notRegular = false;
        EXPECT_EQ(OpenRegularFile(path, O_RDONLY, &notRegular), -1) << path;
        EXPECT_TRUE(notRegular) << path;
        EXPECT_FALSE(IsRegularFile(path)) << path;
        try {
            TFileStream in(path, FileMode::OpenRead);
            ADD_FAILURE() << path << " opened";
        } catch (const EFOpenError& e) {
            EXPECT_NE(std::string(e.what()).find("not a regular file"), std::string::npos) << e.what();
        }
        std::vector<uint8_t> bytes;
        EXPECT_FALSE(ReadRegularFile(path, 1 << 20, bytes)) << path;
        // The picture readers go through the same door.
        try {
            const auto logo = LoadLogoFromFile(path.string());
            EXPECT_TRUE(!logo || logo->IsEmpty()) << path;
        } catch (const std::exception&) {
        }
        int format = -1;
        bool byContent = false;
        (void)DetectPictureFile(path.string(), format, byContent);
    }
    EXPECT_FALSE(fifo.ReaderPresent());
    EXPECT_FALSE(fifo.Released()) << "something blocked opening the pipe";

    // A folder keeps its own reason; a regular file opens and reads as before.
    bool notRegular = true;
    EXPECT_EQ(OpenRegularFile(dir.path(), O_RDONLY, &notRegular), -1);
    EXPECT_EQ(errno, EISDIR);
    EXPECT_FALSE(notRegular);
    WriteFile(dir / "a.bin", {1, 2, 3});
    const int fd = OpenRegularFile(dir / "a.bin", O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "reads block as usual once opened";
    ::close(fd);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadRegularFile(dir / "a.bin", 3, bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_FALSE(ReadRegularFile(dir / "a.bin", 2, bytes)) << "larger than allowed";
    EXPECT_TRUE(bytes.empty());
}
