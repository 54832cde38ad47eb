#pragma once
// The desktop's shared thumbnail cache (freedesktop Thumbnail Managing Standard), so that file
// managers and Glyphsmith reuse each other's font thumbnails:
//   $XDG_CACHE_HOME/thumbnails/x-large/<md5 of the file URI>.png   (default ~/.cache)
// a PNG carrying Thumb::URI, Thumb::MTime and Thumb::Size. A cached picture counts only while
// its URI, MTime (and Size, when it has one) match the file. Fonts that could not be read get an
// entry in fail/glyphsmith/ instead, which never replaces a good thumbnail.
#include <QDateTime>
#include <QImage>
#include <QString>

#include <cstdint>
#include <span>

class QIODevice;

namespace gs::gui {

// What the cache needs to know about the font file.
struct TThumbFileFacts {
    QString path;      // absolute path
    qint64 mtime = 0;  // last modification, seconds since the epoch
    qint64 size = 0;   // bytes
};

// The facts of a file as it is now; false when it cannot be read (gone, no permission).
bool ReadThumbFileFacts(const QString& path, TThumbFileFacts& facts);

// "file://" and the absolute path, escaped as GLib escapes file URIs (the same bytes give the same
// md5 as the file managers compute).
QByteArray ThumbFileUri(const QString& absolutePath);
// Lower-case hex md5 of the URI, plus ".png".
QString ThumbFileName(const QByteArray& uri);

// Bounds for entries read from the cache: an x-large thumbnail is at most 1024 x 1024, so
// anything far larger is no entry of this cache; a tag is a URI or a number.
constexpr size_t kMaxThumbEntryBytes = size_t(8) << 20;
constexpr size_t kMaxThumbTextChunk = 4096;

// The picture of a cache entry when it is a thumbnail of the file as it is (URI, MTime and Size
// when present all match, at most 1024 x 1024); a null image for anything else. The entry's
// structure is checked and its tags read from the tEXt chunks first; only an entry that passes
// and matches is decoded.
QImage CurrentThumbnail(std::span<const uint8_t> entry, const TThumbFileFacts& file);
QImage CurrentThumbnail(QIODevice& entry, const TThumbFileFacts& file);

class TThumbnailCache {
public:
    // $XDG_CACHE_HOME/thumbnails when that is an absolute path, else ~/.cache/thumbnails.
    static QString DefaultRoot();
    explicit TThumbnailCache(QString root = DefaultRoot());

    const QString& Root() const { return root_; }
    QString EntryPath(const QByteArray& uri) const;   // x-large/<md5>.png
    QString FailurePath(const QByteArray& uri) const; // fail/glyphsmith/<md5>.png

    // The cached picture when it is current for the file; a null image otherwise (missing, stale,
    // foreign or corrupt entries all count as misses and are never raised).
    QImage Lookup(const TThumbFileFacts& file) const;
    // Whether a current failure entry says that this file could not be read.
    bool HasCurrentFailure(const TThumbFileFacts& file) const;

    // Stores a freshly rendered thumbnail for the file as it was when rendering began (`rendered`).
    // Nothing is stored when the file has changed since (its picture would be wrong for the file
    // now). Folders are made with mode 0700, the file with 0600, written to a temporary file and
    // renamed. False when nothing was stored.
    bool Store(const TThumbFileFacts& rendered, const QImage& thumbnail) const;
    // Records that the file could not be read, under the same rules.
    bool StoreFailure(const TThumbFileFacts& rendered) const;

private:
    bool WriteEntry(const QString& target, const TThumbFileFacts& rendered, const QImage& picture) const;

    QString root_;
};

} // namespace gs::gui
