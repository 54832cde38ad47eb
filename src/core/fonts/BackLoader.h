#pragma once
// Reading a machine font on a thread of its own for previews and thumbnails. TTNMachineFont is
// the shared result: names, sizes, progress, a status code, the sample character and one small
// picture per character; TMF_BackLoader is the thread that fills it section by section and
// publishes every partial result at once, so that a reader polling from a timer can draw a
// growing preview.
//
// Locks: the critical section (Lock/Unlock) guards the counters, names, status and sample; each
// slot list has a mutex of its own. Whoever needs both takes the critical section first, or the
// presence list before the pictures list; the loader holds one list's mutex only while it
// replaces a slot and never holds two locks at once.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "fonts/ByteBlock.h"
#include "fonts/MachineFont.h"
#include "pictures/Bitmaps.h"
#include "pictures/LogoTypes.h"
#include "pictures/PaletteTypes.h"

namespace gs {

class TMF_BackLoader;

// Status codes of a background load.
enum TLoadStatus : uint8_t {
    lsOk = 0,
    lsCannotHandle = 1,
    lsFileNotFound = 2,
    lsFileHeader = 5,
    lsFontHeader = 6,
    lsDirectory = 7,
    lsEncodedData = 8,
    lsKerning = 9,
    lsSpecialChars = 10,
    lsPlacement = 11,
    lsSample = 12,
};

// The text of a status code; empty for 0 and for codes the loader never produces.
std::string LoadStatusText(int status);

class TTNMachineFont {
public:
    struct TPictureList {
        std::mutex Mutex;
        std::array<std::unique_ptr<TLogo>, kMachineFontChars> Slots;
    };
    struct TPresenceList {
        std::mutex Mutex;
        std::array<bool, kMachineFontChars> Slots{};
    };

    TTNMachineFont();
    ~TTNMachineFont();
    TTNMachineFont(const TTNMachineFont&) = delete;
    TTNMachineFont& operator=(const TTNMachineFont&) = delete;

    // Resets, then reads the file on a new thread. Pictures are fitted into maxWidth x maxHeight;
    // run-length characters take their colours from the palette, or from the default palette's
    // first sub-palette without one.
    void Open(const std::string& fileName, int maxWidth, int maxHeight, const TSubPalette* palette,
              uint8_t quality);
    // The same read on the calling thread (a worker of a pool), returning when it has finished;
    // setting cancel from another thread ends it within one chunk or one character. Readers may
    // poll the font meanwhile exactly as during Open.
    void Load(const std::string& fileName, int maxWidth, int maxHeight, const TSubPalette* palette,
              uint8_t quality, const std::atomic<bool>* cancel);
    // Stops the loader and waits for it; then everything is empty again.
    void Reset();

    // The critical section, for readers that take several values at once. Recursive, so the
    // getters below may be called while it is held.
    void Lock() { lock_.lock(); }
    void Unlock() { lock_.unlock(); }

    int32_t TotalBytes() const;
    int32_t LoadedBytes() const;
    std::string FileHeaderName() const;
    std::string EffectName() const;
    int Status() const;
    // Whether the whole font was read. A failure in the extended RGB area leaves Status at 0
    // with some characters missing; this tells such a font from a complete one.
    bool Complete() const;
    std::string StatusText() const;
    bool SampleReady() const;
    bool NoSample() const;
    std::array<uint16_t, 5> SampleHeader() const;
    // The sample character's grey picture, h1 x h2 pixels; none unless the sample is there.
    std::unique_ptr<Bitmap24> SamplePicture() const;

    // Lock the list's Mutex while reading its slots.
    TPictureList& Pictures() { return pictures_; }
    TPresenceList& Presence() { return presence_; }

    // Hints, written without a lock: readers clear the change flags and re-read the locked data.
    std::atomic<bool> Loading{false};
    std::atomic<bool> Finished{false};
    std::atomic<bool> StatusChanged{false};
    std::atomic<bool> PicturesChanged{false};
    std::atomic<bool> PresenceChanged{false};

private:
    friend class TMF_BackLoader;

    std::unique_ptr<TMF_BackLoader> loader_;
    mutable std::recursive_mutex lock_;
    int32_t totalBytes_ = 0;
    int32_t loadedBytes_ = 0;
    std::string fileHeaderName_;
    std::string effectName_;
    uint8_t status_ = lsOk;
    bool complete_ = false;
    TByteBlock sample_;
    bool sampleReady_ = false;
    bool noSample_ = false;
    std::array<uint16_t, 5> sampleHeader_{};
    TPictureList pictures_;
    TPresenceList presence_;
};

// The loader thread. Created and started by TTNMachineFont::Open; destroying it asks the thread
// to stop and waits for it, which takes at most one chunk of 8192 bytes or one character.
class TMF_BackLoader {
public:
    static constexpr int64_t kChunkSize = 8192;

    TMF_BackLoader(TTNMachineFont& owner, std::string fileName, int maxWidth, int maxHeight,
                   const TSubPalette& palette, uint8_t quality);
    ~TMF_BackLoader();
    TMF_BackLoader(const TMF_BackLoader&) = delete;
    TMF_BackLoader& operator=(const TMF_BackLoader&) = delete;

    void Start();
    // Runs the load on the calling thread instead; cancel, when given, stops it like RequestStop.
    void Run(const std::atomic<bool>* cancel);
    void RequestStop() { stop_ = true; }

private:
    struct Stopped {};

    void Execute();
    void Load();
    void CheckStop() const;
    void Yield();
    void Progress();
    void SetStatus(uint8_t status);
    void ChunkedRead(uint8_t* dest, int64_t count, const std::string& label);
    void StorePicture(int code, std::unique_ptr<TLogo> picture);

    std::chrono::steady_clock::time_point lastYield_;
    uint8_t quality_;
    std::unique_ptr<TMachineFont> font_;
    TTNMachineFont& owner_;
    std::string fileName_;
    std::unique_ptr<TStream> stream_;
    TSubPalette palette_;
    int maxWidth_;
    int maxHeight_;
    std::atomic<bool> stop_{false};
    const std::atomic<bool>* cancel_ = nullptr;
    std::thread thread_;
};

} // namespace gs
