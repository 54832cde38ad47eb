/*
 * Lets a dialog poll a font that is read in the background. Open starts the read; CopyState then
 * copies progress and texts under the font's lock and turns the bitmaps read so far into QImages.
 * The converted images stay cached between polls, and the font's change flags tell when the caches
 * need another look. An installed factory takes the place of this reader.
 */
#include "widgets/FontPreviewLoader.h"

#include "fonts/BackLoader.h"
#include "pictures/Bitmaps.h"
#include "render/BitmapImages.h"
#include "widgets/LogoImage.h"

#include <mutex>

namespace gs::gui {

namespace {

PreviewLoaderFactory& Factory()
{
    static PreviewLoaderFactory factory;
    return factory;
}

// The background reader of thumbnail machine fonts behind the dialog's interface.
class TTNPreviewLoader final : public IFontPreviewLoader {
public:
    void Open(const std::string& fileName, int maxWidth, int maxHeight, const TSubPalette& palette,
              uint8_t quality) override
    {
        // What was read of the last file goes with it, the sample too: the next file may have
        // its sample ready before anyone looks.
        pictures_ = {};
        present_ = {};
        sample_ = QImage();
        font_.Open(fileName, maxWidth, maxHeight, &palette, quality);
    }

    void Reset() override
    {
        font_.Reset();
        pictures_ = {};
        present_ = {};
        sample_ = QImage();
    }

    void CopyState(TFontPreviewState& state) override
    {
        font_.Lock();
        state.finished = font_.Finished;
        state.loading = font_.Loading;
        state.totalBytes = font_.TotalBytes();
        state.loadedBytes = font_.LoadedBytes();
        state.fileHeaderName = font_.FileHeaderName();
        state.effectName = font_.EffectName();
        state.statusText = font_.StatusText();
        state.noSample = font_.NoSample();
        // The sample is converted by the first poll that finds it ready and reused afterwards;
        // once the font reports none, the cached image goes too.
        if (font_.SampleReady()) {
            if (sample_.isNull())
                if (auto bitmap = font_.SamplePicture())
                    sample_ = BitmapImage(*bitmap);
        } else {
            sample_ = QImage();
        }
        state.sample = sample_;
        // The flag is cleared before the slots are read, so a change flagged during the copy is
        // kept for the next poll instead of being lost.
        if (font_.PicturesChanged.exchange(false)) {
            std::lock_guard lock(font_.Pictures().Mutex);
            for (size_t i = 0; i < pictures_.size(); ++i) {
                const auto& slot = font_.Pictures().Slots[i];
                // A filled slot is converted only while its cached image is null. An emptied slot
                // drops its image, so that a later picture is converted afresh.
                if (!slot)
                    pictures_[i] = QImage();
                else if (pictures_[i].isNull())
                    pictures_[i] = LogoOverChessboard(slot->Info(), slot->Pixels());
            }
        }
        if (font_.PresenceChanged.exchange(false)) {
            std::lock_guard lock(font_.Presence().Mutex);
            present_ = font_.Presence().Slots;
        }
        font_.Unlock();
        // The caches belong to this class and not to the font, so they can be copied after
        // unlocking; QImage shares its pixels, which keeps the copy cheap.
        state.pictures = pictures_;
        state.present = present_;
    }

private:
    TTNMachineFont font_;
    QImage sample_;
    std::array<QImage, 192> pictures_{};
    std::array<bool, 192> present_{};
};

} // namespace

std::string PreviewStatusText(int status)
{
    switch (status) {
    case 1: return "Cannot handle File Format";
    case 2: return "File not found";
    case 5: return "Error loading File Header";
    case 6: return "Error loading Font Header";
    case 7: return "Error loading Character Directory";
    case 8: return "Error loading Encoded Font Data";
    case 9: return "Error loading Kerning Data";
    case 10: return "Error loading Special Character Data";
    case 11: return "Error loading Placement Table";
    case 12: return "Error loading Sample Character Data";
    default: return {};
    }
}

std::unique_ptr<IFontPreviewLoader> CreatePreviewLoader()
{
    if (Factory())
        return Factory()();
    return std::make_unique<TTNPreviewLoader>();
}

void SetPreviewLoaderFactory(PreviewLoaderFactory factory) { Factory() = std::move(factory); }

} // namespace gs::gui
