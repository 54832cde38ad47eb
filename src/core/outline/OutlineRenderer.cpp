/*
 * Draws single characters of a face as premultiplied pictures with border, shadow or extrusion.
 * The constructor sets the size and the initial line, FitLine may stretch that line to the ink of
 * a set of characters, and Render then draws each on it. Load measures a glyph in whole pixels
 * relative to its origin; Render places that box in the picture, makes coverage masks for face,
 * border and shade, and blends them bottom to top. An outline stays in the face's single glyph
 * slot between loading and drawing, so no other glyph may be loaded in between.
 */
#include "outline/OutlineRenderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_COLOR_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/Exceptions.h"
#include "outline/OutlineFace.h"
#include "pictures/Resample.h"

namespace gs {

namespace {

using TMask = std::vector<uint8_t>; // one coverage byte a pixel of the picture, rows top-down

// Channels run from 0 to 255 as doubles, so that gradients and blending round only once, at the
// end.
struct TColorF {
    double R, G, B;
};

// Takes 0xRRGGBB and ignores the top byte: 0xFF8000 becomes 255, 128, 0.
TColorF ColorOf(uint32_t rgb)
{
    return {double((rgb >> 16) & 0xFF), double((rgb >> 8) & 0xFF), double(rgb & 0xFF)};
}

// Renders an outline into a picture-size mask with the glyph origin at (originX, baseline);
// whatever lies outside the picture is clipped by the rasteriser itself.
void RenderOutline(FT_Library library, FT_Outline& outline, int width, int height, int originX, int baseline,
                   TMask& mask)
{
    // A blank such as a space leaves the mask as it was.
    if (outline.n_points == 0 || outline.n_contours == 0)
        return;
    // The rasteriser puts y = 0 at the bitmap's bottom row.
    FT_Outline_Translate(&outline, FT_Pos(originX) * 64, FT_Pos(height - baseline) * 64);
    // The bitmap only borrows the mask's memory, which must hold width * height bytes. The
    // positive pitch makes its first row the top one.
    FT_Bitmap bitmap;
    FT_Bitmap_Init(&bitmap);
    bitmap.rows = unsigned(height);
    bitmap.width = unsigned(width);
    bitmap.pitch = width;
    bitmap.buffer = mask.data();
    bitmap.num_grays = 256;
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    const FT_Error error = FT_Outline_Get_Bitmap(library, &outline, &bitmap);
    // Moved back before the error is looked at, so the caller's outline is unchanged either way.
    // Outlines count in 1/64 pixel: at height 60 and baseline 45 the shift up was 15 * 64 = 960.
    FT_Outline_Translate(&outline, -FT_Pos(originX) * 64, -FT_Pos(height - baseline) * 64);
    if (error != 0)
        throw Exception(Format("The glyph could not be rendered: %s", FreeTypeErrorText(error).c_str()));
}

// The mask moved by (dx, dy); what moves out of the picture is lost.
TMask Shifted(const TMask& src, int width, int height, int dx, int dy)
{
    TMask out(src.size(), 0);
    // The limits keep both indices inside the picture. At height 10, dy = 3 fills rows 3 to 9 from
    // rows 0 to 6, and dy = -3 fills rows 0 to 6 from rows 3 to 9; a shift of the whole size or
    // more leaves the mask empty.
    for (int y = std::max(0, dy); y < std::min(height, height + dy); ++y)
        for (int x = std::max(0, dx); x < std::min(width, width + dx); ++x)
            out[size_t(y) * width + x] = src[size_t(y - dy) * width + (x - dx)];
    return out;
}

// One pass of a separable blur: every line of `lines` samples, `length` long, its samples `step`
// apart and its lines `lineStep` apart.
void BlurPass(const std::vector<double>& src, std::vector<double>& dst, const std::vector<double>& kernel,
              int lines, int length, size_t lineStep, size_t step)
{
    // The kernel has an odd length with its centre at this index. src and dst must be different
    // vectors, because each result reads neighbours that have to be unblurred still.
    const int radius = int(kernel.size() / 2);
    for (int line = 0; line < lines; ++line)
        for (int at = 0; at < length; ++at) {
            double v = 0;
            // Samples beyond either end are skipped and count as zero, so coverage fades towards
            // the picture's border.
            for (int i = std::max(-radius, -at); i <= radius && at + i < length; ++i)
                v += kernel[size_t(i + radius)] * src[line * lineStep + size_t(at + i) * step];
            dst[line * lineStep + size_t(at) * step] = v;
        }
}

// A separable Gaussian blur reaching radius pixels each way.
void Blur(TMask& mask, int width, int height, int radius)
{
    // Also keeps sigma from being zero in the division below.
    if (radius <= 0)
        return;
    // The kernel ends at two sigma: radius 4 gives sigma 2 and nine weights.
    const double sigma = radius / 2.0;
    std::vector<double> kernel(size_t(2 * radius + 1));
    double sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += kernel[size_t(i + radius)] = std::exp(-(i * i) / (2 * sigma * sigma));
    // Weights that add up to 1 keep the inside of a large solid area at 255.
    for (double& k : kernel)
        k /= sum;
    // Doubles carry the values between the passes, so rounding to bytes happens once.
    std::vector<double> a(mask.begin(), mask.end()), b(mask.size());
    // The passes go from a to b and back, which leaves the result in a.
    BlurPass(a, b, kernel, height, width, size_t(width), 1); // rows
    BlurPass(b, a, kernel, width, height, 1, size_t(width)); // columns
    for (size_t i = 0; i < mask.size(); ++i)
        mask[i] = uint8_t(std::clamp(std::lround(a[i]), 0L, 255L));
}

// The mask grown by a round pen of the radius: a border drawn from a bitmap glyph's alpha.
TMask Dilated(const TMask& src, int width, int height, int radius)
{
    // Each row of the pen as its half width.
    std::vector<int> half(size_t(2 * radius + 1));
    // For radius 2 the half widths are 0, 2, 2, 2, 0, that is rows of 1, 5, 5, 5 and 1 pixels.
    for (int dy = -radius; dy <= radius; ++dy)
        half[size_t(dy + radius)] = int(std::floor(std::sqrt(double(radius) * radius - double(dy) * dy) + 0.5));
    TMask out(src.size(), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Takes the strongest coverage under the pen, so soft glyph edges stay soft in the
            // border. The search stops at 255, as nothing can exceed it.
            uint8_t best = 0;
            for (int dy = -radius; dy <= radius && best < 255; ++dy) {
                const int sy = y + dy;
                if (sy < 0 || sy >= height)
                    continue;
                const int h = half[size_t(dy + radius)];
                const uint8_t* row = &src[size_t(sy) * width];
                for (int sx = std::max(0, x - h); sx <= std::min(width - 1, x + h); ++sx)
                    best = std::max(best, row[sx]);
            }
            out[size_t(y) * width + x] = best;
        }
    return out;
}

// A border of size 0 counts as none. The constructor and Render both ask this, so a stroker exists
// whenever an outline is to be stroked.
bool HasBorder(const TOutlineStyle& s) { return (s.Edge == oeBorder || s.Edge == oeCombined) && s.EdgeSize > 0; }
bool HasShadow(const TOutlineStyle& s) { return s.Edge == oeShadow || s.Edge == oeCombined; }

} // namespace

// How far the edge reaches beyond the glyph on each side. With border 1, shadow X 3 and softness 2
// the left side gets 1 + max(0, -3 + 2) = 1 and the right side 1 + 5 = 6. The border is added to
// the shadow's reach because the bordered shape casts the shadow.
TEdgeExtent EdgeExtentOf(const TOutlineStyle& s)
{
    TEdgeExtent e;
    const int border = HasBorder(s) ? s.EdgeSize : 0;
    e.Left = e.Top = e.Right = e.Bottom = border;
    if (HasShadow(s)) {
        e.Left += std::max(0, -s.ShadowX + s.Softness);
        e.Right += std::max(0, s.ShadowX + s.Softness);
        e.Top += std::max(0, -s.ShadowY + s.Softness);
        e.Bottom += std::max(0, s.ShadowY + s.Softness);
    } else if (s.Edge == oeOffset) {
        // An extrusion has neither border nor blur, so only the side it points to grows.
        e.Left += std::max(0, -s.ShadowX);
        e.Right += std::max(0, s.ShadowX);
        e.Top += std::max(0, -s.ShadowY);
        e.Bottom += std::max(0, s.ShadowY);
    }
    return e;
}

// One glyph as loaded: its advance and ink box in picture pixels (y up from the baseline), and
// for bitmap and colour glyphs the pixels of that box. An outline glyph stays in the face's
// glyph slot until it is drawn.
struct TOutlineRenderer::TGlyph {
    // Never negative: Load raises a negative advance to 0, which Render treats as a combining
    // mark.
    long Advance = 0;
    // The box below means something only when this is set.
    bool Ink = false;
    int Left = 0, Top = 0, Right = 0, Bottom = 0; // Top > Bottom when there is ink
    // Also set for an outline without points, such as a space.
    bool Outline = false;
    // Stays empty when only the metrics were asked for.
    TMask Mask;         // coverage of the box, rows top-down (bitmap and colour glyphs)
    PixelBuffer Color;  // premultiplied colours of the box (colour glyphs)
    struct TLayer {
        unsigned Glyph;
        unsigned ColorIndex; // into the face's first palette; 0xFFFF the text colour
    };
    // When this is not empty, Outline is false and the slot holds whichever layer was loaded last.
    std::vector<TLayer> Layers; // COLR colour layers, bottom first
};

namespace {

// Bounds a position so that adding 63 in CeilPx cannot overflow, even where FT_Pos has 32 bits.
FT_Pos ClampPos(FT_Pos v) { return std::clamp<FT_Pos>(v, -(FT_Pos(1) << 30), FT_Pos(1) << 30); }
// From 1/64 pixels to whole ones. The shift rounds down for negative values too: -1 becomes -1,
// not 0.
int FloorPx(FT_Pos v) { return int(std::clamp<FT_Pos>(ClampPos(v) >> 6, -100000, 100000)); }
// Rounds up: 64 becomes 1 and 65 becomes 2, while -1 becomes 0.
int CeilPx(FT_Pos v) { return int(std::clamp<FT_Pos>((ClampPos(v) + 63) >> 6, -100000, 100000)); }

// The largest glyph bitmap taken from FreeType: far beyond any picture, small enough to hold.
constexpr long kMaxBitmapPixels = 4096L * 4096L;

} // namespace

// Sets the size on the face itself, so a second renderer on the same face changes what the first
// would draw. The stroker is made last: nothing after it throws, and the destructor would not run
// to free it.
TOutlineRenderer::TOutlineRenderer(TOutlineFace& face, const TOutlineStyle& style)
    : face_(face), style_(style), extent_(EdgeExtentOf(style))
{
    if (style.PixelSize < 1)
        throw Exception(Format("The size must be at least 1 pixel, not %d", style.PixelSize));
    if (style.EdgeSize < 0 || style.Softness < 0)
        throw Exception("Edge size and softness cannot be negative");
    if (style.PixelScale < 1 || style.PixelScale > kMaxPixelScale)
        throw Exception(Format("The pixel scale must be 1 to %d, not %d", kMaxPixelScale, style.PixelScale));
    FT_Face f = face.Face();
    const TFaceKind kind = face.Kind();
    FT_Error error = 0;
    if (kind == TFaceKind::Outline || kind == TFaceKind::ColorLayers) {
        // Width 0 means the same as the height.
        error = FT_Set_Pixel_Sizes(f, 0, FT_UInt(style.PixelSize));
    } else {
        // Colour strikes are scaled down from the nearest one above the size (or up from the
        // largest); a pixel font's strike closest to the size is used as it is.
        int chosen = -1;
        // Strike sizes come in 1/64 pixels and are rounded: 1000 gives 16. The minimum of 1
        // matters because the scale below divides by this value.
        auto ppem = [&](int i) { return std::max<FT_Pos>(1, (f->available_sizes[i].y_ppem + 32) >> 6); };
        for (int i = 0; i < f->num_fixed_sizes; ++i) {
            if (chosen < 0) {
                chosen = i;
                continue;
            }
            const FT_Pos p = ppem(i), best = ppem(chosen);
            if (kind == TFaceKind::ColorBitmap) {
                // From strikes 32, 64 and 128, size 48 takes 64 and size 200 takes 128: the
                // smallest that is large enough, otherwise the largest, whatever their order in
                // the file.
                const bool above = p >= style.PixelSize, bestAbove = best >= style.PixelSize;
                if ((above && (!bestAbove || p < best)) || (!above && !bestAbove && p > best))
                    chosen = i;
            } else if (std::abs(p - style.PixelSize) < std::abs(best - style.PixelSize)) {
                // Reached only when strictly closer, so the earlier of two equally close strikes
                // stays.
                chosen = i;
            }
        }
        // A face without strikes takes the same error path as a size FreeType refuses.
        error = chosen < 0 ? FT_Err_Invalid_Pixel_Size : FT_Select_Size(f, chosen);
        if (error == 0) {
            // Being nonzero also marks the face as strike-based: the scale factor is applied only
            // then.
            strikeSize_ = int(ppem(chosen));
            // Size 48 from a 64 pixel strike gives 0.75. A pixel font ignores the ratio and uses
            // the whole-number scale of the style.
            strikeScale_ = kind == TFaceKind::ColorBitmap ? double(style.PixelSize) / strikeSize_
                                                          : double(style.PixelScale);
        }
    }
    if (error != 0)
        throw Exception(Format("%s: size %d: %s", face.SourceName().c_str(), style.PixelSize,
                               FreeTypeErrorText(error).c_str()));
    // Whole pixels, rounded outwards, so that no glyph of the line is cut.
    const double k = strikeSize_ ? strikeScale_ : 1.0;
    // Ascender 1000 and descender -250 are 15.6 and -3.9 pixels and become 16 and -4, a line of
    // 20. The clamp keeps absurd metrics within what an int can hold.
    SetLine(int(std::ceil(std::clamp<FT_Pos>(f->size->metrics.ascender, -6400000, 6400000) * k / 64)),
            int(std::floor(std::clamp<FT_Pos>(f->size->metrics.descender, -6400000, 6400000) * k / 64)));

    switch (kind) {
    case TFaceKind::Outline:
    case TFaceKind::ColorLayers:
        // Embedded strikes are ignored, so glyphs of these faces are drawn from their outlines at
        // every size.
        loadFlags_ = FT_LOAD_NO_BITMAP;
#ifdef FT_LOAD_NO_SVG
        loadFlags_ |= FT_LOAD_NO_SVG;
#endif
        // Light hinting is the choice for whatever is neither none nor full.
        loadFlags_ |= style.Hinting == ohNone ? FT_LOAD_NO_HINTING
                      : style.Hinting == ohFull ? FT_LOAD_TARGET_NORMAL
                                                : FT_LOAD_TARGET_LIGHT;
        if (kind == TFaceKind::ColorLayers)
            loadFlags_ |= FT_LOAD_COLOR;
        break;
    case TFaceKind::ColorBitmap: loadFlags_ = FT_LOAD_COLOR; break;
    case TFaceKind::Bitmap: loadFlags_ = FT_LOAD_DEFAULT; break;
    }
    if (HasBorder(style) && (kind == TFaceKind::Outline || kind == TFaceKind::ColorLayers)) {
        // The stroker belongs to the face's FreeType library and has to be freed before that
        // library is closed.
        if (FT_Stroker_New(f->glyph->library, &stroker_) != 0)
            throw Exception("FreeType could not make a stroker");
        // The radius is in 1/64 pixels: an edge of 3 pixels is 192 and reaches 3 pixels out from
        // the outline. Round caps and joins keep sharp corners from reaching further.
        FT_Stroker_Set(stroker_, FT_Fixed(style.EdgeSize) * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND,
                       0);
    }
}

TOutlineRenderer::~TOutlineRenderer()
{
    if (stroker_)
        FT_Stroker_Done(stroker_);
}

// Takes both values upwards from the baseline, the descender usually negative. The line is at
// least 1 pixel, as the gradient divides by it. The limit applies to the picture, not to the bare
// line.
void TOutlineRenderer::SetLine(int ascender, int descender)
{
    ascender_ = ascender;
    lineHeight_ = std::max(1, ascender - descender);
    if (PictureHeight() > kOutlineMaxHeight)
        throw Exception(Format("At %d pixels the characters would be %d pixels high; a character can be at most "
                               "%d pixels high",
                               style_.PixelSize, PictureHeight(), kOutlineMaxHeight));
}

// Only ever stretches the present line, so a second call adds to the first. With a line from 16 to
// -4, an accented capital reaching 19 makes it 19 to -4, 23 pixels high. Raises when the result is
// too high.
void TOutlineRenderer::FitLine(const std::vector<uint32_t>& characters)
{
    // The descender is not kept by itself; it follows from the ascender and the line height.
    int top = ascender_, bottom = ascender_ - lineHeight_;
    for (uint32_t character : characters) {
        const unsigned glyph = face_.GlyphIndex(character);
        // No glyph, no ink to fit; Render returns such a character without a picture.
        if (glyph == 0)
            continue;
        TGlyph g;
        try {
            Load(glyph, true, g);
        } catch (const Exception&) {
            continue; // Render reports it
        }
        if (g.Ink) {
            top = std::max(top, g.Top);
            bottom = std::min(bottom, g.Bottom);
        }
    }
    SetLine(top, bottom);
}

// Loads the glyph into the face's slot and measures it; bitmap and colour glyphs are brought to
// the picture's scale (unless only the metrics are wanted). Raises with FreeType's reason.
void TOutlineRenderer::Load(unsigned glyph, bool metricsOnly, TGlyph& g)
{
    FT_Face f = face_.Face();
    const TFaceKind kind = face_.Kind();
    int flags = loadFlags_;
#ifdef FT_LOAD_BITMAP_METRICS_ONLY
    // Spares reading the strike's pixels; outlines need no such flag, since measuring one draws
    // nothing.
    if (metricsOnly && (kind == TFaceKind::ColorBitmap || kind == TFaceKind::Bitmap))
        flags |= FT_LOAD_BITMAP_METRICS_ONLY;
#endif
    FT_Error error = FT_Load_Glyph(f, glyph, flags);
    if (error != 0)
        throw Exception(FreeTypeErrorText(error));
    // The face has one slot, and later loads refill this same object; the layer loop below relies
    // on that.
    FT_GlyphSlot slot = f->glyph;
    g = TGlyph{};
    const double k = strikeSize_ ? strikeScale_ : 1.0;
    // 1234 units of 1/64 pixel at scale 1 become 19 pixels. The upper bound of 1 << 24 is 262144
    // pixels, far above any width Render accepts.
    g.Advance = std::max<long>(0, std::lround(double(std::clamp<FT_Pos>(slot->advance.x, 0, 1 << 24)) * k / 64));

    // A glyph with COLR layers is drawn layer by layer, each an outline of its own in its
    // palette colour, straight into the picture (so the layers keep their place there exactly
    // as outlines do, and the edge is drawn round all of them).
    if (kind == TFaceKind::ColorLayers && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_UInt layerGlyph = 0, layerColor = 0;
        FT_LayerIterator iterator{};
        while (FT_Get_Color_Glyph_Layer(f, glyph, &layerGlyph, &layerColor, &iterator) && g.Layers.size() < 256)
            g.Layers.push_back({layerGlyph, layerColor});
        if (!g.Layers.empty()) {
            // Layers are loaded as plain outlines, and Render uses the same flags, so what is
            // measured here is what is drawn there.
            const int layerFlags = loadFlags_ & ~FT_LOAD_COLOR;
            for (const TGlyph::TLayer& layer : g.Layers) {
                error = FT_Load_Glyph(f, layer.Glyph, layerFlags);
                if (error != 0)
                    throw Exception(FreeTypeErrorText(error));
                // An empty layer adds nothing to the box but stays in the list.
                if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_points <= 0 ||
                    slot->outline.n_contours <= 0)
                    continue;
                FT_BBox box;
                // The control box encloses all the curve's control points, so it may be larger
                // than the ink but never cuts it.
                FT_Outline_Get_CBox(&slot->outline, &box);
                const int l = FloorPx(box.xMin), r = CeilPx(box.xMax), b = FloorPx(box.yMin), t = CeilPx(box.yMax);
                if (r <= l || t <= b)
                    continue;
                // The first box is taken as it is; joining it with the initial zeros would stretch
                // it to the origin.
                g.Left = g.Ink ? std::min(g.Left, l) : l;
                g.Right = g.Ink ? std::max(g.Right, r) : r;
                g.Bottom = g.Ink ? std::min(g.Bottom, b) : b;
                g.Top = g.Ink ? std::max(g.Top, t) : t;
                g.Ink = true;
            }
            return;
        }
    }
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        g.Outline = true;
        FT_Outline& outline = slot->outline;
        if (outline.n_points > 0 && outline.n_contours > 0) {
            FT_BBox box;
            FT_Outline_Get_CBox(&outline, &box);
            g.Left = FloorPx(box.xMin);
            g.Right = CeilPx(box.xMax);
            g.Bottom = FloorPx(box.yMin);
            g.Top = CeilPx(box.yMax);
            // An outline without area, like one without points, counts as no ink, and the glyph
            // keeps its advance.
            g.Ink = g.Right > g.Left && g.Top > g.Bottom;
        }
        return;
    }
    if (slot->format != FT_GLYPH_FORMAT_BITMAP)
        throw Exception("the glyph is neither an outline nor a bitmap");
    const FT_Bitmap& bitmap = slot->bitmap;
    const int w = int(bitmap.width), h = int(bitmap.rows);
    if (long(w) * long(h) > kMaxBitmapPixels)
        throw Exception("the glyph's bitmap is too large");
    // A blank in a bitmap font: an advance and no ink.
    if (w == 0 || h == 0)
        return;
    const bool color = bitmap.pixel_mode == FT_PIXEL_MODE_BGRA;
    // Scaled size and place: colour strikes by the size's ratio, pixel fonts by whole pixels.
    const int sw = std::max(1, int(std::lround(w * k))), sh = std::max(1, int(std::lround(h * k)));
    // Right and bottom follow from the rounded size instead of being scaled themselves, so the box
    // always matches the scaled pixels. At scale 0.75 a bitmap 70 wide with left 2 becomes 53 wide
    // from 2 to 55.
    g.Left = int(std::lround(std::clamp(slot->bitmap_left, -100000, 100000) * k));
    g.Top = int(std::lround(std::clamp(slot->bitmap_top, -100000, 100000) * k));
    g.Right = g.Left + sw;
    g.Bottom = g.Top - sh;
    g.Ink = true;
    // Leaves before the buffer is looked at, which may be absent when only metrics were loaded.
    if (metricsOnly)
        return;
    if (!bitmap.buffer)
        throw Exception("the glyph's bitmap is missing");
    // Rows may be padded, so the pitch and not the width leads from one to the next. A negative
    // pitch means the bottom row comes first in memory: with 3 rows, row 0 is then read at twice
    // the pitch's size.
    const int pitch = bitmap.pitch;
    auto row = [&](int y) { return bitmap.buffer + (pitch >= 0 ? long(y) * pitch : long(h - 1 - y) * -pitch); };
    if (color) {
        // FreeType's BGRA is premultiplied, as our pictures are.
        const TLogoInfo info = NewLogoInfo(w, h);
        PixelBuffer src = AllocPixels(size_t(w) * h);
        for (int y = 0; y < h; ++y) {
            const uint8_t* p = row(y);
            for (int x = 0; x < w; ++x, p += 4)
                src[size_t(y) * w + x] = MakePel(p[3], p[2], p[1], p[0]);
        }
        // At its own size the strike is used untouched, without a resampling pass.
        if (sw == w && sh == h) {
            g.Color = std::move(src);
        } else {
            TLogoInfo outInfo;
            // The size is checked as well, because the box is already fixed and Render indexes the
            // pixels by it.
            if (!ResampleLogo(info, src.get(), sw, sh, rfLanczos, rfLanczos, outInfo, g.Color) ||
                outInfo.Width != sw || outInfo.Height != sh)
                throw Exception("the glyph's bitmap could not be scaled");
        }
        // The alpha serves as coverage, from which border and shadow are made.
        g.Mask.resize(size_t(sw) * sh);
        for (size_t i = 0; i < g.Mask.size(); ++i)
            g.Mask[i] = PelA(g.Color[i]);
        return;
    }
    // A pixel font's pixels stay sharp: on or off, each drawn as a whole square.
    const int scale = kind == TFaceKind::ColorBitmap ? 1 : style_.PixelScale;
    TMask sharp(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const uint8_t* p = row(y);
        for (int x = 0; x < w; ++x) {
            bool on = false;
            switch (bitmap.pixel_mode) {
            // Eight pixels a byte, the leftmost in the highest bit: pixel 10 is bit 5 of byte 1.
            case FT_PIXEL_MODE_MONO: on = (p[x >> 3] >> (7 - (x & 7))) & 1; break;
            // Each grey depth is cut at the middle of its range: 128 of 255 here, 2 of 3 and 8 of
            // 15 below.
            case FT_PIXEL_MODE_GRAY: on = p[x] >= 128; break;
            // Four pixels a byte, leftmost highest: pixel 5 is in byte 1, shifted down by 4.
            case FT_PIXEL_MODE_GRAY2: on = ((p[x >> 2] >> (6 - 2 * (x & 3))) & 3) >= 2; break;
            case FT_PIXEL_MODE_GRAY4: on = ((p[x >> 1] >> (4 - 4 * (x & 1))) & 15) >= 8; break;
            default: throw Exception("the glyph's bitmap has a pixel format that cannot be read");
            }
            sharp[size_t(y) * w + x] = on ? 255 : 0;
        }
    }
    if (kind == TFaceKind::ColorBitmap && (sw != w || sh != h)) {
        // A grey glyph among colour ones: scaled as the colour ones are.
        const TLogoInfo info = NewLogoInfo(w, h);
        PixelBuffer src = AllocPixels(size_t(w) * h);
        // White with the coverage as alpha, premultiplied, so the scaled alpha is the scaled
        // coverage.
        for (size_t i = 0; i < sharp.size(); ++i)
            src[i] = MakePel(sharp[i], sharp[i], sharp[i], sharp[i]);
        TLogoInfo outInfo;
        PixelBuffer scaled;
        if (!ResampleLogo(info, src.get(), sw, sh, rfLanczos, rfLanczos, outInfo, scaled))
            throw Exception("the glyph's bitmap could not be scaled");
        g.Mask.resize(size_t(sw) * sh);
        for (size_t i = 0; i < g.Mask.size(); ++i)
            g.Mask[i] = PelA(scaled[i]);
        return;
    }
    // Each source pixel becomes a square of scale by scale: at scale 3, columns 6 to 8 all read
    // source column 2.
    g.Mask.resize(size_t(w) * scale * h * scale);
    for (int y = 0; y < h * scale; ++y)
        for (int x = 0; x < w * scale; ++x)
            g.Mask[size_t(y) * w * scale + x] = sharp[size_t(y / scale) * w + x / scale];
    // The same box as the metrics-only path gives, so the line FitLine found holds these pixels
    // too.
    g.Right = g.Left + w * scale;
    g.Bottom = g.Top - h * scale;
}

// Three ways to end without a picture: a character without glyph or an inkless mark returns the
// untouched outcome, a glyph that fails to load or draw returns Damaged with a reason, and a
// picture that is too wide raises. Info and pixels are emptied first and filled only on success.
TGlyphOutcome TOutlineRenderer::Render(uint32_t character, TLogoInfo& info, PixelBuffer& pixels)
{
    info = NewLogoInfo(0, 0);
    pixels.reset();
    TGlyphOutcome outcome;
    const unsigned glyphIndex = face_.GlyphIndex(character);
    if (glyphIndex == 0)
        return outcome;
    auto damaged = [&](const std::string& reason) {
        outcome.Status = TGlyphStatus::Damaged;
        outcome.Reason = reason;
        return outcome;
    };
    TGlyph gl;
    try {
        // A full load this time, which leaves an outline glyph in the slot for the drawing below.
        Load(glyphIndex, false, gl);
    } catch (const Exception& e) {
        return damaged(e.Message());
    }
    // The picture spans the advance and the ink; a combining mark (no advance) its ink alone.
    long left = 0, right = gl.Advance;
    // Without advance and ink there is nothing to show.
    if (gl.Advance == 0) {
        if (!gl.Ink)
            return outcome;
        left = gl.Left;
        right = gl.Right;
    } else if (gl.Ink && !style_.ClipToAdvance) {
        // Advance 20 with ink from -2 to 23 gives left -2 and right 23. With ClipToAdvance the
        // span stays 0 to 20 and ink outside it can show only in the space kept for the edge.
        left = std::min<long>(0, gl.Left);
        right = std::max<long>(gl.Advance, gl.Right);
    }
    outcome.Widened = left < 0 || right > gl.Advance;
    // Calculated as long and checked before it is narrowed to int.
    const long wideWidth = right - left + extent_.Left + extent_.Right;
    if (wideWidth > kOutlineMaxWidth)
        throw Exception(Format("U+%04X would be %ld pixels wide; a character can be at most %d pixels wide",
                               unsigned(character), wideWidth, kOutlineMaxWidth));
    // A blank without advance-wide space to fill still needs a picture of one column.
    const int width = std::max(1, int(wideWidth));
    const int height = PictureHeight();
    // The column of the glyph's origin: with left -2 and an edge of 1 it is 3, which puts the
    // leftmost ink just inside the edge.
    const int originX = int(extent_.Left - left), baseline = Baseline();
    const size_t count = size_t(width) * height;
    FT_Face f = face_.Face();
    FT_GlyphSlot slot = f->glyph;
    FT_Library library = slot->library;

    // One coverage byte for each picture pixel in all three. An empty ring or shade means that the
    // style has none, and the blending below tests for that.
    TMask fill(count, 0), ring, shade;
    PixelBuffer colors;
    if (gl.Outline) {
        // The stroker works on a copy, so the slot's outline is still intact for the fill
        // afterwards.
        if (HasBorder(style_)) {
            ring.assign(count, 0);
            FT_Glyph stroked = nullptr;
            if (FT_Get_Glyph(slot, &stroked) != 0)
                return damaged("the glyph cannot be copied");
            // The last argument makes FreeType free the copy when the stroke replaces it. If
            // stroking fails, the pointer still holds the copy, so one FT_Done_Glyph is right in
            // both cases. The stroke covers both sides of the outline; its inner half disappears
            // under the face.
            const FT_Error error = FT_Glyph_Stroke(&stroked, stroker_, 1);
            try {
                if (error == 0 && stroked->format == FT_GLYPH_FORMAT_OUTLINE)
                    RenderOutline(library, reinterpret_cast<FT_OutlineGlyph>(stroked)->outline, width, height,
                                  originX, baseline, ring);
            } catch (const Exception& e) {
                FT_Done_Glyph(stroked);
                return damaged(e.Message());
            }
            // Freed before the error is checked, so no way out leaves it behind.
            FT_Done_Glyph(stroked);
            if (error != 0)
                return damaged("the border cannot be drawn: " + FreeTypeErrorText(error));
        }
        try {
            RenderOutline(library, slot->outline, width, height, originX, baseline, fill);
        } catch (const Exception& e) {
            return damaged(e.Message());
        }
    } else if (!gl.Layers.empty()) {
        // Each layer over the ones below, in its palette colour; the alpha of them all is the
        // glyph's coverage, from which the edge is drawn.
        FT_Color* palette = nullptr;
        // Without a usable first palette the pointer stays null and all layers take the text
        // colour.
        FT_Palette_Data paletteData{};
        if (FT_Palette_Data_Get(f, &paletteData) != 0 || paletteData.num_palettes == 0 ||
            FT_Palette_Select(f, 0, &palette) != 0)
            palette = nullptr;
        colors = AllocZeroPixels(count);
        // Shared by the layers, so it is cleared before each one.
        TMask layerMask(count);
        for (const TGlyph::TLayer& layer : gl.Layers) {
            // Loaded again, because measuring left only the last layer in the slot.
            if (FT_Load_Glyph(f, layer.Glyph, loadFlags_ & ~FT_LOAD_COLOR) != 0 ||
                slot->format != FT_GLYPH_FORMAT_OUTLINE)
                return damaged("a colour layer cannot be loaded");
            std::fill(layerMask.begin(), layerMask.end(), 0);
            try {
                RenderOutline(library, slot->outline, width, height, originX, baseline, layerMask);
            } catch (const Exception& e) {
                return damaged(e.Message());
            }
            // The default for index 0xFFFF, an index beyond the palette or a missing palette: the
            // text colour, fully opaque.
            uint8_t lr = uint8_t(style_.Color >> 16), lg = uint8_t(style_.Color >> 8), lb = uint8_t(style_.Color),
                    la = 255;
            if (layer.ColorIndex != 0xFFFF && palette && layer.ColorIndex < paletteData.num_palette_entries) {
                const FT_Color& c = palette[layer.ColorIndex];
                lr = c.red;
                lg = c.green;
                lb = c.blue;
                la = c.alpha;
            }
            for (size_t i = 0; i < count; ++i) {
                if (!layerMask[i])
                    continue;
                // Coverage times the palette's alpha. Full coverage with alpha 128 gives 0.502, so
                // red 200 on an empty pixel is stored as 100 with alpha 128.
                const double k = layerMask[i] / 255.0 * la / 255.0;
                const uint32_t below = colors[i];
                // The upper colour is straight and the lower one premultiplied; the result is
                // premultiplied again.
                auto mix = [&](double top, uint8_t under) { return uint8_t(std::lround(top * k + under * (1 - k))); };
                colors[i] = MakePel(mix(255, PelA(below)), mix(lr, PelR(below)), mix(lg, PelG(below)),
                                    mix(lb, PelB(below)));
            }
        }
        for (size_t i = 0; i < count; ++i)
            fill[i] = PelA(colors[i]);
        // The border is grown from the joined coverage, so it runs round the whole glyph and not
        // round each layer.
        if (HasBorder(style_))
            ring = Dilated(fill, width, height, style_.EdgeSize);
    } else if (gl.Ink) {
        // The glyph's box into the picture, clipped to it.
        const int boxW = gl.Right - gl.Left, boxH = gl.Top - gl.Bottom;
        // The box's top left corner in the picture. Heights count up and rows down: with baseline
        // 16 and top 12 the box starts in row 4.
        const int x0 = originX + gl.Left, y0 = baseline - gl.Top;
        if (gl.Color)
            colors = AllocZeroPixels(count);
        // Starts and ends at the picture's edges, so a box that reaches outside, as with
        // ClipToAdvance, neither reads nor writes out of range.
        for (int y = std::max(0, -y0); y < boxH && y0 + y < height; ++y)
            for (int x = std::max(0, -x0); x < boxW && x0 + x < width; ++x) {
                const size_t from = size_t(y) * boxW + x, to = size_t(y0 + y) * width + (x0 + x);
                fill[to] = gl.Mask[from];
                if (gl.Color)
                    colors[to] = gl.Color[from];
            }
        if (HasBorder(style_))
            ring = Dilated(fill, width, height, style_.EdgeSize);
    }
    if (HasShadow(style_)) {
        // The shadow is cast by face and border together.
        TMask source = fill;
        if (!ring.empty())
            for (size_t i = 0; i < count; ++i)
                source[i] = std::max(source[i], ring[i]);
        // Moved first and blurred second; the picture already has room for both from EdgeExtentOf.
        shade = Shifted(source, width, height, style_.ShadowX, style_.ShadowY);
        Blur(shade, width, height, style_.Softness);
    } else if (style_.Edge == oeOffset) {
        // The glyph repeated at every whole step on the way to the offset: a solid extrusion.
        shade.assign(count, 0);
        // The longer of the two offsets, so no step moves more than one pixel along either axis
        // and the extrusion has no gaps. Offset (4, 2) goes through (1, 1), (2, 1), (3, 2) and (4,
        // 2). A zero offset runs no step and never divides by zero.
        const int steps = std::max(std::abs(style_.ShadowX), std::abs(style_.ShadowY));
        for (int t = 1; t <= steps; ++t) {
            const int dx = int(std::lround(double(style_.ShadowX) * t / steps));
            const int dy = int(std::lround(double(style_.ShadowY) * t / steps));
            // The face alone is repeated, since an offset style has no border.
            const TMask step = Shifted(fill, width, height, dx, dy);
            for (size_t i = 0; i < count; ++i)
                shade[i] = std::max(shade[i], step[i]);
        }
    }

    const TColorF top = ColorOf(style_.Color);
    // Without a gradient both ends are the same colour, so the mixing below needs no special case.
    const TColorF bottom = ColorOf(style_.Gradient ? style_.GradientColor : style_.Color);
    const TColorF edge = ColorOf(style_.EdgeColor);
    // An extrusion is painted in the edge colour, a shadow in its own.
    const TColorF shadeColor = ColorOf(style_.Edge == oeOffset ? style_.EdgeColor : style_.ShadowColor);
    PixelBuffer out = AllocPixels(count);
    for (int y = 0; y < height; ++y) {
        // The gradient runs over the line, ascender to descender; edge rows take its end colours.
        const double t = std::clamp((y - extent_.Top + 0.5) / lineHeight_, 0.0, 1.0);
        // Each row is sampled at its middle: with a line of 20 and an edge of 2 above it, row 2
        // takes 2.5 percent of the lower colour and row 21 takes 97.5 percent.
        const TColorF face{top.R + (bottom.R - top.R) * t, top.G + (bottom.G - top.G) * t,
                           top.B + (bottom.B - top.B) * t};
        for (int x = 0; x < width; ++x) {
            const size_t i = size_t(y) * width + x;
            // Premultiplied "over", bottom layer first: shadow or extrusion, border, face.
            double a = 0, r = 0, g = 0, b = 0;
            // Takes a straight colour and its coverage; a runs from 0 to 1, while r, g and b are
            // premultiplied on the 0 to 255 scale.
            auto over = [&](const TColorF& c, uint8_t coverage) {
                const double k = coverage / 255.0;
                a = k + a * (1 - k);
                r = c.R * k + r * (1 - k);
                g = c.G * k + g * (1 - k);
                b = c.B * k + b * (1 - k);
            };
            if (!shade.empty() && shade[i])
                over(shadeColor, shade[i]);
            if (!ring.empty() && ring[i])
                over(edge, ring[i]);
            // Pixels with colours of their own take no part in the gradient, not even layers drawn
            // in the text colour.
            if (colors) {
                // The glyph's own colours, already premultiplied.
                const uint32_t c = colors[i];
                const double k = PelA(c) / 255.0;
                a = k + a * (1 - k);
                r = PelR(c) + r * (1 - k);
                g = PelG(c) + g * (1 - k);
                b = PelB(c) + b * (1 - k);
            } else if (fill[i]) {
                over(face, fill[i]);
            }
            const auto byte = [](double v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); };
            // Alpha and channels are rounded separately, so a channel could come out one above the
            // alpha; the minimum below prevents that.
            const uint8_t alpha = byte(a * 255);
            // Premultiplied colour never exceeds its alpha.
            out[i] = MakePel(alpha, std::min(alpha, byte(r)), std::min(alpha, byte(g)), std::min(alpha, byte(b)));
        }
    }
    info = NewLogoInfo(width, height);
    pixels = std::move(out);
    outcome.Status = TGlyphStatus::Rendered;
    return outcome;
}

} // namespace gs
