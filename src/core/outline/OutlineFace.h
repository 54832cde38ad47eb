#pragma once
// One face of an outline font file (TrueType, OpenType/CFF, a collection's member, a variable
// font's default or named instance) opened with FreeType and set to a pixel size. The file's
// bytes are held in memory for the face's lifetime; each face has a FreeType library of its own,
// so faces may live on different threads.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace gs {

class TOutlineFace {
public:
    // faceIndex picks a member of a collection; namedInstance 0 is a variable font's default
    // instance, n its n-th named instance. Raises an Exception with FreeType's reason and the
    // source name when the bytes are no font FreeType reads, or the face has no outlines.
    TOutlineFace(std::vector<uint8_t> bytes, const std::string& sourceName, int faceIndex = 0,
                 int namedInstance = 0);
    static TOutlineFace FromFile(const std::filesystem::path& file, int faceIndex = 0, int namedInstance = 0);
    ~TOutlineFace();
    TOutlineFace(TOutlineFace&& other) noexcept;
    TOutlineFace& operator=(TOutlineFace&&) = delete;
    TOutlineFace(const TOutlineFace&) = delete;
    TOutlineFace& operator=(const TOutlineFace&) = delete;

    const std::string& SourceName() const { return source_; }
    std::string Family() const;
    std::string Style() const;
    int FaceCount() const;          // members of the file (1 for a plain font file)
    int NamedInstanceCount() const; // 0 unless a variable font

    // The face's glyph for a Unicode character, 0 when it has none.
    unsigned GlyphIndex(uint32_t character) const;

    FT_FaceRec_* Face() const { return face_; }

private:
    std::vector<uint8_t> bytes_;
    std::string source_;
    FT_LibraryRec_* library_ = nullptr;
    FT_FaceRec_* face_ = nullptr;
    bool symbolMap_ = false; // a symbol font: characters sit at U+F000 + code
};

// FreeType's text for one of its error codes ("unknown file format").
std::string FreeTypeErrorText(int error);

} // namespace gs
