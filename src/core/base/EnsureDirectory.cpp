#include "base/EnsureDirectory.h"

#include <filesystem>
#include <system_error>

#include "base/Text.h"

namespace gs {

namespace {

bool TestAndMake(const std::string& path)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return true;
    // Whoever made it (another thread or program may be making the same tree), a folder there
    // now is what was asked for.
    std::filesystem::create_directories(path, ec);
    return std::filesystem::is_directory(path, ec);
}

} // namespace

bool TNetDirs::Ensure(const std::string& rawPath, bool forceCheck)
{
    const std::string path = Trim(rawPath);
    if (path.empty())
        return false;
    const auto now = std::chrono::steady_clock::now();
    auto it = dirs_.find(path);
    if (it != dirs_.end() && !forceCheck && !(validity_.count() > 0 && now - it->second.checked > validity_))
        return it->second.exists;
    Entry& entry = dirs_[path];
    entry.exists = TestAndMake(path);
    entry.checked = now;
    return entry.exists;
}

bool EnsureDirectory(TNetDirs* cache, const std::string& path, bool forceCheck)
{
    if (cache)
        return cache->Ensure(path, forceCheck);
    const std::string trimmed = Trim(path);
    return !trimmed.empty() && TestAndMake(trimmed);
}

} // namespace gs
