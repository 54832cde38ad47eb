/*
 * Builds fonts with known pictures and has a web export of them checked by tools outside the
 * program. The fonts are filled first, from generated pixels or from run-length words, and
 * exported by the test. CheckExport then asks the same font for sizes and decoded pixels, writes
 * them as JSON beside the output folder, and starts a Python script that gets that JSON, the
 * folder and the npm modules. The script's exit status and printed text come back as one string,
 * so a test can compare it with "" and show the reasons when it differs.
 */
#pragma once
// Fonts for the web export tests, and the independent check of what an export wrote
// (check_web_export.py: ots-sanitize, fontTools, Pillow and the npm package load-bmfont).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../fonts/FontBuilder.h"
#include "../fonts/FontTestHelpers.h"
#include "base/Stream.h"
#include "export/WebFont.h"
#include "fonts/MachineFont.h"
#include "pictures/LogoTypes.h"
#include "pictures/Palette.h"
#include "support/TestSupport.h"

namespace gs::test {

// A premultiplied picture whose alpha runs through 0, half and full, with colours below it.
inline std::vector<uint32_t> PatternPixels(int w, int h, int seed)
{
    std::vector<uint32_t> p(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The seed is multiplied by 5, so it never moves the k % 5 alpha classes and changes
            // only colours and the mixed alphas. With seed 65 the first pixel has k = 325, alpha
            // 0; the next has k = 332, remainder 2, alpha 128.
            const int k = x * 7 + y * 13 + seed * 5;
            const uint8_t a = uint8_t((k % 5 == 0) ? 0 : (k % 5 == 1) ? 255 : (k % 5 == 2) ? 128 : (k * 37) % 256);
            // A premultiplied colour may not exceed its alpha, hence the modulo by a + 1: for k =
            // 332 and alpha 128 the first colour is 1007 % 129 = 104.
            const auto under = [&](int v) { return uint8_t(a == 0 ? 0 : (v % (a + 1))); };
            p[size_t(y) * w + x] = MakePel(a, under(k * 3 + 11), under(k * 5 + 7), under(k * 11 + 3));
        }
    return p;
}

inline void PutPicture(TMachineFont& font, int code, int w, int h, int seed = 0, bool mixDisabled = false)
{
    TLogoInfo info = NewLogoInfo(w, h);
    info.MixModeDisabled = mixDisabled ? 1 : 0;
    // Seed 0 stands for the character code, so characters differ without the caller choosing
    // seeds.
    const std::vector<uint32_t> pixels = PatternPixels(w, h, seed == 0 ? code : seed);
    font.SetCharPicture(info, pixels.data(), false, "", code);
}

// A font whose characters 65 and 66 are run-length coded (they need the palette).
inline void LoadRunLengthFont(TMachineFont& font)
{
    FontBuilder b;
    b.AddRunLength(65, {RunWord(1, 5, 255, 2), RunWord(2, 3, 100, 4), RunWord(3, 1), RunWord(1, 8, 200, 3)});
    b.AddRunLength(66, {RunWord(0, 2), RunWord(1, 4, 255, 6), RunWord(3, 1), RunWord(2, 6, 60, 1)});
    // A failed ASSERT returns from this helper only; the calling test runs on with the font as it
    // is.
    ASSERT_TRUE(LoadBytes(font, b.Build()));
}

// The straight-alpha pixels of a character as the font's own decoder gives them.
inline std::string StraightHex(const TMachineFont& font, int code, const TSubPalette* palette)
{
    std::unique_ptr<TLogoLetter> letter = font.CreateLetter(code, palette);
    std::string hex;
    // Two hex digits and the terminating zero.
    char buf[3];
    for (size_t i = 0; i < letter->Info().PixelCount(); ++i) {
        const uint32_t p = letter->Pixels()[i];
        const unsigned a = PelA(p);
        const unsigned c[4] = {PelR(p), PelG(p), PelB(p), a};
        for (int k = 0; k < 4; ++k) {
            // Divides the alpha out again, rounding to nearest: colour 64 at alpha 128 gives (64 *
            // 255 + 64) / 128 = 128. Alpha 0 is taken out first because it would divide by zero,
            // and min keeps a colour above its alpha within two digits.
            const unsigned v = k == 3 ? a : a == 0 ? 0 : std::min(255u, (c[k] * 255 + a / 2) / a);
            std::snprintf(buf, sizeof buf, "%02x", v);
            hex += buf;
        }
    }
    return hex;
}

inline std::filesystem::path NodeModulesDir()
{
    // The modules go beside the running test binary, found through /proc, so the working directory
    // doesn't matter.
    const auto dir = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "node";
    const std::string cmd = std::string(GLYPHSMITH_TEST_DATA "/../.." "/scripts/install-node-deps ") + "'" + dir.string() + "'";
    // ASSERT can't be used in a function that returns a value, so after a failure the path is
    // still returned.
    EXPECT_EQ(std::system(cmd.c_str()), 0) << "npm could not install load-bmfont";
    return dir / "node_modules";
}

// Runs the independent checks over an export of the characters of codes (each with its Unicode
// character) and returns what they printed; "" when all passed.
inline std::string CheckExport(const std::filesystem::path& outDir, const std::string& base, const std::string& formats,
                               const TMachineFont& font, const TSubPalette* palette,
                               const std::vector<std::pair<int, uint32_t>>& codes, int lineHeight, int ascent,
                               int padding = 1, bool svg = true)
{
    // The JSON is put together without escaping: base and formats must hold no quotes or
    // backslashes.
    std::string json = "{\"base\": \"" + base + "\", \"formats\": [";
    // Splits at commas. "ab,c" gives "ab" from 0 and "c" from 3, then at is 5 and the loop ends.
    // Because of the <=, an empty string or a trailing comma yields an empty name.
    for (size_t at = 0; at <= formats.size();) {
        size_t end = formats.find(',', at);
        if (end == std::string::npos)
            end = formats.size();
        json += (at ? ", \"" : "\"") + formats.substr(at, end - at) + "\"";
        at = end + 1;
    }
    json += "], \"ppem\": " + std::to_string(lineHeight) + ", \"lineHeight\": " + std::to_string(lineHeight) +
            ", \"ascent\": " + std::to_string(ascent) + ", \"padding\": " + std::to_string(padding) +
            ", \"svg\": " + (svg ? "true" : "false") + ", \"glyphs\": [";
    for (size_t i = 0; i < codes.size(); ++i) {
        const TCharDirEntry e = font.GetCharInfo(codes[i].first);
        json += std::string(i ? ", " : "") + "{\"code\": " + std::to_string(codes[i].first) +
                ", \"char\": " + std::to_string(codes[i].second) + ", \"w\": " + std::to_string(e.Width) +
                ", \"h\": " + std::to_string(e.Height) + ", \"rgba\": \"" +
                StraightHex(font, codes[i].first, palette) + "\"}";
    }
    json += "]}";
    const std::filesystem::path expect = outDir.parent_path() / (base + "-expect.json");
    WriteFile(expect, std::vector<uint8_t>(json.begin(), json.end()));
    // The quotes let paths contain spaces, though not single quotes. 2>&1 brings Python's error
    // messages into the returned text too.
    const std::string cmd = "/usr/bin/python3 " GLYPHSMITH_TEST_DATA "/../.." "/tests/core/webexport/check_web_export.py '" +
                            expect.string() + "' '" + outDir.string() + "' '" + NodeModulesDir().string() + "' 2>&1";
    std::string output;
    FILE* pipe = popen(cmd.c_str(), "r");
    char buf[512];
    while (pipe && std::fgets(buf, sizeof buf, pipe))
        output += buf;
    const int status = pipe ? pclose(pipe) : -1;
    // An empty string means success to the caller, so a silent failure, or a pipe that never
    // opened (status -1), needs a text of its own.
    if (status != 0 && output.empty())
        output = "the checker failed to run";
    return output;
}

} // namespace gs::test
