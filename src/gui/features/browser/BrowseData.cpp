/*
 * Decides which files the font list takes and prepares the facts and texts it shows for them.
 * AcceptFontFile checks the signature, has TFFileHash read both headers from the same stream, then
 * formats size and date from the BrowseRec, which must be filled beforehand.
 */
#include "features/browser/BrowseData.h"

#include "base/Exceptions.h"
#include "base/Stream.h"
#include "base/Text.h"
#include "fonts/MachineFontStreams.h"

#include <QFile>
#include <QLocale>

namespace gs::gui {

namespace {

QString HeaderText(const uint8_t* field, size_t size)
{
    return QString::fromStdString(Latin1ToUtf8(Trim(FieldText(field, size))));
}

} // namespace

std::unique_ptr<TFFileHash> TFFileHash::Read(const QString& path)
{
    TFileStream in(QFile::encodeName(path).toStdString(), FileMode::OpenRead);
    return Read(in);
}

std::unique_ptr<TFFileHash> TFFileHash::Read(TStream& in)
{
    const int64_t position = in.Position();
    auto hash = std::make_unique<TFFileHash>();
    in.SetPosition(0);
    const bool fileHeader = in.Read(hash->fileHeader_.data(), kFileHeaderSize) == kFileHeaderSize;
    const bool fontHeader = fileHeader && in.Read(hash->fontHeader_.data(), kFontHeaderSize) == kFontHeaderSize;
    // The position is restored before either exception, so a file that is too short also leaves
    // the stream where it was.
    in.SetPosition(position);
    if (!fileHeader)
        throw Exception("Cannot read File Header");
    if (!fontHeader)
        throw Exception("Cannot read Font Header");
    QString text = HeaderText(hash->fileHeader_.data() + 8, 60);
    if (text.isEmpty())
        text = HeaderText(hash->fontHeader_.data(), 70);
    // The name takes bytes 8 to 67 and the effect bytes 68 to 135, which ends exactly at the 136
    // bytes of the file header.
    const QString effect = HeaderText(hash->fileHeader_.data() + 68, 68);
    if (!effect.isEmpty())
        text += QStringLiteral(", ") + effect;
    // One pass only halves a run: five spaces become three, then two, then one.
    while (text.contains(QStringLiteral("  ")))
        text.replace(QStringLiteral("  "), QStringLiteral(" "));
    hash->description_ = text;
    return hash;
}

void TBrowseData::AssignFrom(const TBrowseData& other)
{
    BrowseRec = other.BrowseRec;
    RenderStatus = other.RenderStatus;
    FileName = other.FileName;
    DateText = other.DateText;
    SizeText = other.SizeText;
    Modified = other.Modified;
    Info = other.Info;
    Thumbnail = QImage();
    Extractor.reset();
    StartTick = 0;
    // The copy has no producer to finish the work, so it must not stay in the rendering state.
    if (RenderStatus == rsRendering)
        RenderStatus = rsNoThumbnail;
}

QString FontSizeText(qint64 bytes)
{
    // Adding 1023 rounds up: 1025 bytes give 2KB, 0 bytes give 0KB.
    const qint64 k = (bytes + 1023) / 1024;
    if (k < 1000)
        return QString::asprintf("%dKB", int(k));
    // The remainder is padded to three digits: 1,234,567 bytes are 1206 KB, split into 1 and 206,
    // and 1005 KB needs "005" after the separator.
    return QString::asprintf("%d", int(k / 1000)) + QLocale().groupSeparator() +
           QString::asprintf("%.3dKB", int(k % 1000));
}

QString FontDateText(const QDateTime& when)
{
    const QDateTime local = when.toLocalTime();
    const QLocale locale;
    return locale.toString(local.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(local.time(), QLocale::ShortFormat);
}

bool AcceptFontFile(TBrowseData& entry)
{
    // Cleared first, so a refused entry keeps no facts from an earlier read.
    entry.Info.reset();
    try {
        TFileStream in(QFile::encodeName(entry.FileName).toStdString(), FileMode::OpenRead);
        if (!IsMachineFontStream(in))
            return false;
        entry.Info = TFFileHash::Read(in);
    } catch (...) {
        return false;
    }
    entry.SizeText = FontSizeText(entry.BrowseRec.Size);
    // Without a valid write time, Modified and DateText stay as they were.
    if (entry.BrowseRec.LastWriteTime.isValid()) {
        entry.Modified = entry.BrowseRec.LastWriteTime.toLocalTime();
        entry.DateText = FontDateText(entry.BrowseRec.LastWriteTime);
    }
    return true;
}

} // namespace gs::gui
