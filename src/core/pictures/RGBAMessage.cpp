/*
 * Turns a picture into a binary message and back, and gives the picture class its loading, saving,
 * drawing and copying on top of that. A written message is a 136-byte file header, a 16-byte
 * message header, a 14-byte picture header, the pixels and an 18-byte trailer. Reading goes
 * through the headers in the same order, with the message type deciding on detours: a still store
 * message, an extra block or a fixed pixel position. Malformed input raises the format error,
 * while an empty picture writes nothing.
 */
#include "pictures/RGBAMessage.h"

#include <cstdlib>
#include <cstring>

#include "base/ByteOrder.h"
#include "base/Exceptions.h"
#include "base/Text.h"
#include "pictures/Bitmaps.h"
#include "pictures/LogoOps.h"
#include "pictures/StillStore.h"

namespace gs {

namespace {

constexpr size_t kMsgHeadersEnd = 166; // file, message and RGBA headers of a plain message
// Counted from the start of the message, not of the stream; used for type 720 only.
constexpr int64_t kFixedPixelOffset = 1024;

[[noreturn]] void FormatFault() { throw Exception(kRGBAFormatError); }

bool StartsWith(const std::string& s, const char* prefix)
{
    // compare clips the range to the string's length, so a text shorter than the prefix is simply
    // unequal.
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

} // namespace

void TFileHeader::ReadFrom(const uint8_t* b)
{
    MsgType = loadU32BE(b);
    Default = loadI32BE(b + 4);
    Description = FieldText(b + 8, 60);
    Text2 = FieldText(b + 68, 60);
    // These two fields are little-endian, unlike the numbers at the start of the header; WriteTo
    // must match.
    Raw1 = loadU32LE(b + 128);
    Raw2 = loadU32LE(b + 132);
}

void TFileHeader::WriteTo(uint8_t* b) const
{
    storeU32BE(b, MsgType);
    storeU32BE(b + 4, uint32_t(Default));
    SetFieldText(b + 8, 60, Description, 60);
    SetFieldText(b + 68, 60, Text2, 60);
    storeU32LE(b + 128, Raw1);
    storeU32LE(b + 132, Raw2);
}

void TFileHeader::Read(TStream& stream)
{
    uint8_t b[Size];
    stream.ReadBuffer(b, Size);
    ReadFrom(b);
}

void TMsgHeader::ReadFrom(const uint8_t* b)
{
    for (size_t i = 0; i < Words.size(); ++i)
        Words[i] = loadU16BE(b + 2 * i);
}

void TMsgHeader::WriteTo(uint8_t* b) const
{
    for (size_t i = 0; i < Words.size(); ++i)
        storeU16BE(b + 2 * i, Words[i]);
}

void TMsgHeader::Read(TStream& stream)
{
    uint8_t b[Size];
    stream.ReadBuffer(b, Size);
    ReadFrom(b);
}

void TRGBAHeader::ReadFrom(const uint8_t* b)
{
    DataSize = loadU32BE(b);
    Reserved = loadU16BE(b + 4);
    X = loadU16BE(b + 6);
    Y = loadU16BE(b + 8);
    Width = loadU16BE(b + 10);
    Height = loadU16BE(b + 12);
}

void TRGBAHeader::WriteTo(uint8_t* b) const
{
    storeU32BE(b, DataSize);
    storeU16BE(b + 4, Reserved);
    storeU16BE(b + 6, X);
    storeU16BE(b + 8, Y);
    storeU16BE(b + 10, Width);
    storeU16BE(b + 12, Height);
}

void TRGBAHeader::Read(TStream& stream)
{
    uint8_t b[Size];
    stream.ReadBuffer(b, Size);
    ReadFrom(b);
}

const TInfinitLayouts& TInfinitLayouts::Instance()
{
    // Built on first use and shared from then on; the language makes that first construction
    // thread-safe.
    static const TInfinitLayouts layouts;
    return layouts;
}

TRect TInfinitLayouts::Rect(int index) const
{
    static constexpr TRect table[3] = {{0, 35, 724, 613}, {0, 22, 724, 510}, {0, 35, 724, 613}};
    // The mask drops the higher bits, so 130 selects entry 2, and a negative index cannot reach
    // outside the table. Values 3 to 127 fall back to entry 0.
    index &= 127;
    return table[index < 3 ? index : 0];
}

int TInfinitLayouts::Height(int index) const { return Rect(index).Height(); }

bool TInfinitLayouts::IsNear578(int index) const
{
    const int h = Height(index);
    // The table's heights are 578 and 488, so entry 1 gives 90 < 0, false, and the others 0 < 90,
    // true.
    return std::abs(h - 578) < std::abs(h - 488);
}

bool LogoToRGBAMsg(const TLogoInfo& info, const uint32_t* pixels, const std::string& name, std::vector<uint8_t>& bytes)
{
    // Cleared before the checks, so a false return leaves no stale message behind.
    bytes.clear();
    if (info.IsEmpty() || !pixels)
        return false;
    const size_t s = info.PixelCount() * 4;
    // 32768 x 32768 pixels take 4294967296 bytes, one more than the field can hold.
    if (s > 0xFFFFFFFFu) // the data size field has 32 bits
        throw Exception(Format("Picture too large: %d x %d", int(info.Width), int(info.Height)));
    // 166 bytes of headers, the pixels and 18 bytes of trailer; zero filling defines the bytes not
    // written below.
    std::vector<uint8_t> out(184 + s, 0);
    uint8_t* b = out.data();

    TFileHeader file;
    // ReadRGBAMsg takes type 715 without an extra block or a fixed pixel position, which is the
    // layout written here.
    file.MsgType = 715;
    file.Default = -1;
    // The name is cut after conversion to Latin-1, where a character is one byte, so no character
    // is split. The prefix and 52 bytes make 58, within the field of 60.
    file.Description = name.empty() ? std::string("RGBA") : "RGBA: " + Utf8ToLatin1(name).substr(0, 52);
    file.Raw1 = file.Raw2 = 0;
    file.WriteTo(b);

    TMsgHeader msg;
    // The first and fourth words must pass the bit tests in ReadRGBAMsg: 0x8000 has none of the
    // bits in 0x7FFE, and 0x001C has bit 3 set and none of the forbidden ones.
    msg.Words = {0x8000, 0xABCD, 0xABCD, 0x001C, 0xABCD, 0xABCD, 0xABCD, 0xABCD};
    msg.WriteTo(b + 136);

    const TRect layout = TInfinitLayouts::Instance().CurrentRect();
    // Centres the picture in the layout: in 0, 35, 724, 613 a picture of 324 x 378 lands at x =
    // 200, y = 135.
    int x = (layout.Left + layout.Right - info.Width) / 2;
    int y = (layout.Top + layout.Bottom - info.Height) / 2;
    // A picture larger than the layout gives a negative corner, which would wrap in the unsigned
    // 16-bit field.
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    TRGBAHeader rgba;
    rgba.DataSize = uint32_t(s);
    rgba.X = uint16_t(x);
    rgba.Y = uint16_t(y);
    rgba.Width = info.Width;
    rgba.Height = info.Height;
    rgba.WriteTo(b + 152);

    // The copy in the message is normalised; the caller's picture stays as it is.
    // (Offset 166 is not 4-byte aligned: the normalised copy is made in a buffer of its own.)
    if (NeedsNormalize(info)) {
        TLogoInfo copyInfo;
        PixelBuffer copy;
        CopyLogoImage(info, pixels, copyInfo, copy);
        NormalizeLogo(copyInfo, copy.get());
        std::memcpy(b + kMsgHeadersEnd, copy.get(), s);
    } else {
        // Pixels go out in memory order, without the byte swapping of the headers; ReadRGBAMsg
        // takes them back the same way.
        std::memcpy(b + kMsgHeadersEnd, pixels, s);
    }

    // The trailer holds a zero word and the picture's left, top, right and bottom as 32-bit
    // numbers. ReadRGBAMsg does not read it.
    uint8_t* t = b + kMsgHeadersEnd + s;
    storeU16BE(t, 0);
    storeU32BE(t + 2, uint32_t(x));
    storeU32BE(t + 6, uint32_t(y));
    storeU32BE(t + 10, uint32_t(x + info.Width));
    storeU32BE(t + 14, uint32_t(y + info.Height));
    bytes = std::move(out);
    return true;
}

bool ReadRGBAMsg(TStream& stream, std::string& name, TLogoInfo& info, PixelBuffer& pixels)
{
    // The results are emptied first, so a fault raised later leaves no picture from an earlier
    // call. The function returns true or raises, never false.
    name.clear();
    info = NewLogoInfo(0, 0);
    pixels.reset();
    if (stream.Size() <= int64_t(kMsgHeadersEnd))
        FormatFault();
    // The message may begin in the middle of a stream, so later jumps are relative to this
    // position.
    const int64_t start = stream.Position();
    if (stream.Remaining() < int64_t(TFileHeader::Size))
        FormatFault();
    TFileHeader file;
    file.Read(stream);
    switch (file.MsgType) {
    case 714: case 715: case 716: case 717: case 720: case 722: break;
    default: FormatFault();
    }

    if (file.MsgType == 717 || file.MsgType == 722) {
        // The store reads the whole message itself, so the file header already consumed must be
        // read again.
        stream.SetPosition(start);
        TChyronStillStore store(0, true);
        store.ReadStillMessage(stream);
        TLogoInfo storeInfo = NewLogoInfo(0, 0);
        PixelBuffer storePixels;
        store.ExchangeImage(storeInfo, storePixels);
        info = storeInfo;
        pixels = std::move(storePixels);
        name = store.Name();
        return true;
    }

    // Undoes the prefix: "RGBA: Logo" becomes ": Logo", then " Logo", and the trim leaves "Logo".
    // A description without a known prefix is kept as the name.
    std::string text = file.Description;
    if (StartsWith(text, "RGBA"))
        text.erase(0, 4);
    else if (StartsWith(text, "Image Tools"))
        text.erase(0, 11);
    if (StartsWith(text, ":"))
        text.erase(0, 1);
    const std::string pictureName = Latin1ToUtf8(Trim(text));

    if (stream.Remaining() < int64_t(TMsgHeader::Size))
        FormatFault();
    TMsgHeader msg;
    msg.Read(stream);
    const uint16_t w0 = msg.Words[0], w3 = msg.Words[3];
    // Only bits 15 and 0 of the first word are free; the fourth word must have bit 3 set and bits
    // 0, 1, 5 to 7 and 9 to 13 clear.
    if ((w0 & 0x7FFE) != 0 || (w3 & 0x3E00) != 0 || (w3 & 0xE3) != 0 || (w3 & 0x08) == 0)
        FormatFault();

    if (file.MsgType == 716) {
        // Type 716 has an extra block here: its second 16-bit word counts units of four bytes, so
        // a count of 10 skips 40 bytes.
        uint8_t extra[4];
        if (stream.Remaining() < 4)
            FormatFault();
        stream.ReadBuffer(extra, 4);
        const int64_t skip = int64_t(loadU16BE(extra + 2)) * 4;
        // The extra block must lie inside the stream: never seek or read past its end.
        if (stream.Remaining() < skip)
            FormatFault();
        stream.Seek(skip, SeekOrigin::Current);
    }

    if (stream.Remaining() < int64_t(TRGBAHeader::Size))
        FormatFault();
    TRGBAHeader rgba;
    rgba.Read(stream);
    // Computed in 64 bits, since 65535 x 65535 x 4 overflows 32 bits and could then match a small
    // data size by accident.
    const uint64_t expected = uint64_t(rgba.Width) * rgba.Height * 4;
    if (rgba.DataSize < 1 || rgba.Width == 0 || rgba.Height == 0 || expected != rgba.DataSize)
        FormatFault();

    if (file.MsgType == 720) {
        if (stream.Size() - start < kFixedPixelOffset)
            FormatFault();
        // In type 720 the pixels start at this offset wherever the headers ended.
        stream.SetPosition(start + kFixedPixelOffset);
    }
    // Tested before the allocation, so a header that claims more pixels than the stream holds
    // costs no memory.
    if (stream.Remaining() < int64_t(rgba.DataSize))
        FormatFault();

    // Pixels are read into a local buffer, and the results are set only once the read has
    // succeeded.
    PixelBuffer buffer = AllocPixels(size_t(rgba.Width) * rgba.Height);
    stream.ReadBuffer(buffer.get(), rgba.DataSize);
    info = NewLogoInfo(rgba.Width, rgba.Height);
    pixels = std::move(buffer);
    name = pictureName;
    return true;
}

void TRGBA::LoadFromStream(TStream& stream)
{
    // Reading into locals keeps the present picture and name intact when ReadRGBAMsg raises.
    std::string name;
    TLogoInfo info;
    PixelBuffer pixels;
    ReadRGBAMsg(stream, name, info, pixels);
    if (info.IsEmpty() || !pixels)
        return;
    Name = name;
    info_ = info;
    pixels_ = std::move(pixels);
}

void TRGBA::SaveToStream(TStream& stream) const
{
    std::vector<uint8_t> bytes;
    if (LogoToRGBAMsg(info_, pixels_.get(), Name, bytes))
        stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
}

void TRGBA::LoadFromFile(const std::filesystem::path& fileName)
{
    // With the error code, a failed lookup counts as not a regular file and ends in the exception
    // below instead of a filesystem error.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fileName, ec))
        throw Exception(Format("Cannot open file: \"%s\".", fileName.string().c_str()));
    TFileStream stream(fileName, FileMode::OpenRead);
    LoadFromStream(stream);
}

void TRGBA::SaveToFile(const std::filesystem::path& fileName) const
{
    SaveFileAtomically(fileName, [this](TStream& stream) { SaveToStream(stream); });
}

void TRGBA::Draw(Bitmap24& canvas, const TRect& rect) const
{
    if (GetEmpty() || !pixels_ || rect.IsEmpty())
        return;
    // The picture is scaled for the full rectangle and clipped only when copied, so a partly
    // hidden picture keeps its proportions. With rect.Left at -10, the copy to canvas column 0
    // starts at column 10 of temp.
    Bitmap24 temp(rect.Width(), rect.Height());
    DrawChessboard(&temp, temp.BoundsRect(), 0, 0);
    StretchDrawLogo(&temp, info_, pixels_.get(), temp.BoundsRect(), TRect{0, 0, info_.Width, info_.Height});
    const TRect t = IntersectRect(rect, canvas.BoundsRect());
    for (int y = t.Top; y < t.Bottom; ++y)
        std::memcpy(canvas.Row(y) + size_t(t.Left) * 3, temp.Row(y - rect.Top) + size_t(t.Left - rect.Left) * 3,
                    size_t(t.Width()) * 3);
}

void TRGBA::Assign(const TRGBA& source)
{
    if (&source == this)
        return;
    // The copy is completed before the members change, so a failed allocation leaves this picture
    // as it was.
    TLogoInfo info;
    PixelBuffer pixels;
    CopyLogoImage(source.info_, source.pixels_.get(), info, pixels);
    info_ = info;
    pixels_ = std::move(pixels);
    Name = source.Name;
}

void TRGBA::Assign(const TLogo& source)
{
    TLogoInfo info;
    PixelBuffer pixels;
    CopyLogoImage(source.Info(), source.Pixels(), info, pixels);
    // Unlike the overload for another TRGBA, the copy is normalised here before it is stored.
    NormalizeLogo(info, pixels.get());
    info_ = info;
    pixels_ = std::move(pixels);
    Name = source.Name();
}

void TRGBA::SetImage(TLogoInfo info, PixelBuffer pixels)
{
    // Takes over the buffer, which must match the size in info; Name stays unchanged.
    info_ = info;
    pixels_ = std::move(pixels);
}

} // namespace gs
