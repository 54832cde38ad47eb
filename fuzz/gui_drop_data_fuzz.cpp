// Data another program drops onto a character cell or the font browser's list: a text/uri-list,
// raw image data of any type, or another copy's picture block. The first byte picks the MIME
// type, the rest is its data. Any bytes must give the pictures or a message, never a crash, and
// a failed read must hand back nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "widgets/PictureDrops.h"
#include "widgets/PictureTransfer.h"

#include <QMimeData>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace gs::gui;
    if (size < 1)
        return 0;
    static const char* const kTypes[] = {"text/uri-list", "image/png", "image/bmp",  "image/jpeg",
                                         "image/x-foo",   kCueflyLogoMime, kCueflyLogoFileMime, "text/plain"};
    const char* type = kTypes[data[0] % (sizeof kTypes / sizeof *kTypes)];
    QMimeData mime;
    mime.setData(QString::fromLatin1(type), QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));

    const TDropOffer offer = DropOfferOf(&mime);
    const int count = DropPictureCount(&mime);
    if ((offer == TDropOffer::None) != (count == 0))
        std::abort();
    std::vector<TDroppedPicture> pictures;
    QString error;
    const bool ok = ReadDroppedPictures(&mime, pictures, error);
    if (ok != !pictures.empty() || (!ok && error.isEmpty()))
        std::abort();
    for (const TDroppedPicture& p : pictures)
        if (!p.Picture || p.Picture->Info().IsEmpty())
            std::abort();
    return 0;
}
