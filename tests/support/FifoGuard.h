#pragma once
// A named pipe for the tests that must never be opened. Should the code under test block in
// open() on it, the guard lets it go after a while (opening the writing end wakes a blocked
// reader) and remembers that it did, so a regression fails its test instead of hanging it.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gs::test {

class FifoGuard {
public:
    explicit FifoGuard(std::filesystem::path path, std::chrono::milliseconds patience = std::chrono::seconds(5))
        : path_(std::move(path))
    {
        made_ = ::mkfifo(path_.c_str(), 0600) == 0;
        thread_ = std::thread([this, patience] {
            const auto until = std::chrono::steady_clock::now() + patience;
            while (!stop_) {
                if (std::chrono::steady_clock::now() > until && ReaderPresent())
                    released_ = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
    }
    ~FifoGuard()
    {
        stop_ = true;
        thread_.join();
        ReaderPresent(); // a reader still blocked goes free before the pipe is removed
    }
    FifoGuard(const FifoGuard&) = delete;
    FifoGuard& operator=(const FifoGuard&) = delete;

    bool Made() const { return made_; }
    // Whether somebody has the reading end open (or is blocked opening it) right now. Opening
    // the writing end without blocking succeeds only then, and it wakes such a reader.
    bool ReaderPresent() const
    {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return false;
        ::close(fd);
        return true;
    }
    // Whether the guard had to let a blocked reader go.
    bool Released() const { return released_; }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    bool made_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<bool> released_{false};
    std::thread thread_;
};

} // namespace gs::test
