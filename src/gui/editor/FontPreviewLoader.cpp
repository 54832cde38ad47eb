/*
 * Loads a machine font on a worker thread and gathers what a preview shows of it: names, sample
 * picture, which characters are defined and a status text. Open starts the thread, Load fills the
 * shared state under a mutex and ends through Finish, and the caller polls with CopyState. Reset
 * joins the thread and clears the state; Open and the destructor both go through it, so one loader
 * never has two loads running. Other code can install a factory that supplies a different loader.
 */
#include "editor/FontPreviewLoader.h"

#include "base/Exceptions.h"
#include "base/Stream.h"
#include "fonts/MachineFont.h"
#include "fonts/MachineFontStreams.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>

namespace gs::gui {

namespace {

PreviewLoaderFactory& Factory()
{
    static PreviewLoaderFactory factory;
    return factory;
}

// Grey sample picture: h1 x h2 bytes, the top three bits of each the grey level.
QImage SampleImage(const TMachineFont& font)
{
    const auto& block = font.SampleBlock();
    if (block.size() < size_t(kSampleHeaderSize))
        return {};
    const uint8_t* b = block.data();
    // Width and height are big-endian 16-bit values: bytes 1 and 44 give 1 * 256 + 44 = 300.
    const int w = (b[2] << 8) | b[3];
    const int h = (b[4] << 8) | b[5];
    // The header and w * h pixel bytes must fit in the block, or the loops below would read past
    // its end.
    if (w <= 0 || h <= 0 || size_t(kSampleHeaderSize) + size_t(w) * size_t(h) > block.size())
        return {};
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Byte 160 gives level 5 and grey 5 * 255 / 7 = 182; level 7 gives exactly 255.
            const int level = b[kSampleHeaderSize + size_t(y) * w + x] >> 5;
            const int g = level * 255 / 7;
            line[x] = qRgb(g, g, g);
        }
    }
    return image;
}

class TPlainPreviewLoader final : public IFontPreviewLoader {
public:
    ~TPlainPreviewLoader() override { Reset(); }

    void Open(const std::string& fileName, int, int, const TSubPalette&, uint8_t) override
    {
        Reset();
        {
            std::lock_guard lock(mutex_);
            state_ = TFontPreviewState{};
            state_.loading = true;
        }
        stop_ = false;
        // The name is captured by value because the thread can outlive the caller's string. Reset
        // has already joined the earlier thread: assigning to a joinable std::thread would end the
        // program.
        thread_ = std::thread([this, fileName] { Load(fileName); });
    }

    void Reset() override
    {
        stop_ = true;
        // Join before taking the mutex: the worker needs it to finish, so holding it here would
        // deadlock. The worker reads stop_ only after the font is loaded, so this waits for that.
        if (thread_.joinable())
            thread_.join();
        std::lock_guard lock(mutex_);
        state_ = TFontPreviewState{};
    }

    void CopyState(TFontPreviewState& state) override
    {
        std::lock_guard lock(mutex_);
        state = state_;
    }

private:
    void Finish(int status)
    {
        std::lock_guard lock(mutex_);
        state_.statusText = PreviewStatusText(status);
        state_.loading = false;
        state_.finished = true;
    }

    void Load(const std::string& fileName)
    {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(fileName, ec))
            return Finish(2);
        try {
            TFileStream stream(fileName, FileMode::OpenRead);
            {
                std::lock_guard lock(mutex_);
                state_.totalBytes = stream.Size();
            }
            if (!IsMachineFontStream(stream))
                return Finish(1);
            TMachineFont font;
            font.LoadFromStream(stream);
            if (stop_)
                return Finish(0);
            // Held to the end of the try block and released there, or by unwinding, before Finish
            // takes the same non-recursive mutex.
            std::lock_guard lock(mutex_);
            state_.fileHeaderName = font.FileHeaderName();
            state_.effectName = font.EffectName();
            state_.noSample = font.Header().SamplePresent == 0;
            state_.sample = SampleImage(font);
            for (int code = 0; code < kMachineFontChars; ++code)
                state_.present[size_t(code)] = (font.GetCharInfo(code).Flags & cfDefined) != 0;
            state_.loadedBytes = state_.totalBytes;
        } catch (const std::exception&) {
            return Finish(8);
        }
        Finish(0);
    }

    std::mutex mutex_;
    TFontPreviewState state_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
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
    return std::make_unique<TPlainPreviewLoader>();
}

void SetPreviewLoaderFactory(PreviewLoaderFactory factory) { Factory() = std::move(factory); }

} // namespace gs::gui
