#pragma once
// What a Lyric save does to the disk, so that a failed save can take it back: files it creates
// are removed again, files it overwrites get their old content back and folders it creates go
// again (when nothing else has been put into them meanwhile).
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace gs {

class TPictureFilesUndo {
public:
    TPictureFilesUndo() = default;
    TPictureFilesUndo(const TPictureFilesUndo&) = delete;
    TPictureFilesUndo& operator=(const TPictureFilesUndo&) = delete;
    // Neither committed nor rolled back: rolls back.
    ~TPictureFilesUndo();

    // Call before writing the file. An existing file is first copied beside itself; raises when
    // that copy cannot be made, so that nothing is overwritten without a way back.
    void BeforeWrite(const std::string& path);
    // Creates the folder and its missing parents and remembers the ones it made; false when the
    // folder does not exist afterwards. A folder someone else makes meanwhile counts as there, and
    // as theirs: a rollback leaves it.
    bool CreateFolder(const std::string& folder);
    // For tests: called with the folder once CreateFolder has found what is missing and before it
    // makes anything, so that a test can have another client get in between.
    static std::function<void(const std::string& folder)> beforeCreatingFolders;

    // The save succeeded: the copies of overwritten files are dropped.
    void Commit();
    // The save failed: the disk is put back as it was.
    void Rollback();

private:
    struct TFile {
        std::string path;
        std::string backup; // empty: the file did not exist before
    };
    std::vector<TFile> files_;
    std::set<std::string> seen_;
    std::vector<std::string> folders_;
    bool done_ = false;
};

} // namespace gs
