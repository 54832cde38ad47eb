#pragma once
// What the machine-font open dialog needs of a background font reader: start reading a file,
// stop, and hand over a copy of what has been read so far. The dialog polls the copy from a
// timer; the reader works on its own thread.
#include <cstddef>

#include "pictures/PaletteTypes.h"

#include <QImage>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace gs::gui {

struct TFontPreviewState {
    bool loading = false;
    bool finished = false;
    int64_t totalBytes = 0;
    int64_t loadedBytes = 0;
    std::string fileHeaderName;
    std::string effectName;
    std::string statusText; // empty when there is no problem
    QImage sample;          // null until the sample character is read
    bool noSample = false;
    std::array<QImage, 192> pictures{}; // fitted pictures, null where none (yet)
    std::array<bool, 192> present{};    // the character is defined
};

class IFontPreviewLoader {
public:
    virtual ~IFontPreviewLoader() = default;
    // Stops any earlier read first. Errors are never raised: they end up in the status text.
    virtual void Open(const std::string& fileName, int maxWidth, int maxHeight, const TSubPalette& palette,
                      uint8_t quality) = 0;
    // Stops the read and forgets everything.
    virtual void Reset() = 0;
    // A consistent copy of the current state.
    virtual void CopyState(TFontPreviewState& state) = 0;
};

using PreviewLoaderFactory = std::function<std::unique_ptr<IFontPreviewLoader>()>;

// The reader the dialog uses: the thumbnail machine font and its background loader, unless a
// factory is installed (tests install their own).
std::unique_ptr<IFontPreviewLoader> CreatePreviewLoader();
void SetPreviewLoaderFactory(PreviewLoaderFactory factory);

// Texts of the reader's status codes; empty for 0 and unknown codes.
std::string PreviewStatusText(int status);

} // namespace gs::gui
