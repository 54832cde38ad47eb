#pragma once
// Chyron RGBA messages: a big-endian file header (136 bytes), message header (16), RGBA header
// (14), the premultiplied pixels as bytes A, B, G, R, and a trailer with the screen position. The
// header records are shared with the still store.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Stream.h"
#include "pictures/LogoTypes.h"

namespace gs {

inline constexpr const char* kRGBAFormatError = "Invalid format. This is not a Chyron RGBA message.";
inline constexpr const char* kRGBAFileFilter = "RGBA Files (.*;*.chy)|.*;*.chy";
inline constexpr const char* kRGBAExtension = "CHY";
inline constexpr const char* kRGBADescription = "RGBA Files";
inline constexpr int kRGBAClipboardFormat = 5401;
inline constexpr const char* kRGBALoadClipboardMessage = "Load From Clipboard not implemented for RGBA Files";
inline constexpr const char* kRGBASaveClipboardMessage = "Save To Clipboard not implemented for RGBA Files";

struct TFileHeader {
    static constexpr size_t Size = 136;
    uint32_t MsgType = 0;
    int32_t Default = -1;
    std::string Description; // at most 60 characters, cut at the first NUL
    std::string Text2;
    uint32_t Raw1 = 0, Raw2 = 0; // kept in the byte order of the file

    void ReadFrom(const uint8_t* bytes); // exactly Size bytes
    void WriteTo(uint8_t* bytes) const;  // exactly Size bytes
    // Reads Size bytes; EStreamError when fewer remain.
    void Read(TStream& stream);
};

struct TMsgHeader {
    static constexpr size_t Size = 16;
    // A new header: words 0 and 3 zero, the others the filler 0xABCD.
    std::array<uint16_t, 8> Words{0, 0xABCD, 0xABCD, 0, 0xABCD, 0xABCD, 0xABCD, 0xABCD};

    bool Word0Bit(uint16_t mask) const { return (Words[0] & mask) != 0; }
    bool Word3Bit(uint16_t mask) const { return (Words[3] & mask) != 0; }
    void SetWord0Bit(uint16_t mask, bool on) { Words[0] = on ? uint16_t(Words[0] | mask) : uint16_t(Words[0] & ~mask); }
    void SetWord3Bit(uint16_t mask, bool on) { Words[3] = on ? uint16_t(Words[3] | mask) : uint16_t(Words[3] & ~mask); }

    void ReadFrom(const uint8_t* bytes);
    void WriteTo(uint8_t* bytes) const;
    void Read(TStream& stream);
};

struct TRGBAHeader {
    static constexpr size_t Size = 14;
    uint32_t DataSize = 0;
    uint16_t Reserved = 0;
    uint16_t X = 0, Y = 0;
    uint16_t Width = 0, Height = 0;

    void ReadFrom(const uint8_t* bytes);
    void WriteTo(uint8_t* bytes) const;
    void Read(TStream& stream);
};

// The screen layouts of the character generator; one fixed table for the whole program.
class TInfinitLayouts {
public:
    static const TInfinitLayouts& Instance();

    int CurrentIndex() const { return current_; }
    TRect CurrentRect() const { return Rect(current_); }
    int CurrentHeight() const { return Height(current_); }
    TRect Rect(int index) const; // index & 127; outside the table gives layout 0
    int Height(int index) const;
    // Whether the layout's height is nearer to 578 than to 488 lines.
    bool IsNear578(int index) const;

private:
    int current_ = 0;
};

// Builds a complete message (type 715) with the picture centred in the current layout. The
// pixels are normalised in the copy; the caller's pair is not changed. False with empty bytes
// when info is empty.
bool LogoToRGBAMsg(const TLogoInfo& info, const uint32_t* pixels, const std::string& name, std::vector<uint8_t>& bytes);

// Reads one message (types 714, 715, 716, 717, 720, 722; 717 and 722 through the still store) from
// the stream's position. On success info is fmRGBA of the message's size. Format faults raise
// Exception(kRGBAFormatError); still-store faults keep their own messages. Outputs stay empty on
// failure.
bool ReadRGBAMsg(TStream& stream, std::string& name, TLogoInfo& info, PixelBuffer& pixels);

// An RGBA message file as a picture-file object.
class TRGBA {
public:
    TRGBA() = default;
    TRGBA(const TRGBA&) = delete;
    TRGBA& operator=(const TRGBA&) = delete;

    std::string Name;

    bool GetEmpty() const { return info_.IsEmpty(); }
    int GetWidth() const { return info_.Width; }
    int GetHeight() const { return info_.Height; }
    const TLogoInfo& Info() const { return info_; }
    const uint32_t* Pixels() const { return pixels_.get(); }

    // Replaces the picture with the message read; an empty result or a failure leaves it unchanged.
    void LoadFromStream(TStream& stream);
    // Writes the message; an empty graphic writes nothing.
    void SaveToStream(TStream& stream) const;
    // "Cannot open file: "%s"." when the file does not exist.
    void LoadFromFile(const std::filesystem::path& fileName);
    // Atomic: the file that was there survives a failed save.
    void SaveToFile(const std::filesystem::path& fileName) const;

    // Chessboard, then the picture scaled into rect of the canvas.
    void Draw(Bitmap24& canvas, const TRect& rect) const;

    void Assign(const TRGBA& source);
    // Name, descriptor and pixels of the picture, normalised.
    void Assign(const TLogo& source);
    // Takes a pair (no copy), for readers that build one.
    void SetImage(TLogoInfo info, PixelBuffer pixels);

private:
    TLogoInfo info_ = NewLogoInfo(0, 0);
    PixelBuffer pixels_;
};

} // namespace gs
