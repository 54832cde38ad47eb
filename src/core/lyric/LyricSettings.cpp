#include "lyric/LyricSettings.h"

#include "base/ComponentStream.h"
#include "base/ConfigPaths.h"

namespace gs {

namespace {

constexpr const char* kClassName = "TLyricSettings";
constexpr const char* kDataProperty = "Data";
// A settings file is a few hundred bytes; anything far larger is not one.
constexpr int64_t kMaxFileSize = 64 * 1024 * 1024;

} // namespace

std::string DefaultPicturesFolderFormat()
{
    return (UserDataDir() / "Pic" / "%.4d").string();
}

std::filesystem::path DefaultLyricSettingsFile()
{
    return ConfigDir() / "default.lfs";
}

const TLyricSettings& DefaultLyricSettings()
{
    static const TLyricSettings defaults;
    return defaults;
}

TLyricSettings& LyricSettings()
{
    static TLyricSettings working(DefaultLyricSettings());
    return working;
}

namespace {

// The working settings as this run last read them from "default.lfs" or wrote them there: what
// the run changed is told against these.
TLyricSettings& SettingsAsLoaded()
{
    static TLyricSettings loaded(DefaultLyricSettings());
    return loaded;
}

// Each value that `changed` holds differently from `base`, put into `onto`.
void TakeChanges(TLyricSettings& onto, const TLyricSettings& base, const TLyricSettings& changed)
{
    if (changed.PicturesFolder_FormatString() != base.PicturesFolder_FormatString())
        onto.SetPicturesFolder_FormatString(changed.PicturesFolder_FormatString());
    if (changed.Pictures_FileFormat() != base.Pictures_FileFormat())
        onto.SetPictures_FileFormat(changed.Pictures_FileFormat());
    if (changed.Pictures_Compression() != base.Pictures_Compression())
        onto.SetPictures_Compression(changed.Pictures_Compression());
    if (changed.Pictures_ExtAttributes() != base.Pictures_ExtAttributes())
        onto.SetPictures_ExtAttributes(changed.Pictures_ExtAttributes());
    if (changed.Save_Only_RGBChars() != base.Save_Only_RGBChars())
        onto.SetSave_Only_RGBChars(changed.Save_Only_RGBChars());
}

} // namespace

void LoadWorkingLyricSettings() noexcept
{
    try {
        if (std::filesystem::exists(DefaultLyricSettingsFile()))
            LyricSettings().LoadFromDefaultFile();
    } catch (...) {
        // A missing or broken default file leaves the defaults.
    }
    SettingsAsLoaded().Assign(LyricSettings());
}

void SaveWorkingLyricSettings() noexcept
{
    try {
        // Several copies of the program share the file: a copy that changed nothing writes
        // nothing (and keeps what another copy saved meanwhile), and one that changed some
        // values writes those over what the file holds now, not its whole stale picture.
        if (LyricSettings().Equals(SettingsAsLoaded()))
            return;
        TLyricSettings merged(LyricSettings());
        std::vector<uint8_t> stored;
        if (ReadRegularFile(DefaultLyricSettingsFile(), size_t(kMaxFileSize), stored)) {
            try {
                TLyricSettings onDisk;
                onDisk.LoadFromBytes(stored);
                TakeChanges(onDisk, SettingsAsLoaded(), LyricSettings());
                merged.Assign(onDisk);
            } catch (...) {
                // A file that is no settings file is replaced by this run's settings.
            }
        }
        if (stored != merged.SaveToBytes())
            merged.SaveToDefaultFile();
        SettingsAsLoaded().Assign(LyricSettings());
    } catch (...) {
        // Nothing to report at the end of a run; the old file stays as it was.
    }
}

TLyricSettings::TLyricSettings() : formatString_(DefaultPicturesFolderFormat()) {}

TLyricSettings::TLyricSettings(const TLyricSettings& other)
    : formatString_(other.formatString_),
      fileFormat_(other.fileFormat_),
      compression_(other.compression_),
      extAttributes_(other.extAttributes_),
      saveOnlyRGB_(other.saveOnlyRGB_)
{
}

TLyricSettings& TLyricSettings::operator=(const TLyricSettings& other)
{
    Assign(other);
    return *this;
}

void TLyricSettings::EndUpdate()
{
    ++updateCount_;
    if (updateCount_ >= 0)
        Changed();
}

void TLyricSettings::Changed()
{
    // A copy, so a handler may add or remove handlers while it runs.
    auto handlers = handlers_;
    for (auto& entry : handlers)
        if (entry.second)
            entry.second(*this);
}

int TLyricSettings::AddChangeHandler(ChangeHandler handler)
{
    int id = nextHandlerId_++;
    handlers_.emplace_back(id, std::move(handler));
    return id;
}

void TLyricSettings::RemoveChangeHandler(int id)
{
    std::erase_if(handlers_, [id](const auto& entry) { return entry.first == id; });
}

namespace {

template <class T>
void SetInBracket(TLyricSettings& s, T& field, const T& value)
{
    if (field == value)
        return;
    s.BeginUpdate();
    field = value;
    s.EndUpdate();
}

} // namespace

void TLyricSettings::SetPicturesFolder_FormatString(const std::string& value)
{
    SetInBracket(*this, formatString_, value);
}

void TLyricSettings::SetPictures_FileFormat(int32_t value) { SetInBracket(*this, fileFormat_, value); }
void TLyricSettings::SetPictures_Compression(int32_t value) { SetInBracket(*this, compression_, value); }
void TLyricSettings::SetPictures_ExtAttributes(int32_t value) { SetInBracket(*this, extAttributes_, value); }
void TLyricSettings::SetSave_Only_RGBChars(bool value) { SetInBracket(*this, saveOnlyRGB_, value); }

void TLyricSettings::Assign(const TLyricSettings& source)
{
    BeginUpdate();
    if (&source != this) {
        formatString_ = source.formatString_;
        fileFormat_ = source.fileFormat_;
        compression_ = source.compression_;
        extAttributes_ = source.extAttributes_;
        saveOnlyRGB_ = source.saveOnlyRGB_;
    }
    EndUpdate();
}

bool TLyricSettings::Equals(const TLyricSettings& other) const
{
    return &other == this ||
           (formatString_ == other.formatString_ && fileFormat_ == other.fileFormat_ &&
            compression_ == other.compression_ && extAttributes_ == other.extAttributes_ &&
            saveOnlyRGB_ == other.saveOnlyRGB_);
}

void TLyricSettings::LoadFromBytes(std::span<const uint8_t> bytes)
{
    BeginUpdate();
    try {
        TComponentReader r(bytes);
        r.ReadRootHeader(kClassName);
        TLyricSettings read;
        bool haveData = false;
        r.ReadProperties([&](const std::string& name) {
            if (name != kDataProperty)
                return false;
            r.ReadListBegin();
            int32_t version = r.ReadInteger();
            std::string title = r.ReadText();
            if (version > kFileVersion)
                throw Exception(Format("Cannot handle version: %d.%.2d of %s.", (version >> 8) & 0xFF,
                                       version & 0xFF, title.c_str()));
            read.formatString_ = r.ReadText();
            read.fileFormat_ = r.ReadInteger();
            read.compression_ = r.ReadInteger();
            read.extAttributes_ = r.ReadInteger();
            read.saveOnlyRGB_ = r.ReadBoolean();
            // Further strings of later writers; each takes at least two bytes, so a huge count
            // runs into the end of the stream rather than looping on.
            int32_t further = r.ReadInteger();
            for (int32_t i = 0; i < further; ++i)
                r.ReadString();
            r.ReadListEnd();
            haveData = true;
            return true;
        });
        r.SkipComponents();
        if (!haveData)
            throw EStreamError("Invalid stream format: the settings property \"Data\" is missing");
        Assign(read);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

std::vector<uint8_t> TLyricSettings::SaveToBytes() const
{
    std::vector<uint8_t> out;
    TComponentWriter w(out);
    w.WriteRootHeader(kClassName);
    w.WritePropertyName(kDataProperty);
    w.WriteListBegin();
    w.WriteInteger(kFileVersion);
    w.WriteString(kFileTitle);
    // 8-bit text as the format has it; a folder name that has no 8-bit form is kept whole.
    w.WriteText(formatString_);
    w.WriteInteger(fileFormat_);
    w.WriteInteger(compression_);
    w.WriteInteger(extAttributes_);
    w.WriteBoolean(saveOnlyRGB_);
    w.WriteInteger(0); // no further strings
    w.WriteListEnd();
    w.WriteListEnd(); // end of properties
    w.WriteListEnd(); // end of owned components
    return out;
}

void TLyricSettings::LoadFromStream(TStream& stream)
{
    std::vector<uint8_t> bytes;
    try {
        bytes = ReadRestOfStream(stream, kMaxFileSize);
    } catch (...) {
        Changed();
        throw;
    }
    LoadFromBytes(bytes);
}

void TLyricSettings::SaveToStream(TStream& stream) const
{
    auto bytes = SaveToBytes();
    stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
}

void TLyricSettings::LoadFromFile(const std::filesystem::path& path)
{
    std::vector<uint8_t> bytes;
    try {
        TFileStream file(path, FileMode::OpenRead);
        bytes = ReadRestOfStream(file, kMaxFileSize);
    } catch (...) {
        Changed();
        throw;
    }
    LoadFromBytes(bytes);
}

void TLyricSettings::SaveToFile(const std::filesystem::path& path) const
{
    auto bytes = SaveToBytes();
    SaveFileAtomically(path, [&](TStream& out) { out.WriteBuffer(bytes.data(), int64_t(bytes.size())); });
}

void TLyricSettings::LoadFromDefaultFile()
{
    LoadFromFile(DefaultLyricSettingsFile());
}

void TLyricSettings::SaveToDefaultFile() const
{
    auto path = DefaultLyricSettingsFile();
    std::filesystem::create_directories(path.parent_path());
    SaveToFile(path);
}

} // namespace gs
