// Picture size commands: filtered or nearest-neighbour resampling, and fitting into a box.
#include <filesystem>
#include <vector>
#include <map>
#include <random>
#include <span>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Cli.h"
#include "base/Exceptions.h"
#include "base/Stream.h"
#include "pictures/PictureFiles.h"
#include "pictures/Resample.h"
#include "pictures/Targa.h"


namespace gs::cli {

namespace {

// A whole input file in memory. Targa pictures are read straight from these bytes. They are read,
// not mapped: a mapped file that another program truncates meanwhile kills the reader with SIGBUS
// at the first row past the new end.
class InputFile {
public:
    explicit InputFile(const std::string& file)
    {
        TFileStream in(file, FileMode::OpenRead);
        bytes_ = ReadRestOfStream(in);
        if (bytes_.Got != bytes_.Size)
            throw EStreamError(Format("Error reading \"%s\": the file changed while it was read.", file.c_str()));
    }
    bool empty() const { return bytes_.Size == 0; }
    std::span<const uint8_t> bytes() const { return bytes_.Delivered(); }

private:
    TStreamBytes bytes_;
};

void RequireFile(const std::string& file)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        throw EFOpenError(Format("Cannot open file: \"%s\".", file.c_str()));
}

bool IsTarga(const std::string& file)
{
    int format = -1;
    bool byContent = false;
    return DetectPictureFile(file, format, byContent) && format == gfTarga;
}

std::unique_ptr<TLogo> LoadInput(const std::string& file)
{
    RequireFile(file);
    if (IsTarga(file)) {
        const InputFile input(file);
        if (!input.empty()) {
            TLogoInfo info;
            PixelBuffer pixels;
            bool hasAlpha = false;
            if (!ReadTarga(input.bytes(), info, pixels, hasAlpha) || info.IsEmpty() || !pixels)
                throw Exception("Unknown Graphic Format");
            auto logo = std::make_unique<TLogo>();
            logo->ExchangeImage(info, pixels);
            return logo;
        }
    }
    std::unique_ptr<TLogo> logo = LoadLogoFromFile(file);
    if (!logo || logo->IsEmpty())
        throw Exception("Unknown Graphic Format");
    return logo;
}

// Replacing a large output frees the old file inside the save's rename: on a file system that
// discards freed blocks at once, that is a tenth of a second for a 192 MB picture, spent waiting for
// the disk, not computing. So the old file gets a second, hidden name beside it first; the rename
// then only drops one of its names, and the hidden name is removed once the command has answered
// (the new file is in place and synced by then), by a process of its own that the caller does not
// wait for. When the save fails, the hidden name goes at once and the old file stays as it was.
class TOldOutputRelease {
public:
    static constexpr off_t kWorthIt = off_t(16) << 20; // smaller files are freed quickly anyway

    explicit TOldOutputRelease(const std::string& target)
    {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_size < kWorthIt)
            return;
        const std::filesystem::path path(target);
        std::random_device random;
        for (int attempt = 0; attempt < 8; ++attempt) {
            char suffix[32];
            std::snprintf(suffix, sizeof suffix, ".old-%08x", unsigned(random()));
            std::string name = ".";
            name += path.filename().string();
            name += suffix;
            const std::string hidden = (path.parent_path() / name).string();
            if (::link(target.c_str(), hidden.c_str()) == 0) {
                hidden_ = hidden;
                return;
            }
            if (errno != EEXIST)
                return; // no second name (another file system's rules, no permission): replaced as before
        }
    }
    ~TOldOutputRelease()
    {
        if (!hidden_.empty())
            ::unlink(hidden_.c_str());
    }
    TOldOutputRelease(const TOldOutputRelease&) = delete;
    TOldOutputRelease& operator=(const TOldOutputRelease&) = delete;

    // After the answer: the old file's last name goes in a child process the caller does not wait
    // for (its standard streams closed, so a reader of the answer sees its end now).
    void ReleaseAfterAnswer()
    {
        if (hidden_.empty())
            return;
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t child = ::fork();
        if (child == 0) {
            for (int fd = 0; fd <= 2; ++fd)
                ::close(fd);
            ::unlink(hidden_.c_str());
            ::_exit(0);
        }
        if (child > 0)
            hidden_.clear(); // the child's to remove; without a child it goes here, at once
    }

private:
    std::string hidden_;
};

// The output's format from its extension, checked before any work is done.
int OutputFormat(const std::string& out)
{
    int format = -1;
    if (!IsPictureFileName(out, format) || format < 0)
        throw Exception("Unknown Graphic Format");
    return format;
}

// A Targa file is written straight from the picture when nothing is pending (no global alpha, no
// colour key), without the copy SaveLogoToFile makes: an enlarged picture can be hundreds of
// megabytes.
bool WritesTargaDirectly(const TLogoInfo& info, int format)
{
    return format == gfTarga && !HasAlphaOrKey(info) && info.Width <= 32767 && info.Height <= 32767;
}

void PrintOutput(const std::string& out, int format, int width, int height)
{
    Json json;
    json.beginObject()
        .field("output", out)
        .field("format", format)
        .field("width", width)
        .field("height", height)
        .endObject()
        .print();
}

void SaveOutput(const TLogoInfo& info, PixelBuffer& pixels, const std::string& out, int format)
{
    TLogo result;
    TLogoInfo i = info;
    result.ExchangeImage(i, pixels);
    const TLogoInfo& r = result.Info();
    if (WritesTargaDirectly(r, format)) {
        SaveFileAtomically(out, [&](TStream& s) { WriteTarga(r, result.Pixels(), s); });
    } else if (!SaveLogoToFile(result, out, "", nullptr, 100, format)) {
        throw Exception(Format("Cannot save to \"%s\".", out.c_str()));
    }
    PrintOutput(out, format, result.GetWidth(), result.GetHeight());
}

// The resampled picture written to a Targa file a slice at a time, each slice made while the one
// before is written: the result is never whole in memory. False, writing nothing, when the result
// is not written that way.
bool SaveResampledTarga(const TResampler& resampler, const std::string& out, int format)
{
    const TLogoInfo& r = resampler.OutInfo();
    if (!WritesTargaDirectly(r, format))
        return false;
    SaveFileAtomically(out, [&](TStream& s) {
        WriteTargaRows(r, [&](size_t y0, size_t y1, uint32_t* rows) { resampler.Rows(int(y0), int(y1), rows); }, s);
    });
    PrintOutput(out, format, r.Width, r.Height);
    return true;
}

// An uncompressed Targa input is resampled from the rows of its file as they are needed, so it is
// never decoded whole either. False when that does not apply.
bool ResampleTargaFile(const std::string& in, const std::string& out, int format, int width, int height,
                       LogoResampleFilter filter)
{
    RequireFile(in);
    if (format != gfTarga || !IsTarga(in))
        return false;
    const InputFile input(in);
    TTargaRows rows;
    if (input.empty() || !rows.Open(input.bytes()))
        return false;
    const auto row = [&rows](int y, uint32_t* scratch) {
        rows.Row(size_t(y), scratch);
        return static_cast<const uint32_t*>(scratch);
    };
    return SaveResampledTarga(TResampler(rows.Info(), row, width, height, filter, filter), out, format);
}

int Resample(const Args& args)
{
    args.expect(4, 4);
    const std::string in = args.at(0);
    const std::string out = std::filesystem::absolute(args.at(1)).string();
    const int width = int(args.intAt(2, 1, 65535));
    const int height = int(args.intAt(3, 1, 65535));
    static const std::map<std::string, int> filters = {
        {"nearest", -1},          {"box", rfBox},         {"triangle", rfTriangle}, {"hermite", rfHermite},
        {"bell", rfBell},         {"spline", rfSpline},   {"lanczos", rfLanczos},   {"mitchell", rfMitchell},
    };
    const std::string name = args.valueOr("--filter", "lanczos");
    const auto it = filters.find(name);
    if (it == filters.end())
        throw UsageError{"unknown filter " + name};
    const int format = OutputFormat(out);
    TOldOutputRelease old(out);
    if (it->second >= 0 && ResampleTargaFile(in, out, format, width, height, LogoResampleFilter(it->second))) {
        old.ReleaseAfterAnswer();
        return 0;
    }
    std::unique_ptr<TLogo> logo = LoadInput(in);

    TLogoInfo info;
    PixelBuffer pixels;
    if (it->second < 0) {
        ResizeLogo(logo->Info(), logo->Pixels(), info, rfBox, rfBox, width, height, pixels);
    } else {
        const auto filter = LogoResampleFilter(it->second);
        if (SaveResampledTarga(TResampler(logo->Info(), logo->Pixels(), width, height, filter, filter), out, format)) {
            old.ReleaseAfterAnswer();
            return 0;
        }
        ResampleLogo(logo->Info(), logo->Pixels(), width, height, filter, filter, info, pixels);
    }
    logo.reset();
    SaveOutput(info, pixels, out, format);
    old.ReleaseAfterAnswer();
    return 0;
}

int Fit(const Args& args)
{
    args.expect(4, 4);
    const std::string in = args.at(0);
    const std::string out = std::filesystem::absolute(args.at(1)).string();
    const int maxWidth = int(args.intAt(2, 1, 65535));
    const int maxHeight = int(args.intAt(3, 1, 65535));
    const int format = OutputFormat(out);
    std::unique_ptr<TLogo> logo = LoadInput(in);
    TLogoInfo info;
    PixelBuffer pixels;
    FitLogo(logo->Info(), logo->Pixels(), info, !args.has("--unfiltered"), maxHeight, maxWidth, pixels);
    logo.reset();
    SaveOutput(info, pixels, out, format);
    return 0;
}

CommandRegistrar resampleCommand{
    Command{"resample", "resample IN OUT WIDTH HEIGHT [--filter nearest|box|triangle|hermite|bell|spline|lanczos|mitchell]",
            {"--filter"}, {}, Resample}};
CommandRegistrar fitCommand{
    Command{"fit", "fit IN OUT MAXWIDTH MAXHEIGHT [--unfiltered]", {}, {"--unfiltered"}, Fit}};

} // namespace

} // namespace gs::cli
