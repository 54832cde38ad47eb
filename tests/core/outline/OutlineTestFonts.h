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
