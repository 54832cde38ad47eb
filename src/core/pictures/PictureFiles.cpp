/*
 * Loads, saves and recognises picture files and pairs a colour picture with a separate alpha
 * picture. Loading goes from DetectPictureFile, which prefers the extension to the content, to the
 * decoder for that format and ends in a TLogo; LoadLogoWithAlpha loads two such pictures, brings
 * them to one size and merges them in CombineAlpha. Saving works on a copy with global alpha and
 * colour key applied, and splits it into two files for BMP and JPEG. The name functions link both
 * directions through the suffixes "_Alpha" and "_AssocAlpha".
 */
#include "pictures/PictureFiles.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "base/ByteOrder.h"
#include "base/Exceptions.h"
#include "base/Stream.h"
#include "base/Text.h"
#include "pictures/BmpFile.h"
#include "pictures/JpegFile.h"
#include "pictures/LogoOps.h"
#include "pictures/PhotoshopFile.h"
#include "pictures/RGBAMessage.h"
#include "pictures/Targa.h"
#include "pictures/TiffFile.h"

namespace gs {

namespace {

// The position in this table is the format number: FormatOfExtension returns it and callers
// compare it with the gf constants. The order must therefore match those constants, and the two
// tables below must keep the same order.
constexpr const char* kExtensions[kPictureFormatCount] = {".chy", ".tga", ".bmp", ".jpg", ".psd", ".tif"};
constexpr const char* kFilters[kPictureFormatCount] = {
    "RGBA Files (.*;*.chy)|.*;*.chy", "TGA Files (*.tga)|*.tga",         "Bitmap Files (*.bmp)|*.bmp",
    "JPEG Files (*.jpg)|*.jpg",       "Adobe PShop Files (*.psd)|*.psd", "TIFF Files (*.tif)|*.tif",
};
constexpr const char* kDescriptions[kPictureFormatCount] = {
    "RGBA Files (*.chy)", "TGA Files (*.tga)",         "Bitmap Files (*.bmp)",
    "JPEG Files (*.jpg)", "Adobe PShop Files (*.psd)", "TIFF Files (*.tif)",
};

// Photoshop files are written but not read, and TIFF depends on TiffAvailable at run time.
bool CanRead(int format) { return format != gfPhotoshop && (format != gfTIFF || TiffAvailable()); }

// The extension with its dot, taken after the last folder separator; empty when there is none.
std::string ExtensionOf(const std::string& name)
{
    // A dot inside a folder name does not count: "a.b/c" has no extension. A leading dot does, so
    // "x/.chy" gives ".chy", and "name." gives a lone ".", which is why callers test for a length
    // above 1.
    const size_t slash = name.find_last_of('/');
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return name.substr(dot);
}

int FormatOfExtension(const std::string& ext)
{
    for (int i = 0; i < kPictureFormatCount; ++i)
        if (SameText(ext, kExtensions[i]))
            return i;
    return -1;
}

bool FileExists(const std::string& name)
{
    // The error_code overload reports a file that cannot be examined as false instead of throwing.
    // Folders give false as well.
    std::error_code ec;
    return std::filesystem::is_regular_file(name, ec);
}

bool EndsWith(const std::string& s, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    // The length test comes first because s.size() - n would wrap around for a shorter string. The
    // comparison is case-sensitive.
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// Reads the head and the tail of a file for the content tests.
bool ReadSignature(const std::string& fileName, uint8_t head[26], uint8_t tail[18])
{
    const int fd = OpenRegularFile(fileName, O_RDONLY);
    if (fd < 0)
        return false;
    bool ok = false;
    const off_t size = ::lseek(fd, 0, SEEK_END);
    // Files of 166 bytes or less are not tested by content. A failed lseek gives -1 and ends here
    // too, and a short read counts as failure, so head and tail are completely filled whenever the
    // result is true.
    if (size > 166 && ::pread(fd, head, 26, 0) == 26 && ::pread(fd, tail, 18, size - 18) == 18)
        ok = true;
    ::close(fd);
    return ok;
}

std::string BaseNameOf(const std::string& fileName) { return std::filesystem::path(fileName).stem().string(); }

std::unique_ptr<TLogo> MakeLogo(TLogoInfo info, PixelBuffer pixels)
{
    auto logo = std::make_unique<TLogo>();
    logo->ExchangeImage(info, pixels);
    return logo;
}

// The copy a file is written from: global alpha and colour key applied, convention kept.
void WorkingCopy(const TLogo& logo, TLogoInfo& info, PixelBuffer& pixels)
{
    if (HasAlphaOrKey(logo.Info()))
        ApplyAlphaAndKey(logo.Info(), logo.Pixels(), info, pixels);
    else
        CopyLogoImage(logo.Info(), logo.Pixels(), info, pixels);
}

void WriteBytes(const std::string& fileName, const std::vector<uint8_t>& bytes)
{
    SaveFileAtomically(fileName, [&](TStream& out) { out.WriteBuffer(bytes.data(), int64_t(bytes.size())); });
}

// A name made up of white space counts as no name.
bool Blank(const std::string& s) { return Trim(s).empty(); }

} // namespace

const char* PictureFileExtension(int format)
{
    return format >= 0 && format < kPictureFormatCount ? kExtensions[format] : nullptr;
}
const char* PictureFileFilter(int format) { return format >= 0 && format < kPictureFormatCount ? kFilters[format] : nullptr; }
const char* PictureFormatDescription(int format)
{
    return format >= 0 && format < kPictureFormatCount ? kDescriptions[format] : nullptr;
}

// Raises for an unknown format, where SaveLogoToFile just returns false.
void CheckSaveFormat(int format)
{
    if (format < 0 || format >= kPictureFormatCount)
        throw Exception(Format("Cannot save in requested Graphic File Format: %d", format));
}

bool DetectPictureFile(const std::string& fileName, int& formatIndex, bool& byContent)
{
    formatIndex = 0;
    byContent = false;
    try {
        const std::string ext = ExtensionOf(fileName);
        const int byExt = FormatOfExtension(ext);
        if (byExt >= 0) {
            // A known extension settles the matter without opening the file, so the file need not
            // exist or hold that format. A ".psd" name is refused here and its content is not
            // tried.
            if (!CanRead(byExt))
                return false;
            formatIndex = byExt;
            return true;
        }
        if (SameText(ext, ".lnk"))
            return false;
        uint8_t head[26], tail[18];
        if (!ReadSignature(fileName, head, tail))
            return false;
        int found = -1;
        // Read big-endian: the bytes 00 00 02 CA give 714.
        const uint32_t type = loadU32BE(head);
        static const uint8_t jfif[11] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0};
        static const uint8_t exif[4] = {0xFF, 0xD8, 0xFF, 0xE1};
        if (type == 714 || type == 715 || type == 720 || type == 717 || type == 722)
            found = gfRGBA;
        else if (std::memcmp(head, jfif, 11) == 0 || std::memcmp(head, exif, 4) == 0)
            found = gfJPeg;
        else if (TiffAvailable() && (std::memcmp(head, "II*\0", 4) == 0 || std::memcmp(head, "MM\0*", 4) == 0))
            found = gfTIFF;
        else if (head[0] == 'B' && head[1] == 'M')
            found = gfBitmap;
        else if (std::memcmp(tail, "TRUEVISION-XFILE.\0", 18) == 0)
            found = gfTarga;
        if (found < 0)
            return false;
        formatIndex = found;
        byContent = true;
        return true;
    } catch (...) {
        // An error while looking counts as "not a picture", so one bad file does not stop
        // FilterPictureFiles. The outputs still hold 0 and false, and since 0 is a real format
        // number, callers must go by the result.
        return false;
    }
}

void FilterPictureFiles(std::vector<std::string>& list)
{
    // Runs from the end, so erasing an item moves only items already tested. The test happens
    // before the decrement, which keeps an empty list out of the loop.
    for (size_t i = list.size(); i-- > 0;) {
        int format = 0;
        bool byContent = false;
        if (!DetectPictureFile(list[i], format, byContent))
            list.erase(list.begin() + long(i));
    }
}

bool IsPictureFileName(const std::string& fileName, int& formatIndex)
{
    if (Blank(fileName))
        return false;
    // Any name that is not blank gives true; formatIndex is -1 when the extension is unknown. A
    // blank name leaves formatIndex as it was.
    formatIndex = FormatOfExtension(ExtensionOf(fileName));
    return true;
}

bool NeedsAlphaFile(const TLogoInfo& info, const std::string& fileName, int& formatIndex)
{
    if (!IsPictureFileName(fileName, formatIndex) || (formatIndex != gfBitmap && formatIndex != gfJPeg))
        return false;
    // BMP and JPEG are saved as colour, with alpha in a second file. An fmBitmap picture with
    // global alpha 255 and no colour key has nothing to put there; with global alpha 128 it does.
    if (info.Format == fmBitmap && info.GlobalAlpha == 255)
        return info.UseColorKey != 0;
    return true;
}

std::unique_ptr<TLogo> LoadLogoFromFile(const std::string& fileName)
{
    int format = 0;
    bool byContent = false;
    // FileExists is needed because detection by extension does not look at the disk. These cases
    // give nullptr, whereas the exception for an unknown format below passes to the caller.
    if (Blank(fileName) || !FileExists(fileName) || !DetectPictureFile(fileName, format, byContent))
        return nullptr;
    TLogoInfo info;
    PixelBuffer pixels;
    switch (format) {
    case gfRGBA: {
        TRGBA rgba;
        rgba.LoadFromFile(fileName);
        if (rgba.GetEmpty())
            return nullptr;
        // This branch returns its own logo and does not reach the SetName call at the end.
        auto logo = std::make_unique<TLogo>();
        logo->AssignRGBA(rgba);
        return logo;
    }
    case gfTarga:
    case gfTIFF: {
        std::unique_ptr<TTGA> graphic = format == gfTIFF ? std::make_unique<TTIFF>() : std::make_unique<TTGA>();
        graphic->LoadFromFile(fileName);
        if (graphic->GetEmpty())
            return nullptr;
        pixels = graphic->ReleasePixels(info);
        break;
    }
    case gfBitmap:
        ReadBmp(ReadWholeFile(fileName), info, pixels);
        break;
    case gfJPeg:
        ReadJpeg(ReadWholeFile(fileName), info, pixels);
        break;
    default:
        throw Exception("Unknown Graphic Format");
    }
    if (info.IsEmpty() || !pixels)
        return nullptr;
    auto logo = MakeLogo(info, std::move(pixels));
    logo->SetName(BaseNameOf(fileName));
    return logo;
}

void CombineAlpha(TLogoInfo& info, PixelBuffer& pixels, const TLogoInfo& colorInfo, bool assoc,
                  const uint32_t* alphaPixels, const TLogoInfo& alphaInfo, const uint32_t* colorPixels)
{
    // The colour picture is copied first, so each early return below leaves the caller with the
    // plain colour picture.
    CopyLogoImage(colorInfo, colorPixels, info, pixels);
    if (colorInfo.IsEmpty() || alphaInfo.IsEmpty() || !alphaPixels || !colorPixels)
        return;
    TLogoInfo aInfo;
    PixelBuffer aPixels;
    // The alpha picture is cut to the colour picture's size, so one index addresses the same pixel
    // in both buffers.
    if (!CropLogo(alphaInfo, alphaPixels, aInfo, TRect{0, 0, colorInfo.Width, colorInfo.Height}, aPixels))
        return;
    const size_t count = info.PixelCount();
    uint32_t* a = aPixels.get();
    if (aInfo.Format != fmRGBA)
        for (size_t i = 0; i < count; ++i) {
            const uint32_t p = a[i];
            // Weighted grey level, placed in the alpha byte. White gives 25500 / 100 = 255 and
            // pure red 7650 / 100 = 76. An fmRGBA picture skips this and supplies its own alpha
            // bytes.
            const uint32_t lum = (PelR(p) * 30u + PelG(p) * 59u + PelB(p) * 11u) / 100u;
            a[i] = (p & 0xFFFFFF00u) | lum;
        }
    uint32_t* out = pixels.get();
    if (assoc) {
        info.Format = fmRGBA;
        for (size_t i = 0; i < count; ++i) {
            const uint8_t alpha = PelA(a[i]);
            const uint32_t p = out[i];
            // Associated colours may not exceed their alpha, so they are capped, not multiplied:
            // with alpha 100, red 180 becomes 100 and green 40 stays 40.
            out[i] = MakePel(alpha, std::min(PelR(p), alpha), std::min(PelG(p), alpha), std::min(PelB(p), alpha));
        }
    } else {
        info.Format = fmTGA;
        for (size_t i = 0; i < count; ++i)
            out[i] = (out[i] & 0xFFFFFF00u) | PelA(a[i]);
    }
}

bool LoadLogoWithAlpha(std::unique_ptr<TLogo>& logo, const std::string& fileName, const std::string& alphaFileName,
                       bool assoc)
{
    // Emptied before loading, so a false result leaves the caller with an existing but empty logo.
    if (logo)
        logo->Clear();
    else
        logo = std::make_unique<TLogo>();
    std::unique_ptr<TLogo> c = LoadLogoFromFile(fileName);
    std::unique_ptr<TLogo> a = Blank(alphaFileName) ? nullptr : LoadLogoFromFile(alphaFileName);
    if (!c || c->IsEmpty())
        return false;
    // A missing or unreadable alpha picture is no failure: the colour picture is used alone.
    if (!a || a->IsEmpty()) {
        TLogoInfo info = c->Info();
        PixelBuffer pixels;
        c->ExchangeImage(info, pixels);
        logo->ExchangeImage(info, pixels);
    } else {
        // Colour 100 x 80 and alpha 60 x 90 give 100 x 90, so neither picture loses pixels.
        const TRect u = UnionRect(TRect{0, 0, c->GetWidth(), c->GetHeight()}, TRect{0, 0, a->GetWidth(), a->GetHeight()});
        if (a->Info().Format != fmRGBA && !(u == TRect{0, 0, a->GetWidth(), a->GetHeight()})) {
            // Growing normalises the alpha picture, after which its grey levels would no longer
            // be read: they are moved into its alpha bytes first.
            uint32_t* p = a->Pixels();
            for (size_t i = 0, n = a->Info().PixelCount(); i < n; ++i)
                p[i] = MakePel(uint8_t((PelR(p[i]) * 30u + PelG(p[i]) * 59u + PelB(p[i]) * 11u) / 100u), 0, 0, 0);
            TLogoInfo ai = a->Info();
            // CombineAlpha takes the alpha bytes of an fmRGBA picture as they are. With another
            // format it would compute grey levels from the colours just set to 0, and alpha would
            // be 0 everywhere.
            ai.Format = fmRGBA;
            ai.GlobalAlpha = 255;
            ai.UseColorKey = 0;
            a->SetInfo(ai);
        }
        // Both pictures get the same size before the merge, which reads their infos afresh.
        c->SetCanvasBounds(u);
        a->SetCanvasBounds(u);
        TLogoInfo info;
        PixelBuffer pixels;
        CombineAlpha(info, pixels, c->Info(), assoc, a->Pixels(), a->Info(), c->Pixels());
        logo->ExchangeImage(info, pixels);
    }
    logo->SetName(c->Name());
    return true;
}

void AlphaFileNameFor(bool mustExist, const std::string& fileName, int& assoc, std::string& alphaFileName)
{
    alphaFileName.clear();
    const std::string ext = ExtensionOf(fileName);
    if (fileName.size() <= 4 || ext.size() <= 1)
        return;
    const std::string base = fileName.substr(0, fileName.size() - ext.size());
    // On entry assoc tells which kind to try first, on return which was chosen. With assoc 1,
    // "logo.tga" gives "logo_AssocAlpha.tga" and then "logo_Alpha.tga". Without mustExist the
    // first candidate wins. If none is found, the name is empty and assoc unchanged.
    const int order[2] = {assoc ? 1 : 0, assoc ? 0 : 1};
    for (int kind : order) {
        const std::string candidate = base + (kind == 1 ? "_AssocAlpha" : "_Alpha") + ext;
        if (!mustExist || FileExists(candidate)) {
            alphaFileName = candidate;
            assoc = kind;
            return;
        }
    }
}

void ColorFileNameFor(bool mustExist, const std::string& alphaFileName, int& assoc, std::string& fileName)
{
    const std::string ext = ExtensionOf(alphaFileName);
    // "_Alpha" and ".tga" take 10 characters, so a longer name is needed to leave something for
    // the colour file. On this and every other failure fileName keeps its old value.
    if (alphaFileName.size() <= 10 || ext.size() <= 1)
        return;
    const std::string base = alphaFileName.substr(0, alphaFileName.size() - ext.size());
    const int order[2] = {assoc ? 1 : 0, assoc ? 0 : 1};
    for (int kind : order) {
        std::string candidate;
        // "_AssocAlpha" has 11 characters and ends in "cAlpha", not "_Alpha", so a name matches
        // one kind at most.
        if (kind == 1 && base.size() > 11 && EndsWith(base, "_AssocAlpha"))
            candidate = base.substr(0, base.size() - 11) + ext;
        else if (kind == 0 && base.size() > 6 && EndsWith(base, "_Alpha"))
            candidate = base.substr(0, base.size() - 6) + ext;
        else
            continue;
        if (!mustExist || FileExists(candidate)) {
            fileName = candidate;
            assoc = kind;
            return;
        }
    }
}

bool PairPictureFiles(const std::string& fileA, const std::string& fileB, std::string& fileName, int& assoc,
                      std::string& alphaFileName)
{
    // Strips the alpha suffix and compares the rest with the colour name exactly, extension and
    // case included. The disk is not consulted. The name starts empty in each round because
    // ColorFileNameFor leaves it alone when nothing matches.
    auto colourOf = [](const std::string& alpha, const std::string& colour, int& kind) {
        for (int k : {0, 1}) {
            int a = k;
            std::string name;
            ColorFileNameFor(false, alpha, a, name);
            if (!name.empty() && name == colour) {
                kind = a;
                return true;
            }
        }
        return false;
    };
    int kind = 0;
    if (!fileA.empty() && colourOf(fileB, fileA, kind)) {
        fileName = fileA;
        alphaFileName = fileB;
        assoc = kind;
        return true;
    }
    // Second try with the roles swapped: "logo_Alpha.tga" and "logo.tga" end up here, with
    // "logo.tga" as colour file and assoc 0.
    if (!fileB.empty() && colourOf(fileA, fileB, kind)) {
        fileName = fileB;
        alphaFileName = fileA;
        assoc = kind;
        return true;
    }
    // No pair: the first name that is not empty becomes the colour file, and assoc is left as it
    // was.
    fileName = !fileA.empty() ? fileA : fileB;
    alphaFileName.clear();
    return false;
}

bool SaveLogoToFile(const TLogo& logo, const std::string& fileName, const std::string& alphaFileName,
                    const FolderCheck& folderCheck, int quality, int format)
{
    if (!logo.Pixels() || logo.Info().IsEmpty())
        return false;
    const std::filesystem::path folder =
        std::filesystem::path(!fileName.empty() ? fileName : alphaFileName).parent_path();
    // A bare name such as "logo.tga" has no folder part and is refused.
    if (folder.empty())
        return false;
    // A caller's folderCheck replaces the creation of the folder and can stop the save.
    if (folderCheck) {
        if (!folderCheck(folder))
            return false;
    } else {
        std::filesystem::create_directories(folder);
    }
    // A quality outside 1 to 100 becomes 100; the JPEG encoders are what uses it.
    const int q = quality >= 1 && quality <= 100 ? quality : 100;

    switch (format) {
    case gfRGBA: {
        if (Blank(fileName))
            return false;
        TRGBA rgba;
        rgba.Assign(logo);
        rgba.SaveToFile(fileName);
        return true;
    }
    case gfBitmap:
    case gfJPeg: {
        TLogoInfo info;
        PixelBuffer pixels;
        WorkingCopy(logo, info, pixels);
        const bool jpeg = format == gfJPeg;
        // Either name may be blank, and then that file is left out. The two files are written one
        // after the other, so if the second write raises, the first file is already in place.
        if (!Blank(fileName))
            WriteBytes(fileName, jpeg ? EncodeJpegColor(info, pixels.get(), q) : EncodeBmp24(info, pixels.get()));
        if (!Blank(alphaFileName))
            WriteBytes(alphaFileName,
                       jpeg ? EncodeJpegAlpha(info, pixels.get(), q) : EncodeBmpAlpha8(info, pixels.get()));
        return true;
    }
    case gfTarga:
    case gfPhotoshop:
    case gfTIFF: {
        if (Blank(fileName))
            return false;
        TLogoInfo info;
        PixelBuffer pixels;
        WorkingCopy(logo, info, pixels);
        // Photoshop and TIFF output needs unassociated pixels; Targa keeps the convention the
        // picture already has.
        if (format != gfTarga)
            ConvertLogoFormat(info, pixels.get(), fmTGA);
        if (format == gfPhotoshop) {
            std::vector<uint8_t> bytes;
            if (LogoToPSD(info, pixels.get(), bytes))
                WriteBytes(fileName, bytes);
            return true;
        }
        std::unique_ptr<TTGA> graphic = format == gfTIFF ? std::make_unique<TTIFF>() : std::make_unique<TTGA>();
        graphic->SetImage(info, std::move(pixels));
        graphic->SaveToFile(fileName);
        return true;
    }
    default:
        return false;
    }
}

} // namespace gs
