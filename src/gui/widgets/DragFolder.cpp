/*
 * Hands out numbered subfolders of one temporary folder that is made on demand and kept in a
 * single static state. NewDragSubfolder goes through DragFolder, so the root exists before a child
 * is made. The state has no lock, so calls must not overlap between threads.
 */
#include "widgets/DragFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace gs::gui {

namespace {

struct TDragFolderState {
    std::unique_ptr<QTemporaryDir> dir;
    int nextDrag = 0;
    bool cleanupRegistered = false;
};

TDragFolderState& State()
{
    static TDragFolderState state;
    return state;
}

constexpr QFileDevice::Permissions kOwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

void RemoveAtExit()
{
    RemoveDragFolder();
    // Qt runs a post routine once; clearing the flag lets a later application object register it
    // again.
    State().cleanupRegistered = false;
}

} // namespace

QString DragFolder()
{
    TDragFolderState& state = State();
    if (state.dir && state.dir->isValid())
        return state.dir->path();
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty() || !QDir(base).exists())
        base = QDir::tempPath();
    // Held locally until its permissions are set: on an early return the QTemporaryDir removes the
    // folder again.
    auto dir = std::make_unique<QTemporaryDir>(QDir(base).filePath(QStringLiteral("glyphsmith-drag-XXXXXX")));
    if (!dir->isValid())
        return {};
    // The folder is made private already; say so explicitly rather than rely on it.
    if (!QFile::setPermissions(dir->path(), kOwnerOnly))
        return {};
    state.dir = std::move(dir);
    if (!state.cleanupRegistered && QCoreApplication::instance()) {
        state.cleanupRegistered = true;
        qAddPostRoutine(&RemoveAtExit);
    }
    return state.dir->path();
}

QString NewDragSubfolder()
{
    const QString root = DragFolder();
    if (root.isEmpty())
        return {};
    TDragFolderState& state = State();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // The number grows on every attempt, so names already present are skipped and none is
        // reused while this root lasts.
        const QString name = QStringLiteral("drag-%1").arg(++state.nextDrag);
        QDir parent(root);
        if (parent.exists(name))
            continue;
        if (!parent.mkdir(name))
            return {};
        const QString path = parent.filePath(name);
        if (!QFile::setPermissions(path, kOwnerOnly))
            return {};
        return path;
    }
    return {};
}

void RemoveDragFolder()
{
    TDragFolderState& state = State();
    state.dir.reset(); // removes the folder with its contents
    // The next root is a new folder, so its numbering can start over at drag-1.
    state.nextDrag = 0;
}

} // namespace gs::gui
