#pragma once
// The producer of a font's thumbnail. Standalone, the thumbnail machine font reads the file on its
// background loader and every poll recomposes the 32 x 6 grid when the loader reports something
// new. In the browser it hands a job to the thumbnail workers, which take the picture from the
// desktop cache or read the font and compose the grid themselves; a poll then only looks whether
// the picture is there (and draws a growing preview of a font that takes long).
#include "features/browser/BrowseData.h"
#include "features/browser/ThumbnailProducers.h"
#include "fonts/BackLoader.h"
#include "pictures/Bitmaps.h"

#include <QElapsedTimer>
#include <memory>

namespace gs::gui {

class TFontTNExtractor final : public TTNExtractor {
public:
    // Starts reading the file; the browser passes the thumbnail cell size and no palette.
    TFontTNExtractor(const QString& fileName, int cellWidth, int cellHeight, const TSubPalette* palette);
    // Made by the workers (cell size 14 x 18, the default palette); lookInCache: a current cache
    // picture is taken instead of reading the font.
    TFontTNExtractor(const QString& fileName, TThumbnailProducers& producers, bool lookInCache,
                     const TThumbnailCache& cache);
    // Cancels a job still waiting or running; never waits for it.
    ~TFontTNExtractor() override;

    void QueryProgress(QImage& thumbnail, TTNRenderStatus& status, int& progress, bool& changed) override;
    // A job no worker has started yet leaves the workers' queue.
    bool Withdraw() override;

    // The loader's status code once finished (0: the whole font was read).
    int LoadStatus() const;
    // Whether the whole font was read (a font can end early with status 0).
    bool LoadedWhole() const;
    // Whether the final picture came from the desktop cache (so it is not stored again).
    bool FromCache() const { return job_ && job_->State() == TThumbJob::Done && job_->FromCache(); }
    const QString& FileName() const { return fileName_; }

private:
    void QueryJob(QImage& thumbnail, TTNRenderStatus& status, int& progress, bool& changed);
    // Recomposes the picture from what the font holds now, when the loader reported news.
    void ComposeNews(TTNMachineFont& font, QImage& thumbnail, bool& changed, bool force);

    QString fileName_;
    std::unique_ptr<TTNMachineFont> font_;
    TThumbnailProducers* producers_ = nullptr;
    std::shared_ptr<TThumbJob> job_;
    bool finishSeen_ = false;
    Bitmap24 canvas_;
    QElapsedTimer sinceCompose_;
};

} // namespace gs::gui
