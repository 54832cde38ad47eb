// The pictures folder of a Lyric font record.
#include <filesystem>

#include "LyricFonts.h"
#include "base/Exceptions.h"
#include "lyric/PictureFilesUndo.h"
#include "lyric/PictureNaming.h"

namespace fs = std::filesystem;

namespace gs {

// Settles folder on one that could be created, or throws. An empty folder is built from
// formatString and recordNumber; a given one goes through LyricFolderBesideDatabase, as does one
// the user picks.
void ResolvePicturesFolder(bool mayPrompt, const TFolderPrompt& prompt, const std::string& formatString,
                           std::string& folder, int recordNumber, const std::string& connectionString,
                           TPictureFilesUndo* undo)
{
    folder = folder.empty() ? PicturesFolderName(formatString, recordNumber, connectionString)
                            : LyricFolderBesideDatabase(folder, connectionString);
    const auto create = [undo](const std::string& path) {
        if (path.empty())
            return false;
        if (undo)
            return undo->CreateFolder(path);
        std::error_code ec;
        // The result of create_directories is ignored because it is also false when the folder is
        // already there; is_directory answers for both cases.
        fs::create_directories(path, ec);
        return fs::is_directory(path, ec);
    };
    if (create(folder))
        return;
    // Built before the prompt, so that declining it, or giving an empty answer, reports the folder
    // first tried.
    const Exception firstError(Format("Cannot create folder: \"%s\".", folder.c_str()));
    if (mayPrompt && prompt) {
        std::string chosen;
        if (prompt(chosen) && !chosen.empty()) {
            chosen = LyricFolderBesideDatabase(chosen, connectionString);
            if (!create(chosen))
                throw Exception(Format("Cannot create folder: \"%s\".", chosen.c_str()));
            folder = chosen;
            return;
        }
    }
    throw firstError;
}

} // namespace gs
