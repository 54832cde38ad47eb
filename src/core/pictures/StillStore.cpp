/*
 * Reads a Chyron still-store message into a TLogo picture and keeps its headers and database
 * record beside the pixels. ReadStillMessage empties the object, then takes the parts strictly in
 * stream order, checking that enough bytes remain before it reads each one. A failure at any step
 * empties the object again and passes the exception on. ResetHeaders rebuilds the default headers
 * for both the constructor and Clear, and each of them must set bit 0x8000 of message word 0
 * afterwards.
 */
#include "pictures/StillStore.h"

#include <cstring>

#include "base/ByteOrder.h"
#include "base/Exceptions.h"
#include "base/Text.h"

namespace gs {

namespace {

// Counted from the first byte of the message, not of the stream; only type 722 places its pixels
// by it.
constexpr int64_t kFixedPixelOffset = 1024;

// The reader checks every block against what is left of the stream: a message that ends early is
// refused instead of leaving headers or pixels half read.
void NeedBytes(TStream& stream, int64_t count, const char* label)
{
    if (count < 0 || stream.Remaining() < count)
        throw EStreamError(Format("Unexpected End of Stream. %s", label));
}

void RemovePrefix(std::string& text, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    if (text.compare(0, n, prefix) == 0)
        text.erase(0, n);
}

} // namespace

void TDBRecord::ReadFrom(const uint8_t* bytes)
{
    // Field i starts at byte i * 31, so the last one covers bytes 744 to 774 and leaves byte 775
    // for the trailer.
    for (int i = 0; i < FieldCount; ++i)
        Fields[size_t(i)] = FieldText(bytes + size_t(i) * FieldSize, FieldSize);
    Trailer = bytes[Size - 1];
}

void TCMFHeader::ReadFrom(const uint8_t* b)
{
    Signature = loadU32BE(b);
    FrameCount = loadU32BE(b + 4);
    for (size_t i = 0; i < Words.size(); ++i)
        Words[i] = loadU16BE(b + 8 + 2 * i);
}

TChyronStillStore::TChyronStillStore(uint8_t layoutIndex, bool formatBit2)
    : LayoutIndex(layoutIndex), FormatBit2(formatBit2)
{
    // Reads FormatBit2, so the initialiser list must have set it by now.
    ResetHeaders(true);
    msgHeader_.SetWord0Bit(0x8000, TInfinitLayouts::Instance().IsNear578(layoutIndex));
}

TChyronStillStore::~TChyronStillStore() { TChyronStillStore::Clear(); }

void TChyronStillStore::ResetHeaders(bool fresh)
{
    fileHeader_ = TFileHeader{};
    fileHeader_.MsgType = 717;
    fileHeader_.Default = fresh ? -1 : 0;
    fileHeader_.Description = "Still Store Message";
    msgHeader_ = TMsgHeader{};
    msgHeader_.SetWord3Bit(0x0400, true);
    msgHeader_.SetWord3Bit(0x0004, FormatBit2);
    dbData_.fill(0);
    dbRecord_ = TDBRecord{};
    rgbaHeader_ = TRGBAHeader{};
    cmfHeader_ = TCMFHeader{};
}

void TChyronStillStore::Clear()
{
    TLogo::Clear();
    ResetHeaders(false);
    bool near578;
    // LayoutIndex survives a Clear: 0 sets the bit, 1 clears it, and any other value follows the
    // layout that is current at this moment.
    switch (LayoutIndex) {
    case 0: near578 = true; break;
    case 1: near578 = false; break;
    default: near578 = TInfinitLayouts::Instance().IsNear578(TInfinitLayouts::Instance().CurrentIndex()); break;
    }
    msgHeader_.SetWord0Bit(0x8000, near578);
}

void TChyronStillStore::ClearImage()
{
    TLogo::ClearImage();
    // The clip header is emptied below, so the type returns to the one without it; the database
    // record is kept.
    fileHeader_.MsgType = 717;
    cmfHeader_ = TCMFHeader{};
}

void TChyronStillStore::Assign(const TLogo* source)
{
    if (!source) {
        Clear();
        return;
    }
    // Without this test, Clear would wipe the source before it is copied.
    if (source == this)
        return;
    const auto* store = dynamic_cast<const TChyronStillStore*>(source);
    if (!store) {
        TLogo::Assign(source);
        return;
    }
    Clear();
    LayoutIndex = store->LayoutIndex;
    FormatBit2 = store->FormatBit2;
    SetImage(store->info_, store->pixels_.get());
    name_ = store->name_;
    fileName_ = store->fileName_;
    fileHeader_ = store->fileHeader_;
    msgHeader_ = store->msgHeader_;
    dbData_ = store->dbData_;
    dbRecord_ = store->dbRecord_;
    rgbaHeader_ = store->rgbaHeader_;
    cmfHeader_ = store->cmfHeader_;
}

void TChyronStillStore::SetCanvasSize(int newWidth, int newHeight, int anchor)
{
    if (newWidth <= 0 || newHeight <= 0 || (newWidth == info_.Width && newHeight == info_.Height))
        return;
    TLogo::SetCanvasSize(newWidth, newHeight, anchor);
}

void TChyronStillStore::ReadStillMessage(TStream& stream)
{
    try {
        Clear();
        const int64_t start = stream.Position();

        NeedBytes(stream, TFileHeader::Size, "File Header");
        fileHeader_.Read(stream);
        std::string text = fileHeader_.Description;
        // The longer prefix must go first, or "Message" would stay in the name. "Still Store
        // Message: Logo" becomes ": Logo", then " Logo", and Trim leaves "Logo".
        RemovePrefix(text, "Still Store Message");
        RemovePrefix(text, "Still Store");
        RemovePrefix(text, "RGBA");
        RemovePrefix(text, "Image Tools");
        RemovePrefix(text, ":");
        const std::string pictureName = Latin1ToUtf8(Trim(text));

        const uint32_t type = fileHeader_.MsgType;
        if (type != 717 && type != 722)
            throw Exception(Format("Invalid Message Type: %lld", (long long)type));

        NeedBytes(stream, TMsgHeader::Size, "Message Header");
        msgHeader_.Read(stream);
        const uint16_t w0 = msgHeader_.Words[0], w3 = msgHeader_.Words[3];
        // Only the top bit may be set: 0x8000 passes, 0x8001 is refused.
        if ((w0 & 0x7FFF) != 0)
            throw Exception(Format("Invalid Message Header: type = 0x%.4x", unsigned(w0)));
        if ((w3 & ~0x0404) != 0)
            throw Exception(Format("Invalid Message Header: type2 = 0x%.4x", unsigned(w3)));

        NeedBytes(stream, 4, "Database Record");
        dbData_.fill(0);
        stream.ReadBuffer(dbData_.data(), 4);
        // The length is big-endian and does not count these four leading bytes.
        const int64_t length = loadU16BE(dbData_.data() + 2);
        NeedBytes(stream, length, "Database Record");
        // Keeps the copy inside dbData_, which holds 4 + 776 bytes. A length of 800 keeps 776 and
        // skips 24; a shorter record leaves zeros behind it.
        const int64_t kept = length < int64_t(TDBRecord::Size) ? length : int64_t(TDBRecord::Size);
        stream.ReadBuffer(dbData_.data() + 4, kept);
        if (length > kept)
            stream.Seek(length - kept, SeekOrigin::Current);
        dbRecord_.ReadFrom(dbData_.data() + 4);

        NeedBytes(stream, TRGBAHeader::Size, "RGBA Header");
        rgbaHeader_.Read(stream);
        if (rgbaHeader_.Width == 0)
            throw Exception(Format("Invalid Still Picture Width: %d", int(rgbaHeader_.Width)));
        if (rgbaHeader_.Height == 0)
            throw Exception(Format("Invalid Still Picture Height: %d", int(rgbaHeader_.Height)));

        if (type == 722) {
            NeedBytes(stream, TCMFHeader::Size, "Clip Header");
            uint8_t clip[TCMFHeader::Size];
            stream.ReadBuffer(clip, sizeof clip);
            cmfHeader_.ReadFrom(clip);
            if (cmfHeader_.IsClip())
                throw EAbort(); // multi-frame clips are not loaded, and nothing is reported
            if (stream.Size() - start < kFixedPixelOffset)
                throw EStreamError("Unexpected End of Stream. Still Picture");
            // A message starting at byte 200 has its pixels at 1224, however long its database
            // record was.
            stream.SetPosition(start + kFixedPixelOffset);
        }

        const size_t count = size_t(rgbaHeader_.Width) * rgbaHeader_.Height;
        // Checked before allocating, so a header that claims more pixels than the stream holds
        // costs no memory.
        NeedBytes(stream, int64_t(count) * 4, "Still Picture");
        PixelBuffer buffer = AllocPixels(count);
        stream.ReadBuffer(buffer.get(), int64_t(count) * 4);
        info_ = NewLogoInfo(rgbaHeader_.Width, rgbaHeader_.Height);
        pixels_ = std::move(buffer);
        name_ = pictureName;

        // Uses the same coding as Clear, so a later Clear restores this message's layout bit.
        LayoutIndex = (w0 & 0x8000) ? 0 : 1;
        FormatBit2 = (w3 & 0x0004) != 0;
        Changed();
    } catch (...) {
        // The stream is not rewound; it stays where reading stopped.
        Clear();
        throw;
    }
}

} // namespace gs
