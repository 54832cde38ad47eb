#pragma once
// One entry of the thumbnail list: the file's facts, the state of its thumbnail and the texts the
// font list shows; the font facts read from a font's headers; and the producer contract that the
// list polls while a thumbnail is being made.
#include <QDateTime>
#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

namespace gs {
class TStream;
}

namespace gs::gui {

// Progress of one entry's thumbnail.
enum TTNRenderStatus : uint8_t {
    rsPending = 0,     // not requested yet
    rsNoThumbnail = 1, // finished without a thumbnail
    rsComplete = 2,    // finished; the thumbnail is final
    rsRendering = 3,   // a producer is working; the thumbnail is partial
    rsReady = 4,       // finished, final and reported ready
};

// The file facts taken when the folder was listed.
struct TBrowseRec {
    QString Path; // absolute path, in its own case
    QDateTime CreationTime;
    QDateTime LastWriteTime;
    qint64 Size = 0;
    bool Hidden = false;
};

// Produces one thumbnail in the background; the list polls it from its timer.
class TTNExtractor {
public:
    virtual ~TTNExtractor() = default;
    // Sets changed false and progress 0 first; may replace thumbnail; leaves status rsRendering
    // while work goes on and a final status when done; sets changed when the picture's look
    // changed since the last call.
    virtual void QueryProgress(QImage& thumbnail, TTNRenderStatus& status, int& progress, bool& changed) = 0;
    // Gives up work that has not begun yet, so that the list can hand out rows that came into
    // view first; true when nothing was done (the list then asks for the row again later).
    virtual bool Withdraw() { return false; }
};

// The facts of a machine font that the list shows, read from its first 266 bytes.
class TFFileHash {
public:
    static constexpr int kFileHeaderSize = 136;
    static constexpr int kFontHeaderSize = 130;

    // Reads the headers; raises with "Cannot read File Header" / "Cannot read Font Header" when
    // the file is too short, or the stream's own message when it cannot be opened.
    static std::unique_ptr<TFFileHash> Read(const QString& path);
    // The same from the start of an open stream (the position is restored).
    static std::unique_ptr<TFFileHash> Read(TStream& in);

    // The file header's name (or, when empty, the font header's), then ", " and the effect name
    // when there is one; runs of spaces reduced to one.
    const QString& Description() const { return description_; }
    const std::array<uint8_t, kFileHeaderSize>& FileHeader() const { return fileHeader_; }
    const std::array<uint8_t, kFontHeaderSize>& FontHeader() const { return fontHeader_; }

private:
    std::array<uint8_t, kFileHeaderSize> fileHeader_{};
    std::array<uint8_t, kFontHeaderSize> fontHeader_{};
    QString description_;
};

struct TBrowseData {
    qint64 StartTick = 0; // when the current production started (ms, monotonic); 0 otherwise
    TTNRenderStatus RenderStatus = rsPending;
    QString FileName;     // full path
    QImage Thumbnail;     // partial while rendering, final afterwards
    std::shared_ptr<const TFFileHash> Info;
    std::unique_ptr<TTNExtractor> Extractor;
    TBrowseRec BrowseRec;
    QString DateText;
    QString SizeText;
    QDateTime Modified;

    // The copy the list hands its owner: everything but thumbnail and producer.
    void AssignFrom(const TBrowseData& other);
};

// "%dKB" of the size in kilobytes rounded up; from 1000 KB with the locale's thousands separator.
QString FontSizeText(qint64 bytes);
// The short date, a space and the short time, in local time.
QString FontDateText(const QDateTime& when);

// Whether the font list takes the file: it reads as a machine font (signature and both headers).
// Fills Info, SizeText, DateText and Modified of an accepted entry; silent on every failure.
bool AcceptFontFile(TBrowseData& entry);

} // namespace gs::gui
