#pragma once
// Characters of an outline face as machine font pictures: the glyph's anti-aliased coverage
// (linear, as a keyer mixes it) filled with a colour or a vertical gradient, with the edge of
// the font header's edge types, on a picture one line high and one advance wide so that pictures
// set side by side keep the face's spacing.
#include <cstdint>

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

    bool operator==(const TOutlineStyle&) const = default;
};

// Pixels the edge adds on each side of the line box.
struct TEdgeExtent {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};
TEdgeExtent EdgeExtentOf(const TOutlineStyle& style);

class TOutlineRenderer {
public:
    // Sets the face to the style's size. Raises when the size is not positive, FreeType refuses
    // it, or the pictures would be higher than a character can be.
    TOutlineRenderer(TOutlineFace& face, const TOutlineStyle& style);
    ~TOutlineRenderer();
    TOutlineRenderer(const TOutlineRenderer&) = delete;
    TOutlineRenderer& operator=(const TOutlineRenderer&) = delete;

    int Ascender() const { return ascender_; }      // pixels above the baseline
    int LineHeight() const { return lineHeight_; }  // ascender to descender
    int PictureHeight() const { return lineHeight_ + extent_.Top + extent_.Bottom; }
    int Baseline() const { return extent_.Top + ascender_; } // row of the baseline in a picture

    // The character's picture (premultiplied fmRGBA); false, leaving the picture empty, when the
    // face has no glyph for it. Raises when FreeType fails on the glyph or the picture would be
    // wider than a character can be.
    bool Render(uint32_t character, TLogoInfo& info, PixelBuffer& pixels);

private:
    TOutlineFace& face_;
    TOutlineStyle style_;
    TEdgeExtent extent_;
    int ascender_ = 0, lineHeight_ = 0;
    int loadFlags_ = 0;
    FT_StrokerRec_* stroker_ = nullptr;
};

} // namespace gs
