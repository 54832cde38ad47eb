/*
 * Records one edit of a machine font as two captured sides, before and after, plus the list of
 * byte runs cut out of the encoded data between them. Begin captures the first side and hands the
 * font a pointer to the cut list. End takes that pointer back, captures the second side and drops
 * from both whatever came out equal. Undo and Redo then write one side back, replaying the cuts
 * backwards or forwards, so they must alternate on a font in the matching state.
 */
#include "fonts/FontChange.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace gs {

namespace {

// The stored form of one code's character, apart from its directory entry. Pixels and special
// data that the edit left as they were are kept by neither side: the font holds them already,
// whichever way the change is taken (a mix flag flipped or a name cleared stores no pixels).
struct TCodeState {
    int Code = 0;
    bool HasHeader = false;
    bool HasBlock = false;
    std::array<uint8_t, kExtHeaderSize> Header{};
    TByteBlock Block;
    TByteBlock Special;
    // Set on both sides by End when the edit left this part alone. The dropped part is then empty
    // here, and the flag tells that apart from a part that really was empty.
    bool BlockKept = false;
    bool SpecialKept = false;
    bool ExtraKept = false;
    std::string FileName;
    TGuid Guid;
    std::unique_ptr<TLogo> Extra; // the picture of a code 192-255
};

// Two empty blocks count as equal without reaching memcmp, because an empty block may hold a null
// pointer.
bool SameBytes(const TByteBlock& a, const TByteBlock& b)
{
    return a.size() == b.size() && (a.size() == 0 || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

bool SamePicture(const TLogo& a, const TLogo& b)
{
    if (a.Name() != b.Name() || a.FileName() != b.FileName() || a.IsEmpty() != b.IsEmpty())
        return false;
    // The infos are compared before the pixels, so that memcmp runs only when both buffers hold
    // the same number of pixels.
    return a.IsEmpty() ||
           (a.Info() == b.Info() && std::memcmp(a.Pixels(), b.Pixels(), a.Info().PixelCount() * sizeof(uint32_t)) == 0);
}

// The blocks no character edit touches, kept for whole-font changes.
struct TWholeBlocks {
    TByteBlock Encoded;
    TByteBlock Kerning;
    TByteBlock Sample;
    std::array<uint8_t, kPlacementSize> Placement{};
    int PlacementPresent = 0;
    std::array<uint16_t, 5> SampleHeader{};
};

} // namespace

// One state of the font, either before or after the edit. The headers and the directory are kept
// whole even for a single code, while Codes holds just the chosen codes in ascending order.
struct TFontChange::Side {
    bool Empty = true;
    std::array<uint8_t, kFileHeaderSize> FileHeader{};
    TFontHeader Header;
    std::array<TCharDirEntry, kMachineFontChars> Directory{};
    TGuid SampleGuid;
    std::vector<TCodeState> Codes;

    std::optional<TWholeBlocks> Whole; // whole-font changes only
};

TFontChange::TFontChange() = default;

TFontChange::~TFontChange()
{
    // The font still points at cuts_, which goes away with this object, so a recording that never
    // reached End has to be detached here.
    if (recording_)
        recording_->cutLog_ = nullptr;
}

TFontChange::TFontChange(TFontChange&& other) noexcept { *this = std::move(other); }

TFontChange& TFontChange::operator=(TFontChange&& other) noexcept
{
    if (this == &other)
        return *this;
    // A recording this object had under way is given up, since its cut list is about to be
    // replaced.
    if (recording_)
        recording_->cutLog_ = nullptr;
    codes_ = other.codes_;
    whole_ = other.whole_;
    recording_ = std::exchange(other.recording_, nullptr);
    before_ = std::move(other.before_);
    after_ = std::move(other.after_);
    cuts_ = std::move(other.cuts_);
    // The cut list is a member, so its address changes with the move and the font must be pointed
    // at the new one.
    if (recording_)
        recording_->cutLog_ = &cuts_;
    return *this;
}

// Copies everything by value or with clone, so later edits of the font cannot reach into the side.
// It relies on codes_ and whole_ being set already.
std::unique_ptr<TFontChange::Side> TFontChange::Capture(const TMachineFont& font) const
{
    auto side = std::make_unique<Side>();
    side->Empty = font.empty_;
    side->FileHeader = font.fileHeader_;
    side->Header = font.header_;
    side->Directory = font.dir_;
    side->SampleGuid = font.SampleGuid;
    side->Codes.reserve(codes_.count());
    for (int code = 0; code < kFontCodes; ++code) {
        if (!codes_[size_t(code)])
            continue;
        TCodeState state;
        state.Code = code;
        state.FileName = font.FileNames[size_t(code)];
        state.Guid = font.CharGuids[size_t(code)];
        // Codes below kMachineFontChars have an extended and a special record; the ones above have
        // a whole picture instead, so just one of the two groups is filled in.
        if (code < kMachineFontChars) {
            const TExtRecord& ext = font.ext_[size_t(code)];
            state.HasHeader = ext.HasHeader;
            state.HasBlock = ext.HasBlock;
            state.Header = ext.Header;
            state.Block = ext.Block.clone();
            state.Special = font.special_[size_t(code)].clone();
        } else {
            state.Extra = std::make_unique<TLogo>();
            state.Extra->Assign(font.ExtraPicture(code));
        }
        side->Codes.push_back(std::move(state));
    }
    if (whole_) {
        TWholeBlocks& b = side->Whole.emplace();
        b.Encoded = font.encoded_.clone();
        b.Kerning = font.kerning_.clone();
        b.Sample = font.sample_.clone();
        b.Placement = font.placement_;
        b.PlacementPresent = font.placementPresent_;
        b.SampleHeader = font.sampleHeader_;
    }
    return side;
}

void TFontChange::Begin(TMachineFont& font, const TFontCodeSet& codes, bool wholeFont)
{
    // Refuses both a second recording by this object and a font that already logs its cuts for
    // another one, as a font has room for a single log.
    if (recording_ || font.cutLog_)
        throw std::logic_error("a font change is already being recorded");
    codes_ = codes;
    whole_ = wholeFont;
    if (whole_)
        codes_.set();
    // Without an after side Undo and Redo refuse to run, so a reused record cannot mix an old side
    // with a new one.
    after_.reset();
    cuts_.clear();
    // The capture comes before the font is attached, so if it throws, the font is not left logging
    // into this record.
    before_ = Capture(font);
    recording_ = &font;
    font.cutLog_ = &cuts_;
}

void TFontChange::End(TMachineFont& font)
{
    if (recording_ != &font)
        throw std::logic_error("the font change was not begun on this font");
    font.cutLog_ = nullptr;
    recording_ = nullptr;
    after_ = Capture(font);
    // Both captures walked the same codes_ in the same order, so index i names the same code on
    // either side.
    for (size_t i = 0; i < after_->Codes.size(); ++i) {
        TCodeState& a = after_->Codes[i];
        TCodeState& b = before_->Codes[i];
        // Equal parts are dropped from both sides at once, since Undo and Redo each find the right
        // bytes in the font already. Dropping one side alone would leave the other direction with
        // nothing to restore.
        if (SameBytes(a.Block, b.Block)) {
            a.Block.reset();
            b.Block.reset();
            a.BlockKept = b.BlockKept = true;
        }
        if (SameBytes(a.Special, b.Special)) {
            a.Special.reset();
            b.Special.reset();
            a.SpecialKept = b.SpecialKept = true;
        }
        if (a.Extra && b.Extra && SamePicture(*a.Extra, *b.Extra)) {
            a.Extra.reset();
            b.Extra.reset();
            a.ExtraKept = b.ExtraKept = true;
        }
    }
}

void TFontChange::Restore(TMachineFont& font, const Side& side, bool undo) const
{
    // The whole encoded block is copied back here, so the cuts are not replayed in this case.
    if (side.Whole) {
        font.encoded_ = side.Whole->Encoded.clone();
        font.kerning_ = side.Whole->Kerning.clone();
        font.sample_ = side.Whole->Sample.clone();
        font.placement_ = side.Whole->Placement;
        font.placementPresent_ = side.Whole->PlacementPresent;
        font.sampleHeader_ = side.Whole->SampleHeader;
    } else if (undo) {
        // The cuts go back in, last one first, each where it was cut.
        for (auto it = cuts_.rbegin(); it != cuts_.rend(); ++it) {
            const size_t size = font.encoded_.size();
            // Each offset counts in the data as it stood when that cut was made, hence the reverse
            // order. Say 100 bytes lose 20 at offset 10 and then 5 at offset 30: undoing puts 5
            // back at 30 (75 to 80 bytes), then 20 at 10 (80 to 100). An offset past the end is
            // pulled back to the end.
            const size_t at = std::min(it->Offset, size);
            TByteBlock grown(size + it->Bytes.size());
            if (at)
                std::memcpy(grown.data(), font.encoded_.data(), at);
            std::memcpy(grown.data() + at, it->Bytes.data(), it->Bytes.size());
            if (size > at)
                std::memcpy(grown.data() + at + it->Bytes.size(), font.encoded_.data() + at, size - at);
            font.encoded_ = std::move(grown);
        }
    } else {
        for (const TEncodedCut& cut : cuts_) {
            const size_t size = font.encoded_.size();
            if (cut.Offset + cut.Bytes.size() > size)
                throw std::logic_error("the font is not in the state this change was recorded from");
            // The bytes behind the cut slide down over it and the tail is then forgotten. The
            // ranges may overlap, which is why this is memmove. In the 100-byte example the first
            // cut moves 70 bytes from 30 to 10 and leaves 80.
            const size_t end = cut.Offset + cut.Bytes.size();
            std::memmove(font.encoded_.data() + cut.Offset, font.encoded_.data() + end, size - end);
            font.encoded_.truncate(size - cut.Bytes.size());
        }
    }
    font.empty_ = side.Empty;
    font.fileHeader_ = side.FileHeader;
    font.header_ = side.Header;
    // The stored directory goes with the encoded data just rebuilt above, so its offsets are taken
    // over without any adjustment.
    font.dir_ = side.Directory;
    font.SampleGuid = side.SampleGuid;
    for (const TCodeState& state : side.Codes) {
        const size_t code = size_t(state.Code);
        font.FileNames[code] = state.FileName;
        font.CharGuids[code] = state.Guid;
        // The thumbnail belongs to the character being replaced, so it is dropped even when the
        // block itself is kept.
        font.FreeThumbnail(state.Code);
        if (state.Code < kMachineFontChars) {
            TExtRecord& ext = font.ext_[code];
            ext.HasHeader = state.HasHeader;
            ext.HasBlock = state.HasBlock;
            ext.Header = state.Header;
            // A kept block is empty in the record, and cloning it would wipe the bytes the font
            // still holds.
            if (!state.BlockKept)
                ext.Block = state.Block.clone();
            if (!state.SpecialKept)
                font.special_[code] = state.Special.clone();
        } else if (!state.ExtraKept) {
            font.ExtraPicture(state.Code).Assign(state.Extra.get());
        }
    }
}

void TFontChange::Undo(TMachineFont& font) const
{
    if (!before_ || !after_)
        throw std::logic_error("the font change is not complete");
    Restore(font, *before_, true);
}

void TFontChange::Redo(TMachineFont& font) const
{
    if (!before_ || !after_)
        throw std::logic_error("the font change is not complete");
    Restore(font, *after_, false);
}

// Parts that End dropped count as nothing, and a side not captured yet is skipped. A kept copy of
// a 32 x 32 picture adds 1024 pixels of 4 bytes, that is 4096 bytes, besides the object itself.
size_t TFontChange::MemorySize() const
{
    size_t total = sizeof(*this);
    for (const Side* side : {before_.get(), after_.get()}) {
        if (!side)
            continue;
        total += sizeof(Side) + side->Codes.size() * sizeof(TCodeState);
        for (const TCodeState& s : side->Codes) {
            total += s.Block.size() + s.Special.size() + s.FileName.size();
            if (s.Extra)
                total += sizeof(TLogo) + (s.Extra->IsEmpty() ? 0 : s.Extra->Info().PixelCount() * sizeof(uint32_t));
        }
        if (side->Whole)
            total += side->Whole->Encoded.size() + side->Whole->Kerning.size() + side->Whole->Sample.size();
    }
    for (const TEncodedCut& cut : cuts_)
        total += sizeof(cut) + cut.Bytes.size();
    return total;
}

} // namespace gs
