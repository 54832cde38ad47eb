/*
 * Carries out the browser's copy, move, link, trash, rename and open commands on lists of paths.
 * The list commands that change files handle one source at a time and note its outcome in a
 * TFileOpResult, so one failure does not stop the rest; only a Cancel answer ends a move early.
 * Copies and links get a free name from FreeCopyName, whereas moves keep the name and ask about a
 * collision. Opening works through the shared editor list and reports errors in a message box.
 */
#include "features/browser/BrowserCommands.h"

#include "editor/FontEditor.h"
#include "editor/FontEditors.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace gs::gui {

namespace {

QString SystemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Copies source to target through a temporary file in the target's folder; never overwrites.
bool CopyOne(const QString& source, const QString& target, QString& error)
{
    QFile in(source);
    if (!QFileInfo(source).isFile()) {
        error = QStringLiteral("\"%1\" no longer exists.").arg(source);
        return false;
    }
    // QFile::copy writes a temporary file beside the target and renames it into place.
    if (!in.copy(target)) {
        error = QStringLiteral("Cannot copy \"%1\" to \"%2\". %3").arg(source, target, in.errorString());
        return false;
    }
    return true;
}

// Moves source onto target (replacing it when replace is set) with a rename, or across file
// systems as a copy and a rename followed by removing the source.
bool MoveOne(const QString& source, const QString& target, bool replace, QString& error)
{
    const QByteArray from = QFile::encodeName(source), to = QFile::encodeName(target);
    // The check is needed because rename silently replaces an existing file.
    if (!replace && QFileInfo::exists(target)) {
        error = QStringLiteral("\"%1\" already exists.").arg(target);
        return false;
    }
    if (std::rename(from.constData(), to.constData()) == 0)
        return true;
    // EXDEV means that source and target lie on different file systems, where rename cannot work.
    // Any other error is final.
    if (errno != EXDEV) {
        error = QStringLiteral("Cannot move \"%1\" to \"%2\". %3").arg(source, target, SystemError());
        return false;
    }
    // The temporary file goes into the target's own folder, so the second rename stays within one
    // file system and the target changes in one step.
    const QString temp = FreeCopyName(QFileInfo(target).absolutePath(), QStringLiteral(".glyphsmith-move.tmp"));
    if (!CopyOne(source, temp, error))
        return false;
    if (std::rename(QFile::encodeName(temp).constData(), to.constData()) != 0) {
        // The message is built before the temporary file is removed, because the removal may
        // change errno. The source is still in place at this point.
        error = QStringLiteral("Cannot move \"%1\" to \"%2\". %3").arg(source, target, SystemError());
        QFile::remove(temp);
        return false;
    }
    QFile::remove(source);
    return true;
}

} // namespace

// Keeps only the first message, so a later failure adds its source to the list but does not hide
// the first cause.
void TFileOpResult::Note(const QString& source, bool ok, const QString& error)
{
    if (ok) {
        done << source;
        return;
    }
    failed << source;
    if (firstError.isEmpty())
        firstError = error;
}

QString FreeCopyName(const QString& folder, const QString& fileName)
{
    const QDir dir(folder);
    if (!QFileInfo::exists(dir.filePath(fileName)))
        return dir.filePath(fileName);
    // Only the last dot splits the name, and a leading dot does not count: "a.tar.gz" becomes
    // "a.tar (2).gz", and ".profile" becomes ".profile (2)".
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? fileName.left(dot) : fileName;
    const QString ext = dot > 0 ? fileName.mid(dot) : QString();
    for (int n = 2;; ++n) {
        const QString candidate = dir.filePath(QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(ext));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

TFileOpResult CopyFiles(const QStringList& files, const QString& folder)
{
    TFileOpResult result;
    for (const QString& source : files) {
        QString error;
        // The free name is looked up just before each copy, so two sources with the same file name
        // in one list get different targets.
        result.Note(source, CopyOne(source, FreeCopyName(folder, QFileInfo(source).fileName()), error), error);
    }
    return result;
}

TFileOpResult MoveFiles(const QStringList& files, const QString& folder,
                        const std::function<TCollision(const QString& target)>& ask)
{
    TFileOpResult result;
    for (int i = 0; i < files.size(); ++i) {
        const QString& source = files[i];
        const QString target = QDir(folder).filePath(QFileInfo(source).fileName());
        // Canonical paths resolve symbolic links, so a file reached by another route is still
        // recognised as itself. It is listed as failed with no message, and the collision question
        // is not asked.
        if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath()) {
            result.failed << source;
            continue;
        }
        bool replace = false;
        if (QFileInfo::exists(target)) {
            // Without a callback an existing file is kept, and the source counts as failed.
            const TCollision answer = ask ? ask(target) : TCollision::Skip;
            if (answer == TCollision::Cancel) {
                result.cancelled = true;
                // The current file and those after it count as failed: cancelling at index 2 of 5
                // lists files 2, 3 and 4. Moves already done are not undone.
                result.failed << files.mid(i);
                break;
            }
            if (answer == TCollision::Skip) {
                result.failed << source;
                continue;
            }
            replace = true;
        }
        QString error;
        result.Note(source, MoveOne(source, target, replace, error), error);
    }
    return result;
}

TFileOpResult LinkFiles(const QStringList& files, const QString& folder)
{
    TFileOpResult result;
    for (const QString& source : files) {
        const QString target = FreeCopyName(folder, QFileInfo(source).fileName());
        // The link stores an absolute path, since a relative one would be resolved against the
        // folder that holds the link.
        const bool ok = QFile::link(QFileInfo(source).absoluteFilePath(), target);
        result.Note(source, ok, ok ? QString() : QStringLiteral("Cannot link \"%1\" in \"%2\".").arg(source, folder));
    }
    return result;
}

TFileOpResult TrashFiles(const QStringList& files)
{
    TFileOpResult result;
    for (const QString& file : files) {
        QFile f(file);
        const bool ok = f.moveToTrash();
        result.Note(file, ok, ok ? QString() : QStringLiteral("Cannot move \"%1\" to the trash. %2").arg(file, f.errorString()));
    }
    return result;
}

bool RenameFile(const QString& file, const QString& newName, QString& error)
{
    const QString name = newName.trimmed();
    // A slash would turn the rename into a move to another folder, and a null character would cut
    // the path short in the system call.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QChar(0))) {
        error = QStringLiteral("\"%1\" is not a valid file name.").arg(newName);
        return false;
    }
    const QString target = QFileInfo(file).dir().filePath(name);
    // An unchanged name succeeds here; the existence check below would otherwise find the file
    // itself and refuse.
    if (target == file)
        return true;
    if (QFileInfo::exists(target)) {
        error = QStringLiteral("A file named \"%1\" already exists.").arg(name);
        return false;
    }
    QFile f(file);
    if (!f.rename(target)) {
        error = QStringLiteral("Cannot rename \"%1\" to \"%2\". %3").arg(QFileInfo(file).fileName(), name, f.errorString());
        return false;
    }
    return true;
}

int OpenFontFiles(const QStringList& files, QWidget* parent, const std::function<bool(int count)>& confirm)
{
    if (files.isEmpty())
        return 0;
    // Five files open straight away and six ask first. Without a confirm callback, more than five
    // open nothing.
    if (files.size() > 5 && !(confirm && confirm(int(files.size()))))
        return 0;
    int opened = 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (const QString& file : files) {
        // Searched again for each file, because opening the previous one may have used up the
        // blank editor.
        TfmFontEditor* reuse = nullptr;
        for (TfmFontEditor* e : TFontEditors::Instance().List())
            if (!e->Document()->IsModified() && !e->Document()->IsSaved()) {
                reuse = e;
                break;
            }
        try {
            if (TfmFontEditor* editor = TFontEditors::Instance().OpenInfinit(reuse, file, true)) {
                editor->raise();
                // repaint draws at once instead of waiting for the event loop, which does not run
                // while the next files load.
                editor->repaint();
                ++opened;
            }
        } catch (const std::exception& e) {
            // The wait cursor is lifted while the message box is open and then set again. Qt
            // stacks override cursors, so each set needs its own restore, and the one after the
            // loop matches this second set.
            QApplication::restoreOverrideCursor();
            QMessageBox::warning(parent, QApplication::applicationDisplayName(), QString::fromStdString(e.what()));
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
    }
    QApplication::restoreOverrideCursor();
    return opened;
}

} // namespace gs::gui
