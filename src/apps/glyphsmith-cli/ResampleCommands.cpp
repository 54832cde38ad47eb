// Picture size commands: filtered or nearest-neighbour resampling, and fitting into a box.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>
#include <map>
#include <span>

#include "Cli.h"
#include "base/ByteOrder.h"
#include "base/Exceptions.h"
#include "base/Stream.h"
#include "pictures/PictureFiles.h"
#include "pictures/Resample.h"
#include "pictures/Targa.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gs::cli {

namespace {

// A whole file mapped read-only. Targa pictures are decoded straight from the mapping: the
// pictures this command sizes can be hundreds of megabytes, and a copy of the file costs as much
// as the resampling itself.
class MappedFile {
public:
    explicit MappedFile(const std::string& file)
    {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            throw EFOpenError(Format("Cannot open file: \"%s\".", file.c_str()));
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_size > 0) {
            void* p = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
            if (p != MAP_FAILED) {
                data_ = static_cast<const uint8_t*>(p);
                size_ = size_t(st.st_size);
            }
        }
        ::close(fd);
    }
    ~MappedFile()
    {
        if (data_)
            ::munmap(const_cast<uint8_t*>(data_), size_);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    bool mapped() const { return data_ != nullptr; }
    std::span<const uint8_t> bytes() const { return {data_, size_}; }

private:
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

std::unique_ptr<TLogo> LoadInput(const std::string& file)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        throw EFOpenError(Format("Cannot open file: \"%s\".", file.c_str()));
    int format = -1;
    bool byContent = false;
    if (DetectPictureFile(file, format, byContent) && format == gfTarga) {
        MappedFile mapped(file);
        if (mapped.mapped()) {
            TLogoInfo info;
            PixelBuffer pixels;
            bool hasAlpha = false;
            if (!ReadTarga(mapped.bytes(), info, pixels, hasAlpha) || info.IsEmpty() || !pixels)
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

// The output's format from its extension, checked before any work is done.
int OutputFormat(const std::string& out)
{
    int format = -1;
    if (!IsPictureFileName(out, format) || format < 0)
        throw Exception("Unknown Graphic Format");
    return format;
}

// The Targa file WriteTarga makes for a picture with nothing pending (no global alpha, no colour
// key), written in slices as it is converted instead of being assembled whole in memory first: an
// enlarged picture can be hundreds of megabytes. The command tests compare the two byte for byte.
void WriteTargaInSlices(const TLogoInfo& info, const uint32_t* pixels, TStream& stream)
{
    const size_t width = info.Width, height = info.Height;
    uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    storeU16LE(header + 12, uint16_t(width));
    storeU16LE(header + 14, uint16_t(height));
    header[16] = 32;
    header[17] = 0x08; // 8 alpha bits, rows bottom-up
    stream.WriteBuffer(header, sizeof header);

    const size_t rowsPerSlice = std::max<size_t>(1, (size_t(1) << 20) / (width * 4));
    std::vector<uint8_t> slice(rowsPerSlice * width * 4);
    for (size_t y = height; y > 0;) {
        const size_t rows = std::min(rowsPerSlice, y);
        uint8_t* dst = slice.data();
        for (size_t i = 0; i < rows; ++i) {
            const uint32_t* row = pixels + (--y) * width;
            for (size_t x = 0; x < width; ++x, dst += 4)
                storeU32LE(dst, row[x] >> 8 | row[x] << 24); // A B G R -> B G R A
        }
        stream.WriteBuffer(slice.data(), int64_t(dst - slice.data()));
    }

    std::vector<uint8_t> tail(495 + 26, 0);
    storeU16LE(tail.data(), 495); // extension area size
    tail[494] = info.Format == fmRGBA ? 4 : info.Format == fmBitmap ? 1 : 3; // alpha kind
    storeU32LE(tail.data() + 495, uint32_t(18 + width * height * 4));     // extension offset
    std::memcpy(tail.data() + 503, "TRUEVISION-XFILE.", 18);               // signature, '.', 0
    stream.WriteBuffer(tail.data(), int64_t(tail.size()));
}

void SaveOutput(const TLogoInfo& info, PixelBuffer& pixels, const std::string& out, int format)
{
    TLogo result;
    TLogoInfo i = info;
    result.ExchangeImage(i, pixels);
    const TLogoInfo& r = result.Info();
    if (format == gfTarga && !HasAlphaOrKey(r) && r.Width <= 32767 && r.Height <= 32767) {
        SaveFileAtomically(out, [&](TStream& s) { WriteTargaInSlices(r, result.Pixels(), s); });
    } else if (!SaveLogoToFile(result, out, "", nullptr, 100, format)) {
        throw Exception(Format("Cannot save to \"%s\".", out.c_str()));
    }
    Json json;
    json.beginObject()
        .field("output", out)
        .field("format", format)
        .field("width", result.GetWidth())
        .field("height", result.GetHeight())
        .endObject()
        .print();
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
    std::unique_ptr<TLogo> logo = LoadInput(in);

    TLogoInfo info;
    PixelBuffer pixels;
    if (it->second < 0) {
        ResizeLogo(logo->Info(), logo->Pixels(), info, rfBox, rfBox, width, height, pixels);
    } else {
        const auto filter = LogoResampleFilter(it->second);
        ResampleLogo(logo->Info(), logo->Pixels(), width, height, filter, filter, info, pixels);
    }
    logo.reset();
    SaveOutput(info, pixels, out, format);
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
