// What an atomic save leaves on the disk besides the bytes: the permissions of new files (the
// umask, from many threads at once), the refusal of a file the user may not write, and the
// mode and owner of a file it replaces.
#include <gtest/gtest.h>

#include "base/Stream.h"
#include "support/OtherUser.h"
#include "support/TestSupport.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <thread>

using namespace gs;
namespace fs = std::filesystem;

// Every umask() call of this program comes here (a definition in the executable comes before the C
// library's), so that a test sees whether saving touches the process's umask at all.
static std::atomic<int> umaskCalls{0};
extern "C" mode_t umask(mode_t mask) noexcept
{
    ++umaskCalls;
    return mode_t(::syscall(SYS_umask, mask));
}

namespace {

struct stat StatOf(const fs::path& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

size_t EntriesIn(const fs::path& folder) { return size_t(std::distance(fs::directory_iterator(folder), {})); }

void SaveBytes(const fs::path& target, const std::string& bytes)
{
    SaveFileAtomically(target, [&](TStream& out) { out.WriteBuffer(bytes.data(), int64_t(bytes.size())); });
}

// Saves as the other user; returns "" when the save went through, else its message.
std::string SaveAsOtherUser(const fs::path& target, const std::string& bytes)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "no pipe";
    const int status = test::RunAsOtherUser([&] {
        ::close(pipeFds[0]);
        std::string message;
        try {
            SaveBytes(target, bytes);
        } catch (const std::exception& e) {
            message = e.what();
        }
        const bool sent = ::write(pipeFds[1], message.data(), message.size()) == ssize_t(message.size());
        return sent ? 0 : 1;
    });
    ::close(pipeFds[1]);
    std::string message;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, size_t(n));
    ::close(pipeFds[0]);
    return status == 0 ? message : "the other user's process failed: " + std::to_string(status);
}

class UmaskGuard {
public:
    explicit UmaskGuard(mode_t mask) : old_(::umask(mask)) {}
    ~UmaskGuard() { ::umask(old_); }

private:
    mode_t old_;
};

} // namespace

// The umask belongs to the process: a save that learnt it by setting it could hand another
// thread's file 0666 (and leave the umask at 0). New files get exactly 0666 less the umask, however
// many threads save at once, and no save calls umask() (the race is rare on a given run; the
// call is what makes it possible).
TEST(AtomicSave, NewFilesFromManyThreadsGetTheUmask)
{
    for (const mode_t mask : {mode_t(022), mode_t(077)}) {
        UmaskGuard umask(mask);
        const int callsBefore = umaskCalls;
        for (int round = 0; round < 3; ++round) {
            test::TempDir dir;
            constexpr int kThreads = 8, kFiles = 150;
            std::vector<std::thread> threads;
            for (int t = 0; t < kThreads; ++t)
                threads.emplace_back([&dir, t] {
                    // Not flushed to disk: the permissions are set the same way, and more saves
                    // overlap in the same time.
                    for (int i = 0; i < kFiles; ++i)
                        SaveFileAtomically(dir / ("f" + std::to_string(t) + "-" + std::to_string(i)),
                                           [](TStream& out) { out.WriteBuffer("x", 1); }, {.mode = -1, .durable = false});
                });
            for (auto& thread : threads)
                thread.join();
            int wrong = 0;
            for (const auto& entry : fs::directory_iterator(dir.path()))
                wrong += (StatOf(entry.path()).st_mode & 07777) != (0666 & ~mask);
            EXPECT_EQ(EntriesIn(dir.path()), size_t(kThreads * kFiles));
            EXPECT_EQ(wrong, 0) << "umask " << std::oct << mask << ", round " << round;
        }
        EXPECT_EQ(umaskCalls - callsBefore, 0);
        EXPECT_EQ(::umask(mask), mask); // still the process's own
    }
}

// A file the user may not write is not replaced (the folder would let the rename through); the
// message has the form of the folder's refusal, and nothing changes in the folder.
TEST(AtomicSave, ATargetTheUserMayNotWriteIsRefusedLikeAFolder)
{
    test::TempDir dir;
    const fs::path open = dir / "open", locked = dir / "locked";
    fs::create_directories(open);
    fs::create_directories(locked);
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(open.c_str(), 0777);   // anyone may make and rename files here
    ::chmod(locked.c_str(), 0555); // only root may
    const fs::path readOnly = open / "font.fnt";
    test::WriteFile(readOnly, {1, 2, 3});
    ::chmod(readOnly.c_str(), 0444);

    EXPECT_EQ(SaveAsOtherUser(readOnly, "new"), "Cannot create file \"" + readOnly.string() + "\". Permission denied");
    EXPECT_EQ(SaveAsOtherUser(locked / "font.fnt", "new"),
              "Cannot create file \"" + (locked / "font.fnt").string() + "\". Permission denied");
    EXPECT_EQ(test::ReadFile(readOnly), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(StatOf(readOnly).st_mode & 07777, 0444u);
    EXPECT_EQ(EntriesIn(open), 1u);
    EXPECT_EQ(EntriesIn(locked), 0u);

    // A file the user may write is replaced and keeps its permissions (the owner only where the
    // user may give it: a user who cannot writes a file of their own).
    const fs::path shared = open / "shared.fnt";
    test::WriteFile(shared, {1});
    ::chmod(shared.c_str(), 0666);
    EXPECT_EQ(SaveAsOtherUser(shared, "new"), "");
    EXPECT_EQ(test::ReadFile(shared), (std::vector<uint8_t>{'n', 'e', 'w'}));
    EXPECT_EQ(StatOf(shared).st_mode & 07777, 0666u);
    EXPECT_EQ(StatOf(shared).st_uid, test::OtherUid());
}

// Whoever may give a file away keeps its owner and group and its mode; root may write a read-only
// file (as it may open one), and it stays read-only.
TEST(AtomicSave, ReplacedFileKeepsItsOwnerAndModeWhereTheUserMayGiveThem)
{
    if (!test::RunningAsRoot())
        GTEST_SKIP() << "needs root to hand a file to another user";
    test::TempDir dir;
    const uid_t other = test::UnusedUid();
    const fs::path theirs = dir / "theirs.fnt", readOnly = dir / "readonly.fnt";
    test::WriteFile(theirs, {1});
    ASSERT_EQ(::chown(theirs.c_str(), other, gid_t(other)), 0);
    ::chmod(theirs.c_str(), 02640);
    test::WriteFile(readOnly, {1});
    ::chmod(readOnly.c_str(), 0444);

    SaveBytes(theirs, "new");
    SaveBytes(readOnly, "new");
    const struct stat st = StatOf(theirs);
    EXPECT_EQ(st.st_uid, other);
    EXPECT_EQ(st.st_gid, gid_t(other));
    EXPECT_EQ(st.st_mode & 07777, 02640u);
    EXPECT_EQ(test::ReadFile(readOnly), (std::vector<uint8_t>{'n', 'e', 'w'}));
    EXPECT_EQ(StatOf(readOnly).st_mode & 07777, 0444u);
    EXPECT_EQ(EntriesIn(dir.path()), 2u);
}
