#pragma once
// Byte streams with a size and a position: memory and file streams. The readers of the file
// formats check what is left (Size - Position) before every block they read.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "base/Exceptions.h"

namespace gs {

class EFOpenError : public EStreamError {
public:
    using EStreamError::EStreamError;
};
class EFCreateError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

enum class SeekOrigin { Begin, Current, End };

class TStream {
public:
    virtual ~TStream() = default;
    // Reads up to count bytes; returns how many were read.
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    // Writes up to count bytes; returns how many were written.
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    virtual int64_t Seek(int64_t offset, SeekOrigin origin) = 0;
    virtual int64_t Size() = 0;
    virtual void SetSize(int64_t size) = 0;

    int64_t Position() { return Seek(0, SeekOrigin::Current); }
    void SetPosition(int64_t pos) { Seek(pos, SeekOrigin::Begin); }
    int64_t Remaining() { return Size() - Position(); }

    // Whole-block helpers for the little formats: raise EStreamError on a short read or write.
    void ReadBuffer(void* buffer, int64_t count);
    void WriteBuffer(const void* buffer, int64_t count);
};

class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<uint8_t> bytes) : data_(std::move(bytes)) {}
    TMemoryStream(const void* data, size_t size)
        : data_(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size) {}

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    int64_t Size() override { return int64_t(data_.size()); }
    void SetSize(int64_t size) override;

    const std::vector<uint8_t>& Bytes() const { return data_; }
    std::vector<uint8_t>& Bytes() { return data_; }
    void LoadFromFile(const std::filesystem::path& path);
    void SaveToFile(const std::filesystem::path& path);

private:
    std::vector<uint8_t> data_;
    int64_t pos_ = 0;
};

enum class FileMode { OpenRead, OpenReadWrite, Create };

// Opens path with the open(2) flags given (O_CLOEXEC added) only when it is a regular file, and
// never blocks doing so: a named pipe, device or socket is refused (notRegular set, when given)
// even when it replaced a regular file a moment before. Returns the descriptor, or -1 with errno
// set (EISDIR for a folder).
int OpenRegularFile(const std::filesystem::path& path, int flags, bool* notRegular = nullptr);
// The reason given for such a refusal.
extern const char* const kNotRegularFile;
// Whether path (symbolic links followed) is a regular file now.
bool IsRegularFile(const std::filesystem::path& path);
// The whole of a regular file of at most maxBytes; false (out empty) for anything else, a file
// that cannot be read, or one that changed size while it was read.
bool ReadRegularFile(const std::filesystem::path& path, size_t maxBytes, std::vector<uint8_t>& out);

class TFileStream : public TStream {
public:
    TFileStream(const std::filesystem::path& path, FileMode mode);
    // Takes over a descriptor already open on the file at path (closed with the stream).
    TFileStream(int fd, const std::filesystem::path& path);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    int64_t Size() override;
    void SetSize(int64_t size) override;

    // Reads up to count bytes at offset without moving the position; safe from several threads
    // at once. Returns how many were read.
    int64_t ReadAt(int64_t offset, void* buffer, int64_t count);
    // Flushes to the disk; raises EStreamError when that fails.
    void Sync();
    // From now on the disk starts writing every few megabytes written, while the writer goes on:
    // a large file is then mostly on disk when Sync() waits for it, instead of all of it.
    void StartWriteBehind() { writeBehind_ = true; }
    int Handle() const { return fd_; }

private:
    int fd_ = -1;
    std::filesystem::path path_;
    bool writeBehind_ = false;
    int64_t handedToDisk_ = 0; // the file up to here is already being written out
};

// Writes a file so that a failure never destroys the file that was there: the writer fills a
// temporary file in the target's folder, which is flushed to disk and then renamed over the
// target. On any exception the temporary file is removed and the exception passes on. A target
// the user may not write is refused (EFCreateError with the system's reason) before anything is
// written, as a folder the user may not write is.
void SaveFileAtomically(const std::filesystem::path& target, const std::function<void(TStream&)>& writer);

// How an atomic save treats the new file: mode -1 keeps the replaced file's permissions, and its
// owner and group where the user may give them (a new file gets 0666 & ~umask), otherwise the file gets exactly this mode; durable flushes the file
// and the rename to disk (a cache entry can do without).
struct TAtomicSaveOptions {
    int mode = -1;
    bool durable = true;
};
void SaveFileAtomically(const std::filesystem::path& target, const std::function<void(TStream&)>& writer,
                        const TAtomicSaveOptions& options);

// The bytes from a stream's position to its end, read in one go into memory that is not cleared
// first (large blocks get huge pages; a large file is read in parts, one processor a part). Size is
// what the stream announced, Got what it delivered, which may be fewer; the stream is left after
// the delivered bytes.
struct TStreamBytes {
    std::shared_ptr<uint8_t[]> Data;
    size_t Size = 0;
    size_t Got = 0;
    std::span<const uint8_t> Delivered() const { return {Data.get(), Got}; }
};
TStreamBytes ReadRestOfStream(TStream& stream);

// Whole file into memory (raises EFOpenError when it cannot be opened).
std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& path);

} // namespace gs
