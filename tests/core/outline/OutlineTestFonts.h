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

} // namespace gs::test
