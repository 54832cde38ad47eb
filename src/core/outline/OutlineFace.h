#pragma once
// One face of an outline font file (TrueType, OpenType/CFF, a collection's member, a variable
// font's default or named instance), a colour font (CBDT/CBLC or sbix bitmaps, COLR layers) or a
// bitmap-only font (BDF, PCF, OpenType bitmap strikes) opened with FreeType. The file's bytes are
// held in memory for the face's lifetime; each face has a FreeType library of its own, so faces
// may live on different threads.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace gs {

// How a face's glyphs come.
enum class TFaceKind {
    Outline,     // outlines, drawn at any size
    ColorLayers, // outlines with COLR colour layers
    ColorBitmap, // colour bitmap strikes (CBDT/CBLC, sbix), scaled to the size
    Bitmap,      // monochrome or grey bitmap strikes only, used as they are
};

// A member of a font file and its variable font's named instances, as `faces` lists them.
struct TFaceListing {
    struct TInstance {
        int Index = 0; // 1 for the first named instance
        std::string Name;
    };
    int Index = 0;
    std::string Family, Style;
    std::vector<TInstance> Instances;
};

// The largest face file read; a collection of CJK faces is about 30 MB.
constexpr size_t kMaxFaceFileBytes = size_t(256) << 20;

// The whole of an outside file of at most maxBytes, read as every outside file is (a regular file
// only, never blocking on a pipe or device). Raises "<what> <file>: <reason>" otherwise ("No such
// file or directory", "Is a directory", "too large ...").
std::vector<uint8_t> ReadBoundedFile(const std::filesystem::path& file, size_t maxBytes, const char* what);

class TOutlineFace {
public:
    // faceIndex picks a member of a collection; namedInstance 0 is a variable font's default
    // instance, n its n-th named instance (applied through its design coordinates, so that slant
    // and italic axes take effect too). Raises an Exception with FreeType's reason and the source
    // name when the bytes are no font FreeType reads, or the face has neither outlines nor
    // bitmap strikes.
    TOutlineFace(std::vector<uint8_t> bytes, const std::string& sourceName, int faceIndex = 0,
                 int namedInstance = 0);
    static TOutlineFace FromFile(const std::filesystem::path& file, int faceIndex = 0, int namedInstance = 0);
    // Every member of the font file in bytes with its named instances, the file read once.
    static std::vector<TFaceListing> List(const std::vector<uint8_t>& bytes, const std::string& sourceName);
    ~TOutlineFace();
    TOutlineFace(TOutlineFace&& other) noexcept;
    TOutlineFace& operator=(TOutlineFace&&) = delete;
    TOutlineFace(const TOutlineFace&) = delete;
    TOutlineFace& operator=(const TOutlineFace&) = delete;

    const std::string& SourceName() const { return source_; }
    const std::string& Family() const { return family_; }
    const std::string& Style() const { return style_; }
    TFaceKind Kind() const { return kind_; }
    int FaceCount() const;          // members of the file (1 for a plain font file)
    int NamedInstanceCount() const; // 0 unless a variable font
    // The largest pixel size whose line from ascender to descender fits a character's height
    // (any size for a bitmap face, whose strike closest to the size is used); at least 1. Ink
    // beyond the ascender or descender can still make a size too high for the characters chosen.
    int MaxPixelSize() const;

    // The face's glyph for a Unicode character, 0 when it has none.
    unsigned GlyphIndex(uint32_t character) const;

    FT_FaceRec_* Face() const { return face_; }

private:
    std::vector<uint8_t> bytes_;
    std::string source_;
    std::string family_, style_;
    TFaceKind kind_ = TFaceKind::Outline;
    FT_LibraryRec_* library_ = nullptr;
    FT_FaceRec_* face_ = nullptr;
    bool symbolMap_ = false; // a symbol font: characters sit at U+F000 + code
};

// FreeType's text for one of its error codes ("unknown file format").
std::string FreeTypeErrorText(int error);

} // namespace gs
