/*
 * Reads a machine font file piece by piece and publishes its names, sample and fitted pictures to
 * an owner object, which other threads can query while the load runs. Open does the work on a new
 * thread and Load on the caller's; both first reset the owner and then run the same loader. The
 * stream is read strictly forwards, so the order of the steps is the order of the file. Results
 * pass to the owner under three separate mutexes, for the general state, the presence table and
 * the pictures. Failed steps leave a status code, while a stop request unwinds as an exception and
 * leaves the status alone.
 */
#include "fonts/BackLoader.h"

#include <cstring>
#include <filesystem>

#include "base/ByteOrder.h"
#include "base/Exceptions.h"
#include "base/Stream.h"
#include "fonts/FittedPicture.h"
#include "fonts/MachineFontStreams.h"
#include "fonts/RunLengthCodec.h"
#include "pictures/Palette.h"

namespace gs {

namespace {

using Clock = std::chrono::steady_clock;
// With the sleep below, a load pauses about 2 ms for every 400 ms of work, roughly half a percent
// of its time.
constexpr auto kYieldInterval = std::chrono::milliseconds(400);
constexpr auto kYieldSleep = std::chrono::milliseconds(2);
constexpr size_t kWholeReadLimit = size_t(1) << 20;

} // namespace

std::string LoadStatusText(int status)
{
    // A status outside the list, such as lsOk, gives an empty text.
    switch (status) {
    case lsCannotHandle: return "Cannot handle File Format";
    case lsFileNotFound: return "File not found";
    case lsFileHeader: return "Error loading File Header";
    case lsFontHeader: return "Error loading Font Header";
    case lsDirectory: return "Error loading Character Directory";
    case lsEncodedData: return "Error loading Encoded Font Data";
    case lsKerning: return "Error loading Kerning Data";
    case lsSpecialChars: return "Error loading Special Character Data";
    case lsPlacement: return "Error loading Placement Table";
    case lsSample: return "Error loading Sample Character Data";
    default: return {};
    }
}

// ---- TTNMachineFont ----

TTNMachineFont::TTNMachineFont() = default;

// Reset joins the loader's thread while the fields it writes still exist.
TTNMachineFont::~TTNMachineFont() { Reset(); }

void TTNMachineFont::Open(const std::string& fileName, int maxWidth, int maxHeight, const TSubPalette* palette,
                          uint8_t quality)
{
    Reset();
    Loading = true;
    // Without a palette, sub-palette 1 of a default TMaxPalette is used. It is copied because that
    // TMaxPalette is a temporary, gone at the end of this statement; a pointer into it would
    // dangle.
    const TSubPalette chosen = palette ? *palette : *TMaxPalette().SubPalette(1);
    loader_ = std::make_unique<TMF_BackLoader>(*this, fileName, maxWidth, maxHeight, chosen, quality);
    loader_->Start();
}

// Does the same as Open but returns only when the load has ended, well or not. The cancel flag may
// be null; otherwise it is polled throughout, so it must live until the call returns.
void TTNMachineFont::Load(const std::string& fileName, int maxWidth, int maxHeight, const TSubPalette* palette,
                          uint8_t quality, const std::atomic<bool>* cancel)
{
    Reset();
    Loading = true;
    const TSubPalette chosen = palette ? *palette : *TMaxPalette().SubPalette(1);
    loader_ = std::make_unique<TMF_BackLoader>(*this, fileName, maxWidth, maxHeight, chosen, quality);
    loader_->Run(cancel);
}

void TTNMachineFont::Reset()
{
    // Must stay first: a running thread could refill the fields after they were cleared. It must
    // also run without lock_ held, because the thread may need that lock before it can notice the
    // stop.
    loader_.reset(); // stops the thread and waits for it
    {
        std::lock_guard guard(lock_);
        Loading = false;
        Finished = false;
        sampleReady_ = false;
        noSample_ = false;
        status_ = lsOk;
        complete_ = false;
        totalBytes_ = 0;
        loadedBytes_ = 0;
        fileHeaderName_.clear();
        effectName_.clear();
        sample_.reset();
        sampleHeader_.fill(0);
    }
    {
        std::lock_guard guard(presence_.Mutex);
        presence_.Slots.fill(false);
    }
    {
        std::lock_guard guard(pictures_.Mutex);
        for (auto& slot : pictures_.Slots)
            slot.reset();
    }
    StatusChanged = false;
    PicturesChanged = false;
    PresenceChanged = false;
}

int32_t TTNMachineFont::TotalBytes() const
{
    std::lock_guard guard(lock_);
    return totalBytes_;
}

int32_t TTNMachineFont::LoadedBytes() const
{
    std::lock_guard guard(lock_);
    return loadedBytes_;
}

// Returned by value, so the copy is made under the lock and stays valid when the loader or Reset
// changes the original.
std::string TTNMachineFont::FileHeaderName() const
{
    std::lock_guard guard(lock_);
    return fileHeaderName_;
}

std::string TTNMachineFont::EffectName() const
{
    std::lock_guard guard(lock_);
    return effectName_;
}

// Becomes true only when the loader got through the whole file. Finished is raised after every
// ending, so Finished without Complete means the load failed or was stopped.
bool TTNMachineFont::Complete() const
{
    std::lock_guard guard(lock_);
    return complete_;
}

int TTNMachineFont::Status() const
{
    std::lock_guard guard(lock_);
    return status_;
}

std::string TTNMachineFont::StatusText() const
{
    std::lock_guard guard(lock_);
    return LoadStatusText(status_);
}

bool TTNMachineFont::SampleReady() const
{
    std::lock_guard guard(lock_);
    return sampleReady_;
}

bool TTNMachineFont::NoSample() const
{
    std::lock_guard guard(lock_);
    return noSample_;
}

std::array<uint16_t, 5> TTNMachineFont::SampleHeader() const
{
    std::lock_guard guard(lock_);
    return sampleHeader_;
}

// Builds a new bitmap from the first of the two sample pictures, one grey byte per pixel; returns
// null until the sample has arrived or when its size is zero. A 16 by 20 sample uses the 320 bytes
// after the header, and the second picture's bytes that follow are not drawn.
std::unique_ptr<Bitmap24> TTNMachineFont::SamplePicture() const
{
    std::lock_guard guard(lock_);
    const int width = sampleHeader_[1], height = sampleHeader_[2];
    if (!sampleReady_ || sample_.size() <= size_t(kSampleHeaderSize) || width <= 0 || height <= 0)
        return nullptr;
    // The block was read with all its announced bytes; checked again since it is cheap.
    if (sample_.size() < size_t(kSampleHeaderSize) + size_t(width) * size_t(height))
        return nullptr;
    auto bitmap = std::make_unique<Bitmap24>(width, height);
    const uint8_t* src = sample_.data() + kSampleHeaderSize;
    // Source rows are packed without padding, so row y starts at y times width; the bitmap's own
    // row layout is left to Row.
    for (int y = 0; y < height; ++y)
        SampleGreyToRow24(src + size_t(y) * size_t(width), bitmap->Row(y), size_t(width));
    return bitmap;
}

// ---- TMF_BackLoader ----

TMF_BackLoader::TMF_BackLoader(TTNMachineFont& owner, std::string fileName, int maxWidth, int maxHeight,
                               const TSubPalette& palette, uint8_t quality)
    : quality_(quality), owner_(owner), fileName_(std::move(fileName)), palette_(palette), maxWidth_(maxWidth),
      maxHeight_(maxHeight)
{
}

TMF_BackLoader::~TMF_BackLoader()
{
    // Set before the join, which would otherwise wait for the whole load. The thread sees it at
    // its next CheckStop, so the wait lasts at most until the current read, decode or short sleep
    // ends.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

void TMF_BackLoader::Start()
{
    if (!thread_.joinable())
        thread_ = std::thread([this] { Execute(); });
}

void TMF_BackLoader::Run(const std::atomic<bool>* cancel)
{
    // Refuses to run beside a thread already started, because both would use the same stream_ and
    // font_.
    if (thread_.joinable())
        return;
    cancel_ = cancel;
    Execute();
}

void TMF_BackLoader::CheckStop() const
{
    // Relaxed order is enough, as the flag carries no other data with it. Under Start there is no
    // cancel flag, and stop_ alone ends the load.
    if (stop_ || (cancel_ && cancel_->load(std::memory_order_relaxed)))
        throw Stopped{};
}

void TMF_BackLoader::Yield()
{
    CheckStop();
    const auto now = Clock::now();
    if (now - lastYield_ >= kYieldInterval) {
        std::this_thread::sleep_for(kYieldSleep);
        // Checked again so that a stop requested during the sleep takes effect before more work is
        // done. The interval is then counted from the end of the sleep.
        CheckStop();
        lastYield_ = Clock::now();
    }
}

void TMF_BackLoader::Progress()
{
    // The stream is asked before the lock is taken, so a slow file does not hold up readers of the
    // owner.
    const int64_t size = stream_->Size();
    const int64_t position = stream_->Position();
    std::lock_guard guard(owner_.lock_);
    // The counts are published as 32-bit values, so larger ones are held at the maximum: a 3 GB
    // file shows 2147483647 bytes.
    owner_.totalBytes_ = int32_t(std::min<int64_t>(size, INT32_MAX));
    owner_.loadedBytes_ = int32_t(std::min<int64_t>(position, INT32_MAX));
}

void TMF_BackLoader::SetStatus(uint8_t status)
{
    std::lock_guard guard(owner_.lock_);
    // StatusChanged is raised only for a real change, so repeating a status does not signal again.
    if (owner_.status_ != status) {
        owner_.status_ = status;
        owner_.StatusChanged = true;
    }
}

// Needs room for count bytes at dest; a count of zero or less reads nothing. Reading in chunks
// lets the progress move and a stop request take effect in the middle of a large block.
void TMF_BackLoader::ChunkedRead(uint8_t* dest, int64_t count, const std::string& label)
{
    int chunks = 0;
    while (count > 0) {
        const int64_t chunk = std::min(count, kChunkSize);
        ReadStreamBlock(stream_.get(), dest, chunk, label);
        dest += chunk;
        count -= chunk;
        Progress();
        // Every eighth chunk may sleep, except the last one; after the others only the stop
        // request is checked. With 20 chunks, Yield runs after the 8th and the 16th.
        if (++chunks % 8 == 0 && count > 0)
            Yield();
        else
            CheckStop();
    }
}

void TMF_BackLoader::StorePicture(int code, std::unique_ptr<TLogo> picture)
{
    std::unique_ptr<TLogo> old;
    {
        std::lock_guard guard(owner_.pictures_.Mutex);
        old = std::move(owner_.pictures_.Slots[size_t(code)]);
        owner_.pictures_.Slots[size_t(code)] = std::move(picture);
        owner_.PicturesChanged = true;
    }
    // The old picture is freed outside the lock, so readers wait only for the exchange.
}

void TMF_BackLoader::Execute()
{
    try {
        Load();
    } catch (...) {
        // Stop requests and load errors end the thread quietly; errors have set the status.
    }
    // Releases the half-read font and closes the file however the load ended, before the end is
    // announced.
    font_.reset();
    stream_.reset();
    // Finished is raised before Loading falls, so there is no moment between the two when the load
    // seems neither running nor done.
    owner_.Finished = true;
    owner_.Loading = false;
}

void TMF_BackLoader::Load()
{
    lastYield_ = Clock::now();
    // Runs a step; a failure records the step's status and ends the load.
    const auto step = [this](uint8_t status, auto&& body) {
        try {
            body();
        } catch (const Stopped&) {
            // Passed on without setting a status, so a cancelled load does not look like a damaged
            // file.
            throw;
        } catch (...) {
            SetStatus(status);
            throw;
        }
    };

    std::error_code ec;
    // The error_code form returns false instead of throwing, so a missing path, a directory and an
    // unreadable path all end here with the same status.
    if (fileName_.empty() || !std::filesystem::is_regular_file(fileName_, ec)) {
        SetStatus(lsFileNotFound);
        return;
    }
    try {
        // A small font in one read: read piece by piece, the position and size asked after every
        // piece cost more than decoding it. Its progress is over at once anyway. A file that
        // cannot be read whole (or changes meanwhile) is read piece by piece, with its messages.
        std::vector<uint8_t> whole;
        // When file_size fails it returns the largest possible value, so the size test already
        // rejects the file and the piecewise stream is tried instead.
        if (std::filesystem::file_size(fileName_, ec) <= kWholeReadLimit && !ec &&
            ReadRegularFile(fileName_, kWholeReadLimit, whole))
            stream_ = std::make_unique<TMemoryStream>(std::move(whole));
        else
            stream_ = std::make_unique<TFileStream>(fileName_, FileMode::OpenRead);
    } catch (...) {
        SetStatus(lsCannotHandle);
        return;
    }
    if (!IsMachineFontStream(*stream_)) {
        SetStatus(lsCannotHandle);
        return;
    }

    font_ = std::make_unique<TMachineFont>();
    TMachineFont& font = *font_;
    TStream* in = stream_.get();

    step(lsFileHeader, [&] { ReadStreamBlock(in, font.fileHeader_.data(), kFileHeaderSize, ""); });
    {
        // The names are published as soon as they are known, so a viewer can show them while the
        // rest is still loading.
        std::lock_guard guard(owner_.lock_);
        owner_.fileHeaderName_ = font.FileHeaderName();
        owner_.effectName_ = font.EffectName();
    }
    Progress();
    Yield();

    step(lsFontHeader, [&] {
        uint8_t bytes[kFontHeaderSize];
        ReadStreamBlock(in, bytes, kFontHeaderSize, "Font Header");
        UnpackFontHeader(bytes, font.header_);
    });
    {
        std::lock_guard guard(owner_.lock_);
        // Lets a caller tell a font without a sample from one whose sample has not been read yet.
        owner_.noSample_ = font.header_.SamplePresent == 0;
    }
    Progress();
    Yield();

    step(lsDirectory, [&] {
        uint8_t bytes[kMachineFontChars * kDirEntrySize];
        ReadStreamBlock(in, bytes, sizeof bytes, "Char Directory");
        for (int code = 0; code < kMachineFontChars; ++code)
            UnpackDirEntry(bytes + code * kDirEntrySize, font.dir_[size_t(code)]);
        // The encoded data is not loaded yet, so a bad directory is refused here, before any of
        // that data is read.
        for (int code = 0; code < kMachineFontChars; ++code)
            font.GetCharData(code); // raises for offsets outside the encoded data
    });
    {
        std::lock_guard guard(owner_.presence_.Mutex);
        for (int code = 0; code < kMachineFontChars; ++code)
            owner_.presence_.Slots[size_t(code)] = (font.dir_[size_t(code)].Flags & cfDefined) != 0;
        // Raised under the same lock that fills the table, and before the first picture is stored,
        // so the defined characters are known ahead of their pictures.
        owner_.PresenceChanged = true;
    }
    Progress();
    Yield();

    if (font.header_.EncodedSize > 0)
        step(lsEncodedData, [&] {
            const int64_t size = font.header_.EncodedSize;
            // The announced size is checked against the stream before the block is allocated. The
            // block is handed to the font only once it has been read in full.
            RequireStreamBytes(*in, size, "Encoded Font Data");
            TByteBlock block{size_t(size)};
            ChunkedRead(block.data(), size, "Encoded Font Data");
            font.encoded_ = std::move(block);
        });
    CheckStop();

    step(lsKerning, [&] {
        // A size of zero means the table is absent and the stream already stands at the special
        // records. Reading anything here would shift every later part; the same holds for the
        // placement flag below.
        if (font.header_.KerningSize != 0)
            font.kerning_ = ReadStreamBlock(in, font.header_.KerningSize, "(Kerning Table)");
    });
    Progress();
    Yield();
    step(lsSpecialChars, [&] {
        TStreamBlockReader reader(*in);
        font.ReadSpecialRecords(reader);
    });
    Progress();
    Yield();
    step(lsPlacement, [&] {
        if (font.header_.Flags & hfPlacementTables) {
            ReadStreamBlock(in, font.placement_.data(), kPlacementSize, "(Placement Tables)");
            font.placementPresent_ = kPlacementSize;
        }
    });
    Progress();
    Yield();

    if (font.header_.SamplePresent != 0) {
        step(lsSample, [&] {
            uint8_t head[kSampleHeaderSize];
            ReadStreamBlock(in, head, kSampleHeaderSize, "(Sample Character Data Header");
            std::array<uint16_t, 5> values{};
            for (size_t i = 0; i < 5; ++i)
                values[i] = loadU16BE(head + 2 * i);
            // The two pictures lie one after the other, so 16 by 20 and 8 by 10 need 320 + 80 =
            // 400 bytes. The sum is taken in 64 bits because two 65535 by 65535 pictures would
            // overflow 32.
            const int64_t data = int64_t(values[1]) * values[2] + int64_t(values[3]) * values[4];
            RequireStreamBytes(*in, data, "(Sample Character Data)");
            TByteBlock block{size_t(kSampleHeaderSize + data)};
            std::memcpy(block.data(), head, kSampleHeaderSize);
            ReadStreamBlock(in, block.data() + kSampleHeaderSize, data, "(Sample Character Data)");
            // Taken only after the reading is done, so readers do not wait for the file. Block,
            // header and flag change together, so SamplePicture never pairs a new size with old
            // bytes.
            std::lock_guard guard(owner_.lock_);
            owner_.sample_ = std::move(block);
            owner_.sampleHeader_ = values;
            owner_.sampleReady_ = true;
            font.sampleHeader_.fill(0);
        });
        Progress();
        Yield();
    }

    font.ComputeCharSizes();

    // Characters stored in the encoded data.
    font.empty_ = false;
    const bool filtered = quality_ != 0;
    for (int code = 0; code < kMachineFontChars; ++code) {
        CheckStop();
        const TCharDirEntry& e = font.dir_[size_t(code)];
        // Extended characters are left for the second loop, which takes their pixels from the
        // stream. Characters without picture data or with a zero side keep an empty slot.
        if (!font.HasPictureData(code) || (e.Flags & cfExtended) || e.Width == 0 || e.Height == 0)
            continue;
        std::unique_ptr<TLogoLetter> letter = font.CreateLetter(code, &palette_);
        // Made even when no letter comes back, so the slot then holds an empty picture rather than
        // null.
        auto fitted = std::make_unique<TLogo>();
        if (letter)
            FitPictureInto(*fitted, letter->Info(), letter->Pixels(), filtered, maxHeight_, maxWidth_);
        StorePicture(code, std::move(fitted));
        Yield();
    }

    // Characters stored in the extended RGB area, read straight from the stream.
    Progress();
    Yield();
    for (int code = 0; code < kMachineFontChars; ++code) {
        CheckStop();
        // The code comes from the loop and not from the record, so the records must lie in
        // ascending code order, one for each character that is both defined and extended. Skipping
        // one wrongly would give every later picture to the wrong code.
        if ((font.dir_[size_t(code)].Flags & (cfExtended | cfDefined)) != (cfExtended | cfDefined))
            continue;
        Progress();
        Yield();
        uint8_t head[kExtHeaderSize];
        ReadStreamBlock(in, head, kExtHeaderSize, Format("(Extended RGB Area - Char #%d Header).", code));
        const int64_t length = loadI32BE(head);
        const int64_t w1 = loadU16BE(head + 8), h1 = loadU16BE(head + 10);
        if (length < kExtHeaderSize)
            throw Exception(Format("(Invalid Abs Char Data Size. Extended RGB Area - Char #%d).", code));
        // The length counts the header as well as four bytes per pixel: 11 by 9 must give 396 plus
        // kExtHeaderSize. The 64-bit factors keep large sizes from wrapping round into a match.
        if (length != w1 * h1 * 4 + kExtHeaderSize)
            throw Exception("Invalid Abs Char Data Size");
        const std::string label = Format("(Extended RGB Area - Char #%d Data).", code);
        RequireStreamBytes(*in, length - kExtHeaderSize, label);
        // Read into pixels directly, so the block needs no copy before fitting.
        PixelBuffer pixels = AllocPixels(size_t(w1 * h1));
        ChunkedRead(reinterpret_cast<uint8_t*>(pixels.get()), length - kExtHeaderSize, label);
        // The record stores pixel counts, while NewLogoInfo is given one less: 11 by 9 pixels pass
        // 10 and 8. A count of zero is held at 0 rather than -1.
        const int w = int(std::max<int64_t>(w1 - 1, 0)), h = int(std::max<int64_t>(h1 - 1, 0));
        auto fitted = std::make_unique<TLogo>();
        // The height limit comes before the width limit here, the reverse of the order in Open and
        // Load.
        FitPictureInto(*fitted, NewLogoInfo(w, h), pixels.get(), filtered, maxHeight_, maxWidth_);
        // Frees the full-size pixels before a possible sleep and before the next character's
        // buffer is allocated.
        pixels.reset();
        Yield();
        StorePicture(code, std::move(fitted));
    }
    Progress();
    Yield();
    std::lock_guard guard(owner_.lock_);
    // Reached only when no step threw and no early return was taken.
    owner_.complete_ = true;
}

} // namespace gs
