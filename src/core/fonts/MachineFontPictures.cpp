// The crossing between a machine font's storage forms and pictures: thumbnails, characters as
// pictures, drawing a character into a picture, storing a picture as a character, the sample
// character and its large thumbnail. Exporting a character to a picture file is in
// MachineFontPictureFiles.cpp, so that a program that never writes picture files does not link the
// picture codecs.
#include <algorithm>
#include <cstring>
#include <limits>

#include "base/ByteOrder.h"
#include "base/Exceptions.h"
#include "fonts/FittedPicture.h"
#include "fonts/LogoLetter.h"
#include "fonts/MachineFont.h"
#include "fonts/RunLengthCodec.h"
#include "pictures/LogoOps.h"
#include "pictures/Palette.h"

namespace gs {

namespace {

// Side of the square large thumbnail, in pixels. MatchLargeThumbnail ignores a bitmap of any other
// size, so thumbnails made with a different value would no longer match.
constexpr int kLargeThumbSize = 100;

bool isRGBA(uint8_t flags) { return (flags & cfRGBA) != 0; }

// Places a normalised source over a normalised target at (dx, dy), clipped to the target;
// replaces the covered pixels instead of blending when mixing is disabled.
void ComposeOnto(uint32_t* target, int targetWidth, int targetHeight, const uint32_t* src, int srcWidth,
                 int srcHeight, int dx, int dy, bool replace)
{
    const int x0 = std::max(0, dx), y0 = std::max(0, dy);
    const int x1 = std::min(targetWidth, dx + srcWidth), y1 = std::min(targetHeight, dy + srcHeight);
    if (x1 <= x0 || y1 <= y0)
        return;
    const size_t n = size_t(x1 - x0);
    for (int y = y0; y < y1; ++y) {
        // Clipping moves the start in the source as well as in the target: with dx = -3, x0 is 0
        // and copying begins at source column 3.
        const uint32_t* s = src + size_t(y - dy) * size_t(srcWidth) + size_t(x0 - dx);
        uint32_t* d = target + size_t(y) * size_t(targetWidth) + size_t(x0);
        if (replace) {
            std::memcpy(d, s, n * 4);
            continue;
        }
        for (size_t i = 0; i < n; ++i) {
            const uint32_t sp = s[i];
            const uint32_t a = PelA(sp);
            if (a == 255) {
                d[i] = sp;
                continue;
            }
            if (a == 0)
                continue;
            // The source colours are already weighted by their alpha, so only the target is
            // scaled, by what the source lets through. With source alpha 128, f is 127 and an
            // opaque target's colour 200 contributes (200 * 127) >> 8 = 99, while its alpha stays
            // 255. The cap at 255 catches sums that would otherwise wrap when packed into a byte.
            const uint32_t f = 255 - a;
            const uint32_t dp = d[i];
            const uint32_t da = 255 - (((255 - PelA(dp)) * f) >> 8);
            const uint32_t db = std::min<uint32_t>(255, PelB(sp) + ((PelB(dp) * f) >> 8));
            const uint32_t dg = std::min<uint32_t>(255, PelG(sp) + ((PelG(dp) * f) >> 8));
            const uint32_t dr = std::min<uint32_t>(255, PelR(sp) + ((PelR(dp) * f) >> 8));
            d[i] = MakePel(uint8_t(da), uint8_t(dr), uint8_t(dg), uint8_t(db));
        }
    }
}

const TSubPalette& DefaultSubPalette()
{
    // Built on first use and then shared. The sub-palette is copied because the TMaxPalette it
    // comes from is a temporary that ends with this statement.
    static const TSubPalette palette = *TMaxPalette().SubPalette(1);
    return palette;
}

} // namespace

// ---- sample character ----

bool TMachineFont::FindSampleChar(int& code) const
{
    code = -1;
    // A matching GUID counts only while that character still has picture data; otherwise the
    // search by range below decides.
    if (!SampleGuid.IsNull())
        for (int c = 0; c < kMachineFontChars; ++c)
            if (CharGuids[size_t(c)] == SampleGuid && HasPictureData(c)) {
                code = c;
                return true;
            }
    const auto firstIn = [&](int from, int to) {
        for (int c = from; c <= to; ++c)
            if (HasPictureData(c)) {
                code = c;
                return true;
            }
        return false;
    };
    // Capitals come first, then small letters, then the remaining codes up to 191, and control
    // codes and the space last. A font holding only codes 49 and 98 therefore yields 98. When
    // nothing is found, code stays -1, which DrawLargeThumbnail accepts.
    return firstIn(65, 90) || firstIn(97, 122) || firstIn(33, 191) || firstIn(0, 32);
}

// Gives the font and the character the same fresh GUID, which is the equality FindSampleChar looks
// for. The previous sample character keeps its old GUID and so stops matching.
void TMachineFont::MarkSampleChar(int code)
{
    if (code < 0 || code >= kFontCodes)
        return;
    SampleGuid = TGuid::New();
    CharGuids[size_t(code)] = SampleGuid;
}

// ---- characters as pictures ----

std::span<const uint8_t> TMachineFont::CharDataSpan(int code) const
{
    const uint8_t* data = GetCharData(code);
    if (!data)
        return {};
    // An extended character has a block of its own, so its span ends with that block. The others
    // share encoded_, and their span runs to the end of it, not to the end of the character: data
    // at offset 900 of 1000 bytes gives 100 bytes. Callers must work out the needed length
    // themselves.
    if (dir_[size_t(code)].Flags & cfExtended) {
        const TExtRecord& r = ext_[size_t(code)];
        return {data, r.Block.size()};
    }
    return {data, size_t(encoded_.data() + encoded_.size() - data)};
}

// Draws nothing for a missing character, a null target or a position wholly outside the target,
// and raises only when stored RGBA pixels are cut short. Note that top comes before left in the
// parameters.
void TMachineFont::DrawChar(int code, const TSubPalette* palette, int top, int left, uint32_t* target,
                            const TLogoInfo& targetInfo) const
{
    if (empty_ || code < 0 || code >= kMachineFontChars || !HasPictureData(code) || !target)
        return;
    const TCharDirEntry& e = dir_[size_t(code)];
    const int w = e.Width, h = e.Height;
    const int tw = targetInfo.Width, th = targetInfo.Height;
    const TRect charRect = Bounds(left, top, w, h);
    if (charRect.IsEmpty() || IntersectRect(charRect, TRect{0, 0, tw, th}).IsEmpty())
        return;
    const size_t pixelCount = size_t(w) * size_t(h);

    if (isRGBA(e.Flags)) {
        const std::span<const uint8_t> data = CharDataSpan(code);
        if (data.size() < pixelCount * 4)
            throw Exception(Format("Encoded font data out of bounds for CharID %d.\r\nFont Name: %s", code,
                                   NameFromHeaders().c_str()));
        // The bytes may sit at any offset of the encoded data; copy them to aligned pixels.
        PixelBuffer pixels = AllocPixels(pixelCount);
        std::memcpy(pixels.get(), data.data(), pixelCount * 4);
        ComposeOnto(target, tw, th, pixels.get(), w, h, left, top, GetMixDisabled(code));
        return;
    }

    // Only run-length words need a palette; the RGBA branch above works without one.
    if (!palette)
        return;
    const std::span<const uint8_t> words =
        (e.Flags & cfExtended) ? CharDataSpan(code) : EncodedCharBlock(code);
    if (e.Flags & cfExtended) {
        // The size of an extended record comes from its header, not from its words; words that
        // reach wider would draw outside the rows, so such a character is not drawn.
        TRunLengthExtent extent;
        if (!MeasureRunLength(words.data(), words.size(), extent) || extent.Width > uint32_t(w))
            return;
    }
    // When the rows fit between the left and right edges, the words are decoded straight into the
    // target without a temporary picture. The bottom edge needs no test here because th - top is
    // passed as the number of rows, and the intersection test above has made sure that it is
    // positive.
    if (left >= 0 && top >= 0 && left + w <= tw) {
        DecodeRunLength(words.data(), words.size(), target + size_t(top) * size_t(tw) + size_t(left), th - top,
                        *palette, ptrdiff_t(tw) * 4);
        return;
    }
    // A character cut by the left, right or top edge is decoded whole and then clipped by
    // ComposeOnto. The buffer starts out zeroed, so pixels the words leave unset have alpha 0 and
    // do not cover the target when blending.
    PixelBuffer pixels = AllocZeroPixels(pixelCount);
    DecodeRunLength(words.data(), words.size(), pixels.get(), h, *palette, ptrdiff_t(w) * 4);
    ComposeOnto(target, tw, th, pixels.get(), w, h, left, top, GetMixDisabled(code));
}

// Returns Width * Height pixels without gaps between the rows. The code is used as an index
// unchecked, so callers test for a picture first. A run-length character without a palette comes
// back fully transparent, because DrawChar then leaves the zeroed buffer alone.
PixelBuffer TMachineFont::CharPixels(int code, const TSubPalette* palette) const
{
    const TCharDirEntry& e = dir_[size_t(code)];
    const TLogoInfo info = NewLogoInfo(e.Width, e.Height);
    if (isRGBA(e.Flags)) {
        // Copied as stored, bogus pixels included; the bytes may sit at any offset.
        const std::span<const uint8_t> data = CharDataSpan(code);
        if (data.size() < info.PixelCount() * 4)
            throw Exception(Format("Encoded font data out of bounds for CharID %d.\r\nFont Name: %s", code,
                                   NameFromHeaders().c_str()));
        PixelBuffer pixels = AllocPixels(info.PixelCount());
        std::memcpy(pixels.get(), data.data(), info.PixelCount() * 4);
        return pixels;
    }
    PixelBuffer pixels = AllocZeroPixels(info.PixelCount());
    // The target has exactly the character's size, so left + w equals tw and DrawChar takes its
    // direct decoding path.
    DrawChar(code, palette, 0, 0, pixels.get(), info);
    return pixels;
}

std::unique_ptr<TLogoLetter> TMachineFont::CreateLetter(int code, const TSubPalette* palette) const
{
    if (!HasPicture(code))
        return nullptr;
    const TCharDirEntry& e = dir_[size_t(code)];
    TLogoInfo info = NewLogoInfo(e.Width, e.Height);
    // Only defined extended characters pass on a mixing setting; for the others the value from
    // NewLogoInfo stands.
    if ((e.Flags & (cfDefined | cfExtended)) == (cfDefined | cfExtended))
        info.MixModeDisabled = GetMixDisabled(code) ? 1 : 0;
    PixelBuffer pixels = CharPixels(code, palette);
    auto letter = std::make_unique<TLogoLetter>();
    letter->ExchangeImage(info, pixels);
    letter->SetFileName(FileNames[size_t(code)]);
    return letter;
}

// Returns a thumbnail built on demand and still owned by thumbnails_, or null when there is
// nothing to show. Callers must not keep the pointer across a change to the character or the font.
TThumbnail* TMachineFont::GetThumbnail(int code, bool quality)
{
    if (code < 0 || code >= kFontCodes)
        return nullptr;
    std::unique_ptr<TThumbnail>& thumb = thumbnails_[size_t(code)];

    if (code >= kMachineFontChars) {
        const TLogo& extra = ExtraPicture(code);
        if (extra.IsEmpty())
            return nullptr;
        if (!thumb)
            thumb = std::make_unique<TThumbnail>();
        // An extra picture is fitted again whenever the requested limits differ from those the
        // thumbnail was made for; the character branch reaches the same result by clearing it
        // first.
        if (thumb->IsEmpty() || thumb->MaxWidth != thumbWidth_ || thumb->MaxHeight != thumbHeight_)
            FitThumbnail(*thumb, extra.Info(), extra.Pixels(), true, thumbHeight_, thumbWidth_);
    } else {
        if (thumbWidth_ <= 0 || thumbHeight_ <= 0 || !(dir_[size_t(code)].Flags & cfDefined) ||
            !HasPictureData(code))
            return nullptr;
        if (!thumb)
            thumb = std::make_unique<TThumbnail>();
        else if (thumb->MaxWidth != thumbWidth_ || thumb->MaxHeight != thumbHeight_)
            thumb->Clear();
        const TCharDirEntry& e = dir_[size_t(code)];
        // Built once; SetCharPicture, DeleteChar, a palette change or Clear drop it again.
        if (thumb->IsEmpty() && e.Width && e.Height) {
            const TLogoInfo info = NewLogoInfo(e.Width, e.Height);
            const PixelBuffer pixels = CharPixels(code, &palette_);
            // The caller's quality choice applies to RGBA characters only; run-length characters
            // are fitted with true.
            FitThumbnail(*thumb, info, pixels.get(), isRGBA(e.Flags) ? quality : true, thumbHeight_, thumbWidth_);
        }
    }
    return thumb->GetWidth() > 0 && thumb->GetHeight() > 0 ? thumb.get() : nullptr;
}

// ---- storing a picture ----

void TMachineFont::SetCharPicture(const TLogoInfo& info, const uint32_t* pixels, bool keepIdentity,
                                  const std::string& fileName, int code)
{
    if (empty_ || code < 0 || code >= kFontCodes || info.Width == 0 || info.Height == 0 || !pixels)
        return;
    const int w = info.Width, h = info.Height;
    // The block has room for one more column and row than the picture, the length ReadExtendedArea
    // insists on. A 10 x 20 picture takes 11 * 21 * 4 = 924 bytes, of which the first 800 are its
    // pixels.
    const int64_t blockLength = int64_t(w + 1) * int64_t(h + 1) * 4;
    if (code < kMachineFontChars) {
        // The record stores width + 1 and height + 1 in 16 bits and its length in 31 bits.
        const int64_t total = int64_t(header_.TotalSize) + blockLength + kExtHeaderSize + kSpecialHeaderSize;
        if (w + 1 > 0xFFFF || h + 1 > 0xFFFF || blockLength + kExtHeaderSize > std::numeric_limits<int32_t>::max() ||
            total > std::numeric_limits<int32_t>::max())
            throw Exception(Format("The picture is too large for a character: %d x %d", w, h));
    }

    // The picture is copied before anything is deleted: the caller's pixels may be the very
    // picture this code holds now. Built before the font changes, so a failed allocation leaves
    // the font as it was.
    TLogoInfo copyInfo;
    PixelBuffer copy;
    CopyLogoImage(info, pixels, copyInfo, copy);
    TExtRecord record;
    // Characters are stored normalised, as ComposeOnto expects them. An extra picture skips this
    // and keeps the plain copy, which is handed over further down.
    if (code < kMachineFontChars) {
        NormalizeLogo(copyInfo, copy.get());
        record.Block = TByteBlock(size_t(blockLength));
        // The pixels fill only the front of the block, so zeroing gives the extra bytes behind
        // them a defined value.
        std::memset(record.Block.data(), 0, record.Block.size());
        std::memcpy(record.Block.data(), copy.get(), info.PixelCount() * 4);
        copy.reset();
    }

    FreeThumbnail(code);
    // Both GUIDs are saved before DeleteChar runs, so that keepIdentity can put them back at the
    // end whatever the deletion does to them.
    const TGuid rememberedSample = SampleGuid;
    const TGuid rememberedChar = CharGuids[size_t(code)];
    if (!DeleteChar(code, true))
        return;

    // Extra pictures have no directory entry, records or header sizes to update, so they are
    // finished here.
    if (code >= kMachineFontChars) {
        copyInfo = info;
        ExtraPicture(code).ExchangeImage(copyInfo, copy);
        CharGuids[size_t(code)] = TGuid::New();
        if (!fileName.empty())
            FileNames[size_t(code)] = fileName;
        return;
    }

    // The length includes the header itself, and the sizes are stored plus one, big-endian, just
    // as ReadExtendedArea takes them apart: a 10 x 20 picture is written as 11 and 21.
    storeU32BE(record.Header.data(), uint32_t(kExtHeaderSize + blockLength));
    record.Header[4] = info.MixModeDisabled ? 0x80 : 0x00;
    storeU16BE(record.Header.data() + 8, uint16_t(w + 1));
    storeU16BE(record.Header.data() + 10, uint16_t(h + 1));
    record.HasHeader = true;
    record.HasBlock = true;

    TByteBlock special(kSpecialHeaderSize);
    std::memset(special.data(), 0, kSpecialHeaderSize);
    storeU16BE(special.data(), uint16_t(code));
    // Bit 0x0004 is clear in these flags, so ReadSpecialRecords expects no length field and takes
    // exactly kSpecialHeaderSize bytes. Setting that bit would also require a valid length at
    // offset 14.
    storeU16BE(special.data() + 2, 0x0010);
    storeU16BE(special.data() + 4, uint16_t(h));
    storeU16BE(special.data() + 6, uint16_t(h));

    if (!fileName.empty())
        FileNames[size_t(code)] = fileName;
    special_[size_t(code)] = std::move(special);
    TCharDirEntry& e = dir_[size_t(code)];
    // Starts from a blank entry so that nothing from the character's former storage, such as its
    // data offset, remains.
    e = TCharDirEntry{};
    e.Flags = 0xAA;
    e.MetricA = uint16_t(w + 1);
    e.Width = uint16_t(w);
    e.Height = uint16_t(h);
    ext_[size_t(code)] = std::move(record);

    // The same three amounts went into total above, where the limit check guards this narrowing to
    // 32 bits. SpecialSize grows by the special record alone.
    header_.TotalSize = int32_t(header_.TotalSize + blockLength + kExtHeaderSize + kSpecialHeaderSize);
    header_.SpecialSize = int32_t(header_.SpecialSize + kSpecialHeaderSize);
    // These font-wide sizes are filled in only while they are still zero, so a later picture does
    // not change sizes already set.
    if ((header_.HeightA & 0xFF) == 0)
        header_.HeightA = uint16_t((h + 1) & 0xFF);
    if (header_.HeightB == 0)
        header_.HeightB = uint16_t(h + 1);
    if (header_.WidthC == 0)
        header_.WidthC = uint16_t(w + 1);

    // Restoring both GUIDs keeps a marked sample character marked. Otherwise the character gets a
    // new GUID, which no longer equals SampleGuid.
    if (keepIdentity) {
        SampleGuid = rememberedSample;
        CharGuids[size_t(code)] = rememberedChar;
    } else {
        CharGuids[size_t(code)] = TGuid::New();
    }
}

// ---- large thumbnail ----

void TMachineFont::DrawLargeThumbnail(int code, const TSubPalette& palette, Bitmap24& bitmap) const
{
    bitmap.SetSize(kLargeThumbSize, kLargeThumbSize);
    // The chessboard is painted before the code is looked at, so a negative code or a character
    // without a picture still gives a complete bitmap.
    DrawChessboard(&bitmap, bitmap.BoundsRect(), 0, 0);
    if (code < 0)
        return;
    std::unique_ptr<TLogoLetter> letter = CreateLetter(code, &palette);
    if (!letter)
        return;
    const TLogo* picture = letter.get();
    // Declared outside the block below because picture may point to it until the drawing is done.
    TLogo fitted;
    if (letter->GetWidth() > kLargeThumbSize || letter->GetHeight() > kLargeThumbSize) {
        FitPictureInto(fitted, letter->Info(), letter->Pixels(), true, kLargeThumbSize, kLargeThumbSize);
        picture = &fitted;
    }
    // Smaller pictures are centred at their own size, not enlarged: one of 40 x 60 is drawn at
    // left 30, top 20.
    DrawLogoAt(&bitmap, picture->Info(), picture->Pixels(), (kLargeThumbSize - picture->GetWidth()) / 2,
               (kLargeThumbSize - picture->GetHeight()) / 2);
}

// Returns true or raises; after an exception bitmap is null. A font without any picture yields the
// bare chessboard.
bool TMachineFont::MakeLargeThumbnail(const TSubPalette* palette, std::unique_ptr<Bitmap24>& bitmap) const
{
    bitmap = std::make_unique<Bitmap24>();
    try {
        int code = -1;
        FindSampleChar(code);
        DrawLargeThumbnail(code, palette ? *palette : DefaultSubPalette(), *bitmap);
    } catch (...) {
        bitmap.reset();
        throw;
    }
    return true;
}

// Finds the character a large thumbnail shows by drawing each candidate and comparing pixels, then
// marks it as the sample. The lowest code wins among identical characters. Candidates use the
// default palette, so a thumbnail drawn with other colours may find no match.
void TMachineFont::MatchLargeThumbnail(const Bitmap24& bitmap)
{
    if (bitmap.Width() != kLargeThumbSize || bitmap.Height() != kLargeThumbSize)
        return;
    Bitmap24 candidate;
    for (int code = 0; code < kMachineFontChars; ++code) {
        if (!HasPictureData(code))
            continue;
        DrawLargeThumbnail(code, DefaultSubPalette(), candidate);
        bool same = true;
        for (int y = 0; y < kLargeThumbSize && same; ++y)
            same = std::memcmp(candidate.Row(y), bitmap.Row(y), kLargeThumbSize * 3) == 0;
        if (same) {
            MarkSampleChar(code);
            return;
        }
    }
}

// Does not return null: an unusable font, index or character gives an empty letter instead.
std::unique_ptr<TLogoLetter> NewLogoLetter(const TMachineFont* font, const TSubPalette* palette, int index)
{
    std::unique_ptr<TLogoLetter> letter;
    if (font && !font->IsEmpty() && index >= 0 && index < kMachineFontChars)
        letter = font->CreateLetter(index, palette);
    return letter ? std::move(letter) : std::make_unique<TLogoLetter>();
}

} // namespace gs
