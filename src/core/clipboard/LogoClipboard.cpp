// The logo clipboard, the character clip and the drag export of a picture.
#include "clipboard/LogoClipboard.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/ByteOrder.h"
#include "base/Exceptions.h"
#include "pictures/PictureFiles.h"

namespace gs {

// Rotates the sum left by five bits before mixing in each byte, so the order of bytes counts: 1, 2
// gives 1, then 32 ^ 2 = 34. Absent data gives 0, the same as no bytes.
uint32_t LogoChecksum(const void* data, size_t size)
{
    uint32_t h = 0;
    if (!data)
        return h;
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        h = (h << 5) | (h >> 27);
        h ^= p[i];
    }
    return h;
}

// The packed descriptor followed by the pixel checksum, little-endian. Any change to an item's
// Info or Pixels makes its stored key stale until it is computed again.
TLogoKey LogoClipKey(const TLogoInfo& info, const uint32_t* pixels)
{
    TLogoKey key{};
    const auto packed = info.ToBytes();
    std::copy(packed.begin(), packed.end(), key.begin());
    storeU32LE(key.data() + TLogoInfo::PackedSize, LogoChecksum(pixels, pixels ? info.PixelCount() * 4 : 0));
    return key;
}

namespace {

int64_t NowMs()
{
    using namespace std::chrono;
    // The steady clock does not jump when the system time is set, but its values only compare with
    // each other, not with calendar time.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Needs non-null pixels with four bytes for each pixel of info; callers check for absent pixels
// first.
PixelBuffer CopyPixels(const TLogoInfo& info, const uint32_t* pixels)
{
    PixelBuffer copy = AllocPixels(info.PixelCount());
    std::memcpy(copy.get(), pixels, info.PixelCount() * 4);
    return copy;
}

// Keeps an update bracket balanced when the work inside it fails.
class UpdateGuard {
public:
    explicit UpdateGuard(TLogoClipboard& clipboard) : clipboard_(clipboard) { clipboard_.BeginUpdate(); }
    ~UpdateGuard() { clipboard_.EndUpdate(); }
    UpdateGuard(const UpdateGuard&) = delete;
    UpdateGuard& operator=(const UpdateGuard&) = delete;

private:
    TLogoClipboard& clipboard_;
};

} // namespace

// ---- TLogoClipboard ----

void TLogoClipboard::Changing()
{
    // Inside an update bracket this stays quiet, because BeginUpdate has already announced the
    // change.
    if (updateCount_ == 0 && OnChanging)
        OnChanging();
}

void TLogoClipboard::Changed()
{
    if (updateCount_ == 0 && OnChange)
        OnChange();
}

// Unlike Changing and Changed, this is not held back by an update bracket.
void TLogoClipboard::Select()
{
    if (OnSelect)
        OnSelect();
}

void TLogoClipboard::BeginUpdate()
{
    // Brackets nest: only the outermost BeginUpdate notifies, and the count is already 1 when
    // OnChanging runs.
    if (updateCount_++ == 0 && OnChanging)
        OnChanging();
}

void TLogoClipboard::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored, so the count cannot go below zero.
    if (updateCount_ == 0)
        return;
    if (--updateCount_ == 0 && OnChange)
        OnChange();
}

TLogoClipRec* TLogoClipboard::Items(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return items_[size_t(index)].get();
}

int TLogoClipboard::CurrentIndex() const
{
    // The stored index can lie past the end after items were removed, so it is limited on each
    // read; an empty list gives -1.
    return std::clamp(currentIndex_, -1, Count() - 1);
}

void TLogoClipboard::SetCurrentIndex(int index)
{
    // -1 means no current item. OnSelect fires only when the limited index differs from the stored
    // one.
    const int clamped = std::clamp(index, -1, Count() - 1);
    if (clamped == currentIndex_)
        return;
    currentIndex_ = clamped;
    Select();
}

// Compares the keys first, which is cheap, and the pixels only on a match, since different
// pictures can share a checksum.
int TLogoClipboard::IndexOf(const TLogoInfo& info, const uint32_t* pixels) const
{
    const TLogoKey key = LogoClipKey(info, pixels);
    const size_t bytes = info.PixelCount() * 4;
    for (const auto& item : items_) {
        if (item->Key != key)
            continue;
        // Equal keys mean equal descriptors, hence equal sizes.
        const bool bothAbsent = !item->Pixels && !pixels;
        if (bothAbsent || (item->Pixels && pixels && std::memcmp(item->Pixels.get(), pixels, bytes) == 0))
            return item->Index;
    }
    return -1;
}

// Stores a copy of a new picture, selects it and returns its index. A picture already present is
// selected instead, with its texts updated if they differ; that case, an empty picture and absent
// pixels return 0.
int TLogoClipboard::Add(const TLogoInfo& info, const uint32_t* pixels, const std::string& fileName,
                        const std::string& description)
{
    if (info.IsEmpty() || !pixels)
        return 0;
    const int found = IndexOf(info, pixels);
    if (found == -1) {
        Changing();
        auto item = std::make_unique<TLogoClipRec>();
        item->Info = info;
        item->Pixels = CopyPixels(info, pixels);
        item->Description = description;
        item->Key = LogoClipKey(info, pixels);
        item->Index = Count();
        item->Time = NowMs();
        item->FileName = fileName;
        // Read before the move below, which leaves item null.
        const int index = item->Index;
        items_.push_back(std::move(item));
        // thumbs_ and thumbFiltered_ run parallel to items_ and must grow and shrink with it; an
        // empty slot means no thumbnail has been built yet.
        thumbs_.emplace_back();
        thumbFiltered_.push_back(false);
        Changed();
        // Selecting comes last because SetCurrentIndex limits the index to the items already in
        // the list.
        SetCurrentIndex(Count() - 1);
        return index;
    }
    TLogoClipRec& item = *items_[size_t(found)];
    // An empty description or file name does not by itself count as a difference.
    const bool renamed = (!description.empty() && description != item.Description) ||
                         (!fileName.empty() && fileName != item.FileName);
    if (renamed) {
        Changing();
        item.Description = description;
        if (!fileName.empty())
            item.FileName = fileName;
        item.Time = NowMs();
        Changed();
    }
    SetCurrentIndex(found);
    return 0;
}

int TLogoClipboard::AddFont(const TMachineFont& font)
{
    int result = 0;
    // One bracket around the whole font turns the notifications of all the Add calls into a single
    // OnChanging and a single OnChange, even when an exception leaves the loop.
    UpdateGuard bracket(*this);
    for (int code = 0; code < kMachineFontChars; ++code) {
        const uint8_t flags = font.GetCharInfo(code).Flags;
        // Both flags must be set; other characters are skipped.
        if ((flags & (cfDefined | cfRGBA)) != (cfDefined | cfRGBA))
            continue;
        std::unique_ptr<TLogoLetter> letter = font.CreateLetter(code, nullptr);
        if (letter)
            result += Add(letter->Info(), letter->Pixels(), std::string(), std::string());
    }
    // Runs before the bracket closes, so OnSelect comes ahead of the final OnChange.
    SetCurrentIndex(Count() - 1);
    return result;
}

int TLogoClipboard::AddFontFile(TStream& stream)
{
    TMachineFont font;
    if (!font.LoadFromStream(stream) || font.IsEmpty())
        return 0;
    // The font may end with this call because Add copies the pixels it keeps.
    return AddFont(font);
}

void TLogoClipboard::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    items_.erase(items_.begin() + index);
    thumbs_.erase(thumbs_.begin() + index);
    thumbFiltered_.erase(thumbFiltered_.begin() + index);
    // Items after the gap move down by one; Index must follow, as Refresh and ToggleMixMode use it
    // to find the thumbnail slot.
    for (int i = index; i < Count(); ++i)
        items_[size_t(i)]->Index = i;
    // The stored index moves without a notification of its own: OnSelect follows OnChange.
    if (index >= Count())
        currentIndex_ = Count() - 1;
    Changed();
    if (index >= Count())
        Select();
    else if (index < CurrentIndex())
        SetCurrentIndex(CurrentIndex() - 1);
}

void TLogoClipboard::Clear()
{
    const bool had = !items_.empty();
    items_.clear();
    thumbs_.clear();
    thumbFiltered_.clear();
    if (had)
        Changed();
}

// To be called after an item's Info or Pixels were edited in place: it renews the key and drops
// the old thumbnail.
void TLogoClipboard::Refresh(TLogoClipRec* item)
{
    // Accepts only an item that the list really holds at its own Index.
    if (!item || Items(item->Index) != item)
        return;
    item->Key = LogoClipKey(item->Info, item->Pixels.get());
    thumbs_[size_t(item->Index)].reset();
    // Going through -1 makes OnSelect fire even when the item was already current, as setting the
    // same index again would do nothing.
    SetCurrentIndex(-1);
    SetCurrentIndex(item->Index);
}

void TLogoClipboard::ToggleMixMode()
{
    TLogoClipRec* item = Current();
    if (!item)
        return;
    Changing();
    item->Info.MixModeDisabled = item->Info.MixModeDisabled ? 0 : 1;
    // The key is built from the descriptor just changed, so without this IndexOf would compare
    // against the old state.
    item->Key = LogoClipKey(item->Info, item->Pixels.get());
    thumbs_[size_t(item->Index)].reset();
    Changed();
}

// Builds the thumbnail on first request and keeps one per item. The clipboard owns the result; a
// request with other limits or filtering replaces it, so callers should not hold on to the
// pointer.
TThumbnail* TLogoClipboard::Thumbnail(int index, int maxWidth, bool filtered, int maxHeight)
{
    TLogoClipRec* item = Items(index);
    if (!item)
        return nullptr;
    auto& thumb = thumbs_[size_t(index)];
    if (thumb && (thumb->MaxWidth != maxWidth || thumb->MaxHeight != maxHeight ||
                  thumbFiltered_[size_t(index)] != filtered))
        thumb.reset();
    if (!thumb) {
        // Stored only once loading has finished, so an exception leaves the slot empty rather than
        // half built.
        auto fresh = std::make_unique<TThumbnail>();
        fresh->LoadThumbnail(item->Info, item->Pixels.get(), filtered, maxHeight, maxWidth);
        // The requested limits are recorded, because the check above compares them with the next
        // request.
        fresh->MaxWidth = maxWidth;
        fresh->MaxHeight = maxHeight;
        thumb = std::move(fresh);
        thumbFiltered_[size_t(index)] = filtered;
    }
    return thumb.get();
}

TLogoClipboard& LogoClipboard()
{
    static TLogoClipboard clipboard;
    return clipboard;
}

bool HasCurrentClip() { return LogoClipboard().HasCurrent(); }

// ---- TLogoClip ----

void TLogoClip::Clear()
{
    Info = NewLogoInfo(0, 0);
    Pixels.reset();
    Name.clear();
    FileName.clear();
    A = B = 0;
    Font = nullptr;
    CharIndex = -1;
    Palette.fill(0);
    FontHeader = TFontHeader{};
    SamplePresent = 0;
    DirEntry = TCharDirEntry{};
    SpecialData.reset();
    RawHeader.fill(0);
    EncodedData.reset();
    ExtHeader.fill(0);
}

// Gives this clip its own copies of the pixels and data blocks, while Font still points to the
// same font as in the source.
void TLogoClip::Assign(const TLogoClip& source)
{
    if (&source == this)
        return;
    Info = source.Info;
    Pixels = source.Pixels && !source.Info.IsEmpty() ? CopyPixels(source.Info, source.Pixels.get()) : nullptr;
    Name = source.Name;
    FileName = source.FileName;
    A = source.A;
    B = source.B;
    Font = source.Font;
    CharIndex = source.CharIndex;
    Palette = source.Palette;
    FontHeader = source.FontHeader;
    SamplePresent = source.SamplePresent;
    DirEntry = source.DirEntry;
    SpecialData = source.SpecialData.clone();
    RawHeader = source.RawHeader;
    EncodedData = source.EncodedData.clone();
    ExtHeader = source.ExtHeader;
}

// Clear runs before the arguments are read, so they must not refer to this clip's own members.
void TLogoClip::CapturePicture(const TLogoInfo& info, const uint32_t* pixels, const std::string& name)
{
    Clear();
    Info = info;
    if (!info.IsEmpty() && pixels)
        Pixels = CopyPixels(info, pixels);
    Name = name;
}

// Codes below kMachineFontChars are rendered with the palette and bring their font records along;
// higher ones are extra pictures, taken as they are. A character that cannot be captured leaves
// the clip cleared.
void TLogoClip::CaptureCharacter(const TMachineFont* font, int index, const TSubPalette* palette, int a, int b)
{
    Clear();
    if (!palette || !font || index < 0 || index >= kFontCodes)
        return;
    // Called only once the picture is known to be usable, so a rejected character leaves no trace
    // of its source.
    auto storeSource = [&] {
        Palette = *palette;
        Font = font;
        A = a;
        B = b;
        CharIndex = index;
    };

    if (index >= kMachineFontChars) {
        const TLogo& picture = font->ExtraPicture(index);
        if (picture.IsEmpty() || !picture.Pixels())
            return;
        FileName = font->FileNames[size_t(index)];
        storeSource();
        Info = picture.Info();
        Pixels = CopyPixels(Info, picture.Pixels());
        Name = picture.Name();
        return;
    }

    if (!font->GetCharData(index))
        return;
    const TCharDirEntry entry = font->GetCharInfo(index);
    if (!(entry.Flags & cfDefined) || entry.Width == 0 || entry.Height == 0)
        return;
    std::unique_ptr<TLogoLetter> letter = font->CreateLetter(index, palette);
    if (!letter || letter->IsEmpty())
        return;
    letter->ExchangeImage(Info, Pixels);
    Name = letter->Name();
    storeSource();
    FontHeader = font->Header();
    SamplePresent = font->Header().SamplePresent;
    DirEntry = entry;
    if ((entry.Flags & (cfDefined | cfSpecial)) == (cfDefined | cfSpecial))
        SpecialData = font->SpecialRecord(index).clone();

    // Extended characters carry only ExtHeader, not RawHeader or EncodedData. Without a usable
    // header the whole clip is emptied again.
    if (entry.Flags & cfExtended) {
        const TExtRecord& record = font->ExtRecord(index);
        if (record.HasHeader && record.Length() != 0)
            ExtHeader = record.Header;
        else
            Clear();
        return;
    }
    try {
        if (entry.Flags & cfRGBA) {
            const TByteBlock& data = font->EncodedData();
            // The order matters: a negative offset is caught before the cast, and an offset past
            // the end before the subtraction, which would otherwise wrap. With 100 bytes and
            // offset 90, a header longer than 10 bytes is refused.
            if (entry.DataOffset < 0 || size_t(entry.DataOffset) > data.size() ||
                data.size() - size_t(entry.DataOffset) < RawHeader.size())
                throw Exception(Format("Encoded font data out of bounds for CharID %d.", index));
            std::memcpy(RawHeader.data(), data.data() + entry.DataOffset, RawHeader.size());
        } else {
            const std::span<const uint8_t> words = font->EncodedCharBlock(index);
            EncodedData = TByteBlock(words.size());
            if (!words.empty())
                std::memcpy(EncodedData.data(), words.data(), words.size());
        }
    } catch (...) {
        // By now the picture and source are filled in; clearing them keeps a failed capture from
        // looking complete, and the caller still gets the exception.
        Clear();
        throw;
    }
}

// ---- drag export ----

bool ExportLogoFiles(const TLogo& logo, const std::string& fileName, bool withAlpha,
                     std::vector<std::string>& fileList)
{
    // Emptied first, so every return of false leaves the list empty.
    fileList.clear();
    int format = -1;
    if (logo.IsEmpty() || !IsPictureFileName(fileName, format))
        return false;

    std::string alphaFileName;
    int alphaFormat = -1;
    if (withAlpha && NeedsAlphaFile(logo.Info(), fileName, alphaFormat)) {
        std::string colourFileName;
        int assoc = 0;
        ColorFileNameFor(false, fileName, assoc, colourFileName);
        // A separate alpha file is named only when no colour file name was found for this name.
        if (colourFileName.empty()) {
            assoc = 0;
            AlphaFileNameFor(false, fileName, assoc, alphaFileName);
        }
    }

    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = fs::path(fileName).parent_path();
    // A name without a folder needs nothing created. create_directories sets ec anew, so an error
    // from the is_directory test does not count as a failure.
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec)
            return false;
    }
    bool saved = false;
    try {
        saved = SaveLogoToFile(logo, fileName, alphaFileName, nullptr, 100, format);
    } catch (const std::exception&) {
        // A failed save is reported by the return value alone, like the other failures here.
        saved = false;
    }
    // Only what this call wrote is offered: a file left from before is not ours to hand out.
    if (!saved || !fs::exists(fileName, ec))
        return false;
    fileList.push_back(fileName);
    if (!alphaFileName.empty() && fs::exists(alphaFileName, ec))
        fileList.push_back(alphaFileName);
    return true;
}

} // namespace gs
