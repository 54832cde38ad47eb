#pragma once
// File icons and type names by the kind of entry alone (folder, file, link). The stock provider
// asks the MIME database, which reads a file's contents when its name says nothing; on /proc or a
// named pipe such a read never returns.
#include <QAbstractFileIconProvider>
#include <QFileInfo>

namespace gs::gui {

class TPlainIconProvider : public QAbstractFileIconProvider {
public:
    using QAbstractFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override
    {
        return icon(info.isDir() ? QAbstractFileIconProvider::Folder : QAbstractFileIconProvider::File);
    }
    QString type(const QFileInfo& info) const override
    {
        return info.isDir() ? QStringLiteral("Folder") : QStringLiteral("File");
    }
};

} // namespace gs::gui
