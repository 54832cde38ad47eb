#include "browser/FontTNExtractor.h"

#include "browser/ThumbnailPicture.h"
#include "pictures/BitmapImages.h"
#include "pictures/Bitmaps.h"

#include <QFile>

namespace gs::gui {

namespace {

// While a font is loading its picture is recomposed at most this often; the list polls more
// often than the eye needs, and every recomposition costs the user-interface thread.
constexpr qint64 kRecomposeInterval = 120;

} // namespace

TFontTNExtractor::TFontTNExtractor(const QString& fileName, int cellWidth, int cellHeight,
                                   const TSubPalette* palette)
    : fileName_(fileName), font_(std::make_unique<TTNMachineFont>())
{
    font_->Open(QFile::encodeName(fileName).toStdString(), cellWidth, cellHeight, palette, 1);
}

TFontTNExtractor::~TFontTNExtractor() = default;

void TFontTNExtractor::QueryProgress(QImage& thumbnail, TTNRenderStatus& status, int& progress, bool& changed)
{
    changed = false;
    progress = 0;
    if (!font_) {
        status = rsNoThumbnail;
        return;
    }
    const bool finished = font_->Finished;
    if (font_->Loading && !finished)
        status = rsRendering;
    else if (finished)
        status = rsReady;
    else if (font_->StatusChanged)
        status = rsComplete;
    else
        status = rsNoThumbnail;

    const int total = font_->TotalBytes();
    progress = total < 1 ? 0 : int(int64_t(font_->LoadedBytes()) * 100 / total);

    if (thumbnail.isNull()) {
        thumbnail = BitmapImage(ThumbGridBackground());
        changed = true;
    }
    bool news = false;
    if (finished && !finishSeen_) {
        finishSeen_ = true;
        news = true;
    }
    // The flags are cleared only when the picture is recomposed, so nothing reported is lost.
    const bool pending = font_->StatusChanged || font_->PicturesChanged || font_->PresenceChanged;
    if (pending && (news || !sinceCompose_.isValid() || sinceCompose_.elapsed() >= kRecomposeInterval))
        news = true;
    if (!news)
        return;
    font_->StatusChanged = false;
    font_->PicturesChanged = false;
    font_->PresenceChanged = false;
    ComposeFontThumbnail(*font_, canvas_);
    thumbnail = BitmapImage(canvas_);
    sinceCompose_.start();
    changed = true;
}

} // namespace gs::gui
