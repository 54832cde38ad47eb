#pragma once
// The program's own clipboard of pictures (an ordered list with a current item, shown by the
// clipboard viewer), the character clip that carries one character of a machine font during a
// drag, and the export of a picture as files for a drag to other programs.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Stream.h"
#include "fonts/ByteBlock.h"
#include "fonts/MachineFont.h"
#include "pictures/LogoTypes.h"
#include "pictures/PaletteTypes.h"

namespace gs {

// Rolling checksum of a byte sequence: rotate left by 5, then xor the byte into the low byte.
// An empty or absent sequence gives 0.
uint32_t LogoChecksum(const void* data, size_t size);

// The identity of a picture on the clipboard: its packed descriptor followed by the checksum of
// its pixel bytes (little-endian).
using TLogoKey = std::array<uint8_t, TLogoInfo::PackedSize + 4>;
TLogoKey LogoClipKey(const TLogoInfo& info, const uint32_t* pixels);

struct TLogoClipRec {
    int Index = 0;
    TLogoKey Key{};
    TLogoInfo Info = NewLogoInfo(0, 0);
    PixelBuffer Pixels;
    std::string Description;
    int64_t Time = 0; // steady clock, milliseconds: when added or last renamed
    std::string FileName;
};

class TLogoClipboard {
public:
    TLogoClipboard() = default;
    ~TLogoClipboard() = default;
    TLogoClipboard(const TLogoClipboard&) = delete;
    TLogoClipboard& operator=(const TLogoClipboard&) = delete;

    std::function<void()> OnChanging; // before the list changes
    std::function<void()> OnChange;   // after it changed
    std::function<void()> OnSelect;   // the current item changed

    // Nest; only the outermost pair notifies. Inside, other operations send no OnChanging or
    // OnChange (OnSelect always goes out).
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }

    int Count() const { return int(items_.size()); }
    // nullptr for an index out of range.
    TLogoClipRec* Items(int index) const;
    TLogoClipRec* Current() const { return Items(CurrentIndex()); }
    bool HasCurrent() const { return Current() != nullptr; }
    // Always within -1 .. Count - 1.
    int CurrentIndex() const;
    void SetCurrentIndex(int index);

    // Adds a copy of the picture, or, when the same picture is there already, renames it and makes
    // it current (returning 0). Pictures without width, height or pixels are not added (0).
    int Add(const TLogoInfo& info, const uint32_t* pixels, const std::string& fileName,
            const std::string& description);
    // Every defined RGBA character (codes 0-191) of the font; the sum of what Add returned.
    int AddFont(const TMachineFont& font);
    // Reads a machine font from the stream and adds its characters unless the font is empty.
    int AddFontFile(TStream& stream);
    void Delete(int index);
    void Clear();
    // After an item's picture changed: new key, no cached thumbnail, selected again.
    void Refresh(TLogoClipRec* item);
    void ToggleMixMode();
    // The item fitted into the box, cached until the box or the filter flag changes; nullptr for
    // an index out of range.
    TThumbnail* Thumbnail(int index, int maxWidth, bool filtered, int maxHeight);
    int IndexOf(const TLogoInfo& info, const uint32_t* pixels) const;

private:
    void Changing();
    void Changed();
    void Select();

    int currentIndex_ = -1;
    int updateCount_ = 0;
    std::vector<std::unique_ptr<TLogoClipRec>> items_;
    std::vector<std::unique_ptr<TThumbnail>> thumbs_;
    std::vector<bool> thumbFiltered_;
};

// The program-wide clipboard, made on first use and freed at exit.
TLogoClipboard& LogoClipboard();
bool HasCurrentClip();

// One character of a machine font (or a plain picture) carried by a picture drag.
class TLogoClip {
public:
    TLogoClip() = default;
    TLogoClip(const TLogoClip&) = delete;
    TLogoClip& operator=(const TLogoClip&) = delete;

    // The character of the font as a picture plus the raw material it came from; empty when the
    // font, the palette or the character is missing. Fails (clip cleared) when the character's
    // data cannot be located in the font.
    void CaptureCharacter(const TMachineFont* font, int index, const TSubPalette* palette, int a, int b);
    void CapturePicture(const TLogoInfo& info, const uint32_t* pixels, const std::string& name);
    void Assign(const TLogoClip& source);
    void Clear();
    bool IsEmpty() const { return !Pixels || Info.IsEmpty(); }
    bool IsPresent() const { return (DirEntry.Flags & cfDefined) != 0; }

    TLogoInfo Info = NewLogoInfo(0, 0);
    PixelBuffer Pixels;
    std::string Name;
    std::string FileName;
    int A = 0;
    int B = 0;
    const TMachineFont* Font = nullptr; // not owned
    int CharIndex = -1;                 // -1: a plain picture
    TSubPalette Palette{};
    TFontHeader FontHeader{};
    uint16_t SamplePresent = 0;
    TCharDirEntry DirEntry{};
    TByteBlock SpecialData;
    std::array<uint8_t, 8> RawHeader{};
    TByteBlock EncodedData;
    std::array<uint8_t, kExtHeaderSize> ExtHeader{};
};

// Writes the picture to fileName (format by extension) and, when asked and the format needs one,
// an "_Alpha" file beside it, creating the folder. Write errors are swallowed: the result is
// whether the picture was written, and fileList names the written files.
bool ExportLogoFiles(const TLogo& logo, const std::string& fileName, bool withAlpha,
                     std::vector<std::string>& fileList);

} // namespace gs
