/*
 * Carries pictures to and from the clipboard and other mime data. Copying builds one QMimeData
 * with the cuefly block, a Qt image and PNG bytes. Pasting tries the block, then image data, then
 * a single named file, and fills a TIncomingPicture with the result. The drop code uses the same
 * readers. PNG data is checked for its structure before Qt decodes it, while the functions that
 * ask whether a picture is there decode nothing.
 */
#include "widgets/PictureTransfer.h"

#include "base/Stream.h"
#include "pictures/LogoClipBlock.h"
#include "pictures/PictureFiles.h"
#include "pictures/PngChunks.h"
#include "widgets/LogoImage.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <span>

namespace gs::gui {

namespace {

// The one local picture file a uri-list names, judged by its name only; empty otherwise.
QString NamedPictureFile(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return {};
    const QList<QUrl> urls = data->urls();
    // Exactly one local file is accepted; with two or more there would be no telling which to
    // paste.
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return {};
    const QString path = urls.first().toLocalFile();
    int format = -1;
    // No file is opened, so this is cheap enough for updating a menu. A name whose format stays
    // negative, or is gfPhotoshop, is not taken.
    if (!IsPictureFileName(path.toStdString(), format) || format < 0 || format == gfPhotoshop)
        return {};
    return path;
}

} // namespace

QImage DecodeCheckedPng(const QByteArray& bytes)
{
    const std::span<const uint8_t> png(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    TPngStructure structure;
    // Bytes that fail the check give a null image and do not reach the decoder.
    if (!CheckPngStructure(png, TPngLimits(), structure))
        return {};
    return QImage::fromData(bytes, "png");
}

QImage DecodeCheckedPicture(const QByteArray& bytes)
{
    const std::span<const uint8_t> head(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    // The content decides, not the announced type, so a PNG that arrives under another image
    // format is still checked.
    if (HasPngSignature(head))
        return DecodeCheckedPng(bytes);
    return QImage::fromData(bytes);
}

// The data must not be null. The answer comes from the format names alone, so a picture offered
// here may still fail to decode.
bool MimeOffersImage(const QMimeData* data)
{
    if (data->hasImage())
        return true;
    for (const QString& format : data->formats())
        if (format.startsWith(QLatin1String("image/")))
            return true;
    return false;
}

namespace {

QImage ImageOf(const QMimeData* data)
{
    // PNG from another program is checked before any decoder sees it (asking for the image data
    // would decode it unchecked); a PNG that fails gives no picture at all.
    if (data->hasFormat(QStringLiteral("image/png")))
        return DecodeCheckedPng(data->data(QStringLiteral("image/png")));
    // Without image data the cast gives a null image, and the single formats are tried next.
    QImage image = qvariant_cast<QImage>(data->imageData());
    if (!image.isNull())
        return image;
    // Tries the formats in the order the source lists them; the first that decodes wins. If none
    // does, the null image is returned.
    for (const QString& format : data->formats()) {
        if (!format.startsWith(QLatin1String("image/")))
            continue;
        image = DecodeCheckedPicture(data->data(format));
        if (!image.isNull())
            return image;
    }
    return image;
}

std::unique_ptr<TLogo> MakeLogo(TLogoInfo& info, PixelBuffer& pixels)
{
    auto logo = std::make_unique<TLogo>();
    // Hands the pixels over by exchange, so the caller's info and buffer no longer hold the
    // picture afterwards.
    logo->ExchangeImage(info, pixels);
    return logo;
}

bool FromBlock(const QByteArray& bytes, TIncomingPicture& picture, QString& error)
{
    TLogoInfo info;
    PixelBuffer pixels;
    std::string message;
    const std::span<const uint8_t> block(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    // The description and file name are written straight into the result, but the picture is set
    // only on success. Callers must go by the return value.
    if (!ReadPastedLogoBlock(block, info, pixels, picture.Description, picture.FileName, message)) {
        error = QString::fromStdString(message);
        return false;
    }
    picture.Picture = MakeLogo(info, pixels);
    return true;
}

} // namespace

bool PictureFromImageData(const QMimeData* data, TIncomingPicture& picture, QString& error, const QString& unreadable)
{
    const QImage image = ImageOf(data);
    if (image.isNull()) {
        error = unreadable;
        return false;
    }
    TLogoInfo info;
    PixelBuffer pixels;
    // The image did decode at this point, so the message names its size and not a damaged picture.
    if (!ImageToLogo(image, info, pixels)) {
        error = QString::asprintf("The picture is too large for a character: %d x %d", image.width(), image.height());
        return false;
    }
    // Raw image data has no name, so its size serves as the description, for example "640 x 480".
    // The file name is left as it was.
    picture.Description = QString::asprintf("%d x %d", image.width(), image.height()).toStdString();
    picture.Picture = MakeLogo(info, pixels);
    return true;
}

// Loads a file with the program's own readers. The result is written only after everything has
// succeeded, so a failed call leaves the picture as it was and ReadDroppedFile can go on to try
// Qt.
bool LoadPictureFile(const QString& path, TIncomingPicture& picture, QString& error)
{
    if (!IsRegularFile(QFile::encodeName(path).toStdString())) {
        error = QStringLiteral("The picture file %1 does not exist.").arg(path);
        return false;
    }
    const std::string name = path.toStdString();
    std::unique_ptr<TLogo> logo;
    // The loaders report failure by throwing. The exception's text becomes the message, so such a
    // failure is returned as false.
    try {
        // A BMP or JPEG file brings its alpha file along when there is one beside it.
        int assoc = 0;
        std::string alphaName;
        AlphaFileNameFor(true, name, assoc, alphaName);
        LoadLogoWithAlpha(logo, name, alphaName, assoc != 0);
    } catch (const std::exception& e) {
        error = QString::fromStdString(e.what());
        return false;
    }
    // A load that ends without an exception can still give no picture, so that is checked
    // separately.
    if (!logo || logo->IsEmpty()) {
        error = QStringLiteral("The file %1 holds no picture this program can read.").arg(path);
        return false;
    }
    picture.Picture = std::move(logo);
    // Only the last extension goes: "logo.v2.tga" gives "logo.v2". The file name below keeps the
    // full path.
    picture.Description = QFileInfo(path).completeBaseName().toStdString();
    picture.FileName = name;
    return true;
}

QByteArray PngBytes(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

bool MimeOffersBlock(const QMimeData* data)
{
    return data && (data->hasFormat(QString::fromLatin1(kCueflyLogoMime)) ||
                    data->hasFormat(QString::fromLatin1(kCueflyLogoFileMime)));
}

bool PictureFromBlock(const QMimeData* data, TIncomingPicture& picture, QString& error)
{
    const QString logo = QString::fromLatin1(kCueflyLogoMime), logoFile = QString::fromLatin1(kCueflyLogoFileMime);
    // To be called when MimeOffersBlock is true. The plain logo format is preferred; the one for
    // logos with a file is read when it is the only one there.
    return FromBlock(data->data(data->hasFormat(logo) ? logo : logoFile), picture, error);
}

// Gives null for an empty picture, so callers must check before using the data.
std::unique_ptr<QMimeData> PictureMimeData(const TLogoInfo& info, const uint32_t* pixels,
                                           const std::string& description, const std::string& fileName)
{
    if (info.IsEmpty() || !pixels)
        return nullptr;
    auto data = std::make_unique<QMimeData>();
    const std::vector<uint8_t> block = EncodeLogoClipBlock(info, pixels, description, fileName);
    const QByteArray bytes(reinterpret_cast<const char*>(block.data()), qsizetype(block.size()));
    data->setData(QString::fromLatin1(kCueflyLogoMime), bytes);
    // Holds the same bytes again. Its presence alone tells MimeHasPictureFile that the logo has a
    // file name, without the block being read.
    if (!fileName.empty())
        data->setData(QString::fromLatin1(kCueflyLogoFileMime), bytes);
    const QImage image = LogoToImage(info, pixels);
    // The image itself lets the platform offer every format it converts to; PNG, with its alpha,
    // is there in any case.
    data->setImageData(image);
    data->setData(QStringLiteral("image/png"), PngBytes(image));
    return data;
}

// False with an empty error means there was nothing to paste; false with a message means a picture
// was offered but could not be read.
bool PictureFromMimeData(const QMimeData* data, TIncomingPicture& picture, QString& error)
{
    picture = TIncomingPicture{};
    error.clear();
    if (!data)
        return false;
    // The block comes first because it brings the description and file name along. The first kind
    // offered settles the matter: a damaged block is reported, and the image beside it is not
    // tried. Files come last here, whereas a drop puts them before images.
    if (MimeOffersBlock(data))
        return PictureFromBlock(data, picture, error);
    if (MimeOffersImage(data))
        return PictureFromImageData(data, picture, error, QStringLiteral("The picture on the clipboard cannot be read."));
    const QString file = NamedPictureFile(data);
    if (!file.isEmpty())
        return LoadPictureFile(file, picture, error);
    return false;
}

bool MimeHasPicture(const QMimeData* data)
{
    if (!data)
        return false;
    // Covers the same three sources as PictureFromMimeData. Keep the two in step, or pasting would
    // be offered for data that cannot be pasted.
    return MimeOffersBlock(data) || MimeOffersImage(data) || !NamedPictureFile(data).isEmpty();
}

bool MimeHasPictureFile(const QMimeData* data)
{
    if (!data)
        return false;
    // Image data does not count here, as it has no file behind it.
    return data->hasFormat(QString::fromLatin1(kCueflyLogoFileMime)) || !NamedPictureFile(data).isEmpty();
}

namespace {

// The data belongs to the clipboard and must not be deleted or kept. It may be null, which the
// callers below pass on to functions that check for it.
const QMimeData* ClipboardData()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->mimeData() : nullptr;
}

} // namespace

bool ClipboardHasPicture() { return MimeHasPicture(ClipboardData()); }

bool ClipboardHasLogoFile() { return MimeHasPictureFile(ClipboardData()); }

void CopyLogoToClipboard(const TLogoInfo& info, const uint32_t* pixels, const std::string& description,
                         const std::string& fileName)
{
    std::unique_ptr<QMimeData> data = PictureMimeData(info, pixels, description, fileName);
    // The clipboard takes ownership, hence the release. An empty picture leaves the clipboard as
    // it was.
    if (data)
        QGuiApplication::clipboard()->setMimeData(data.release());
}

bool PasteLogoFromClipboard(TIncomingPicture& picture, QString& error)
{
    return PictureFromMimeData(ClipboardData(), picture, error);
}

} // namespace gs::gui
