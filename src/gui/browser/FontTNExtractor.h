#pragma once
// The producer of a font's thumbnail: the thumbnail machine font reads the file on its background
// loader, and every poll recomposes the 32 x 6 grid when the loader reports something new.
#include "browser/BrowseData.h"
#include "fonts/BackLoader.h"
#include "pictures/Bitmaps.h"

#include <QElapsedTimer>
#include <memory>

namespace gs::gui {

class TFontTNExtractor final : public TTNExtractor {
public:
    // Starts reading the file; the browser passes the thumbnail cell size and no palette.
    TFontTNExtractor(const QString& fileName, int cellWidth, int cellHeight, const TSubPalette* palette);
    ~TFontTNExtractor() override;

    void QueryProgress(QImage& thumbnail, TTNRenderStatus& status, int& progress, bool& changed) override;

    // The loader's status code once finished (0: the whole font was read).
    int LoadStatus() const { return font_ ? font_->Status() : 0; }
    // Whether the whole font was read (a font can end early with status 0).
    bool LoadedWhole() const { return font_ && font_->Complete(); }
    const QString& FileName() const { return fileName_; }

private:
    QString fileName_;
    std::unique_ptr<TTNMachineFont> font_;
    bool finishSeen_ = false;
    Bitmap24 canvas_;
    QElapsedTimer sinceCompose_;
};

} // namespace gs::gui
