/*
 * Sorts dropped data into one kind of offer and reads the pictures it brings. DropOfferOf looks
 * only at the formats and URLs, so it suits the time while a drag hovers. ReadDroppedPictures asks
 * it again at the drop and takes the matching path: the running drag's clip, the cuefly block,
 * image data, or each listed file through ReadDroppedFile. Results gather in a local list and are
 * handed over once all have been read.
 */
#include "widgets/PictureDrops.h"

#include "pictures/PictureFiles.h"
#include "widgets/LogoImage.h"
#include "widgets/PictureDrag.h"
#include "widgets/PictureTransfer.h"

#include "base/Stream.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace gs::gui {

namespace {

// Larger files are no picture a character could take.
constexpr size_t kMaxDroppedFileBytes = size_t(256) << 20;

// Moves the contents out, so the incoming picture must not be used afterwards.
TDroppedPicture FromIncoming(TIncomingPicture& incoming)
{
    TDroppedPicture dropped;
    dropped.Picture = std::move(incoming.Picture);
    dropped.Description = std::move(incoming.Description);
    dropped.FileName = std::move(incoming.FileName);
    return dropped;
}

// A picture file of the program's own formats, or, failing that, any image file Qt reads (PNG,
// GIF...), which comes without a file name: the program cannot write such a file back.
bool ReadDroppedFile(const QUrl& url, TDroppedPicture& dropped, QString& error)
{
    if (!url.isLocalFile()) {
        error = QStringLiteral("\"%1\" is not a file on this computer.").arg(url.toDisplayString());
        return false;
    }
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    if (info.isDir()) {
        error = QStringLiteral("\"%1\" is a folder, not a picture file.").arg(path);
        return false;
    }
    if (!info.exists()) {
        error = QStringLiteral("The picture file %1 does not exist.").arg(path);
        return false;
    }
    // Something like a named pipe exists and is no folder, so it passes the checks above. It is
    // turned away here with its own message, before LoadPictureFile would report it as missing.
    if (!IsRegularFile(QFile::encodeName(path).toStdString())) {
        error = QStringLiteral("\"%1\" is not a regular file.").arg(path);
        return false;
    }
    TIncomingPicture incoming;
    // The program's own loader goes first because it keeps the file name. Its error stays in place
    // while Qt is tried below, and is the one reported if that fails too.
    if (LoadPictureFile(path, incoming, error)) {
        dropped = FromIncoming(incoming);
        return true;
    }
    // Read as bytes first: only a regular file, never blocking, and a PNG checked before decoding.
    std::vector<uint8_t> bytes;
    QImage image;
    // The size limit is 256 << 20 = 268,435,456 bytes. The QByteArray only wraps the vector
    // without copying it, so the bytes must stay alive until decoding is done.
    if (ReadRegularFile(QFile::encodeName(path).toStdString(), kMaxDroppedFileBytes, bytes))
        image = DecodeCheckedPicture(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    TLogoInfo pictureInfo;
    PixelBuffer pixels;
    if (image.isNull() || !ImageToLogo(image, pictureInfo, pixels)) {
        if (error.isEmpty())
            error = QStringLiteral("The file %1 holds no picture this program can read.").arg(path);
        return false;
    }
    // Removes the message left by the program's own loader, since the picture was read after all.
    error.clear();
    dropped.Picture = std::make_unique<TLogo>();
    dropped.Picture->ExchangeImage(pictureInfo, pixels);
    dropped.Description = info.completeBaseName().toStdString();
    return true;
}

} // namespace

TDropOffer DropOfferOf(const QMimeData* data)
{
    if (!data)
        return TDropOffer::None;
    // The program's own drag is tested before the block because its data also lists the cuefly
    // formats. Taking the drag object avoids encoding and decoding the picture.
    if (PictureDragOf(data))
        return TDropOffer::PictureDrag;
    if (MimeOffersBlock(data))
        return TDropOffer::Block;
    // Files first: a file manager's data may carry icons as images besides.
    bool anyLocal = false;
    if (data->hasUrls()) {
        const QList<QUrl> urls = data->urls();
        for (const QUrl& url : urls)
            anyLocal = anyLocal || url.isLocalFile();
        // One local file is enough for Files. Web links alone also count as Files, so that reading
        // them gives a message that names the address. A web link that comes with image data, as
        // from a browser, falls through to Image.
        if (anyLocal || (!urls.isEmpty() && !MimeOffersImage(data)))
            return TDropOffer::Files;
    }
    if (MimeOffersImage(data))
        return TDropOffer::Image;
    return TDropOffer::None;
}

int DropPictureCount(const QMimeData* data)
{
    switch (DropOfferOf(data)) {
    case TDropOffer::None: return 0;
    // Counts the listed URLs without looking at them, so reading may still fail for one of them.
    case TDropOffer::Files: return int(data->urls().size());
    default: return 1;
    }
}

bool ReadDroppedPictures(const QMimeData* data, std::vector<TDroppedPicture>& pictures, QString& error)
{
    pictures.clear();
    error.clear();
    std::vector<TDroppedPicture> read;
    const TDropOffer offer = DropOfferOf(data);
    switch (offer) {
    case TDropOffer::None:
        error = QStringLiteral("The dropped data holds no picture.");
        return false;
    case TDropOffer::PictureDrag: {
        // DropOfferOf has just matched this same data, so the drag object is not null. The clip
        // still belongs to the drag and is read, not emptied.
        const TLogoClip& clip = PictureDragOf(data)->Clip();
        TDroppedPicture dropped;
        dropped.Picture = std::make_unique<TLogo>();
        dropped.Picture->SetImage(clip.Info, clip.Pixels.get());
        dropped.Description = clip.Name;
        dropped.FileName = clip.FileName;
        read.push_back(std::move(dropped));
        break;
    }
    case TDropOffer::Block:
    case TDropOffer::Image: {
        TIncomingPicture incoming;
        const bool ok = offer == TDropOffer::Block
                            ? PictureFromBlock(data, incoming, error)
                            : PictureFromImageData(data, incoming, error,
                                                   QStringLiteral("The dropped picture cannot be read."));
        if (!ok)
            return false;
        read.push_back(FromIncoming(incoming));
        break;
    }
    case TDropOffer::Files:
        for (const QUrl& url : data->urls()) {
            TDroppedPicture dropped;
            // The first unreadable file ends the whole drop: if the third of five fails, the two
            // already read are dropped with the local list.
            if (!ReadDroppedFile(url, dropped, error))
                return false;
            read.push_back(std::move(dropped));
        }
        break;
    }
    if (read.empty()) {
        error = QStringLiteral("The dropped data holds no picture.");
        return false;
    }
    pictures = std::move(read);
    return true;
}

} // namespace gs::gui
