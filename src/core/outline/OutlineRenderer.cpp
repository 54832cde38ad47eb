#include "outline/OutlineRenderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/Exceptions.h"
#include "outline/OutlineFace.h"

namespace gs {

namespace {

using TMask = std::vector<uint8_t>; // one coverage byte a pixel of the picture, rows top-down

struct TColorF {
    double R, G, B;
};

TColorF ColorOf(uint32_t rgb)
{
    return {double((rgb >> 16) & 0xFF), double((rgb >> 8) & 0xFF), double(rgb & 0xFF)};
}

// Renders an outline into a picture-size mask with the glyph origin at (originX, baseline);
// whatever lies outside the picture is clipped by the rasteriser itself.
void RenderOutline(FT_Library library, FT_Outline& outline, int width, int height, int originX, int baseline,
                   TMask& mask)
{
    if (outline.n_points == 0 || outline.n_contours == 0)
        return;
    // The rasteriser puts y = 0 at the bitmap's bottom row.
    FT_Outline_Translate(&outline, FT_Pos(originX) * 64, FT_Pos(height - baseline) * 64);
    FT_Bitmap bitmap;
    FT_Bitmap_Init(&bitmap);
    bitmap.rows = unsigned(height);
    bitmap.width = unsigned(width);
    bitmap.pitch = width;
    bitmap.buffer = mask.data();
    bitmap.num_grays = 256;
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    const FT_Error error = FT_Outline_Get_Bitmap(library, &outline, &bitmap);
    FT_Outline_Translate(&outline, -FT_Pos(originX) * 64, -FT_Pos(height - baseline) * 64);
    if (error != 0)
        throw Exception(Format("The glyph could not be rendered: %s", FreeTypeErrorText(error).c_str()));
}

// The mask moved by (dx, dy); what moves out of the picture is lost.
TMask Shifted(const TMask& src, int width, int height, int dx, int dy)
{
    TMask out(src.size(), 0);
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
    const int radius = int(kernel.size() / 2);
    for (int line = 0; line < lines; ++line)
        for (int at = 0; at < length; ++at) {
            double v = 0;
            for (int i = std::max(-radius, -at); i <= radius && at + i < length; ++i)
                v += kernel[size_t(i + radius)] * src[line * lineStep + size_t(at + i) * step];
            dst[line * lineStep + size_t(at) * step] = v;
        }
}

// A separable Gaussian blur reaching radius pixels each way.
void Blur(TMask& mask, int width, int height, int radius)
{
    if (radius <= 0)
        return;
    const double sigma = radius / 2.0;
    std::vector<double> kernel(size_t(2 * radius + 1));
    double sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += kernel[size_t(i + radius)] = std::exp(-(i * i) / (2 * sigma * sigma));
    for (double& k : kernel)
        k /= sum;
    std::vector<double> a(mask.begin(), mask.end()), b(mask.size());
    BlurPass(a, b, kernel, height, width, size_t(width), 1); // rows
    BlurPass(b, a, kernel, width, height, 1, size_t(width)); // columns
    for (size_t i = 0; i < mask.size(); ++i)
        mask[i] = uint8_t(std::clamp(std::lround(a[i]), 0L, 255L));
}

bool HasBorder(const TOutlineStyle& s) { return (s.Edge == oeBorder || s.Edge == oeCombined) && s.EdgeSize > 0; }
bool HasShadow(const TOutlineStyle& s) { return s.Edge == oeShadow || s.Edge == oeCombined; }

} // namespace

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
        e.Left += std::max(0, -s.ShadowX);
        e.Right += std::max(0, s.ShadowX);
        e.Top += std::max(0, -s.ShadowY);
        e.Bottom += std::max(0, s.ShadowY);
    }
    return e;
}

TOutlineRenderer::TOutlineRenderer(TOutlineFace& face, const TOutlineStyle& style)
    : face_(face), style_(style), extent_(EdgeExtentOf(style))
{
    if (style.PixelSize < 1)
        throw Exception(Format("The size must be at least 1 pixel, not %d", style.PixelSize));
    if (style.EdgeSize < 0 || style.Softness < 0)
        throw Exception("Edge size and softness cannot be negative");
    FT_Face f = face.Face();
    const FT_Error error = FT_Set_Pixel_Sizes(f, 0, FT_UInt(style.PixelSize));
    if (error != 0)
        throw Exception(Format("%s: size %d: %s", face.SourceName().c_str(), style.PixelSize,
                               FreeTypeErrorText(error).c_str()));
    // Whole pixels, rounded outwards, so that no glyph of the line is cut.
    ascender_ = int(std::clamp<FT_Pos>((f->size->metrics.ascender + 63) / 64, -100000, 100000));
    const int descender = int(std::clamp<FT_Pos>(f->size->metrics.descender, -6400000, 6400000) >> 6);
    lineHeight_ = std::max(1, ascender_ - descender);
    if (PictureHeight() > kOutlineMaxHeight)
        throw Exception(Format("At %d pixels the characters would be %d pixels high; a character can be at most "
                               "%d pixels high",
                               style.PixelSize, PictureHeight(), kOutlineMaxHeight));

    loadFlags_ = FT_LOAD_NO_BITMAP;
#ifdef FT_LOAD_NO_SVG
    loadFlags_ |= FT_LOAD_NO_SVG;
#endif
    loadFlags_ |= style.Hinting == ohNone ? FT_LOAD_NO_HINTING
                  : style.Hinting == ohFull ? FT_LOAD_TARGET_NORMAL
                                            : FT_LOAD_TARGET_LIGHT;
    if (HasBorder(style)) {
        if (FT_Stroker_New(f->glyph->library, &stroker_) != 0)
            throw Exception("FreeType could not make a stroker");
        FT_Stroker_Set(stroker_, FT_Fixed(style.EdgeSize) * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND,
                       0);
    }
}

TOutlineRenderer::~TOutlineRenderer()
{
    if (stroker_)
        FT_Stroker_Done(stroker_);
}

bool TOutlineRenderer::Render(uint32_t character, TLogoInfo& info, PixelBuffer& pixels)
{
    info = NewLogoInfo(0, 0);
    pixels.reset();
    const unsigned glyph = face_.GlyphIndex(character);
    if (glyph == 0)
        return false;
    FT_Face f = face_.Face();
    FT_Error error = FT_Load_Glyph(f, glyph, loadFlags_);
    if (error != 0)
        throw Exception(Format("%s: the glyph of U+%04X cannot be loaded: %s", face_.SourceName().c_str(),
                               unsigned(character), FreeTypeErrorText(error).c_str()));
    FT_GlyphSlot slot = f->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;

    const long advance = std::max<long>(0, long((std::clamp<FT_Pos>(slot->advance.x, 0, 1 << 24) + 32) >> 6));
    const long wideWidth = advance + extent_.Left + extent_.Right;
    if (wideWidth > kOutlineMaxWidth)
        throw Exception(Format("U+%04X would be %ld pixels wide; a character can be at most %d pixels wide",
                               unsigned(character), wideWidth, kOutlineMaxWidth));
    const int width = std::max(1, int(wideWidth));
    const int height = PictureHeight();
    const int originX = extent_.Left, baseline = Baseline();
    const size_t count = size_t(width) * height;
    FT_Library library = slot->library;

    TMask fill(count, 0), ring, shade;
    if (HasBorder(style_)) {
        ring.assign(count, 0);
        FT_Glyph stroked = nullptr;
        if (FT_Get_Glyph(slot, &stroked) != 0)
            throw Exception(Format("The glyph of U+%04X cannot be copied", unsigned(character)));
        error = FT_Glyph_Stroke(&stroked, stroker_, 1);
        if (error == 0 && stroked->format == FT_GLYPH_FORMAT_OUTLINE) {
            try {
                RenderOutline(library, reinterpret_cast<FT_OutlineGlyph>(stroked)->outline, width, height, originX,
                              baseline, ring);
            } catch (...) {
                FT_Done_Glyph(stroked);
                throw;
            }
        }
        FT_Done_Glyph(stroked);
        if (error != 0)
            throw Exception(Format("The border of U+%04X cannot be drawn: %s", unsigned(character),
                                   FreeTypeErrorText(error).c_str()));
    }
    RenderOutline(library, slot->outline, width, height, originX, baseline, fill);

    if (HasShadow(style_)) {
        TMask source = fill;
        if (!ring.empty())
            for (size_t i = 0; i < count; ++i)
                source[i] = std::max(source[i], ring[i]);
        shade = Shifted(source, width, height, style_.ShadowX, style_.ShadowY);
        Blur(shade, width, height, style_.Softness);
    } else if (style_.Edge == oeOffset) {
        // The glyph repeated at every whole step on the way to the offset: a solid extrusion.
        shade.assign(count, 0);
        const int steps = std::max(std::abs(style_.ShadowX), std::abs(style_.ShadowY));
        for (int t = 1; t <= steps; ++t) {
            const int dx = int(std::lround(double(style_.ShadowX) * t / steps));
            const int dy = int(std::lround(double(style_.ShadowY) * t / steps));
            const TMask step = Shifted(fill, width, height, dx, dy);
            for (size_t i = 0; i < count; ++i)
                shade[i] = std::max(shade[i], step[i]);
        }
    }

    const TColorF top = ColorOf(style_.Color);
    const TColorF bottom = ColorOf(style_.Gradient ? style_.GradientColor : style_.Color);
    const TColorF edge = ColorOf(style_.EdgeColor);
    const TColorF shadeColor = ColorOf(style_.Edge == oeOffset ? style_.EdgeColor : style_.ShadowColor);
    PixelBuffer out = AllocPixels(count);
    for (int y = 0; y < height; ++y) {
        // The gradient runs over the line, ascender to descender; edge rows take its end colours.
        const double t = std::clamp((y - extent_.Top + 0.5) / lineHeight_, 0.0, 1.0);
        const TColorF face{top.R + (bottom.R - top.R) * t, top.G + (bottom.G - top.G) * t,
                           top.B + (bottom.B - top.B) * t};
        for (int x = 0; x < width; ++x) {
            const size_t i = size_t(y) * width + x;
            // Premultiplied "over", bottom layer first: shadow or extrusion, border, face.
            double a = 0, r = 0, g = 0, b = 0;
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
            if (fill[i])
                over(face, fill[i]);
            const auto byte = [](double v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); };
            const uint8_t alpha = byte(a * 255);
            // Premultiplied colour never exceeds its alpha.
            out[i] = MakePel(alpha, std::min(alpha, byte(r)), std::min(alpha, byte(g)), std::min(alpha, byte(b)));
        }
    }
    info = NewLogoInfo(width, height);
    pixels = std::move(out);
    return true;
}

} // namespace gs
