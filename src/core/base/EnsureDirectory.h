#pragma once
// Making sure a folder exists before files are written into it, with a small cache of the
// answers so that writing many files into a few folders does not ask the file system each time.
#include <chrono>
#include <map>
#include <string>

namespace gs {

class TNetDirs {
public:
    // validity: how long an answer stands; zero tests each folder only once.
    explicit TNetDirs(std::chrono::milliseconds validity = std::chrono::milliseconds(0)) : validity_(validity) {}

    // The trimmed path exists as a folder, or was made with every missing parent. An empty path
    // and a folder that cannot be made give false. A known path is tested again only when
    // forceCheck is set or its answer is older than the validity.
    bool Ensure(const std::string& path, bool forceCheck);
    void Clear() { dirs_.clear(); }

private:
    struct Entry {
        std::chrono::steady_clock::time_point checked;
        bool exists = false;
    };
    std::chrono::milliseconds validity_;
    std::map<std::string, Entry> dirs_; // paths compared exactly: this file system tells case apart
};

// Ensure through the cache, or straight on the file system without one.
bool EnsureDirectory(TNetDirs* cache, const std::string& path, bool forceCheck);

} // namespace gs
