// The font browser's answers to its list: which files are fonts, where each thumbnail comes from
// (the desktop's thumbnail cache, else a producer reading the font) and where a finished one goes.
#include "features/browser/FontBrowser.h"
#include "features/browser/FontTNExtractor.h"
#include "features/browser/ThumbnailProducers.h"
#include "fonts/ThumbnailPicture.h"

namespace gs::gui {

namespace {

TThumbFileFacts FactsOf(const TBrowseRec& rec)
{
    TThumbFileFacts facts;
    facts.path = rec.Path;
    facts.mtime = rec.LastWriteTime.isValid() ? rec.LastWriteTime.toSecsSinceEpoch() : 0;
    facts.size = rec.Size;
    return facts;
}

} // namespace

bool TfmFontBrowser::AcceptItem(TBrowseData& entry) { return AcceptFontFile(entry); }

void TfmFontBrowser::ThumbnailNeeded(TBrowseData& entry)
{
    // Even the cache is read by a worker: decoding its pictures one after another would hold the
    // user-interface thread for most of a warm listing.
    entry.Thumbnail = QImage();
    entry.Extractor = std::make_unique<TFontTNExtractor>(entry.BrowseRec.Path, *producers_, true, cache_);
    entry.RenderStatus = rsRendering;
}

void TfmFontBrowser::ThumbnailReady(TBrowseData& entry, qint64 renderMs)
{
    // Pictures that came from the cache are never stored again.
    const auto* producer = dynamic_cast<const TFontTNExtractor*>(entry.Extractor.get());
    if (renderMs <= 0 || entry.Thumbnail.isNull() || (producer && producer->FromCache()))
        return;
    // A font read only in part gets a failure entry, like one that could not be read at all.
    const bool failed = producer && (producer->LoadStatus() != 0 || !producer->LoadedWhole());
    const TThumbFileFacts facts = FactsOf(entry.BrowseRec);
    const QImage picture = entry.Thumbnail;
    const TThumbnailCache cache = cache_;
    // Encoding and writing happen on the workers once no thumbnail waits; the cache checks the file
    // again just before it writes, so a font rewritten meanwhile gets no stale picture.
    producers_->SubmitWrite([cache, facts, picture, failed] {
        if (failed)
            cache.StoreFailure(facts);
        else
            cache.Store(facts, picture);
    });
}

void TfmFontBrowser::WaitForCacheWrites() { producers_->WaitForWrites(); }

} // namespace gs::gui
