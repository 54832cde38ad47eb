#pragma once
// Outline fonts for the tests: the installed DejaVu faces, a collection made of two of them at
// test time (fontTools), and the system Python that has Pillow and fontTools.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace gs::test {

inline const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const std::string kDejaVuSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Debian's Python, which has python3-pil and python3-fonttools; a python3 earlier on PATH may not.
inline std::string SystemPython()
{
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

// Runs a shell command line and returns its standard output; status receives the exit status.
inline std::string RunCaptured(const std::string& commandLine, int* status = nullptr)
{
    std::string out;
    FILE* pipe = ::popen(commandLine.c_str(), "r");
    if (!pipe)
        return out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, n);
    const int rc = ::pclose(pipe);
    if (status)
        *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

// A TrueType collection of DejaVu Sans (face 0) and DejaVu Sans Bold (face 1); false when
// fontTools could not make it.
inline bool MakeDejaVuCollection(const std::filesystem::path& ttc)
{
    int status = -1;
    RunCaptured(SystemPython() + " -c \"import sys; from fontTools.ttLib import TTFont, TTCollection; "
                                 "c = TTCollection(); c.fonts = [TTFont(sys.argv[1]), TTFont(sys.argv[2])]; "
                                 "c.save(sys.argv[3])\" '" +
                    kDejaVuSans + "' '" + kDejaVuSansBold + "' '" + ttc.string() + "'",
                &status);
    return status == 0 && std::filesystem::exists(ttc);
}

// Runs a Python script (fontTools) that writes the file given as its one argument; false when it
// could not.
inline bool RunFontScript(const std::string& script, const std::filesystem::path& out)
{
    const std::filesystem::path py = out.string() + ".py";
    {
        FILE* f = std::fopen(py.c_str(), "w");
        if (!f)
            return false;
        std::fputs(script.c_str(), f);
        std::fclose(f);
    }
    int status = -1;
    RunCaptured(SystemPython() + " '" + py.string() + "' '" + out.string() + "' 2>&1", &status);
    return status == 0 && std::filesystem::exists(out);
}

// A font "Probe" (1000 units, ascender 800, descender -200) whose glyphs try the edges of a
// picture: 'A' a bar 100-500 inside its advance of 600; 'f' reaching from -150 to 700 and from
// -200 to 750 with an advance of 500; U+00C5 a bar up to 1000 (above the ascender); U+0301 a
// mark at -300..-100 with no advance; U+0308 a mark with neither advance nor ink; ' ' advance 300
// and no ink; ')' two contours whose ends run backwards, so that FreeType refuses to load it.
inline bool MakeProbeFont(const std::filesystem::path& ttf)
{
    return RunFontScript(R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont
names = ['.notdef', 'space', 'A', 'f', 'Aring', 'acutecomb', 'dieresiscomb', 'parenright']
boxes = {'A': [(100, 0, 500, 700)], 'f': [(-150, -200, 700, 750)], 'Aring': [(100, 0, 500, 1000)],
         'acutecomb': [(-300, 600, -100, 750)], 'parenright': [(100, 0, 200, 700), (300, 0, 400, 700)]}
advances = {'.notdef': 500, 'space': 300, 'A': 600, 'f': 500, 'Aring': 600, 'acutecomb': 0, 'dieresiscomb': 0,
            'parenright': 500}
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(names)
fb.setupCharacterMap({0x20: 'space', 0x41: 'A', 0x66: 'f', 0xC5: 'Aring', 0x301: 'acutecomb', 0x308: 'dieresiscomb',
                      0x29: 'parenright'})
glyphs = {}
for name in names:
    pen = TTGlyphPen(None)
    for (x0, y0, x1, y1) in boxes.get(name, []):
        pen.moveTo((x0, y0)); pen.lineTo((x0, y1)); pen.lineTo((x1, y1)); pen.lineTo((x1, y0)); pen.closePath()
    glyphs[name] = pen.glyph()
fb.setupGlyf(glyphs)
fb.setupHorizontalMetrics({n: (advances[n], min([b[0] for b in boxes.get(n, [(0,)])])) for n in names})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': 'Probe', 'styleName': 'Regular'})
fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
fb.setupPost()
fb.save(sys.argv[1])
# The second contour of ')' ends before the first: an outline no loader accepts.
font = TTFont(sys.argv[1])
glyf = font.reader.tables['glyf'].offset
start = font['loca'][names.index('parenright')]
data = bytearray(open(sys.argv[1], 'rb').read())
at = glyf + start + 10
data[at:at + 2] = (9).to_bytes(2, 'big')
open(sys.argv[1], 'wb').write(data)
)",
                         ttf);
}

// A variable font "Sloped" with a weight (100-900) and a slant (-10-0) axis whose 'I' is a bar
// 100-300 wide and 700 high at the default; full weight widens it by 300, the slant -10 moves its
// top 123 units right. Named instances: 1 "Regular", 2 "Italic" (slant -10), 3 "Black Italic".
inline bool MakeSlantedVariableFont(const std::filesystem::path& ttf)
{
    return RunFontScript(R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables._g_v_a_r import TupleVariation
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(['.notdef', 'I'])
fb.setupCharacterMap({0x49: 'I'})
glyphs = {}
for name in ['.notdef', 'I']:
    pen = TTGlyphPen(None)
    if name == 'I':
        pen.moveTo((100, 0)); pen.lineTo((100, 700)); pen.lineTo((300, 700)); pen.lineTo((300, 0)); pen.closePath()
    glyphs[name] = pen.glyph()
fb.setupGlyf(glyphs)
fb.setupHorizontalMetrics({'.notdef': (600, 0), 'I': (600, 100)})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': 'Sloped', 'styleName': 'Regular'})
fb.setupOS2(sTypoAscender=800, usWinAscent=800, usWinDescent=200)
fb.setupPost()
fb.setupFvar(axes=[('wght', 100, 400, 900, 'Weight'), ('slnt', -10, 0, 0, 'Slant')],
             instances=[{'location': {'wght': 400, 'slnt': 0}, 'stylename': 'Regular'},
                        {'location': {'wght': 400, 'slnt': -10}, 'stylename': 'Italic'},
                        {'location': {'wght': 900, 'slnt': -10}, 'stylename': 'Black Italic'}])
fb.setupGvar({'I': [TupleVariation({'wght': (0, 1.0, 1.0)},
                                   [(0, 0), (0, 0), (300, 0), (300, 0), (0, 0), (0, 0), (0, 0), (0, 0)]),
                    TupleVariation({'slnt': (-1.0, -1.0, 0)},
                                   [(0, 0), (123, 0), (123, 0), (0, 0), (0, 0), (0, 0), (0, 0), (0, 0)])]})
fb.save(sys.argv[1])
)",
                         ttf);
}

// A COLR v0 font "Layers" whose 'A' is two layers side by side: a red bar 100-300 and a blue bar
// 300-500, 700 high (1000 units, advance 600).
inline bool MakeColourLayerFont(const std::filesystem::path& ttf)
{
    return RunFontScript(R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
names = ['.notdef', 'A', 'red', 'blue']
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(names)
fb.setupCharacterMap({0x41: 'A'})
def box(x0, y0, x1, y1):
    pen = TTGlyphPen(None)
    pen.moveTo((x0, y0)); pen.lineTo((x0, y1)); pen.lineTo((x1, y1)); pen.lineTo((x1, y0)); pen.closePath()
    return pen.glyph()
fb.setupGlyf({'.notdef': TTGlyphPen(None).glyph(), 'A': box(100, 0, 500, 700), 'red': box(100, 0, 300, 700),
              'blue': box(300, 0, 500, 700)})
fb.setupHorizontalMetrics({'.notdef': (600, 0), 'A': (600, 100), 'red': (600, 100), 'blue': (600, 300)})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': 'Layers', 'styleName': 'Regular'})
fb.setupOS2(sTypoAscender=800, usWinAscent=800, usWinDescent=200)
fb.setupPost()
fb.setupCPAL([[(1.0, 0.0, 0.0, 1.0), (0.0, 0.0, 1.0, 1.0)]])
fb.setupCOLR({'A': [('red', 0), ('blue', 1)]}, version=0)
fb.save(sys.argv[1])
)",
                         ttf);
}

// A variable font "Varied" (weight 100-900, default 400) whose 'A' is a bar 200 units wide at
// the default and 500 units at full weight, with the named instances "Thin" (100) and "Black"
// (900); false when fontTools could not make it.
inline bool MakeVariableFont(const std::filesystem::path& ttf)
{
    const std::string script = R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables._g_v_a_r import TupleVariation
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(['.notdef', 'A'])
fb.setupCharacterMap({0x41: 'A'})
glyphs = {}
for name in ['.notdef', 'A']:
    pen = TTGlyphPen(None)
    if name == 'A':
        pen.moveTo((100, 0)); pen.lineTo((100, 700)); pen.lineTo((300, 700)); pen.lineTo((300, 0)); pen.closePath()
    glyphs[name] = pen.glyph()
fb.setupGlyf(glyphs)
fb.setupHorizontalMetrics({'.notdef': (600, 0), 'A': (600, 100)})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': 'Varied', 'styleName': 'Regular'})
fb.setupOS2(sTypoAscender=800, usWinAscent=800, usWinDescent=200)
fb.setupPost()
fb.setupFvar(axes=[('wght', 100, 400, 900, 'Weight')],
             instances=[{'location': {'wght': 100}, 'stylename': 'Thin'},
                        {'location': {'wght': 900}, 'stylename': 'Black'}])
fb.setupGvar({'A': [TupleVariation({'wght': (0, 1.0, 1.0)},
                                   [(0, 0), (0, 0), (300, 0), (300, 0), (0, 0), (0, 0), (0, 0), (0, 0)])]})
fb.save(sys.argv[1])
)";
    const std::filesystem::path py = ttf.string() + ".py";
    {
        FILE* f = std::fopen(py.c_str(), "w");
        if (!f)
            return false;
        std::fputs(script.c_str(), f);
        std::fclose(f);
    }
    int status = -1;
    RunCaptured(SystemPython() + " '" + py.string() + "' '" + ttf.string() + "'", &status);
    return status == 0 && std::filesystem::exists(ttf);
}

} // namespace gs::test
