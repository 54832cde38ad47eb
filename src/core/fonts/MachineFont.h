#pragma once
// One iNFiNiT! machine font in memory: 192 character codes (0-191) with their directory entries
// and pictures, plus the file's other blocks kept in file form so that a font read and written
// again keeps every byte no edit touched. Codes 192-255 exist only in memory (Lyric fonts).
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/Guid.h"
#include "base/Stream.h"
#include "fonts/ByteBlock.h"
#include "pictures/Bitmaps.h"
#include "pictures/LogoTypes.h"
#include "pictures/PaletteTypes.h"

namespace gs {

class TBufferBlockReader;

constexpr int kMachineFontChars = 192;  // codes stored in a .fnt file
constexpr int kFontCodes = 256;         // codes a font knows in memory
constexpr int kExtraPictures = kFontCodes - kMachineFontChars;
constexpr int64_t kMachineFontFixedSize = 2184; // file header + font header + directory
constexpr int kFileHeaderSize = 136;
constexpr int kFontHeaderSize = 128;
constexpr int kDirEntrySize = 10;
constexpr int kPlacementSize = 768;
constexpr int kSampleHeaderSize = 10;
constexpr int kExtHeaderSize = 12;
constexpr int kSpecialHeaderSize = 16;

// Bits of TCharDirEntry::Flags.
enum : uint8_t {
    cfDefined = 0x02,
    cfSpecial = 0x08,
    cfScribe = 0x10,
    cfRGBA = 0x20,
    cfRunLength = 0x40,
    cfExtended = 0x80,
};

// Bits of the font header's flags.
enum : uint16_t {
    hfHeightExtension = 0x0002,
    hfPlacementTables = 0x0004,
};

struct TCharDirEntry {
    uint8_t Flags = 0;
    uint8_t Aux = 0;
    uint16_t MetricA = 0; // 10 bits
    uint16_t MetricB = 0; // 10 bits
    uint8_t MetricD = 0;  // 6 bits
    uint8_t MetricC = 0;  // 6 bits
    int32_t DataOffset = 0;
    uint16_t Width = 0;   // derived from the picture, never stored in the directory
    uint16_t Height = 0;

    bool operator==(const TCharDirEntry&) const = default;
};

// The 128-byte font header, unpacked. Numbers in machine byte order.
struct TFontHeader {
    std::array<uint8_t, 70> Name{};
    std::array<uint8_t, 4> ReservedText{};
    std::array<uint8_t, 4> FontNumber{};
    uint16_t HeightA = 0;
    uint16_t HeightB = 0;
    uint16_t WidthC = 0;
    uint8_t EdgeType = 0;   // 4 bits
    uint8_t EdgeDetail = 0; // 4 bits
    uint8_t EdgeByte = 0;
    uint16_t ValueE9 = 0;   // 9 bits
    uint8_t ValueE7 = 0;    // 7 bits
    std::array<uint8_t, 6> Reserved{};
    int32_t TotalSize = 0;
    int32_t EncodedSize = 0;
    uint16_t KerningSize = 0;
    uint16_t Flags = 0;
    std::array<uint16_t, 6> Values{};
    uint16_t HeightExtension = 0;
    int32_t SpecialSize = 0;
    uint16_t SamplePresent = 0;
    uint16_t LastValue = 0;

    bool operator==(const TFontHeader&) const = default;
};

// File form of the font header and directory entries (big-endian, packed bit fields).
void UnpackFontHeader(const uint8_t* src, TFontHeader& header);
void PackFontHeader(const TFontHeader& header, uint8_t* dst);
void UnpackDirEntry(const uint8_t* src, TCharDirEntry& entry);
void PackDirEntry(const TCharDirEntry& entry, uint8_t* dst);

// An extended RGB record: 12-byte header and the pixel block ((W + 1) x (H + 1) x 4 bytes).
struct TExtRecord {
    bool HasHeader = false;
    bool HasBlock = false; // a block may be present and hold 0 bytes
    std::array<uint8_t, kExtHeaderSize> Header{};
    TByteBlock Block;

    int32_t Length() const;          // header bytes 0-3
    uint16_t WidthPlusOne() const;   // header bytes 8-9
    uint16_t HeightPlusOne() const;  // header bytes 10-11
};

// Bytes an edit took out of the encoded data and where they were. While a change is recorded
// (FontChange.h) the font logs every cut, so that the edit can be undone byte for byte.
struct TEncodedCut {
    size_t Offset = 0;
    TByteBlock Bytes;
};

// Names of the edge types 0-4; any other value is "Unknown".
const char* EdgeTypeName(int edgeType);

class TMachineFont {
public:
    TMachineFont();
    ~TMachineFont();
    TMachineFont(const TMachineFont&) = delete;
    TMachineFont& operator=(const TMachineFont&) = delete;

    // ---- life cycle ----
    void Clear();
    void NewFont(int fontNumber);
    void Assign(const TMachineFont& source);
    bool IsEmpty() const { return empty_; }

    // ---- reading and writing ----
    // False, without an exception, for an empty stream; otherwise true or an exception, after
    // which the font is cleared.
    bool LoadFromStream(TStream& stream);
    // False, writing nothing, for an empty font. May raise the header's heights and width.
    bool SaveToStream(TStream& stream);
    bool LoadFromFile(const std::filesystem::path& path);
    // Writes a temporary file beside the target and renames it over the target, so a failure
    // leaves the old file as it was. False, touching nothing, for an empty font.
    bool SaveToFile(const std::filesystem::path& path);

    // ---- sizes and names ----
    int64_t FileSize() const;
    const TSubPalette& Palette() const { return palette_; }
    void SetPalette(const TSubPalette& palette);
    std::string FileHeaderName() const;
    void SetFileHeaderName(const std::string& name);
    std::string EffectName() const;
    void SetEffectName(const std::string& name);
    std::string FontHeaderName() const;
    void SetFontHeaderName(const std::string& name);
    std::string FontNumberText() const;
    std::string DisplayName() const;
    int EdgeType() const { return header_.EdgeType & 0x0F; }
    uint16_t LyricHeight() const;
    int ThumbnailWidth() const { return thumbWidth_; }
    int ThumbnailHeight() const { return thumbHeight_; }

    // ---- characters ----
    TCharDirEntry GetCharInfo(int code) const;
    // Address of the character's picture data, or nullptr; raises for offsets outside the
    // encoded data.
    const uint8_t* GetCharData(int code) const;
    bool HasPictureData(int code) const;
    bool HasPicture(int code) const;
    bool HasRGBPicture(int code) const;
    bool CharExists(int code, bool rgbOnly, bool* hasPicture = nullptr) const;
    bool HasExtPicture(int code) const;
    int32_t ExtRecordSize(int code) const;
    bool GetMixDisabled(int code) const;
    void SetMixDisabled(int code, bool disabled);
    bool DeleteChar(int code, bool clearFileName);
    // The words of a run-length character up to and including its zero word; raises when the
    // font has no encoded data or no zero word ends the character inside it.
    std::span<const uint8_t> EncodedCharBlock(int code) const;

    // ---- file names and identities ----
    std::vector<std::string> GetFileNames() const;
    bool SetFileNames(const std::vector<std::string>& names);
    void ClearFileNames();
    std::array<std::string, kFontCodes> FileNames;
    TGuid SampleGuid;
    std::array<TGuid, kFontCodes> CharGuids;

    // ---- read access to the blocks ----
    const std::array<uint8_t, kFileHeaderSize>& FileHeaderBlock() const { return fileHeader_; }
    const TFontHeader& Header() const { return header_; }
    // For the header's names, heights and carried values; the sizes are kept by the operations
    // that add or remove bytes, and a caller must not change them.
    TFontHeader& MutableHeader() { return header_; }
    const std::array<TCharDirEntry, kMachineFontChars>& Directory() const { return dir_; }
    const TByteBlock& EncodedData() const { return encoded_; }
    const TByteBlock& KerningTable() const { return kerning_; }
    const TByteBlock& SpecialRecord(int code) const { return special_[size_t(code)]; }
    const std::array<uint8_t, kPlacementSize>& PlacementTables() const { return placement_; }
    int PlacementPresent() const { return placementPresent_; }
    const TByteBlock& SampleBlock() const { return sample_; }
    const std::array<uint16_t, 5>& SampleHeader() const { return sampleHeader_; }
    const TExtRecord& ExtRecord(int code) const { return ext_[size_t(code)]; }
    TLogo& ExtraPicture(int code) { return *extra_[size_t(code - kMachineFontChars)]; }
    const TLogo& ExtraPicture(int code) const { return *extra_[size_t(code - kMachineFontChars)]; }
    std::unique_ptr<TThumbnail>& Thumbnail(int code) { return thumbnails_[size_t(code)]; }

    // ==== character pictures (MachineFontPictures.cpp) ====
    // The sample character: the character stamped with SampleGuid, else the first with picture
    // data in the order A-Z, a-z, 33-191, 0-32; false with code -1 when there is none.
    bool FindSampleChar(int& code) const;
    // Stamps the character and SampleGuid with one new GUID.
    void MarkSampleChar(int code);
    // The cached picture of the character fitted into the thumbnail box, or nullptr.
    TThumbnail* GetThumbnail(int code, bool quality);
    // The character as a new normalised picture, or nullptr unless HasPicture. Run-length
    // characters are decoded with the palette (left transparent without one).
    std::unique_ptr<TLogoLetter> CreateLetter(int code, const TSubPalette* palette) const;
    // Composes the character with its top-left corner at (left, top) of a normalised picture.
    void DrawChar(int code, const TSubPalette* palette, int top, int left, uint32_t* target,
                  const TLogoInfo& targetInfo) const;
    // Stores a picture as the character of code (0-255), always as an extended RGB record.
    void SetCharPicture(const TLogoInfo& info, const uint32_t* pixels, bool keepIdentity,
                        const std::string& fileName, int code);
    // SetCharPicture with a clip's descriptor and pixels, when it holds a picture.
    template <class Clip>
    void SetCharPictureFromClip(const Clip& clip, int code, bool keepIdentity, const std::string& fileName)
    {
        if (!clip.IsEmpty())
            SetCharPicture(clip.Info, ClipPixels(clip.Pixels), keepIdentity, fileName, code);
    }
    // A 100 x 100 picture of the sample character over the transparency chessboard; true, also
    // when there is no sample character. Without a palette the default one is used.
    bool MakeLargeThumbnail(const TSubPalette* palette, std::unique_ptr<Bitmap24>& bitmap) const;
    // Makes the first character whose large thumbnail equals the bitmap the sample character.
    void MatchLargeThumbnail(const Bitmap24& bitmap);
    // The format number when it is one of the six writable picture formats; raises otherwise.
    static int CheckPictureFormat(int format);
    // Writes the character's picture to a picture file; true only when a file was written.
    bool SaveCharPicture(int code, const std::string& pictureName, int compression, int format,
                         const std::string& alphaFileName, const std::string& fileName,
                         const TSubPalette* palette, bool rgbOnly) const;

private:
    static const uint32_t* ClipPixels(const uint32_t* pixels) { return pixels; }
    static const uint32_t* ClipPixels(const PixelBuffer& pixels) { return pixels.get(); }
    // The bytes of the character's picture data and how many of them the font holds.
    std::span<const uint8_t> CharDataSpan(int code) const;
    // The character's width x height pixels: RGBA data copied, run-length data decoded.
    PixelBuffer CharPixels(int code, const TSubPalette* palette) const;
    void DrawLargeThumbnail(int code, const TSubPalette& palette, Bitmap24& bitmap) const;
    friend class TMF_BackLoader; // reads a font section by section
    friend class TFontChange;    // records and restores what an edit replaces
    // ==== end of character pictures ====

private:
    // For the reader of a whole file (TBufferBlockReader) and the background loader's
    // (TStreamBlockReader).
    template <class Reader>
    void ReadSpecialRecords(Reader& in);
    void ReadExtendedArea(TBufferBlockReader& in);
    void ComputeCharSizes();
    void FixHeaderMetrics();
    std::string NameFromHeaders() const;
    void FreeThumbnail(int code) { thumbnails_[size_t(code)].reset(); }

    TSubPalette palette_{};
    int thumbWidth_ = 44;
    int thumbHeight_ = 33;
    bool empty_ = true;
    std::array<uint8_t, kFileHeaderSize> fileHeader_{};
    TFontHeader header_;
    TByteBlock encoded_;
    TByteBlock kerning_;
    std::array<TByteBlock, kMachineFontChars> special_;
    std::array<uint8_t, kPlacementSize> placement_{};
    int placementPresent_ = 0;
    TByteBlock sample_;
    std::array<TCharDirEntry, kMachineFontChars> dir_{};
    std::array<TExtRecord, kMachineFontChars> ext_;
    std::array<std::unique_ptr<TThumbnail>, kFontCodes> thumbnails_;
    std::array<uint16_t, 5> sampleHeader_{};
    std::array<std::unique_ptr<TLogo>, kExtraPictures> extra_;
    std::vector<TEncodedCut>* cutLog_ = nullptr; // set while a change is recorded
};

} // namespace gs
