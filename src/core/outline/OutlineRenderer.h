#pragma once
// Characters of an outline face as machine font pictures: the glyph's anti-aliased coverage
// (linear, as a keyer mixes it) filled with a colour or a vertical gradient, or the glyph's own
// colours for a colour face, with the edge of the font header's edge types. Every picture of a
// font is one line high; it is one advance wide, widened to whatever ink of the glyph lies
// outside the advance (the glyph keeps its place relative to the advance's origin), so that no
// stroke is lost.
#include <cstdint>
#include <string>
#include <vector>

#include "pictures/LogoTypes.h"

struct FT_StrokerRec_;

namespace gs {

class TOutlineFace;

// The font header's edge types.
enum TOutlineEdge : int { oeNone = 0, oeBorder = 1, oeShadow = 2, oeOffset = 3, oeCombined = 4 };
enum TOutlineHinting : int { ohNone = 0, ohLight = 1, ohFull = 2 };

// The largest character picture a machine font directory describes.
constexpr int kOutlineMaxWidth = 1022;
constexpr int kOutlineMaxHeight = 254;

struct TOutlineStyle {
    int PixelSize = 48;             // the em size in pixels
    uint32_t Color = 0xFFFFFF;      // 0xRRGGBB
    bool Gradient = false;          // Color at the line's top to GradientColor at its bottom
    uint32_t GradientColor = 0xFFFFFF;
    TOutlineEdge Edge = oeNone;
    uint32_t EdgeColor = 0x000000;  // border and extrusion
    uint32_t ShadowColor = 0x000000;
    int EdgeSize = 2;               // border width in pixels
    int ShadowX = 3, ShadowY = 3;   // shadow or extrusion offset, y down
    int Softness = 0;               // shadow blur radius in pixels
    TOutlineHinting Hinting = ohLight;
    bool ClipToAdvance = false;     // one advance wide exactly; ink outside it is cut
    int PixelScale = 1;             // a bitmap-only face's pixels each drawn N x N

    bool operator==(const TOutlineStyle&) const = default;
};

// Pixels the edge adds on each side of the line box.
struct TEdgeExtent {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};
TEdgeExtent EdgeExtentOf(const TOutlineStyle& style);

// The largest --pixel-scale.
constexpr int kMaxPixelScale = 16;

enum class TGlyphStatus { Rendered, Missing, Damaged };

struct TGlyphOutcome {
    TGlyphStatus Status = TGlyphStatus::Missing;
    bool Widened = false; // the picture reaches beyond the advance (and the edge) for the ink
    std::string Reason;   // why a damaged glyph could not be made (FreeType's words)
};

class TOutlineRenderer {
public:
    // Sets the face to the style's size: outlines at that size; a colour bitmap face's strike
    // nearest above it (scaled down to the size); a bitmap-only face's strike closest to it (its
    // pixels enlarged by PixelScale). Raises when the size is not positive, FreeType refuses it,
    // or the pictures would be higher than a character can be.
    TOutlineRenderer(TOutlineFace& face, const TOutlineStyle& style);
    ~TOutlineRenderer();
    TOutlineRenderer(const TOutlineRenderer&) = delete;
    TOutlineRenderer& operator=(const TOutlineRenderer&) = delete;

    // Makes the line box (at first the face's ascender to descender) tall enough for the ink of
    // every one of the characters, so that accents and superscripts above the ascender are
    // whole. Glyphs that cannot be loaded are passed over. Raises when the pictures would be
    // higher than a character can be.
    void FitLine(const std::vector<uint32_t>& characters);

    int Ascender() const { return ascender_; }      // pixels above the baseline
    int LineHeight() const { return lineHeight_; }  // ascender to descender
    int PictureHeight() const { return lineHeight_ + extent_.Top + extent_.Bottom; }
    int Baseline() const { return extent_.Top + ascender_; } // row of the baseline in a picture
    int StrikeSize() const { return strikeSize_; } // pixels per em of the strike used; 0 for outlines

    // The character's picture (premultiplied fmRGBA). Missing, leaving the picture empty, when the
    // face has no glyph for it or a zero-advance glyph has no ink; Damaged, with FreeType's
    // reason, when FreeType cannot load or draw it. A zero-advance glyph (a combining mark) is as
    // wide as its ink. Raises when the picture would be wider than a character can be.
    TGlyphOutcome Render(uint32_t character, TLogoInfo& info, PixelBuffer& pixels);

    struct TGlyph;

private:
    void Load(unsigned glyph, bool metricsOnly, TGlyph& out);
    void SetLine(int ascender, int descender);

    TOutlineFace& face_;
    TOutlineStyle style_;
    TEdgeExtent extent_;
    int ascender_ = 0, lineHeight_ = 0;
    int loadFlags_ = 0;
    int strikeSize_ = 0;
    double strikeScale_ = 1; // from the strike's pixels to the picture's
    FT_StrokerRec_* stroker_ = nullptr;
};

} // namespace gs
