#pragma once
// The files of one export, written all or none: each beside its target under a temporary name,
// then renamed into place together.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace gs {

class TPendingFiles {
public:
    explicit TPendingFiles(std::filesystem::path folder);
    TPendingFiles(const TPendingFiles&) = delete;
    TPendingFiles& operator=(const TPendingFiles&) = delete;
    // Removes whatever temporaries are left: after a failure nothing of the export remains.
    ~TPendingFiles();

    // Writes name's data (flushed to the disk) under a temporary name in the folder. A new file is
    // made with mode 0666 and the kernel applies the umask (which is never changed here: other
    // threads make files at the same time); a file replaced keeps its mode. Raises an Exception
    // "NAME: reason" (a folder in the way is "NAME: Is a directory").
    void Add(const std::string& name, const std::vector<uint8_t>& data);

    // Renames every file into place. The files replaced stay reachable under temporary names until
    // all are in place, so that a rename failing part-way puts them back (and removes the new ones
    // it had placed) before the Exception "NAME: reason" is raised.
    void Commit();

private:
    struct TFile {
        std::string Name;
        std::filesystem::path Target, Temp, Backup;
    };
    std::filesystem::path folder_;
    std::vector<TFile> files_;
};

} // namespace gs
