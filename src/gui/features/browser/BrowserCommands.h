#pragma once
// The file commands of the font browser as plain functions, callable without the window: open
// fonts in editors, delete to the trash, move and copy into another folder, rename.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace gs::gui {

// What to do when a moved file meets a file of the same name in the destination.
enum class TCollision { Replace, Skip, Cancel };

struct TFileOpResult {
    QStringList done;   // sources that were handled
    QStringList failed; // sources that were not (their files stay where they were)
    QString firstError; // the first failure's message
    bool cancelled = false;

    // Records how one source went.
    void Note(const QString& source, bool ok, const QString& error);
};

// The name a copy of fileName gets in folder: fileName itself when free, else "stem (2).ext",
// "stem (3).ext" and so on.
QString FreeCopyName(const QString& folder, const QString& fileName);

// Copies each file into folder, renaming on a name collision. Each copy is written to a
// temporary file and renamed, so a failed copy leaves nothing half-written.
TFileOpResult CopyFiles(const QStringList& files, const QString& folder);
// Moves each file into folder; `ask` decides about a file of the same name there (Replace
// replaces it atomically). A file moved onto itself is skipped.
TFileOpResult MoveFiles(const QStringList& files, const QString& folder,
                        const std::function<TCollision(const QString& target)>& ask);
// Puts a symbolic link to each file into folder, renaming on a name collision.
TFileOpResult LinkFiles(const QStringList& files, const QString& folder);
// Moves each file to the desktop's trash.
TFileOpResult TrashFiles(const QStringList& files);
// Renames file within its folder. The new name must be a plain file name that is not taken;
// otherwise (and on failure) error receives the reason.
bool RenameFile(const QString& file, const QString& newName, QString& error);

// Opens each file in a font editor: more than five ask "Open %d Fonts ?" first (confirm answers
// it). An unmodified, never-saved editor is reused before new ones are made. A font that cannot
// be read is reported and the others still open. Returns how many opened.
int OpenFontFiles(const QStringList& files, QWidget* parent, const std::function<bool(int count)>& confirm);

} // namespace gs::gui
