#pragma once
// Chyron still-store messages (types 717 and 722): a picture with the still store's database
// record. Read only.
#include <array>
#include <cstdint>
#include <string>

#include "base/Stream.h"
#include "pictures/LogoTypes.h"
#include "pictures/RGBAMessage.h"

namespace gs {

// The still store's database record: 25 text fields of 31 bytes, then one byte.
struct TDBRecord {
    static constexpr size_t Size = 776;
    static constexpr size_t FieldSize = 31;
    static constexpr int FieldCount = 25;
    enum Field : int {
        ST_ID, ST_NODE, ST_PATH, ST_LABEL, TN_ID, TN_NODE, TN_PATH, TN_LABEL, DESC,
        FLD1, FLD2, FLD3, FLD4, CRDATE, CRTIME, MODTIME, MODDATE, TIMESADDED,
        SYSTEM, TYPE, SIZE, ORIGIN, UNUSED1, UNUSED2, UNUSED3,
    };
    std::array<std::string, FieldCount> Fields;
    uint8_t Trailer = 0;

    void ReadFrom(const uint8_t* bytes); // exactly Size bytes
    bool operator==(const TDBRecord&) const = default;
};

// The clip header of type-722 messages.
struct TCMFHeader {
    static constexpr size_t Size = 78;
    static constexpr uint32_t ClipSignature = 0x09081952;
    uint32_t Signature = 0;
    uint32_t FrameCount = 0;
    std::array<uint16_t, 35> Words{};

    bool IsClip() const { return Signature == ClipSignature; }
    void ReadFrom(const uint8_t* bytes);
    bool operator==(const TCMFHeader&) const = default;
};

class TChyronStillStore : public TLogo {
public:
    static constexpr size_t DBDataSize = 780;

    explicit TChyronStillStore(uint8_t layoutIndex = 0, bool formatBit2 = true);
    ~TChyronStillStore() override;

    using TLogo::Assign;
    void Assign(const TLogo* source) override;
    void Clear() override;
    void ClearImage() override;
    void SetCanvasSize(int newWidth, int newHeight, int anchor) override;

    // Reads one still-store message from the stream's position. Raises on any fault (EAbort for a
    // multi-frame clip); the store is then empty.
    void ReadStillMessage(TStream& stream);

    uint8_t LayoutIndex = 0;
    bool FormatBit2 = false;

    const TFileHeader& FileHeader() const { return fileHeader_; }
    const TMsgHeader& MsgHeader() const { return msgHeader_; }
    const std::array<uint8_t, DBDataSize>& DBData() const { return dbData_; }
    const TDBRecord& DBRecord() const { return dbRecord_; }
    const TRGBAHeader& RGBAHeader() const { return rgbaHeader_; }
    const TCMFHeader& CMFHeader() const { return cmfHeader_; }

private:
    void ResetHeaders(bool fresh);

    TFileHeader fileHeader_;
    TMsgHeader msgHeader_;
    std::array<uint8_t, DBDataSize> dbData_{};
    TDBRecord dbRecord_;
    TRGBAHeader rgbaHeader_;
    TCMFHeader cmfHeader_;
};

} // namespace gs
