/*
 * Keeps one machine font in memory and converts its header and directory entries to and from their
 * big-endian file form. A directory entry's flags decide where a character's picture lives: at
 * DataOffset in the shared encoded block or, with cfExtended, in a record of its own. HasPicture,
 * HasRGBPicture and GetCharData all rest on one flag test, HasPictureData. DeleteChar removes a
 * picture's bytes, moves the later offsets down and lowers the header sizes together, because
 * these three must keep agreeing. Codes from 192 up have no directory entry and hold their
 * pictures separately.
 */
#include "fonts/MachineFont.h"

#include <algorithm>
#include <cstring>

#include "base/ByteOrder.h"
#include "base/Exceptions.h"
#include "base/Text.h"
#include "fonts/MachineFontStreams.h"
#include "fonts/RunLengthCodec.h"

namespace gs {

namespace {

constexpr uint8_t kSignature[8] = {0x00, 0x00, 0x01, 0xF4, 0xFF, 0xFF, 0xFF, 0xFF};
// The two name fields follow the 8 signature bytes without a gap: 8 + 60 = 68, and 68 + 68 = 136,
// the full file header.
constexpr size_t kFileHeaderNameAt = 8, kFileHeaderNameSize = 60;
constexpr size_t kEffectNameAt = 68, kEffectNameSize = 68;

// Tells whether DataOffset refers to the encoded block. Extended characters must be left out
// wherever offsets are compared or moved.
bool inEncodedData(uint8_t flags) { return (flags & cfExtended) == 0; }

} // namespace

// ---- file form of the header and the directory ----

void UnpackFontHeader(const uint8_t* p, TFontHeader& h)
{
    // The fields lie end to end and fill the 128 bytes exactly, the last word sitting at 126. The
    // caller must supply all 128, as nothing is checked here.
    std::memcpy(h.Name.data(), p, 70);
    std::memcpy(h.ReservedText.data(), p + 70, 4);
    std::memcpy(h.FontNumber.data(), p + 74, 4);
    h.HeightA = loadU16BE(p + 78);
    h.HeightB = loadU16BE(p + 80);
    h.WidthC = loadU16BE(p + 82);
    // Two 4-bit values share this byte: 0x23 gives EdgeType 2 and EdgeDetail 3.
    h.EdgeType = p[84] >> 4;
    h.EdgeDetail = p[84] & 0x0F;
    h.EdgeByte = p[85];
    // One word holds a 9-bit value below a 7-bit one. For 1029 the low part is 1029 & 511 = 5 and
    // the high part is 1029 >> 9 = 2.
    const uint16_t e = loadU16BE(p + 86);
    h.ValueE9 = e & 0x1FF;
    h.ValueE7 = uint8_t(e >> 9);
    std::memcpy(h.Reserved.data(), p + 88, 6);
    h.TotalSize = loadI32BE(p + 94);
    h.EncodedSize = loadI32BE(p + 98);
    h.KerningSize = loadU16BE(p + 102);
    h.Flags = loadU16BE(p + 104);
    for (size_t i = 0; i < 6; ++i)
        h.Values[i] = loadU16BE(p + 106 + 2 * i);
    h.HeightExtension = loadU16BE(p + 118);
    h.SpecialSize = loadI32BE(p + 120);
    h.SamplePresent = loadU16BE(p + 124);
    h.LastValue = loadU16BE(p + 126);
}

void PackFontHeader(const TFontHeader& h, uint8_t* p)
{
    // Must mirror UnpackFontHeader offset for offset, or a font read and written again would
    // change.
    std::memcpy(p, h.Name.data(), 70);
    std::memcpy(p + 70, h.ReservedText.data(), 4);
    std::memcpy(p + 74, h.FontNumber.data(), 4);
    storeU16BE(p + 78, h.HeightA);
    storeU16BE(p + 80, h.HeightB);
    storeU16BE(p + 82, h.WidthC);
    // The masks keep an oversized value from spilling into its neighbour: an EdgeType of 0x12 is
    // stored as 2.
    p[84] = uint8_t((h.EdgeType & 0x0F) << 4 | (h.EdgeDetail & 0x0F));
    p[85] = h.EdgeByte;
    // Multiplying by 512 moves the 7-bit part above the 9-bit one, so 5 and 2 become 5 + 2 * 512 =
    // 1029 again.
    storeU16BE(p + 86, uint16_t((h.ValueE9 & 0x1FF) + (h.ValueE7 & 0x7F) * 512));
    std::memcpy(p + 88, h.Reserved.data(), 6);
    storeU32BE(p + 94, uint32_t(h.TotalSize));
    storeU32BE(p + 98, uint32_t(h.EncodedSize));
    storeU16BE(p + 102, h.KerningSize);
    storeU16BE(p + 104, h.Flags);
    for (size_t i = 0; i < 6; ++i)
        storeU16BE(p + 106 + 2 * i, h.Values[i]);
    storeU16BE(p + 118, h.HeightExtension);
    storeU32BE(p + 120, uint32_t(h.SpecialSize));
    storeU16BE(p + 124, h.SamplePresent);
    storeU16BE(p + 126, h.LastValue);
}

void UnpackDirEntry(const uint8_t* p, TCharDirEntry& e)
{
    e.Flags = p[0];
    e.Aux = p[1];
    // Four metrics are packed from the lowest bit up as 10, 10, 6 and 6 bits. 0x04200C05 gives A =
    // 5, B = 3, C = 2 and D = 1.
    const uint32_t m = loadU32BE(p + 2);
    e.MetricA = m & 0x3FF;
    e.MetricB = (m >> 10) & 0x3FF;
    e.MetricC = (m >> 20) & 0x3F;
    e.MetricD = (m >> 26) & 0x3F;
    e.DataOffset = loadI32BE(p + 6);
    // The 10-byte file entry has no room for dimensions, so they start at 0. Until they are filled
    // in from the picture data, HasPicture answers false.
    e.Width = 0;
    e.Height = 0;
}

void PackDirEntry(const TCharDirEntry& e, uint8_t* p)
{
    p[0] = e.Flags;
    p[1] = e.Aux;
    // Each metric is cut to its width before shifting, since a larger one would alter the metric
    // above it. Width and Height are not written.
    const uint32_t m = uint32_t(e.MetricA & 0x3FF) | uint32_t(e.MetricB & 0x3FF) << 10 |
                       uint32_t(e.MetricC & 0x3F) << 20 | uint32_t(e.MetricD & 0x3F) << 26;
    storeU32BE(p + 2, m);
    storeU32BE(p + 6, uint32_t(e.DataOffset));
}

// The record header stays in file form, so its numbers are decoded on each call and an edit to the
// bytes shows at once.
int32_t TExtRecord::Length() const { return loadI32BE(Header.data()); }
uint16_t TExtRecord::WidthPlusOne() const { return loadU16BE(Header.data() + 8); }
uint16_t TExtRecord::HeightPlusOne() const { return loadU16BE(Header.data() + 10); }

const char* EdgeTypeName(int edgeType)
{
    switch (edgeType) {
    case 0: return "None";
    case 1: return "Border";
    case 2: return "Shadow";
    case 3: return "Offset";
    case 4: return "Combined";
    default: return "Unknown";
    }
}

// ---- life cycle ----

TMachineFont::TMachineFont()
{
    // ExtraPicture dereferences these pointers without a test, so all 64 must exist for the font's
    // whole life.
    for (auto& picture : extra_)
        picture = std::make_unique<TLogo>();
}

TMachineFont::~TMachineFont() = default;

void TMachineFont::Clear()
{
    // The palette is not part of what is cleared, so a font that is emptied and refilled keeps its
    // colours.
    encoded_.reset();
    kerning_.reset();
    for (auto& record : special_)
        record.reset();
    for (auto& record : ext_)
        record = TExtRecord{};
    sample_.reset();
    for (int code = 0; code < kMachineFontChars; ++code)
        thumbnails_[size_t(code)].reset();
    fileHeader_.fill(0);
    header_ = TFontHeader{};
    placement_.fill(0);
    placementPresent_ = 0;
    sampleHeader_.fill(0);
    dir_.fill(TCharDirEntry{});
    ClearFileNames();
    SampleGuid = TGuid{};
    CharGuids.fill(TGuid{});
    empty_ = true;
}

void TMachineFont::NewFont(int fontNumber)
{
    // Clearing comes first because the name setters write into the header blocks that Clear fills
    // with zeros.
    Clear();
    std::memcpy(fileHeader_.data(), kSignature, sizeof kSignature);
    SetFileHeaderName("Blank Font");
    SetEffectName(" RGBA");
    SetFontHeaderName("Blank Font");
    // The number is padded to four digits, so 7 is stored as "0007". The field has no terminator
    // and takes at most four characters.
    const std::string number = Format("%.4d", fontNumber);
    std::memcpy(header_.FontNumber.data(), number.data(), std::min<size_t>(4, number.size()));
    header_.Flags = 0x0060;
    // A blank font is just its fixed parts: 136 + 128 + 192 * 10 = 2184 bytes.
    header_.TotalSize = int32_t(kMachineFontFixedSize);
    empty_ = false;
}

void TMachineFont::Assign(const TMachineFont& source)
{
    // Without this test Clear would wipe the source before it could be copied.
    if (&source == this)
        return;
    Clear();
    try {
        palette_ = source.palette_;
        fileHeader_ = source.fileHeader_;
        header_ = source.header_;
        dir_ = source.dir_;
        // Blocks are cloned, so that later edits to one font do not reach the other.
        encoded_ = source.encoded_.clone();
        kerning_ = source.kerning_.clone();
        for (size_t i = 0; i < special_.size(); ++i)
            special_[i] = source.special_[i].clone();
        placement_ = source.placement_;
        placementPresent_ = source.placementPresent_;
        sample_ = source.sample_.clone();
        sampleHeader_ = source.sampleHeader_;
        for (size_t i = 0; i < ext_.size(); ++i) {
            const TExtRecord& from = source.ext_[i];
            // An extended record is copied only when complete. Otherwise the target keeps the
            // blank record left by Clear.
            if (from.HasHeader && from.HasBlock) {
                ext_[i].HasHeader = true;
                ext_[i].HasBlock = true;
                ext_[i].Header = from.Header;
                ext_[i].Block = from.Block.clone();
            }
        }
        FileNames = source.FileNames;
        CharGuids = source.CharGuids;
        SampleGuid = source.SampleGuid;
        empty_ = source.empty_;
    } catch (...) {
        // A copy that fails halfway would leave sizes and blocks that disagree, so the font is
        // emptied before the exception goes on.
        Clear();
        throw;
    }
}

bool TMachineFont::LoadFromFile(const std::filesystem::path& path)
{
    TFileStream in(path, FileMode::OpenRead);
    return LoadFromStream(in);
}

bool TMachineFont::SaveToFile(const std::filesystem::path& path)
{
    if (empty_)
        return false;
    SaveFileAtomically(path, [this](TStream& out) { SaveToStream(out); });
    return true;
}

// ---- sizes and names ----

int64_t TMachineFont::FileSize() const
{
    // An empty font counts as 0 bytes, not as the 2184 of its fixed parts.
    if (empty_)
        return 0;
    int64_t size = kMachineFontFixedSize;
    if (header_.EncodedSize > 0)
        size += header_.EncodedSize;
    size += header_.KerningSize;
    if (header_.SpecialSize > 0)
        size += header_.SpecialSize;
    if (placementPresent_)
        size += kPlacementSize;
    size += int64_t(sample_.size());
    for (size_t code = 0; code < dir_.size(); ++code)
        if ((dir_[code].Flags & (cfExtended | cfDefined)) == (cfExtended | cfDefined)) {
            // The record's own dimensions, which also cover a record whose header says 0.
            const TExtRecord& r = ext_[code];
            // Stored dimensions are already one larger than the picture. A 10 x 5 character has 11
            // and 6 in its record and adds 12 + 11 * 6 * 4 = 276 bytes.
            const int64_t w1 = r.HasHeader ? r.WidthPlusOne() : dir_[code].Width + 1;
            const int64_t h1 = r.HasHeader ? r.HeightPlusOne() : dir_[code].Height + 1;
            size += kExtHeaderSize + w1 * h1 * 4;
        }
    return size;
}

void TMachineFont::SetPalette(const TSubPalette& palette)
{
    // Setting an equal palette again keeps the cached thumbnails.
    if (palette == palette_)
        return;
    palette_ = palette;
    // Run-length characters take their colours from the palette; RGBA ones do not.
    for (int code = 0; code < kMachineFontChars; ++code)
        if ((dir_[size_t(code)].Flags & cfRGBA) == 0)
            FreeThumbnail(code);
}

std::string TMachineFont::FileHeaderName() const
{
    return FieldText(fileHeader_.data() + kFileHeaderNameAt, kFileHeaderNameSize);
}
void TMachineFont::SetFileHeaderName(const std::string& name)
{
    SetFieldText(fileHeader_.data() + kFileHeaderNameAt, kFileHeaderNameSize, name, 59);
}
std::string TMachineFont::EffectName() const
{
    return FieldText(fileHeader_.data() + kEffectNameAt, kEffectNameSize);
}
void TMachineFont::SetEffectName(const std::string& name)
{
    SetFieldText(fileHeader_.data() + kEffectNameAt, kEffectNameSize, name, 67);
}
std::string TMachineFont::FontHeaderName() const { return FieldText(header_.Name.data(), header_.Name.size()); }
void TMachineFont::SetFontHeaderName(const std::string& name)
{
    SetFieldText(header_.Name.data(), header_.Name.size(), name, 69);
}
std::string TMachineFont::FontNumberText() const
{
    // Returns all four bytes as they are, including zero bytes when no number has been set.
    return std::string(reinterpret_cast<const char*>(header_.FontNumber.data()), header_.FontNumber.size());
}

std::string TMachineFont::NameFromHeaders() const
{
    // The file header's name wins and the font header's is the fallback. A font fresh from NewFont
    // gives "Blank Font, RGBA".
    std::string name = FileHeaderName();
    if (name.empty())
        name = FontHeaderName();
    const std::string effect = EffectName();
    if (!effect.empty())
        return Trim(name) + ", " + Trim(effect);
    return name;
}

std::string TMachineFont::DisplayName() const { return empty_ ? std::string() : NameFromHeaders(); }

uint16_t TMachineFont::LyricHeight() const
{
    // A HeightA of 0 means no height at all, so the 2 is not added. With HeightA 40 and a flagged
    // extension of 6 the result is 48.
    if (header_.HeightA == 0)
        return 0;
    uint32_t h = uint32_t(header_.HeightA) + 2;
    if (header_.Flags & hfHeightExtension)
        h += header_.HeightExtension;
    return uint16_t(h);
}

// ---- characters ----

TCharDirEntry TMachineFont::GetCharInfo(int code) const
{
    if (code < 0 || code >= kMachineFontChars)
        return {};
    return dir_[size_t(code)];
}

bool TMachineFont::HasPictureData(int code) const
{
    if (code < 0 || code >= kMachineFontChars)
        return false;
    const uint8_t f = dir_[size_t(code)].Flags;
    // Being defined is not enough: an RGBA or run-length bit is needed too. The one exception is a
    // flag byte of exactly 0x0A, which is cfDefined with cfSpecial.
    return (f & cfDefined) && ((f & (cfRGBA | cfRunLength)) || f == 0x0A);
}

const uint8_t* TMachineFont::GetCharData(int code) const
{
    if (!HasPictureData(code))
        return nullptr;
    const TCharDirEntry& e = dir_[size_t(code)];
    if (e.Flags & cfExtended) {
        const TExtRecord& r = ext_[size_t(code)];
        return r.HasHeader && r.HasBlock ? r.Block.data() : nullptr;
    }
    if (e.DataOffset < 0)
        throw Exception(Format("Start Data negative. CharIndex = %d", code));
    if (e.DataOffset > header_.EncodedSize)
        throw Exception(Format("Start Data out of bounds. CharIndex = %d", code));
    if (!encoded_)
        return nullptr;
    // Offsets are checked against the block as well as the header, which an edit may change.
    const size_t offset = std::min(size_t(e.DataOffset), encoded_.size());
    // RGBA data starts with 8 bytes ahead of the pixels. The sum is held to the block's end: in a
    // block of 100 bytes, offset 96 gives 100 and not 104. The address may therefore have no bytes
    // behind it, and a reader needs to know how many remain.
    const size_t skip = (e.Flags & cfRGBA) ? 8 : 0;
    return encoded_.data() + std::min(offset + skip, encoded_.size());
}

bool TMachineFont::HasPicture(int code) const
{
    if (empty_ || !HasPictureData(code))
        return false;
    const TCharDirEntry& e = dir_[size_t(code)];
    return e.Width && e.Height;
}

bool TMachineFont::HasRGBPicture(int code) const
{
    if (code < 0 || code >= kFontCodes)
        return false;
    if (code >= kMachineFontChars)
        return !ExtraPicture(code).IsEmpty();
    const TCharDirEntry& e = dir_[size_t(code)];
    return (e.Flags & (cfRGBA | cfDefined)) == (cfRGBA | cfDefined) && HasPictureData(code) && e.Width &&
           e.Height;
}

bool TMachineFont::CharExists(int code, bool rgbOnly, bool* hasPicture) const
{
    // The answer is written to hasPicture even for a code out of range, where both tests give
    // false. A code without a picture still exists when it has a file name.
    const bool picture = HasRGBPicture(code) || (!rgbOnly && HasPicture(code));
    if (hasPicture)
        *hasPicture = picture;
    return code >= 0 && code < kFontCodes && (picture || !FileNames[size_t(code)].empty());
}

bool TMachineFont::HasExtPicture(int code) const
{
    if (code < 0 || code >= kMachineFontChars)
        return false;
    const TExtRecord& r = ext_[size_t(code)];
    return (dir_[size_t(code)].Flags & (cfExtended | cfDefined)) == (cfExtended | cfDefined) && r.HasHeader &&
           r.HasBlock;
}

int32_t TMachineFont::ExtRecordSize(int code) const
{
    return HasExtPicture(code) ? ext_[size_t(code)].Length() : 0;
}

bool TMachineFont::GetMixDisabled(int code) const
{
    return HasExtPicture(code) && (ext_[size_t(code)].Header[4] & 0x80) != 0;
}

void TMachineFont::SetMixDisabled(int code, bool disabled)
{
    if (!HasExtPicture(code))
        return;
    uint8_t& b = ext_[size_t(code)].Header[4];
    // Only the top bit of header byte 4 is the mix flag, so the other seven bits are carried over.
    b = disabled ? uint8_t(b | 0x80) : uint8_t(b & 0x7F);
}

std::span<const uint8_t> TMachineFont::EncodedCharBlock(int code) const
{
    if (code < 0 || code >= kMachineFontChars)
        return {};
    const TCharDirEntry& e = dir_[size_t(code)];
    if (!encoded_)
        throw Exception(Format("Cannot locate encoded font data for CharID %d.\r\nFont Name: %s", code,
                               NameFromHeaders().c_str()));
    size_t length = 0;
    // The offset is tested first, because the address and the remaining length are computed from
    // it. The returned span points into the font's own data and ends its use once that data is cut
    // or cleared.
    const bool inside = e.DataOffset >= 0 && size_t(e.DataOffset) <= encoded_.size() &&
                        RunLengthLength(encoded_.data() + e.DataOffset, encoded_.size() - size_t(e.DataOffset), length);
    if (!inside)
        throw Exception(Format("Encoded font data out of bounds for CharID %d.\r\nFont Name: %s", code,
                               NameFromHeaders().c_str()));
    return {encoded_.data() + e.DataOffset, length};
}

bool TMachineFont::DeleteChar(int code, bool clearFileName)
{
    if (code < 0 || code >= kFontCodes)
        return false;
    CharGuids[size_t(code)] = TGuid{};
    FreeThumbnail(code);
    if (clearFileName)
        FileNames[size_t(code)].clear();
    if (code >= kMachineFontChars) {
        ExtraPicture(code).Clear();
        return true;
    }
    TCharDirEntry& e = dir_[size_t(code)];
    // An undefined character has nothing to remove, which counts as success.
    if (!(e.Flags & cfDefined))
        return true;
    if (!HasPictureData(code))
        return false;

    TByteBlock& special = special_[size_t(code)];
    if ((e.Flags & (cfExtended | cfDefined)) == (cfExtended | cfDefined)) {
        TExtRecord& r = ext_[size_t(code)];
        // Both lengths are taken before the record and the block are reset. EncodedSize stays as
        // it is, since an extended character has no bytes in the encoded block.
        const int64_t length = r.HasHeader ? r.Length() : 0;
        const int64_t specialLength = int64_t(special.size());
        r = TExtRecord{};
        special.reset();
        header_.TotalSize = int32_t(header_.TotalSize - length - specialLength);
        header_.SpecialSize = int32_t(header_.SpecialSize - specialLength);
        e = TCharDirEntry{};
        return true;
    }

    // Another character drawing from the same bytes keeps them.
    bool shared = false;
    for (int other = 0; other < kMachineFontChars && !shared; ++other)
        shared = other != code && HasPictureData(other) && inEncodedData(dir_[size_t(other)].Flags) &&
                 dir_[size_t(other)].DataOffset == e.DataOffset;

    int64_t removed = 0;
    if (!shared) {
        if (e.Flags & cfRGBA) {
            // A 10 x 5 RGBA character takes 10 * 5 * 4 + 8 = 208 bytes, counting the 8 that
            // GetCharData skips.
            removed = int64_t(e.Width) * e.Height * 4 + 8;
        } else {
            size_t length = 0;
            const bool found = encoded_ && e.DataOffset >= 0 && size_t(e.DataOffset) <= encoded_.size() &&
                               RunLengthLength(encoded_.data() + e.DataOffset,
                                               encoded_.size() - size_t(e.DataOffset), length);
            if (!found)
                throw Exception("Cannot delete char.");
            removed = int64_t(length);
        }
        // Checked before anything is freed, so a refused delete leaves the font consistent.
        if (removed > header_.EncodedSize || e.DataOffset < 0 ||
            int64_t(e.DataOffset) + removed > int64_t(encoded_.size()))
            return false;
    }

    int64_t specialLength = 0;
    // Only bytes really freed here are taken off SpecialSize below.
    if ((e.Flags & cfSpecial) && special) {
        specialLength = int64_t(special.size());
        special.reset();
    }

    if (removed > 0) {
        if (cutLog_) {
            // The bytes are copied before the move overwrites them. The offset is valid for the
            // data as it stood before this cut, so several cuts have to be put back newest first.
            TEncodedCut cut{size_t(e.DataOffset), TByteBlock(size_t(removed))};
            std::memcpy(cut.Bytes.data(), encoded_.data() + e.DataOffset, size_t(removed));
            cutLog_->push_back(std::move(cut));
        }
        if (removed == int64_t(encoded_.size())) {
            // Dropping the block makes the tests for missing encoded data succeed, which a block
            // of 0 bytes might not do.
            encoded_.reset();
        } else {
            const size_t start = size_t(e.DataOffset);
            const size_t end = start + size_t(removed);
            std::memmove(encoded_.data() + start, encoded_.data() + end, encoded_.size() - end);
            encoded_.truncate(encoded_.size() - size_t(removed));
            // Characters behind the gap follow their bytes. With characters at 0, 40 and 64,
            // deleting the 24 bytes at 40 moves the last one to 40.
            for (auto& other : dir_)
                if ((other.Flags & cfDefined) && inEncodedData(other.Flags) && other.DataOffset > e.DataOffset)
                    other.DataOffset = int32_t(other.DataOffset - removed);
        }
    }
    // The entry is blanked last, because e refers to the directory itself and its offset is needed
    // until here. For shared data removed is 0, so the entry goes and the encoded sizes stay.
    e = TCharDirEntry{};
    header_.TotalSize = int32_t(header_.TotalSize - removed - specialLength);
    header_.EncodedSize = int32_t(header_.EncodedSize - removed);
    header_.SpecialSize = int32_t(header_.SpecialSize - specialLength);
    return true;
}

// ---- file names ----

std::vector<std::string> TMachineFont::GetFileNames() const { return {FileNames.begin(), FileNames.end()}; }

bool TMachineFont::SetFileNames(const std::vector<std::string>& names)
{
    bool changed = false;
    // A shorter list leaves the remaining names as they were, and entries beyond 256 are ignored.
    const size_t n = std::min(names.size(), FileNames.size());
    for (size_t i = 0; i < n; ++i) {
        if (!SameText(FileNames[i], names[i]))
            changed = true;
        // The new name is stored even when SameText finds no difference, so a name can be replaced
        // without being reported as changed.
        FileNames[i] = names[i];
    }
    return changed;
}

void TMachineFont::ClearFileNames()
{
    for (auto& name : FileNames)
        name.clear();
}

} // namespace gs
