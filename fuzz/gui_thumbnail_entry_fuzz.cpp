// Outside data of the font browser: an entry of the desktop's thumbnail cache (any program may
// have written it) and the headers of a file in a listed folder. Any bytes must give a miss or a
// clean rejection, never a crash.
#include <cstddef>
#include <cstdint>

#include "base/Stream.h"
#include "features/browser/BrowseData.h"
#include "features/browser/ThumbnailCache.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace gs::gui;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer entry;
    entry.setData(bytes);
    entry.open(QIODevice::ReadOnly);
    TThumbFileFacts facts;
    facts.path = QStringLiteral("/fonts/a font.fnt");
    facts.mtime = 1700000000;
    facts.size = 4242;
    (void)CurrentThumbnail(entry, facts);

    gs::TMemoryStream stream(data, size);
    try {
        (void)TFFileHash::Read(stream);
    } catch (const std::exception&) {
    }
    return 0;
}
