#pragma once
// The choices that decide how a font is saved into a Lyric database: where picture files go, in
// which picture format, and whether run-length characters are written. Stored in ".lfs" files
// (a component stream of class "TLyricSettings" with one property "Data").
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "base/Stream.h"

namespace gs {

class TLyricSettings {
public:
    using ChangeHandler = std::function<void(TLyricSettings&)>;

    static constexpr int32_t kFileVersion = 256; // 1.00: major × 256 + minor
    static constexpr const char* kFileTitle = "Lyric Custom Font Configuration File";

    TLyricSettings();
    // Copies the values only; change handlers stay with their object.
    TLyricSettings(const TLyricSettings& other);
    TLyricSettings& operator=(const TLyricSettings& other);

    const std::string& PicturesFolder_FormatString() const { return formatString_; }
    int32_t Pictures_FileFormat() const { return fileFormat_; }
    int32_t Pictures_Compression() const { return compression_; }
    int32_t Pictures_ExtAttributes() const { return extAttributes_; }
    bool Save_Only_RGBChars() const { return saveOnlyRGB_; }

    // A different value changes the setting inside an update bracket; an equal one does nothing.
    void SetPicturesFolder_FormatString(const std::string& value);
    void SetPictures_FileFormat(int32_t value);
    void SetPictures_Compression(int32_t value);
    void SetPictures_ExtAttributes(int32_t value);
    void SetSave_Only_RGBChars(bool value);

    // Brackets nest; the change signal fires when the outermost bracket closes.
    void BeginUpdate() { --updateCount_; }
    // Counted downwards: -1 inside one bracket, 0 outside any.
    int32_t UpdateCount() const { return updateCount_; }
    void EndUpdate();
    // Calls every change handler with this object.
    void Changed();

    // Handlers are called in the order they were added; the id removes one again.
    int AddChangeHandler(ChangeHandler handler);
    void RemoveChangeHandler(int id);

    // Copies the five values with one change signal.
    void Assign(const TLyricSettings& source);
    bool Equals(const TLyricSettings& other) const;

    // The component stream of the settings. Reading leaves the values as they were when it fails
    // and signals one change either way.
    void LoadFromBytes(std::span<const uint8_t> bytes);
    std::vector<uint8_t> SaveToBytes() const;
    void LoadFromStream(TStream& stream);
    void SaveToStream(TStream& stream) const;
    void LoadFromFile(const std::filesystem::path& path);
    // Atomic: a failed save leaves the file that was there.
    void SaveToFile(const std::filesystem::path& path) const;
    // "default.lfs" in the config folder; saving creates the folder when needed.
    void LoadFromDefaultFile();
    void SaveToDefaultFile() const;

private:
    std::string formatString_;
    int32_t fileFormat_ = 1;
    int32_t compression_ = 0;
    int32_t extAttributes_ = 0;
    bool saveOnlyRGB_ = true;

    int32_t updateCount_ = 0;
    std::vector<std::pair<int, ChangeHandler>> handlers_;
    int nextHandlerId_ = 1;
};

// The pictures-folder format string used when none is set: a "Pic" folder in the per-user data
// folder, numbered with four digits.
std::string DefaultPicturesFolderFormat();

// "default.lfs" in the config folder.
std::filesystem::path DefaultLyricSettingsFile();

// Program-wide instances: the built-in defaults, and the working settings (a copy of the
// defaults until something loads into it).
const TLyricSettings& DefaultLyricSettings();
TLyricSettings& LyricSettings();

// Start of the program and its end: the working settings from and to "default.lfs"; every
// failure is swallowed (the settings then keep their values). Saving writes only when the
// working settings changed since they were loaded (or last saved), and then only the values
// that changed, over what the file holds by then: copies of the program that share the file
// keep each other's changes.
void LoadWorkingLyricSettings() noexcept;
void SaveWorkingLyricSettings() noexcept;

} // namespace gs
