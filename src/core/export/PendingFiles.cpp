// Writing the files of one export all or none.
#include "export/PendingFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "base/Exceptions.h"

namespace gs {

namespace {

[[noreturn]] void RaiseFileError(const std::string& name, int error)
{
    throw Exception(name + ": " + std::strerror(error));
}

// The leading dot keeps a leftover temporary out of plain folder listings. Shifting the 64-bit
// number right by 16 leaves 48 bits, exactly the 12 hex digits of the format, so the suffix takes
// 17 characters and its terminator within the 24. Each thread has its own generator, so no lock is
// needed.
std::string TempName(const std::string& name)
{
    thread_local std::mt19937_64 random{std::random_device{}()};
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%012llx.tmp", static_cast<unsigned long long>(random() >> 16));
    return "." + name + suffix;
}

} // namespace

TPendingFiles::TPendingFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}

TPendingFiles::~TPendingFiles()
{
    // An empty path means there is nothing to remove. Commit clears Temp and Backup as it disposes
    // of them, so after a full success this loop does nothing.
    for (const TFile& f : files_) {
        if (!f.Temp.empty())
            ::unlink(f.Temp.c_str());
        if (!f.Backup.empty())
            ::unlink(f.Backup.c_str());
    }
}

void TPendingFiles::Add(const std::string& name, const std::vector<uint8_t>& data)
{
    TFile file{name, folder_ / name, {}, {}};
    struct stat st {};
    // lstat looks at a symbolic link itself, not at what it points to, which matches rename: that
    // replaces the link too.
    const bool replaces = ::lstat(file.Target.c_str(), &st) == 0;
    if (replaces && S_ISDIR(st.st_mode))
        RaiseFileError(name, EISDIR);
    int fd = -1;
    // O_EXCL makes open fail on a name already in use, so no other file is ever overwritten. Only
    // that failure draws a new name, for at most 101 tries; any other error is raised at once.
    for (int attempt = 0; fd < 0; ++attempt) {
        file.Temp = folder_ / TempName(name);
        fd = ::open(file.Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 100))
            RaiseFileError(name, errno);
    }
    files_.push_back(file); // from here on the destructor removes it
    int error = 0;
    // The mode given to open is cut by the umask, so the old file's permission bits are set
    // explicitly.
    if (replaces && S_ISREG(st.st_mode) && ::fchmod(fd, st.st_mode & 07777) != 0)
        error = errno;
    // A write may take only part of the data, so the loop goes on from what was done. An
    // interrupted call matches neither branch and is simply repeated.
    for (size_t done = 0; !error && done < data.size();) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno != EINTR)
            error = errno;
        else if (n > 0)
            done += size_t(n);
    }
    // The data must be on the disk before Commit renames the file, or a crash could leave the
    // final name on incomplete contents.
    if (!error && ::fsync(fd) != 0)
        error = errno;
    // The descriptor is closed even after an error, and the first error is the one reported.
    if (::close(fd) != 0 && !error && errno != EINTR)
        error = errno;
    if (error)
        RaiseFileError(name, error);
}

void TPendingFiles::Commit()
{
    // Every backup is made before the first rename, so a failure here leaves all targets as they
    // were. A hard link only adds a second name, so the target never disappears meanwhile.
    for (TFile& f : files_) {
        struct stat st {};
        if (::lstat(f.Target.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
            continue;
        for (int attempt = 0; f.Backup.empty(); ++attempt) {
            const std::filesystem::path backup = folder_ / TempName(f.Name);
            if (::link(f.Target.c_str(), backup.c_str()) == 0) {
                f.Backup = backup;
            } else if (errno == EPERM || errno == EOPNOTSUPP || errno == EMLINK) {
                break; // a file system without hard links: replaced without a way back
            } else if (errno != EEXIST || attempt == 100) {
                RaiseFileError(f.Name, errno);
            }
        }
    }
    for (size_t placed = 0; placed < files_.size(); ++placed) {
        TFile& f = files_[placed];
        if (::rename(f.Temp.c_str(), f.Target.c_str()) != 0) {
            // Kept now because the calls below can overwrite errno.
            const int error = errno;
            for (size_t k = 0; k < placed; ++k) {
                TFile& back = files_[k];
                if (back.Backup.empty()) {
                    ::unlink(back.Target.c_str()); // there was none before
                } else {
                    // Should even this fail, the old file stays under its temporary name, not lost.
                    ::rename(back.Backup.c_str(), back.Target.c_str());
                    back.Backup.clear();
                }
            }
            RaiseFileError(f.Name, error);
        }
        // The temporary name no longer exists after the rename; clearing it keeps the destructor
        // from trying to unlink it.
        f.Temp.clear();
    }
    // The old files are given up only now, when no rename is left that could fail.
    for (TFile& f : files_)
        if (!f.Backup.empty()) {
            ::unlink(f.Backup.c_str());
            f.Backup.clear();
        }
    // The renames themselves reach the disk.
    const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failing to open or flush the folder raises nothing, as every file is already in place by
    // then.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace gs
