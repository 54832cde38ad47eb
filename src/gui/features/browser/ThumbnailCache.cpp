#include "features/browser/ThumbnailCache.h"

#include "base/Stream.h"
#include "features/browser/PngRgbReader.h"
#include "pictures/PngChunks.h"
#include "pictures/PngFile.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <png.h>
#include <string_view>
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
    if (parent != dir && !MakePrivateDirs(parent))
        return false;
    if (::mkdir(QFile::encodeName(dir).constData(), 0700) != 0 && !QFileInfo(dir).isDir())
        return false;
    return true;
}

} // namespace

bool ReadThumbFileFacts(const QString& path, TThumbFileFacts& facts)
{
    struct stat st {};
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
    for (const char ch : QFile::encodeName(absolutePath)) {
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
    return QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) +
           QStringLiteral(".png");
}

QString TThumbnailCache::DefaultRoot()
{
    const QString xdg = qEnvironmentVariable("XDG_CACHE_HOME");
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

namespace {

// Whether the PNG (its structure already checked) has a chunk that may change how its colours
// read: gamma, chromaticities, a colour profile or a rendering intent.
bool HasColourChunk(std::span<const uint8_t> png)
{
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 |
                                uint32_t(png[at + 3]);
        const std::string_view type(reinterpret_cast<const char*>(png.data() + at + 4), 4);
        if (type == "gAMA" || type == "cHRM" || type == "iCCP" || type == "sRGB")
            return true;
        if (type == "IDAT" || length > png.size() - at - 12)
            return false; // such chunks come before the picture data
        at += size_t(length) + 12;
    }
    return false;
}

// An 8-bit RGB entry (what this program and most file managers write) straight into a picture of
// 3 bytes a pixel, the size the browser draws from: Qt's reader makes 4 bytes a pixel through a
// second picture, and on a warm listing the new memory costs more than the inflating. The quick
// reader takes the plain entries, libpng the rest; null for anything neither handles here, which
// then goes to Qt's reader.
QImage DecodePlainRgb(std::span<const uint8_t> entry, const TPngStructure& structure)
{
    {
        QImage quick(int(structure.width), int(structure.height), QImage::Format_BGR888);
        if (!quick.isNull() &&
            ReadPlainRgbPng(entry, structure.width, structure.height, quick.bits(), size_t(quick.bytesPerLine())))
            return quick;
    }
    if (HasColourChunk(entry))
        return {};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, entry.data(), entry.size()))
        return {};
    if (image.format != PNG_FORMAT_RGB || image.width != structure.width || image.height != structure.height) {
        png_image_free(&image);
        return {};
    }
    image.format = PNG_FORMAT_BGR;
    QImage out(int(image.width), int(image.height), QImage::Format_BGR888);
    if (out.isNull() ||
        !png_image_finish_read(&image, nullptr, out.bits(), png_int_32(out.bytesPerLine()), nullptr)) {
        png_image_free(&image);
        return {};
    }
    return out;
}

} // namespace

QImage CurrentThumbnail(std::span<const uint8_t> entry, const TThumbFileFacts& file)
{
    // Any program of the user may have written the entry: look at its structure and read its
    // tags from the tEXt chunks (as the desktop's own check does) before a decoder sees a byte.
    if (entry.size() > kMaxThumbEntryBytes)
        return {};
    TPngLimits limits;
    limits.maxTextChunk = kMaxThumbTextChunk;
    limits.maxWidth = 1024;
    limits.maxHeight = 1024;
    TPngStructure png;
    if (!CheckPngStructure(entry, limits, png))
        return {};
    const std::string* uri = png.Text("Thumb::URI");
    if (!uri || QByteArray::fromStdString(*uri) != ThumbFileUri(file.path))
        return {};
    const std::string* mtime = png.Text("Thumb::MTime");
    bool ok = false;
    if (!mtime || QByteArray::fromStdString(*mtime).toLongLong(&ok) != file.mtime || !ok)
        return {};
    if (const std::string* size = png.Text("Thumb::Size");
        size && (QByteArray::fromStdString(*size).toLongLong(&ok) != file.size || !ok))
        return {};
    if (png.bitDepth == 8 && png.colorType == 2) {
        QImage plain = DecodePlainRgb(entry, png);
        if (!plain.isNull())
            return plain;
    }
    QImage image;
    image.loadFromData(entry.data(), int(entry.size()), "png");
    return image;
}

QImage CurrentThumbnail(QIODevice& entry, const TThumbFileFacts& file)
{
    // In parts: asking the device for the largest entry at once would reserve that much.
    if (!entry.isSequential() && entry.size() - entry.pos() > qint64(kMaxThumbEntryBytes))
        return {};
    QByteArray bytes;
    while (bytes.size() <= qsizetype(kMaxThumbEntryBytes)) {
        const QByteArray part = entry.read(64 * 1024);
        if (part.isEmpty())
            break;
        bytes += part;
    }
    return CurrentThumbnail(std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())), file);
}

namespace {

QImage ReadCurrent(const QString& entryPath, const TThumbFileFacts& file)
{
    // Only a regular file, opened so that a pipe put in its place cannot block the browser.
    std::vector<uint8_t> bytes;
    if (!ReadRegularFile(QFile::encodeName(entryPath).toStdString(), kMaxThumbEntryBytes, bytes))
        return {};
    return CurrentThumbnail(bytes, file);
}

} // namespace

QImage TThumbnailCache::Lookup(const TThumbFileFacts& file) const
{
    return ReadCurrent(EntryPath(ThumbFileUri(file.path)), file);
}

bool TThumbnailCache::HasCurrentFailure(const TThumbFileFacts& file) const
{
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
    // libpng rather than Qt's writer: Qt stores long texts (any real URI) as zTXt, which the
    // desktop's readers do not take; and the entry is compressed properly. Level 6: level 9 took
    // four times as long (about 12 ms an entry, seconds of both processors after a new folder of
    // a few hundred fonts) for entries 0.6 % smaller.
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    std::vector<uint8_t> bytes;
    try {
        bytes = EncodePngRgba(rgba.constBits(), rgba.width(), rgba.height(), size_t(rgba.bytesPerLine()),
                              {{"Thumb::URI", ThumbFileUri(rendered.path).toStdString()},
                               {"Thumb::MTime", std::to_string(rendered.mtime)},
                               {"Thumb::Size", std::to_string(rendered.size)},
                               {"Software", "Glyphsmith"}},
                              6, true);
    } catch (...) {
        return false;
    }
    try {
        SaveFileAtomically(
            QFile::encodeName(target).toStdString(),
            [&](TStream& out) { out.WriteBuffer(bytes.data(), int64_t(bytes.size())); },
            TAtomicSaveOptions{0600, false});
    } catch (...) {
        return false;
    }
    return true;
}

bool TThumbnailCache::Store(const TThumbFileFacts& rendered, const QImage& thumbnail) const
{
    if (thumbnail.isNull() || thumbnail.width() > 1024 || thumbnail.height() > 1024)
        return false;
    return WriteEntry(EntryPath(ThumbFileUri(rendered.path)), rendered, thumbnail);
}

bool TThumbnailCache::StoreFailure(const TThumbFileFacts& rendered) const
{
    QImage dot(1, 1, QImage::Format_ARGB32);
    dot.fill(Qt::transparent);
    return WriteEntry(FailurePath(ThumbFileUri(rendered.path)), rendered, dot);
}

} // namespace gs::gui
