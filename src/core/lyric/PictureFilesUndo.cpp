#include "lyric/PictureFilesUndo.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>

#include "base/Exceptions.h"

namespace fs = std::filesystem;

namespace gs {

namespace {

std::atomic<unsigned> backupCounter{0};

// A hidden name beside the file, unique to this process and save.
fs::path BackupName(const fs::path& file)
{
    return file.parent_path() /
           Format(".%s.undo-%ld-%u", file.filename().string().c_str(), long(getpid()), ++backupCounter);
}

} // namespace

std::function<void(const std::string&)> TPictureFilesUndo::beforeCreatingFolders;

TPictureFilesUndo::~TPictureFilesUndo()
{
    if (!done_)
        Rollback();
}

void TPictureFilesUndo::BeforeWrite(const std::string& path)
{
    if (!seen_.insert(path).second)
        return; // a second write of the same file in one save: the first copy is the old content
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        files_.push_back({path, {}});
        return;
    }
    const fs::path backup = BackupName(path);
    if (!fs::copy_file(path, backup, fs::copy_options::overwrite_existing, ec) || ec) {
        seen_.erase(path);
        throw Exception(Format("Cannot keep a copy of \"%s\" before overwriting it: %s", path.c_str(),
                               ec.message().c_str()));
    }
    files_.push_back({path, backup.string()});
}

bool TPictureFilesUndo::CreateFolder(const std::string& folder)
{
    if (folder.empty())
        return false;
    std::error_code ec;
    std::vector<fs::path> missing;
    for (fs::path p = folder; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
        missing.insert(missing.begin(), p);
        if (p == p.parent_path())
            break;
    }
    if (!missing.empty() && beforeCreatingFolders)
        beforeCreatingFolders(folder);
    for (const fs::path& p : missing) {
        if (fs::create_directory(p, ec) && !ec) {
            folders_.push_back(p.string());
            continue;
        }
        // Another client (another save into the same tree) may have made it since it was found
        // missing: then it is there to go on with, though not this save's to take back.
        if (!fs::is_directory(p, ec))
            break;
    }
    return fs::is_directory(folder, ec);
}

void TPictureFilesUndo::Commit()
{
    std::error_code ec;
    for (const TFile& f : files_)
        if (!f.backup.empty())
            fs::remove(f.backup, ec);
    files_.clear();
    seen_.clear();
    folders_.clear();
    done_ = true;
}

void TPictureFilesUndo::Rollback()
{
    std::error_code ec;
    for (auto it = files_.rbegin(); it != files_.rend(); ++it) {
        if (it->backup.empty()) {
            fs::remove(it->path, ec);
        } else {
            fs::rename(it->backup, it->path, ec);
            if (ec) {
                // Another file system or a locked name: copy the old content back instead.
                std::error_code copied;
                if (fs::copy_file(it->backup, it->path, fs::copy_options::overwrite_existing, copied) && !copied)
                    fs::remove(it->backup, ec);
            }
        }
    }
    // Deepest first; a folder that holds anything else stays.
    for (auto it = folders_.rbegin(); it != folders_.rend(); ++it)
        fs::remove(*it, ec);
    files_.clear();
    seen_.clear();
    folders_.clear();
    done_ = true;
}

} // namespace gs
