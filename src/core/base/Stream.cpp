#include "base/Stream.h"

#include "base/LargeBuffer.h"
#include "base/Parallel.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gs {

void TStream::ReadBuffer(void* buffer, int64_t count)
{
    if (count > 0 && Read(buffer, count) != count)
        throw EStreamError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, int64_t count)
{
    if (count > 0 && Write(buffer, count) != count)
        throw EStreamError("Stream write error");
}

// ---- memory ----

int64_t TMemoryStream::Read(void* buffer, int64_t count)
{
    if (count <= 0 || pos_ >= Size())
        return 0;
    const int64_t n = std::min<int64_t>(count, Size() - pos_);
    std::memcpy(buffer, data_.data() + pos_, size_t(n));
    pos_ += n;
    return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count)
{
    if (count <= 0)
        return 0;
    if (pos_ + count > Size())
        data_.resize(size_t(pos_ + count));
    std::memcpy(data_.data() + pos_, buffer, size_t(count));
    pos_ += count;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, SeekOrigin origin)
{
    int64_t base = origin == SeekOrigin::Begin ? 0 : origin == SeekOrigin::Current ? pos_ : Size();
    pos_ = std::max<int64_t>(0, base + offset);
    return pos_;
}

void TMemoryStream::SetSize(int64_t size)
{
    data_.resize(size_t(std::max<int64_t>(0, size)));
    pos_ = std::min(pos_, Size());
}

void TMemoryStream::LoadFromFile(const std::filesystem::path& path)
{
    data_ = ReadWholeFile(path);
    pos_ = 0;
}

void TMemoryStream::SaveToFile(const std::filesystem::path& path)
{
    SaveFileAtomically(path, [this](TStream& out) { out.WriteBuffer(data_.data(), Size()); });
}

// ---- file ----

const char* const kNotRegularFile = "It is not a regular file.";

int OpenRegularFile(const std::filesystem::path& path, int flags, bool* notRegular)
{
    if (notRegular)
        *notRegular = false;
    // Without O_NONBLOCK, opening a named pipe waits for a writer, for good; a file swapped for
    // one between a check and the open would do the same. So: open without blocking, look at
    // what was opened, and only then make reads block as usual.
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        if (notRegular && error != EISDIR)
            *notRegular = true;
        errno = error;
        return -1;
    }
    const int fileFlags = ::fcntl(fd, F_GETFL);
    if (fileFlags != -1)
        ::fcntl(fd, F_SETFL, fileFlags & ~O_NONBLOCK);
    return fd;
}

bool IsRegularFile(const std::filesystem::path& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ReadRegularFile(const std::filesystem::path& path, size_t maxBytes, std::vector<uint8_t>& out)
{
    out.clear();
    const int fd = OpenRegularFile(path, O_RDONLY);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && st.st_size >= 0 && uint64_t(st.st_size) <= maxBytes;
    if (ok) {
        out.resize(size_t(st.st_size));
        // One byte more than announced shows a file that grew meanwhile.
        uint8_t extra = 0;
        ok = ::pread(fd, out.data(), out.size(), 0) == ssize_t(out.size()) &&
             ::pread(fd, &extra, 1, off_t(out.size())) == 0;
    }
    ::close(fd);
    if (!ok)
        out.clear();
    return ok;
}

TFileStream::TFileStream(const std::filesystem::path& path, FileMode mode) : path_(path)
{
    int flags = O_CLOEXEC;
    switch (mode) {
    case FileMode::OpenRead: flags |= O_RDONLY; break;
    case FileMode::OpenReadWrite: flags |= O_RDWR; break;
    case FileMode::Create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    }
    bool notRegular = false;
    fd_ = OpenRegularFile(path, flags, &notRegular);
    if (fd_ < 0) {
        const std::string reason = notRegular ? std::string(kNotRegularFile) : std::strerror(errno);
        if (mode == FileMode::Create)
            throw EFCreateError(Format("Cannot create file \"%s\". %s", path.c_str(), reason.c_str()));
        throw EFOpenError(Format("Cannot open file \"%s\". %s", path.c_str(), reason.c_str()));
    }
}

TFileStream::TFileStream(int fd, const std::filesystem::path& path) : fd_(fd), path_(path) {}

TFileStream::~TFileStream()
{
    if (fd_ >= 0)
        ::close(fd_);
}

namespace {

// Repeats a system read or write (op(done) moves the bytes from done on) until count bytes have
// moved, the end is reached or it fails; interrupted calls are retried. Returns the bytes moved.
template <class Op>
int64_t UntilDone(int64_t count, Op op)
{
    int64_t done = 0;
    while (done < count) {
        const ssize_t n = op(done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

} // namespace

int64_t TFileStream::Read(void* buffer, int64_t count)
{
    auto* p = static_cast<uint8_t*>(buffer);
    return UntilDone(count, [&](int64_t done) { return ::read(fd_, p + done, size_t(count - done)); });
}

int64_t TFileStream::ReadAt(int64_t offset, void* buffer, int64_t count)
{
    auto* p = static_cast<uint8_t*>(buffer);
    return UntilDone(count, [&](int64_t done) { return ::pread(fd_, p + done, size_t(count - done), off_t(offset + done)); });
}

int64_t TFileStream::Write(const void* buffer, int64_t count)
{
    const auto* p = static_cast<const uint8_t*>(buffer);
    const int64_t written = UntilDone(count, [&](int64_t done) { return ::write(fd_, p + done, size_t(count - done)); });
    if (writeBehind_) {
        // Only a hint to the kernel: a failure shows in Sync(), which waits for all of it anyway.
        constexpr int64_t kWriteBehindBytes = int64_t(8) << 20;
        const off_t end = ::lseek(fd_, 0, SEEK_CUR);
        if (end >= 0 && end - handedToDisk_ >= kWriteBehindBytes) {
            ::sync_file_range(fd_, off_t(handedToDisk_), end - off_t(handedToDisk_), SYNC_FILE_RANGE_WRITE);
            handedToDisk_ = end;
        }
    }
    return written;
}

int64_t TFileStream::Seek(int64_t offset, SeekOrigin origin)
{
    const int whence = origin == SeekOrigin::Begin ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
    const off_t r = ::lseek(fd_, off_t(offset), whence);
    return r < 0 ? -1 : int64_t(r);
}

int64_t TFileStream::Size()
{
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return 0;
    return int64_t(st.st_size);
}

void TFileStream::SetSize(int64_t size)
{
    if (::ftruncate(fd_, off_t(size)) != 0)
        throw EStreamError(Format("Cannot set the size of \"%s\". %s", path_.c_str(), std::strerror(errno)));
}

void TFileStream::Sync()
{
    if (::fsync(fd_) != 0)
        throw EStreamError(Format("Cannot flush \"%s\". %s", path_.c_str(), std::strerror(errno)));
}

// ---- atomic save ----

void SaveFileAtomically(const std::filesystem::path& target, const std::function<void(TStream&)>& writer)
{
    SaveFileAtomically(target, writer, TAtomicSaveOptions{});
}

namespace {

// Creates a new, empty temporary file beside the target, with a name nobody can guess, for
// reading and writing. Its mode is 0666 less the umask, applied by the kernel: the umask belongs to
// the whole process, so reading it here (umask() sets it to learn it) would race other threads.
int CreateTemporaryBeside(const std::filesystem::path& folder, const std::filesystem::path& target,
                          std::filesystem::path& temp)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    const std::string stem = "." + target.filename().string() + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = stem;
        for (int i = 0; i < 6; ++i)
            name += kLetters[random() % (sizeof kLetters - 1)];
        temp = folder / name;
        const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The replaced file's owner and group where this user may give them (root, or a group it is
// in), then its permissions. Best effort: a file that cannot keep its owner belongs to the user
// who saved it, as any new file would.
void TakeOverOwnerAndMode(int fd, const struct stat& old)
{
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, uid_t(-1), old.st_gid) != 0) {
        // Neither: the new file stays the saving user's.
    }
    ::fchmod(fd, old.st_mode & 07777);
}

} // namespace

void SaveFileAtomically(const std::filesystem::path& target, const std::function<void(TStream&)>& writer,
                        const TAtomicSaveOptions& options)
{
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    // A file the user may not write is not replaced, though the folder would allow the rename;
    // the refusal reads as the folder's does. (The effective ids decide, as an open would: root
    // may write a read-only file.)
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    if (replacing && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        throw EFCreateError(Format("Cannot create file \"%s\". %s", target.c_str(), std::strerror(errno)));

    std::filesystem::path temp;
    const int fd = CreateTemporaryBeside(folder, target, temp);
    if (fd < 0)
        throw EFCreateError(Format("Cannot create file \"%s\". %s", target.c_str(), std::strerror(errno)));

    try {
        {
            TFileStream out(fd, temp);
            if (options.durable)
                out.StartWriteBehind();
            writer(out);
            if (options.mode >= 0)
                ::fchmod(fd, mode_t(options.mode) & 07777);
            else if (replacing)
                TakeOverOwnerAndMode(fd, old);
            if (options.durable)
                out.Sync();
        }
        if (::rename(temp.c_str(), target.c_str()) != 0)
            throw EFCreateError(Format("Cannot create file \"%s\". %s", target.c_str(), std::strerror(errno)));
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    if (!options.durable)
        return;
    // Make the rename itself durable.
    const int dirfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd >= 0) {
        ::fsync(dirfd);
        ::close(dirfd);
    }
}

namespace {

// A file at least this large is read in parts on several processors: the kernel's copying and
// clearing of fresh pages then runs on all of them. Parts start on huge-page boundaries.
constexpr size_t kParallelReadBytes = size_t(16) << 20;
constexpr size_t kReadPartAlign = size_t(2) << 20;

size_t ReadFileInParts(TFileStream& file, int64_t position, uint8_t* data, size_t size)
{
    const size_t parts = std::min<size_t>(size_t(UsableProcessors()), size / (kParallelReadBytes / 2));
    if (parts < 2) {
        return size_t(std::max<int64_t>(0, file.Read(data, int64_t(size))));
    }
    // Offsets inside the buffer where each part starts (aligned), and what each part got.
    std::vector<size_t> start(parts + 1), got(parts);
    const uintptr_t base = reinterpret_cast<uintptr_t>(data);
    for (size_t i = 1; i < parts; ++i) {
        const uintptr_t at = (base + size * i / parts + kReadPartAlign - 1) & ~uintptr_t(kReadPartAlign - 1);
        start[i] = std::min(size, size_t(at - base));
    }
    start[parts] = size;
    RunInParallel(int(parts), [&](int i) {
        const size_t from = start[size_t(i)], count = start[size_t(i) + 1] - from;
        got[size_t(i)] = size_t(std::max<int64_t>(0, file.ReadAt(position + int64_t(from), data + from, int64_t(count))));
    });
    // What was delivered without a gap from the start.
    size_t total = 0;
    for (size_t i = 0; i < parts; ++i) {
        total += got[i];
        if (got[i] < start[i + 1] - start[i])
            break;
    }
    file.Seek(position + int64_t(total), SeekOrigin::Begin);
    return total;
}

} // namespace

TStreamBytes ReadRestOfStream(TStream& stream)
{
    TStreamBytes bytes;
    const int64_t position = stream.Position();
    bytes.Size = size_t(std::max<int64_t>(0, stream.Size() - std::max<int64_t>(position, 0)));
    bytes.Data = AllocLargeBytes(bytes.Size);
    if (bytes.Size == 0)
        return bytes;
    auto* file = dynamic_cast<TFileStream*>(&stream);
    if (file && position >= 0 && bytes.Size >= kParallelReadBytes)
        bytes.Got = ReadFileInParts(*file, position, bytes.Data.get(), bytes.Size);
    else
        bytes.Got = size_t(std::max<int64_t>(0, stream.Read(bytes.Data.get(), int64_t(bytes.Size))));
    return bytes;
}

std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& path)
{
    TFileStream in(path, FileMode::OpenRead);
    const int64_t size = in.Size();
    std::vector<uint8_t> bytes(size_t(std::max<int64_t>(0, size)));
    if (size > 0 && in.Read(bytes.data(), size) != size)
        throw EStreamError(Format("Error Reading Stream. %s", path.c_str()));
    return bytes;
}

} // namespace gs
