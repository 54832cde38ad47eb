/*
 * Keeps thumbnails as PNG files named after the MD5 of the pictured file's URI, and returns one
 * only while its embedded texts still match that file. ReadThumbFileFacts collects the path, time
 * and size to compare. Lookup and HasCurrentFailure read through CurrentThumbnail, and Store and
 * StoreFailure write through WriteEntry. The facts must be taken before rendering starts, because
 * WriteEntry compares them with the file's present state to notice a change in between.
 */
#include "browser/ThumbnailCache.h"

#include "base/Stream.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

#include <sys/stat.h>

namespace gs::gui {

namespace {

// Characters GLib leaves alone in the path of a file URI.
bool UriSafe(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '!': case '$': case '&': case '\'': case '(': case ')': case '*': case '+': case ',':
    case '-': case '.': case '/': case ':': case '=': case '@': case '_': case '~':
        return true;
    default:
        return false;
    }
}

// Makes dir and its missing parents with mode 0700 (existing folders are left as they are).
bool MakePrivateDirs(const QString& dir)
{
    if (QFileInfo(dir).isDir())
        return true;
    const QString parent = QFileInfo(dir).absolutePath();
    // At the root the parent equals the folder itself, which ends the recursion.
    if (parent != dir && !MakePrivateDirs(parent))
        return false;
    // Another process may create the folder between the test above and this call; mkdir then
    // fails, but the folder is there and that is enough.
    if (::mkdir(QFile::encodeName(dir).constData(), 0700) != 0 && !QFileInfo(dir).isDir())
        return false;
    return true;
}

} // namespace

bool ReadThumbFileFacts(const QString& path, TThumbFileFacts& facts)
{
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file is accepted, with the time and size
    // of its target. The path stored below remains that of the link.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    facts.path = QFileInfo(path).absoluteFilePath();
    facts.mtime = qint64(st.st_mtime);
    facts.size = qint64(st.st_size);
    return true;
}

QByteArray ThumbFileUri(const QString& absolutePath)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray uri("file://");
    // Escaping works on the bytes of the encoded name, not on characters: with UTF-8 names, "é" is
    // the bytes C3 and A9 and becomes "%C3%A9".
    for (const char ch : QFile::encodeName(absolutePath)) {
        // A plain char can be negative, and shifting such a value would give an index outside the
        // hex table.
        const auto c = static_cast<unsigned char>(ch);
        if (UriSafe(c)) {
            uri += char(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

QString ThumbFileName(const QByteArray& uri)
{
    // The hash covers the exact URI bytes, so any change to the escaping above would rename the
    // entries and leave the existing ones unfound.
    return QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) +
           QStringLiteral(".png");
}

QString TThumbnailCache::DefaultRoot()
{
    const QString xdg = qEnvironmentVariable("XDG_CACHE_HOME");
    // A relative XDG_CACHE_HOME is ignored, as if it were not set.
    const QString base = !xdg.isEmpty() && QDir::isAbsolutePath(xdg) ? xdg : QDir::homePath() + "/.cache";
    return QDir::cleanPath(base + "/thumbnails");
}

TThumbnailCache::TThumbnailCache(QString root) : root_(std::move(root)) {}

QString TThumbnailCache::EntryPath(const QByteArray& uri) const
{
    return root_ + "/x-large/" + ThumbFileName(uri);
}

QString TThumbnailCache::FailurePath(const QByteArray& uri) const
{
    return root_ + "/fail/glyphsmith/" + ThumbFileName(uri);
}

QImage CurrentThumbnail(QIODevice& entry, const TThumbFileFacts& file)
{
    QImageReader reader(&entry, "png");
    reader.setAutoTransform(false);
    // Foreign files can be anything; refuse pictures larger than the x-large size early.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > 1024 || size.height() > 1024)
        return {};
    // Text chunks may also follow the picture data: read the picture, then ask for the keys.
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    // The file name is only a hash, so the full URI inside the picture has to confirm that the
    // entry belongs to this file.
    if (image.text(QStringLiteral("Thumb::URI")).toUtf8() != ThumbFileUri(file.path))
        return {};
    bool ok = false;
    const qint64 mtime = image.text(QStringLiteral("Thumb::MTime")).toLongLong(&ok);
    // A missing or unreadable time fails the conversion, so an entry without one is never taken as
    // current.
    if (!ok || mtime != file.mtime)
        return {};
    const QString sizeText = image.text(QStringLiteral("Thumb::Size"));
    // The size is optional: an entry without it is accepted on the URI and time alone, but a size
    // that is present must match.
    if (!sizeText.isEmpty() && sizeText.toLongLong(&ok) != file.size)
        return {};
    return image;
}

namespace {

QImage ReadCurrent(const QString& entryPath, const TThumbFileFacts& file)
{
    QFile entry(entryPath);
    if (!entry.open(QIODevice::ReadOnly))
        return {};
    return CurrentThumbnail(entry, file);
}

} // namespace

QImage TThumbnailCache::Lookup(const TThumbFileFacts& file) const
{
    return ReadCurrent(EntryPath(ThumbFileUri(file.path)), file);
}

bool TThumbnailCache::HasCurrentFailure(const TThumbFileFacts& file) const
{
    // Any readable, current picture at this path means failure; its content does not matter. Once
    // the file's time or size changes, the mark no longer counts.
    return !ReadCurrent(FailurePath(ThumbFileUri(file.path)), file).isNull();
}

bool TThumbnailCache::WriteEntry(const QString& target, const TThumbFileFacts& rendered, const QImage& picture) const
{
    // A file rewritten while it was being rendered: its picture may be neither the old nor the new.
    TThumbFileFacts now;
    if (!ReadThumbFileFacts(rendered.path, now) || now.mtime != rendered.mtime || now.size != rendered.size)
        return false;
    if (!MakePrivateDirs(QFileInfo(target).absolutePath()))
        return false;
    // QImage shares its data until written to, so adding the texts leaves the caller's picture as
    // it was.
    QImage tagged = picture;
    tagged.setText(QStringLiteral("Thumb::URI"), QString::fromLatin1(ThumbFileUri(rendered.path)));
    tagged.setText(QStringLiteral("Thumb::MTime"), QString::number(rendered.mtime));
    tagged.setText(QStringLiteral("Thumb::Size"), QString::number(rendered.size));
    tagged.setText(QStringLiteral("Software"), QStringLiteral("Glyphsmith"));
    // The PNG is completed in memory first, so an encoding failure leaves the target untouched.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setCompression(1); // small pictures: fast compression costs a few bytes only
    if (!writer.write(tagged))
        return false;
    try {
        SaveFileAtomically(
            QFile::encodeName(target).toStdString(),
            [&](TStream& out) { out.WriteBuffer(bytes.constData(), bytes.size()); },
            TAtomicSaveOptions{0600, false});
    } catch (...) {
        // A failed save is reported by the return value only; no exception leaves this method.
        return false;
    }
    return true;
}

bool TThumbnailCache::Store(const TThumbFileFacts& rendered, const QImage& thumbnail) const
{
    // The same limit as in CurrentThumbnail: a larger picture could be written but would never be
    // read back.
    if (thumbnail.isNull() || thumbnail.width() > 1024 || thumbnail.height() > 1024)
        return false;
    return WriteEntry(EntryPath(ThumbFileUri(rendered.path)), rendered, thumbnail);
}

bool TThumbnailCache::StoreFailure(const TThumbFileFacts& rendered) const
{
    // The mark must be a real picture, since HasCurrentFailure takes an unreadable one as no mark
    // at all.
    QImage dot(1, 1, QImage::Format_ARGB32);
    dot.fill(Qt::transparent);
    return WriteEntry(FailurePath(ThumbFileUri(rendered.path)), rendered, dot);
}

} // namespace gs::gui
