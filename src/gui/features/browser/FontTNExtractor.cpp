#include "features/browser/FontTNExtractor.h"

#include "fonts/ThumbnailPicture.h"
#include "pictures/Bitmaps.h"
#include "render/BitmapImages.h"

#include <QFile>

namespace gs::gui {

namespace {

// While a font is loading its picture is recomposed at most this often; the list polls more
// often than the eye needs, and every recomposition costs the user-interface thread. A font that
// a worker reads within this time never costs the interface a recomposition at all.
constexpr qint64 kRecomposeInterval = 120;

// The empty grid every thumbnail starts from, shared by all of them (a picture of its own for
// each row would cost more in new memory than the thumbnail it stands in for).
const QImage& EmptyGrid()
{
    static const QImage grid = BitmapImage(ThumbGridBackground());
    return grid;
}

} // namespace

TFontTNExtractor::TFontTNExtractor(const QString& fileName, int cellWidth, int cellHeight,
                                   const TSubPalette* palette)
    : fileName_(fileName), font_(std::make_unique<TTNMachineFont>())
{
    font_->Open(QFile::encodeName(fileName).toStdString(), cellWidth, cellHeight, palette, 1);
}

TFontTNExtractor::TFontTNExtractor(const QString& fileName, TThumbnailProducers& producers, bool lookInCache,
                                   const TThumbnailCache& cache)
    : fileName_(fileName), producers_(&producers),
      job_(std::make_shared<TThumbJob>(fileName, kThumbCellWidth, kThumbCellHeight, lookInCache, cache))
{
    producers.Submit(job_);
}

bool TFontTNExtractor::Withdraw()
{
    if (!job_ || !producers_ || !producers_->Withdraw(job_))
        return false;
    job_->Cancel();
    return true;
}

TFontTNExtractor::~TFontTNExtractor()
{
    if (job_)
        job_->Cancel(); // the worker lets go of it by itself
}

int TFontTNExtractor::LoadStatus() const
{
    if (job_)
        return job_->State() == TThumbJob::Done ? job_->Font().Status() : 0;
    return font_ ? font_->Status() : 0;
}

bool TFontTNExtractor::LoadedWhole() const
{
    if (job_)
        return job_->State() == TThumbJob::Done && job_->Font().Complete();
    return font_ && font_->Complete();
}

void TFontTNExtractor::ComposeNews(TTNMachineFont& font, QImage& thumbnail, bool& changed, bool force)
{
    // The flags are cleared only when the picture is recomposed, so nothing reported is lost.
    const bool pending = font.StatusChanged || font.PicturesChanged || font.PresenceChanged;
    if (!force && !(pending && (!sinceCompose_.isValid() || sinceCompose_.elapsed() >= kRecomposeInterval)))
        return;
    font.StatusChanged = false;
    font.PicturesChanged = false;
    font.PresenceChanged = false;
    ComposeFontThumbnail(font, canvas_);
    thumbnail = BitmapImage(canvas_);
    sinceCompose_.start();
    changed = true;
}

void TFontTNExtractor::QueryJob(QImage& thumbnail, TTNRenderStatus& status, int& progress, bool& changed)
{
    switch (job_->State()) {
    case TThumbJob::Done:
        status = rsReady;
        if (!finishSeen_) {
            finishSeen_ = true;
            thumbnail = job_->Picture();
            if (thumbnail.isNull())
                thumbnail = EmptyGrid();
            changed = true;
        }
        return;
    case TThumbJob::Running: {
        status = rsRendering;
        TTNMachineFont& font = job_->Font();
        const int total = font.TotalBytes();
        progress = total < 1 ? 0 : int(int64_t(font.LoadedBytes()) * 100 / total);
        // The first look starts the clock: only a font still loading a while later is drawn here.
        if (!sinceCompose_.isValid())
            sinceCompose_.start();
        else
            ComposeNews(font, thumbnail, changed, false);
        break;
    }
    case TThumbJob::Waiting:
        status = rsRendering;
        break;
    }
    if (thumbnail.isNull()) {
        thumbnail = EmptyGrid();
        changed = true;
    }
}

void TFontTNExtractor::QueryProgress(QImage& thumbnail, TTNRenderStatus& status, int& progress, bool& changed)
{
    changed = false;
    progress = 0;
    if (job_) {
        QueryJob(thumbnail, status, progress, changed);
        return;
    }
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
        thumbnail = EmptyGrid();
        changed = true;
    }
    bool news = false;
    if (finished && !finishSeen_) {
        finishSeen_ = true;
        news = true;
    }
    ComposeNews(*font_, thumbnail, changed, news);
}

} // namespace gs::gui
