// The colour OpenType writer: head, hhea, maxp, OS/2, hmtx, cmap, loca, glyf, name, post, CBLC,
// CBDT and SVG, laid out byte by byte.
#include "export/ColorOpenType.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <string>

#include "base/Exceptions.h"
#include "base/Text.h"
#include "export/FontBytes.h"
#include "pictures/PngFile.h"

namespace gs {

namespace {

// Font units per pixel: keeps every coordinate of a 255-pixel picture well inside 16 bits.
constexpr int kUnitsPerPixel = 16;
// Past this many rectangles a glyph's outline is one span per row instead (a dithered picture
// would otherwise overflow the point counts of a glyph).
constexpr size_t kMaxRects = 4000;
// zlib's default level: the highest levels take much longer for a few per cent.
constexpr int kPngLevel = 6;

// The bounds are in font units with y up. They stay 0 for a glyph without contours, so code that
// gathers extremes must look at Contours first.
struct TGlyphOutline {
    std::vector<uint8_t> Data; // the glyf entry, empty for a glyph without contours
    int XMin = 0, YMin = 0, XMax = 0, YMax = 0;
    int Points = 0, Contours = 0;
};

// The coarse replacement for TraceAlphaRects: one rectangle per row from the first to the last
// pixel of at least half alpha, with gaps between them filled. Alphas 0, 255, 0, 200, 0 give left
// 1 and right 4. A picture of 255 rows thus needs at most 255 rectangles.
std::vector<TAlphaRect> RowSpans(const TWebGlyph& g)
{
    std::vector<TAlphaRect> rects;
    for (int y = 0; y < g.Height; ++y) {
        int left = -1, right = -1;
        for (int x = 0; x < g.Width; ++x)
            if (g.Rgba[(size_t(y) * g.Width + x) * 4 + 3] >= 128) {
                if (left < 0)
                    left = x;
                // The right edge is exclusive, one past the last solid pixel, as in
                // TraceAlphaRects.
                right = x + 1;
            }
        if (left >= 0)
            rects.push_back({left, y, right, y + 1});
    }
    return rects;
}

using TContour = std::array<std::pair<int, int>, 4>;

// A simple glyph of four-point contours, all points on the curve.
TGlyphOutline GlyfEntry(const std::vector<TContour>& contours)
{
    TGlyphOutline o;
    if (contours.empty())
        return o;
    // The contours are joined into one list because the format numbers points through the whole
    // glyph and stores coordinates as steps that run on from one contour to the next.
    std::vector<std::pair<int, int>> points;
    for (const TContour& c : contours)
        points.insert(points.end(), c.begin(), c.end());
    o.XMin = o.YMin = std::numeric_limits<int>::max();
    o.XMax = o.YMax = std::numeric_limits<int>::min();
    for (const auto& [x, y] : points) {
        o.XMin = std::min(o.XMin, x);
        o.XMax = std::max(o.XMax, x);
        o.YMin = std::min(o.YMin, y);
        o.YMax = std::max(o.YMax, y);
    }
    o.Points = int(points.size());
    o.Contours = int(contours.size());
    TFontBytes b;
    // A contour count of zero or more marks a simple glyph in the glyf format; the bounding box
    // must follow in this order.
    b.I16(o.Contours);
    b.I16(o.XMin);
    b.I16(o.YMin);
    b.I16(o.XMax);
    b.I16(o.YMax);
    // The index of the last point of each contour: 3, 7, 11 and so on, as every contour has four
    // points.
    for (int c = 0; c < o.Contours; ++c)
        b.U16(unsigned(c * 4 + 3));
    b.U16(0); // no instructions
    // Flags: on curve; a zero step is "same as before" and takes no bytes.
    std::vector<int> dx, dy;
    // The first step is measured from (0, 0), so it holds the absolute position of the first
    // point.
    int px = 0, py = 0;
    for (const auto& [x, y] : points) {
        dx.push_back(x - px);
        dy.push_back(y - py);
        px = x;
        py = y;
    }
    // A square (0,0), (0,16), (16,16), (16,0) has x steps 0, 0, 16, 0 and y steps 0, 16, 0, -16,
    // which gives the flags 0x31, 0x11, 0x21, 0x11. The short-vector bits stay clear, so a step
    // that is not zero takes two bytes.
    for (size_t i = 0; i < points.size(); ++i)
        b.U8(0x01 | (dx[i] == 0 ? 0x10 : 0) | (dy[i] == 0 ? 0x20 : 0));
    // The x steps of the whole glyph come before the first y step. Zero steps must be left out
    // here exactly where the flags say so, or a reader loses its place.
    for (int d : dx)
        if (d != 0)
            b.I16(d);
    for (int d : dy)
        if (d != 0)
            b.I16(d);
    // Keeps the length a multiple of 4, so the loca offsets of the glyphs that follow stay
    // aligned.
    b.PadTo4();
    o.Data = std::move(b.Bytes);
    return o;
}

// Turns the solid pixels into contours. A 255 x 255 checkerboard would make over 32000 rectangles
// and four times as many points, more than 16-bit point indices can number; RowSpans brings it
// down to one rectangle per row.
TGlyphOutline OutlineOf(const TWebGlyph& g, const TWebLine& line)
{
    std::vector<TAlphaRect> rects = TraceAlphaRects(g);
    if (rects.size() > kMaxRects)
        rects = RowSpans(g);
    const int u = kUnitsPerPixel;
    // Clockwise rectangles (TrueType's outer direction), y up from the baseline.
    std::vector<TContour> contours;
    for (const TAlphaRect& r : rects) {
        // Picture rows count down from the top of the line and font units count up from the
        // baseline. With an ascent of 12, row 0 spans y = 192 down to 176.
        const int x0 = r.Left * u, x1 = r.Right * u;
        const int yTop = (line.Ascent - r.Top) * u, yBottom = (line.Ascent - r.Bottom) * u;
        contours.push_back({{{x0, yBottom}, {x0, yTop}, {x1, yTop}, {x1, yBottom}}});
    }
    return GlyfEntry(contours);
}

// .notdef: the usual empty box, so that the glyf table is never empty (a font whose pictures have
// no pixel at half alpha would otherwise have no outline at all, and be refused).
TGlyphOutline NotdefOutline(int advanceUnits, const TWebLine& line)
{
    const int u = kUnitsPerPixel;
    // For an advance of 128 units the box runs from 16 to 112 and the stroke below is 12. The
    // lower limits keep the box from collapsing when the advance or the ascent is tiny.
    const int x0 = advanceUnits / 8, x1 = std::max(x0 + 2, advanceUnits - advanceUnits / 8);
    const int y0 = 0, y1 = std::max(u, line.Ascent * u * 3 / 4);
    std::vector<TContour> contours = {{{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}}};
    // The inner contour runs against the outer one, so the two windings cancel and the middle
    // stays empty. A box too small for two strokes is left solid.
    const int stroke = std::max(1, (x1 - x0) / 8);
    if (x1 - x0 > 2 * stroke && y1 - y0 > 2 * stroke) // the hole, counter-clockwise
        contours.push_back({{{x0 + stroke, y0 + stroke},
                             {x1 - stroke, y0 + stroke},
                             {x1 - stroke, y1 - stroke},
                             {x0 + stroke, y1 - stroke}}});
    return GlyfEntry(contours);
}

std::string Base64(const std::vector<uint8_t>& data)
{
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    for (size_t i = 0; i < data.size(); i += 3) {
        // Three bytes form one 24-bit value that is cut into four 6-bit digits. Missing bytes
        // count as 0 and their digits become "=" below: the single byte 0x4D gives "TQ==".
        const uint32_t v = uint32_t(data[i]) << 16 | (i + 1 < data.size() ? uint32_t(data[i + 1]) << 8 : 0) |
                           (i + 2 < data.size() ? data[i + 2] : 0);
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += i + 1 < data.size() ? kDigits[(v >> 6) & 63] : '=';
        out += i + 2 < data.size() ? kDigits[v & 63] : '=';
    }
    return out;
}

// The SVG table: per glyph one document drawing the same PNG as the strike, at the strike's size
// with its top at the line's top (SVG's y runs down from the baseline, in font units).
std::vector<uint8_t> SvgTable(const TWebFont& font, const std::vector<std::vector<uint8_t>>& pngs)
{
    // pngs must be in the order of font.Glyphs, since both are read by the same index.
    const int u = kUnitsPerPixel;
    std::vector<std::string> docs;
    for (size_t i = 0; i < font.Glyphs.size(); ++i) {
        const TWebGlyph& g = font.Glyphs[i];
        // The id has to be "glyph" plus the glyph number, as that is how a renderer finds the
        // drawing. Numbers start at 1 because glyph 0 is .notdef.
        docs.push_back("<svg xmlns=\"http://www.w3.org/2000/svg\"><g id=\"glyph" + std::to_string(i + 1) +
                       "\"><image x=\"0\" y=\"" + std::to_string(-font.Line.Ascent * u) + "\" width=\"" +
                       std::to_string(g.Width * u) + "\" height=\"" + std::to_string(g.Height * u) +
                       "\" href=\"data:image/png;base64," + Base64(pngs[i]) + "\"/></g></svg>");
    }
    TFontBytes b;
    b.U16(0);  // version
    b.U32(10); // the document list follows the header
    b.U32(0);
    b.U16(unsigned(docs.size()));
    // Offsets count from the start of the document list, past its 2-byte count and 12 bytes per
    // record. With three documents the first one lies at 38.
    uint32_t offset = uint32_t(2 + 12 * docs.size());
    for (size_t i = 0; i < docs.size(); ++i) {
        // First and last glyph of the range are the same, as a document covers one glyph.
        b.U16(unsigned(i + 1));
        b.U16(unsigned(i + 1));
        b.U32(offset);
        b.U32(uint32_t(docs[i].size()));
        offset += uint32_t(docs[i].size());
    }
    for (const std::string& d : docs)
        b.Bytes.insert(b.Bytes.end(), d.begin(), d.end());
    return std::move(b.Bytes);
}

// Adds up the data as big-endian 32-bit words, with overflow wrapping. A short last word is filled
// with zeros, which gives the same sum as the padded table in the file.
uint32_t TableChecksum(const std::vector<uint8_t>& t)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < t.size(); i += 4) {
        uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k)
            v = v << 8 | (i + k < t.size() ? t[i + k] : 0);
        sum += v;
    }
    return sum;
}

// Keeps printable ASCII without spaces or PostScript delimiters, up to 63 characters: "My Font
// (8x8)" becomes "MyFont8x8". A name with nothing left, such as one entirely outside ASCII, gets
// the fallback.
std::string PostScriptName(const std::string& family)
{
    std::string ps;
    for (unsigned char c : family)
        if (c > 32 && c < 127 && std::string_view("[](){}<>/%").find(char(c)) == std::string_view::npos &&
            ps.size() < 63)
            ps += char(c);
    return ps.empty() ? std::string("GlyphsmithFont") : ps;
}

std::vector<uint8_t> Utf16BE(const std::string& utf8)
{
    std::vector<uint8_t> out;
    auto put = [&](uint32_t unit) {
        out.push_back(uint8_t(unit >> 8));
        out.push_back(uint8_t(unit));
    };
    for (size_t i = 0; i < utf8.size();) {
        uint32_t cp = 0;
        const size_t used = DecodeUtf8(utf8, i, cp);
        // Moving on by at least one byte keeps the loop going when nothing could be decoded.
        i += used ? used : 1;
        if (cp >= 0x10000) {
            // Characters past 16 bits become a surrogate pair: 0x1F600 leaves 0xF600, which splits
            // into 0xD83D and 0xDE00.
            cp -= 0x10000;
            put(0xD800 | (cp >> 10));
            put(0xDC00 | (cp & 0x3FF));
        } else {
            put(cp);
        }
    }
    return out;
}

std::vector<uint8_t> NameTable(const std::string& family)
{
    // Names longer than this are cut: the table's offsets are 16 bits.
    const std::string name = family.size() > 200 ? family.substr(0, 200) : family;
    // The records must be sorted by name id, so a new entry belongs at its numeric place.
    const std::vector<std::pair<int, std::string>> names = {
        {1, name}, {2, "Regular"}, {3, "Glyphsmith: " + name}, {4, name}, {5, "Version 1.000"},
        {6, PostScriptName(name)}};
    TFontBytes b;
    b.U16(0);
    b.U16(unsigned(names.size()));
    // The strings start after the 6-byte header and 12 bytes per record, at 78 for six names.
    b.U16(unsigned(6 + 12 * names.size()));
    std::vector<uint8_t> storage;
    for (const auto& [id, text] : names) {
        const std::vector<uint8_t> s = Utf16BE(text);
        // Platform 3 with encoding 1 is Windows Unicode, which is why the text is UTF-16BE; 0x0409
        // is US English.
        b.U16(3);
        b.U16(1);
        b.U16(0x0409);
        b.U16(unsigned(id));
        b.U16(unsigned(s.size()));
        b.U16(unsigned(storage.size()));
        storage.insert(storage.end(), s.begin(), s.end());
    }
    b.Append(storage);
    return b.Bytes;
}

// A stretch of characters whose glyph numbers rise in step with them; Last is included.
struct TCmapRun {
    uint32_t First, Last;
    int FirstGlyph;
};

// Relies on the map's ascending order. A run goes on only while character and glyph both advance
// by one: 65 to 1, 66 to 2 and 67 to 4 give the runs 65-66 from glyph 1 and 67 from glyph 4. The
// limit itself is excluded.
std::vector<TCmapRun> CmapRuns(const std::map<uint32_t, int>& chars, uint32_t below)
{
    std::vector<TCmapRun> runs;
    for (const auto& [c, gid] : chars) {
        if (c >= below)
            break;
        if (!runs.empty() && runs.back().Last + 1 == c &&
            runs.back().FirstGlyph + int(runs.back().Last - runs.back().First) + 1 == gid)
            runs.back().Last = c;
        else
            runs.push_back({c, c, gid});
    }
    return runs;
}

std::vector<uint8_t> CmapTable(const std::map<uint32_t, int>& chars)
{
    // 0xFFFF is left out because format 4 reserves it for the closing segment written below.
    std::vector<TCmapRun> bmp = CmapRuns(chars, 0xFFFF);
    const bool supplementary = !chars.empty() && chars.rbegin()->first > 0xFFFF;

    TFontBytes f4;
    const unsigned segments = unsigned(bmp.size() + 1);
    f4.U16(4);
    f4.U16(0); // length, below
    f4.U16(0);
    f4.U16(segments * 2);
    f4.SearchFields(segments, 2);
    for (const TCmapRun& r : bmp)
        f4.U16(r.Last);
    f4.U16(0xFFFF);
    f4.U16(0);
    for (const TCmapRun& r : bmp)
        f4.U16(r.First);
    f4.U16(0xFFFF);
    // A reader adds this delta to the character modulo 65536. For character 65 and glyph 1 it is
    // 0xFFC0, and 65 + 0xFFC0 wraps round to 1.
    for (const TCmapRun& r : bmp)
        f4.U16(unsigned(r.FirstGlyph - int(r.First)) & 0xFFFF);
    // The delta of the closing segment: 0xFFFF + 1 wraps to glyph 0, .notdef.
    f4.U16(1);
    // A range offset of zero tells the reader to use the delta alone, so no glyph array follows.
    for (unsigned i = 0; i < segments; ++i)
        f4.U16(0);
    f4.PutU16(2, unsigned(f4.Size()));

    TFontBytes f12;
    if (supplementary) {
        // Format 12 repeats the 16-bit characters too, since a reader that picks this subtable
        // does not look into the other one.
        const std::vector<TCmapRun> all = CmapRuns(chars, 0x110000);
        f12.U16(12);
        f12.U16(0);
        f12.U32(uint32_t(16 + 12 * all.size()));
        f12.U32(0);
        f12.U32(uint32_t(all.size()));
        for (const TCmapRun& r : all) {
            f12.U32(r.First);
            f12.U32(r.Last);
            f12.U32(uint32_t(r.FirstGlyph));
        }
    }

    TFontBytes b;
    const unsigned count = supplementary ? 2 : 1;
    b.U16(0);
    b.U16(count);
    b.U16(3);
    b.U16(1);
    // Offsets count from the start of the table: 4 bytes of header and 8 per record put the format
    // 4 subtable at 12, or at 20 when a second record is present.
    b.U32(4 + 8 * count);
    if (supplementary) {
        b.U16(3);
        b.U16(10);
        b.U32(uint32_t(4 + 8 * count + f4.Size()));
    }
    b.Append(f4.Bytes);
    b.Append(f12.Bytes);
    return b.Bytes;
}

// Offsets are written as absolute positions, so out must be empty on entry and head must be among
// the tables.
void AssembleFont(std::map<std::string, std::vector<uint8_t>>& tables, TFontBytes& out)
{
    const unsigned count = unsigned(tables.size());
    out.U32(0x00010000);
    out.U16(count);
    out.SearchFields(count, 16);
    uint32_t offset = 12 + 16 * count;
    size_t headOffset = 0;
    for (const auto& [tag, data] : tables) { // std::map keeps the tags in the required order
        out.Tag(tag);
        out.U32(TableChecksum(data));
        out.U32(offset);
        out.U32(uint32_t(data.size()));
        if (tag == "head")
            headOffset = offset;
        // Rounds up to a multiple of 4 exactly as PadTo4 does below; if the two differed, the
        // directory would point to the wrong places. The recorded length stays unpadded.
        offset += uint32_t((data.size() + 3) & ~size_t(3));
    }
    for (const auto& [tag, data] : tables) {
        out.Append(data);
        out.PadTo4();
    }
    // The sum covers the finished file while the adjustment field in head is still 0, so this must
    // be the last change. Afterwards the whole file adds up to 0xB1B0AFBA.
    out.PutU32(headOffset + 8, 0xB1B0AFBAu - TableChecksum(out.Bytes));
}

} // namespace

// Splits each row into runs of pixels with at least half alpha and lets a run extend the rectangle
// above it when both edges match. A solid 2 x 2 picture gives one rectangle, not two. Rgba must
// hold Width * Height * 4 bytes.
std::vector<TAlphaRect> TraceAlphaRects(const TWebGlyph& g)
{
    std::vector<TAlphaRect> done;
    std::vector<TAlphaRect> open; // rectangles reaching the previous row
    for (int y = 0; y < g.Height; ++y) {
        std::vector<TAlphaRect> next;
        const uint8_t* row = &g.Rgba[size_t(y) * g.Width * 4];
        size_t o = 0;
        for (int x = 0; x < g.Width;) {
            if (row[x * 4 + 3] < 128) {
                ++x;
                continue;
            }
            const int left = x;
            while (x < g.Width && row[x * 4 + 3] >= 128)
                ++x;
            // Open rectangles are ordered by left edge; skip those that ended before this run.
            while (o < open.size() && open[o].Left < left)
                done.push_back(open[o++]);
            // A rectangle with the same left edge but another right edge is not extended. It stays
            // in open and is finished by a later run or at the end of the row, while the run
            // starts its own rectangle.
            if (o < open.size() && open[o].Left == left && open[o].Right == x) {
                TAlphaRect r = open[o++];
                r.Bottom = y + 1;
                next.push_back(r);
            } else {
                next.push_back({left, y, x, y + 1});
            }
        }
        while (o < open.size())
            done.push_back(open[o++]);
        open = std::move(next);
    }
    // What is still open here reaches the bottom row of the picture.
    done.insert(done.end(), open.begin(), open.end());
    return done;
}

// At least 1, which keeps the em size and the strike size from becoming 0.
int WebFontPpem(const TWebFont& font) { return std::max(1, font.Line.Height); }

void CheckColorOpenType(const TWebFont& font)
{
    if (font.Glyphs.empty())
        throw Exception("The font has no characters to export");
    for (const TWebGlyph& g : font.Glyphs)
        CheckColorGlyphSize(g.Code, g.Width, g.Height);
}

// The limit comes from the glyph metrics of CBDT, which store height and width in one byte each.
void CheckColorGlyphSize(int code, int width, int height)
{
    if (width > 255 || height > 255)
        throw Exception(Format("Character %d is %d x %d pixels; a colour bitmap font holds characters of up to 255 x "
                               "255 pixels",
                               code, width, height));
}

// Glyph i of the font becomes glyph i + 1 in the file, behind .notdef, and the metrics, character
// map, strike and SVG documents share that numbering. Tables are gathered by tag and joined at the
// end, so the order in which they are built is free except where one needs another's results.
std::vector<uint8_t> BuildColorOpenType(const TWebFont& font, bool svg)
{
    CheckColorOpenType(font);
    const int u = kUnitsPerPixel;
    const TWebLine& line = font.Line;
    const int ppem = WebFontPpem(font);
    // One picture pixel is then exactly one device pixel at the strike's size: a line of 16 pixels
    // gives an em of 256 units.
    const int upem = ppem * u;
    const int numGlyphs = int(font.Glyphs.size()) + 1;
    const int notdefAdvance = std::max(1, ppem / 2);

    // Outlines, metrics and the character map.
    std::vector<TGlyphOutline> outlines(static_cast<size_t>(numGlyphs));
    std::vector<int> advances(static_cast<size_t>(numGlyphs));
    advances[0] = notdefAdvance * u;
    outlines[0] = NotdefOutline(advances[0], line);
    std::map<uint32_t, int> chars;
    for (size_t i = 0; i < font.Glyphs.size(); ++i) {
        outlines[i + 1] = OutlineOf(font.Glyphs[i], line);
        advances[i + 1] = font.Glyphs[i].Width * u;
        // If two glyphs claim the same character, the later one gets it; the earlier one stays in
        // the font unmapped.
        chars[font.Glyphs[i].Character] = int(i + 1);
    }
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0, maxPoints = 0, maxContours = 0;
    int minLsb = 0, minRsb = 0, maxExtent = 0;
    bool any = false;
    for (size_t i = 0; i < outlines.size(); ++i) {
        const TGlyphOutline& o = outlines[i];
        if (o.Contours == 0)
            continue;
        // The first outline sets the starting values. Beginning from the zeros above would report
        // 0 as the smallest bearing even when all of them are larger.
        if (!any) {
            xMin = o.XMin, yMin = o.YMin, xMax = o.XMax, yMax = o.YMax;
            minLsb = o.XMin, minRsb = advances[i] - o.XMax, maxExtent = o.XMax;
        }
        any = true;
        xMin = std::min(xMin, o.XMin);
        yMin = std::min(yMin, o.YMin);
        xMax = std::max(xMax, o.XMax);
        yMax = std::max(yMax, o.YMax);
        minLsb = std::min(minLsb, o.XMin);
        minRsb = std::min(minRsb, advances[i] - o.XMax);
        maxExtent = std::max(maxExtent, o.XMax);
        maxPoints = std::max(maxPoints, o.Points);
        maxContours = std::max(maxContours, o.Contours);
    }
    const int ascender = line.Ascent * u, descender = -line.Descent() * u;
    int advanceMax = 0;
    long long advanceSum = 0;
    for (int a : advances) {
        advanceMax = std::max(advanceMax, a);
        advanceSum += a;
    }

    std::map<std::string, std::vector<uint8_t>> tables;

    TFontBytes glyf, loca;
    for (const TGlyphOutline& o : outlines) {
        // Each offset is taken before the glyph's data is added, so a glyph without contours has
        // the same offset as the next one. The extra entry after the loop marks the end of the
        // last glyph.
        loca.U32(uint32_t(glyf.Size()));
        glyf.Append(o.Data);
    }
    loca.U32(uint32_t(glyf.Size()));
    tables["glyf"] = std::move(glyf.Bytes);
    tables["loca"] = std::move(loca.Bytes);

    TFontBytes head;
    head.U32(0x00010000);
    head.U32(0x00010000);
    head.U32(0); // checksum adjustment, set when the file is assembled
    head.U32(0x5F0F3CF5);
    head.U16(0x000B); // baseline at y = 0, left side bearing at x = 0, whole-pixel sizes
    head.U16(unsigned(upem));
    // created, modified: a fixed date (2000-01-01), so that the same font gives the same file
    for (int i = 0; i < 2; ++i) {
        // A 64-bit count of seconds since 1904, high word first: 35064 days of 86400 seconds make
        // 3029529600, which fits in the low word.
        head.U32(0);
        head.U32(3029529600u);
    }
    head.I16(xMin);
    head.I16(yMin);
    head.I16(xMax);
    head.I16(yMax);
    head.U16(0);
    head.U16(unsigned(std::min(ppem, 255)));
    head.I16(2);
    head.I16(1); // long loca offsets
    head.I16(0);
    tables["head"] = std::move(head.Bytes);

    TFontBytes hhea;
    hhea.U32(0x00010000);
    hhea.I16(ascender);
    hhea.I16(descender);
    hhea.I16(0);
    hhea.U16(unsigned(advanceMax));
    hhea.I16(minLsb);
    hhea.I16(minRsb);
    hhea.I16(maxExtent);
    hhea.I16(1);
    hhea.I16(0);
    hhea.I16(0);
    hhea.Zeros(8);
    hhea.I16(0);
    // Equal to the glyph count, so hmtx must hold a full pair of advance and bearing for each
    // glyph.
    hhea.U16(unsigned(numGlyphs));
    tables["hhea"] = std::move(hhea.Bytes);

    TFontBytes hmtx;
    for (size_t i = 0; i < outlines.size(); ++i) {
        hmtx.U16(unsigned(advances[i]));
        hmtx.I16(outlines[i].Contours ? outlines[i].XMin : 0);
    }
    tables["hmtx"] = std::move(hmtx.Bytes);

    TFontBytes maxp;
    maxp.U32(0x00010000);
    maxp.U16(unsigned(numGlyphs));
    maxp.U16(unsigned(maxPoints));
    maxp.U16(unsigned(maxContours));
    maxp.U16(0);
    maxp.U16(0);
    maxp.U16(2);
    maxp.Zeros(16);
    tables["maxp"] = std::move(maxp.Bytes);

    uint32_t range1 = 0, firstChar = 0xFFFF, lastChar = 0;
    for (const auto& [c, gid] : chars) {
        if (c >= 0x20 && c <= 0x7E)
            range1 |= 1u << 0;
        if (c >= 0xA0 && c <= 0xFF)
            range1 |= 1u << 1;
        // These fields have 16 bits, so characters beyond them count as 0xFFFF: a font with 65 and
        // 0x1F600 reports 65 to 0xFFFF.
        firstChar = std::min<uint32_t>(firstChar, std::min<uint32_t>(c, 0xFFFF));
        lastChar = std::max<uint32_t>(lastChar, std::min<uint32_t>(c, 0xFFFF));
    }
    if (chars.empty())
        firstChar = 0;
    TFontBytes os2;
    os2.U16(4);
    os2.I16(int(advanceSum / numGlyphs));
    os2.U16(400);
    os2.U16(5);
    os2.U16(0); // installable: no embedding restrictions
    os2.I16(upem * 65 / 100);
    os2.I16(upem * 60 / 100);
    os2.I16(0);
    os2.I16(upem * 7 / 100);
    os2.I16(upem * 65 / 100);
    os2.I16(upem * 60 / 100);
    os2.I16(0);
    os2.I16(upem * 35 / 100);
    os2.I16(std::max(u, upem / 20));
    os2.I16(ascender / 3);
    os2.I16(0);
    os2.Zeros(10); // PANOSE: any
    os2.U32(range1);
    os2.U32(0);
    os2.U32(0);
    os2.U32(0);
    os2.Tag("GLSM");
    os2.U16(0x0040 | 0x0080); // regular, typographic metrics are the line
    os2.U16(firstChar);
    os2.U16(lastChar);
    os2.I16(ascender);
    os2.I16(descender);
    os2.I16(0);
    os2.U16(unsigned(ascender));
    // This descent is stored as a positive distance, unlike the signed one above.
    os2.U16(unsigned(-descender));
    os2.U32(1); // Latin 1
    os2.U32(0);
    os2.I16(0);
    os2.I16(0);
    os2.U16(0);
    os2.U16(32);
    os2.U16(1);
    tables["OS/2"] = std::move(os2.Bytes);

    tables["cmap"] = CmapTable(chars);
    tables["name"] = NameTable(font.Family);

    TFontBytes post;
    // Version 3 carries no glyph names, so no name list has to follow.
    post.U32(0x00030000);
    post.U32(0);
    post.I16(-u);
    post.I16(u);
    post.Zeros(20);
    tables["post"] = std::move(post.Bytes);

    // The colour strike: one PNG per glyph (format 17, small metrics), indexed by one format 1
    // subtable over glyphs 1..n.
    TFontBytes cbdt;
    cbdt.U16(3);
    cbdt.U16(0);
    std::vector<uint32_t> offsets;
    std::vector<std::vector<uint8_t>> pngs;
    int widthMax = 0;
    for (const TWebGlyph& g : font.Glyphs) {
        // Offsets count from the end of the 4-byte header, so the first is 0; the image data
        // offset of 4 written to CBLC makes up the difference.
        offsets.push_back(uint32_t(cbdt.Size() - 4));
        // The PNGs are kept so that SvgTable can embed the same bytes without encoding them again.
        pngs.push_back(EncodePngRgba(g.Rgba.data(), g.Width, g.Height, size_t(g.Width) * 4, {}, kPngLevel));
        const std::vector<uint8_t>& png = pngs.back();
        cbdt.U8(unsigned(g.Height));
        cbdt.U8(unsigned(g.Width));
        cbdt.I8(0);
        // The top edge lies the full ascent above the baseline, which puts the picture's first row
        // at the top of the line and matches the outlines.
        cbdt.I8(line.Ascent);
        cbdt.U8(unsigned(g.Width));
        cbdt.U32(uint32_t(png.size()));
        cbdt.Append(png);
        widthMax = std::max(widthMax, g.Width);
    }
    // One offset more than there are glyphs: a reader gets the size of an image from the
    // difference to the next offset.
    offsets.push_back(uint32_t(cbdt.Size() - 4));
    tables["CBDT"] = std::move(cbdt.Bytes);
    if (svg)
        tables["SVG "] = SvgTable(font, pngs);

    // The lowest picture bottom relative to the baseline: an ascent of 12 and a height of 16 give
    // -4. Pictures that end above the baseline leave it at 0.
    int minAfterBaseline = 0;
    for (const TWebGlyph& g : font.Glyphs)
        minAfterBaseline = std::min(minAfterBaseline, line.Ascent - g.Height);
    // Writes one 12-byte line metrics record. The size record needs two of them, horizontal and
    // vertical, and both get the same values.
    auto lineMetrics = [&](TFontBytes& b) {
        b.I8(line.Ascent);
        b.I8(-line.Descent());
        b.U8(unsigned(widthMax));
        b.I8(1);
        b.I8(0);
        b.I8(0);
        b.I8(0);
        b.I8(0);
        b.I8(line.Ascent);
        b.I8(std::max(minAfterBaseline, -128));
        b.U8(0);
        b.U8(0);
    };
    // The 8-byte header and a single 48-byte size record come before the index.
    const uint32_t arrayOffset = 8 + 48;
    // 8 bytes for the array element, 8 for the subtable header and 4 per offset: three glyphs have
    // four offsets and need 32.
    const uint32_t indexSize = uint32_t(8 + 8 + 4 * offsets.size());
    TFontBytes cblc;
    cblc.U16(3);
    cblc.U16(0);
    cblc.U32(1);
    cblc.U32(arrayOffset);
    cblc.U32(indexSize);
    cblc.U32(1);
    cblc.U32(0);
    lineMetrics(cblc);
    lineMetrics(cblc);
    cblc.U16(1);
    cblc.U16(unsigned(font.Glyphs.size()));
    cblc.U8(unsigned(std::min(ppem, 255)));
    cblc.U8(unsigned(std::min(ppem, 255)));
    cblc.U8(32);
    cblc.I8(1); // horizontal metrics
    cblc.U16(1);
    cblc.U16(unsigned(font.Glyphs.size()));
    // Counted from the start of the array, so the subtable follows directly after its one 8-byte
    // element.
    cblc.U32(8);
    cblc.U16(1);  // index format 1: 32-bit offsets
    cblc.U16(17); // image format 17: small metrics and PNG
    cblc.U32(4);
    for (uint32_t o : offsets)
        cblc.U32(o);
    tables["CBLC"] = std::move(cblc.Bytes);

    TFontBytes out;
    AssembleFont(tables, out);
    return std::move(out.Bytes);
}

} // namespace gs
