/*
 * Turns the bytes of a font file into an open FreeType face with a known kind, name and character
 * map, or raises with the source's name and the reason. The constructor opens the file twice: once
 * to count its members, then as the wanted member, and a named instance is laid over that by its
 * design coordinates. FreeType reads from the byte vector for as long as the face is open, so
 * bytes, library and face live and move together. Closing the library closes its faces, which is
 * why cleanup is one call everywhere.
 */
#include "outline/OutlineFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>

#include "base/Exceptions.h"
#include "base/Stream.h"
#include "outline/OutlineRenderer.h"

namespace gs {

namespace {

// One row of the table below. Code 0 is itself a listed error ("no error"), so the end of the
// table is marked by a null text, not by a zero code.
struct TFreeTypeError {
    int code;
    const char* text;
};

// FreeType's own table of error texts, built from its error list (the library's
// FT_Error_String is compiled out of some builds).
#undef FTERRORS_H_
// The error header expands to one FT_ERRORDEF for each error between the start and end macros. All
// three must be defined before the include, and the guard undefined, because FT_FREETYPE_H has
// already pulled the header in once.
#define FT_ERRORDEF(e, v, s) {v, s},
#define FT_ERROR_START_LIST constexpr TFreeTypeError kFreeTypeErrors[] = {
#define FT_ERROR_END_LIST {0, nullptr}};
#include FT_ERRORS_H

} // namespace

// Reads first and asks questions only after a failure: the checks below merely find the most
// telling reason, from the most specific to the plain errno text.
std::vector<uint8_t> ReadBoundedFile(const std::filesystem::path& file, size_t maxBytes, const char* what)
{
    std::vector<uint8_t> bytes;
    // Cleared so that a nonzero value after a failed read does not stem from some earlier call.
    errno = 0;
    if (ReadRegularFile(file, maxBytes, bytes))
        return bytes;
    // Taken at once, since the filesystem calls below may change errno.
    const int error = errno;
    // Throws on every call, so the return at the end of the function is never reached; it is there
    // for the compiler.
    auto fail = [&](const std::string& reason) {
        throw Exception(Format("%s %s: %s", what, file.c_str(), reason.c_str()));
    };
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (ec && error == 0)
        fail(std::strerror(ec.value()));
    if (std::filesystem::is_directory(status))
        fail(std::strerror(EISDIR));
    // A path that does not exist passes this test and the next one and ends at the errno text.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        fail(kNotRegularFile);
    if (std::filesystem::is_regular_file(status)) {
        const auto size = std::filesystem::file_size(file, ec);
        if (!ec && size > maxBytes)
            fail(Format("too large (%llu bytes; at most %zu)", static_cast<unsigned long long>(size), maxBytes));
    }
    fail(error ? std::strerror(error) : "the file could not be read");
    return bytes;
}

std::string FreeTypeErrorText(int error)
{
    // A linear search is enough: it runs only when an error is being reported.
    for (const TFreeTypeError* e = kFreeTypeErrors; e->text; ++e)
        if (e->code == error)
            return e->text;
    return Format("FreeType error %d", error);
}

TOutlineFace::TOutlineFace(std::vector<uint8_t> bytes, const std::string& sourceName, int faceIndex,
                           int namedInstance)
    : bytes_(std::move(bytes)), source_(sourceName)
{
    // Nothing is owned yet if this fails, so it stands outside the try block.
    if (FT_Init_FreeType(&library_) != 0)
        throw Exception("FreeType could not be started");
    try {
        auto open = [&](FT_Long index) {
            FT_Face face = nullptr;
            const FT_Error error = FT_New_Memory_Face(library_, bytes_.data(), FT_Long(bytes_.size()), index, &face);
            if (error != 0)
                throw Exception(Format("%s: %s", source_.c_str(), FreeTypeErrorText(error).c_str()));
            return face;
        };
        // Face -1 only counts the members, so a wrong index gets a message of its own.
        FT_Face probe = open(-1);
        // Read before the probe is closed, as the number lives in the face.
        const long faces = probe->num_faces;
        FT_Done_Face(probe);
        if (faceIndex < 0 || faceIndex >= faces)
            throw Exception(Format("%s: the file has %ld face(s); face index %d does not exist", source_.c_str(),
                                   faces, faceIndex));
        face_ = open(FT_Long(faceIndex));
        // Reads face_, so the wanted member has to be open by now.
        const int instances = NamedInstanceCount();
        if (namedInstance != 0) {
            if (namedInstance < 0 || namedInstance > instances)
                throw Exception(Format("%s: the face has %d named instance(s); instance %d does not exist",
                                       source_.c_str(), instances, namedInstance));
            // The instance's names come with the face opened as that instance; its shape from
            // the default face set to the instance's design coordinates. FreeType 2.12 reads
            // those coordinates from the fvar table unsigned, so that a negative one (slnt -10,
            // an italic's usual slant) becomes a huge value clamped to the axis's default: they
            // are read back as the signed 16.16 numbers the table holds.
            FT_Face named = open(FT_Long(faceIndex) | (FT_Long(namedInstance) << 16));
            // Copied into our strings, because the names are freed with the face two lines down.
            family_ = named->family_name ? named->family_name : "";
            style_ = named->style_name ? named->style_name : "";
            FT_Done_Face(named);
            FT_MM_Var* mm = nullptr;
            if (FT_Get_MM_Var(face_, &mm) == 0) {
                // Stands if the instance number is beyond the styles in the table, so that case
                // raises the same message as a refused setting.
                FT_Error error = FT_Err_Invalid_Argument;
                if (FT_UInt(namedInstance) <= mm->num_namedstyles) {
                    std::vector<FT_Fixed> coords(mm->num_axis);
                    // With a 64-bit FT_Fixed, -10 arrives as 0xFFF60000 = 4294311936; cutting it
                    // to 32 bits and reading it as signed gives -655360, which is -10 * 65536.
                    // Instances count from 1, the array from 0.
                    for (FT_UInt axis = 0; axis < mm->num_axis; ++axis)
                        coords[axis] = FT_Fixed(int32_t(uint32_t(mm->namedstyle[namedInstance - 1].coords[axis])));
                    error = FT_Set_Var_Design_Coordinates(face_, mm->num_axis, coords.data());
                }
                // Released before the error is raised, so neither way out leaks it.
                FT_Done_MM_Var(library_, mm);
                if (error != 0)
                    throw Exception(Format("%s: named instance %d cannot be set: %s", source_.c_str(), namedInstance,
                                           FreeTypeErrorText(error).c_str()));
            }
        } else {
            family_ = face_->family_name ? face_->family_name : "";
            style_ = face_->style_name ? face_->style_name : "";
        }
        // Outlines are tested first: a font that has both outlines and strikes counts as an
        // outline font.
        if (FT_IS_SCALABLE(face_))
            kind_ = FT_HAS_COLOR(face_) ? TFaceKind::ColorLayers : TFaceKind::Outline;
        else if (FT_HAS_FIXED_SIZES(face_) && face_->num_fixed_sizes > 0)
            kind_ = FT_HAS_COLOR(face_) ? TFaceKind::ColorBitmap : TFaceKind::Bitmap;
        else
            throw Exception(Format("%s: the font has neither outlines nor bitmaps", source_.c_str()));
        if (FT_Select_Charmap(face_, FT_ENCODING_UNICODE) != 0) {
            if (FT_Select_Charmap(face_, FT_ENCODING_MS_SYMBOL) != 0)
                throw Exception(Format("%s: the font has no Unicode character map", source_.c_str()));
            symbolMap_ = true;
        }
    } catch (...) {
        // The destructor does not run for an object whose constructor threw, so the library is
        // closed here.
        FT_Done_FreeType(library_); // frees the faces too
        throw;
    }
}

TOutlineFace TOutlineFace::FromFile(const std::filesystem::path& file, int faceIndex, int namedInstance)
{
    return TOutlineFace(ReadBoundedFile(file, kMaxFaceFileBytes, "Cannot read the font file"), file.string(),
                        faceIndex, namedInstance);
}

// Works with a library of its own that is closed on both ways out; each member and each instance
// is opened in turn just for its names.
std::vector<TFaceListing> TOutlineFace::List(const std::vector<uint8_t>& bytes, const std::string& sourceName)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        throw Exception("FreeType could not be started");
    std::vector<TFaceListing> list;
    try {
        auto open = [&](FT_Long index) {
            FT_Face face = nullptr;
            const FT_Error error = FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), index, &face);
            if (error != 0)
                throw Exception(Format("%s: %s", sourceName.c_str(), FreeTypeErrorText(error).c_str()));
            return face;
        };
        auto text = [](const char* s) { return std::string(s ? s : ""); };
        FT_Face probe = open(-1);
        const long faces = probe->num_faces;
        FT_Done_Face(probe);
        // A face index has 16 bits; a larger one would run into the instance bits above it.
        for (long index = 0; index < faces && index < 0x10000; ++index) {
            FT_Face face = open(FT_Long(index));
            TFaceListing member{int(index), text(face->family_name), text(face->style_name), {}};
            // FreeType keeps the number of named instances in the upper 16 bits of the style
            // flags.
            const long instances = face->style_flags >> 16;
            FT_Done_Face(face);
            for (long n = 1; n <= instances && n < 0x8000; ++n) {
                // The instance sits above the face index: instance 2 of member 1 is opened as
                // 0x20001.
                FT_Face instance = open(FT_Long(index) | FT_Long(n << 16));
                member.Instances.push_back({int(n), text(instance->style_name)});
                FT_Done_Face(instance);
            }
            list.push_back(std::move(member));
        }
    } catch (...) {
        FT_Done_FreeType(library);
        throw;
    }
    FT_Done_FreeType(library);
    return list;
}

// A moved vector keeps its buffer, so the open face still points at valid bytes. The source's
// handles become null, which makes its destructor do nothing; its face must not be used
// afterwards.
TOutlineFace::TOutlineFace(TOutlineFace&& other) noexcept
    : bytes_(std::move(other.bytes_)), source_(std::move(other.source_)),
      family_(std::move(other.family_)), style_(std::move(other.style_)), kind_(other.kind_),
      library_(std::exchange(other.library_, nullptr)), face_(std::exchange(other.face_, nullptr)),
      symbolMap_(other.symbolMap_)
{
}

TOutlineFace::~TOutlineFace()
{
    // Runs before the members are destroyed, so the bytes outlast the face that reads them.
    if (library_)
        FT_Done_FreeType(library_);
}

int TOutlineFace::FaceCount() const { return int(face_->num_faces); }
int TOutlineFace::NamedInstanceCount() const { return int(face_->style_flags >> 16); }

int TOutlineFace::MaxPixelSize() const
{
    constexpr int kLargest = 4096, kHighest = kOutlineMaxHeight;
    if (kind_ == TFaceKind::Bitmap || kind_ == TFaceKind::ColorBitmap)
        return kLargest;
    // The descender is negative below the baseline, so the difference is the whole line in font
    // units. With 1000 units per em, ascender 800 and descender -200 the line is 1000 and the
    // result is kHighest - 2, the two pixels being kept for the two roundings.
    const double line = double(face_->ascender) - double(face_->descender);
    // Without usable metrics there is nothing to divide by.
    if (line <= 0 || face_->units_per_EM == 0)
        return kHighest;
    // Ascender and descender are each rounded outwards to a whole pixel.
    return int(std::clamp(std::floor((kHighest - 2) * double(face_->units_per_EM) / line), 1.0, double(kLargest)));
}

unsigned TOutlineFace::GlyphIndex(uint32_t character) const
{
    // 'A' (0x41) is looked up at U+F041 first and then at 0x41 itself, for fonts that use the
    // plain codes.
    if (symbolMap_) {
        if (character >= 0x100)
            return 0;
        const unsigned index = FT_Get_Char_Index(face_, 0xF000 + character);
        return index ? index : unsigned(FT_Get_Char_Index(face_, character));
    }
    return unsigned(FT_Get_Char_Index(face_, character));
}

} // namespace gs
