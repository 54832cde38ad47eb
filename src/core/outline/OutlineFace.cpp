#include "outline/OutlineFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <iterator>
#include <utility>

#include "base/Exceptions.h"

namespace gs {

namespace {

struct TFreeTypeError {
    int code;
    const char* text;
};

// FreeType's own table of error texts, built from its error list (the library's
// FT_Error_String is compiled out of some builds).
#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) {v, s},
#define FT_ERROR_START_LIST constexpr TFreeTypeError kFreeTypeErrors[] = {
#define FT_ERROR_END_LIST {0, nullptr}};
#include FT_ERRORS_H

} // namespace

std::string FreeTypeErrorText(int error)
{
    for (const TFreeTypeError* e = kFreeTypeErrors; e->text; ++e)
        if (e->code == error)
            return e->text;
    return Format("FreeType error %d", error);
}

TOutlineFace::TOutlineFace(std::vector<uint8_t> bytes, const std::string& sourceName, int faceIndex,
                           int namedInstance)
    : bytes_(std::move(bytes)), source_(sourceName)
{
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
        const long faces = probe->num_faces;
        FT_Done_Face(probe);
        if (faceIndex < 0 || faceIndex >= faces)
            throw Exception(Format("%s: the file has %ld face(s); face index %d does not exist", source_.c_str(),
                                   faces, faceIndex));
        face_ = open(FT_Long(faceIndex));
        const int instances = NamedInstanceCount();
        if (namedInstance != 0) {
            if (namedInstance < 0 || namedInstance > instances)
                throw Exception(Format("%s: the face has %d named instance(s); instance %d does not exist",
                                       source_.c_str(), instances, namedInstance));
            FT_Done_Face(face_);
            face_ = nullptr;
            face_ = open(FT_Long(faceIndex) | (FT_Long(namedInstance) << 16));
        }
        if (!FT_IS_SCALABLE(face_))
            throw Exception(Format("%s: the font has no outlines", source_.c_str()));
        if (FT_Select_Charmap(face_, FT_ENCODING_UNICODE) != 0) {
            if (FT_Select_Charmap(face_, FT_ENCODING_MS_SYMBOL) != 0)
                throw Exception(Format("%s: the font has no Unicode character map", source_.c_str()));
            symbolMap_ = true;
        }
    } catch (...) {
        FT_Done_FreeType(library_); // frees the faces too
        throw;
    }
}

TOutlineFace TOutlineFace::FromFile(const std::filesystem::path& file, int faceIndex, int namedInstance)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw Exception(Format("Cannot open file %s", file.string().c_str()));
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw Exception(Format("Cannot read file %s", file.string().c_str()));
    return TOutlineFace(std::move(bytes), file.string(), faceIndex, namedInstance);
}

TOutlineFace::TOutlineFace(TOutlineFace&& other) noexcept
    : bytes_(std::move(other.bytes_)), source_(std::move(other.source_)),
      library_(std::exchange(other.library_, nullptr)), face_(std::exchange(other.face_, nullptr)),
      symbolMap_(other.symbolMap_)
{
}

TOutlineFace::~TOutlineFace()
{
    if (library_)
        FT_Done_FreeType(library_);
}

std::string TOutlineFace::Family() const { return face_->family_name ? face_->family_name : ""; }
std::string TOutlineFace::Style() const { return face_->style_name ? face_->style_name : ""; }
int TOutlineFace::FaceCount() const { return int(face_->num_faces); }
int TOutlineFace::NamedInstanceCount() const { return int(face_->style_flags >> 16); }

unsigned TOutlineFace::GlyphIndex(uint32_t character) const
{
    if (symbolMap_) {
        if (character >= 0x100)
            return 0;
        const unsigned index = FT_Get_Char_Index(face_, 0xF000 + character);
        return index ? index : unsigned(FT_Get_Char_Index(face_, character));
    }
    return unsigned(FT_Get_Char_Index(face_, character));
}

} // namespace gs
