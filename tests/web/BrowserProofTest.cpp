// Exported fonts in real browsers: headless Chromium (which draws the colour bitmaps) and headless
// Firefox ESR (which draws the SVG glyphs) load the sample page and a test page over a coloured
// background, once with the WOFF2 and once with the TTF. The sample line they draw must be the
// font's own pictures set side by side; the browser's own "H" must stand on the exported "H"'s
// baseline; and a font without a single pixel at half alpha must load.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <tuple>

#include "../core/webexport/WebExportTestSupport.h"
#include "export/WebExport.h"

using namespace gs;
using namespace gs::test;
namespace fs = std::filesystem;

namespace {

std::string RunShell(const std::string& cmd, int& status)
{
    std::string output;
    FILE* pipe = popen((cmd + " 2>&1").c_str(), "r");
    char buf[512];
    while (pipe && std::fgets(buf, sizeof buf, pipe))
        output += buf;
    status = pipe ? pclose(pipe) : -1;
    return output;
}

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

void WriteText(const fs::path& path, const std::string& text)
{
    WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// A picture of PatternPixels whose rows from `clear` down are transparent, so that the letters
// stand on a line above the picture's bottom.
void PutStandingPicture(TMachineFont& font, int code, int w, int h, int seed, int clear)
{
    std::vector<uint32_t> pixels = PatternPixels(w, h, seed);
    for (int y = clear; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[size_t(y) * w + x] = 0;
    font.SetCharPicture(NewLogoInfo(w, h), pixels.data(), false, "", code);
}

// A red block, rows top to bottom - 1 and columns 2 to w - 3 inked.
void PutBlock(TMachineFont& font, int code, int w, int h, int top, int bottom)
{
    std::vector<uint32_t> pixels(size_t(w) * h, 0);
    for (int y = top; y < bottom; ++y)
        for (int x = 2; x < w - 2; ++x)
            pixels[size_t(y) * w + x] = MakePel(255, 255, 0, 0);
    font.SetCharPicture(NewLogoInfo(w, h), pixels.data(), false, "", code);
}

std::string ExpectJson(const TMachineFont& font, const std::string& line, const std::string& extra)
{
    std::string json = "{\"tolerance\": 2" + extra + ", \"glyphs\": [";
    for (size_t i = 0; i < line.size(); ++i) {
        const TCharDirEntry e = font.GetCharInfo(line[i]);
        json += std::string(i ? ", " : "") + "{\"w\": " + std::to_string(e.Width) + ", \"h\": " +
                std::to_string(e.Height) + ", \"rgba\": \"" + StraightHex(font, line[i], nullptr) + "\"}";
    }
    return json + "]}";
}

class BrowserProof : public ::testing::TestWithParam<std::tuple<const char*, const char*>> {
protected:
    // Screenshots the page (800 x 300) and compares it with what expect describes; "" when equal.
    std::string ShootAndCompare(const fs::path& page, const fs::path& work, const std::string& expect)
    {
        const std::string browser = std::get<0>(GetParam());
        fs::create_directories(work);
        WriteText(work / "expect.json", expect);
        int status = 0;
        std::string output = RunShell("/usr/bin/python3 " GLYPHSMITH_TEST_DATA "/../web/screenshot.py " + browser +
                                          " " + Quote(page) + " " + Quote(work / "shot.png") + " 800 300 " +
                                          Quote(work / "browser"),
                                      status);
        if (status != 0)
            return "screenshot failed: " + output;
        output = RunShell("/usr/bin/python3 " GLYPHSMITH_TEST_DATA "/../web/compare_screenshot.py " +
                              Quote(work / "shot.png") + " " + Quote(work / "expect.json"),
                          status);
        std::printf("%s %s %s: %s", browser.c_str(), std::get<1>(GetParam()), page.filename().c_str(), output.c_str());
        if (status == 0)
            return "";
        const fs::path kept = fs::temp_directory_path() /
                              ("browser-proof-" + browser + "-" + page.stem().string() + "-" +
                               std::string(std::get<1>(GetParam())).substr(0, std::string(std::get<1>(GetParam())).find(',')) + ".png");
        fs::copy_file(work / "shot.png", kept, fs::copy_options::overwrite_existing);
        // The page and the fonts too, to look at them in a browser.
        const fs::path files = kept.parent_path() / (kept.stem().string() + "-files");
        fs::remove_all(files);
        fs::copy(page.parent_path(), files, fs::copy_options::recursive);
        return output + "(the screenshot is kept as " + kept.string() + ", the page in " + files.string() + ")";
    }
};

} // namespace

TEST_P(BrowserProof, LinesMatchThePicturesAndTheBaseline)
{
    const std::string browser = std::get<0>(GetParam());
    TempDir dir;
    TMachineFont font;
    font.NewFont(1);
    // Different widths, one shorter picture, soft edges and fully transparent pixels; the
    // capitals stand on row 18 of 24, and so does the block "H".
    PutStandingPicture(font, 'A', 14, 24, 1, 18);
    PutStandingPicture(font, 'B', 9, 24, 2, 18);
    PutStandingPicture(font, 'C', 21, 24, 3, 18);
    PutPicture(font, 'D', 6, 17, 4);
    PutPicture(font, ' ', 8, 24, 5);
    PutBlock(font, 'H', 12, 24, 4, 18);
    const std::string sample = "ABCD AC";

    TWebExportOptions options;
    options.Formats = ParseWebFormats(std::get<1>(GetParam()));
    options.OutDir = dir / "out";
    options.BaseName = "proof";
    options.Sample = sample;
    const TWebExportResult result = ExportForWeb(font, nullptr, options);
    EXPECT_EQ(result.Baseline, 18);
    EXPECT_EQ(result.Ppem, 24);

    // Not one pixel at half alpha: no outline but .notdef's box.
    TMachineFont faint;
    faint.NewFont(2);
    for (int code : {'A', 'B'}) {
        std::vector<uint32_t> pixels(6 * 9, MakePel(100, 30, 60, 90));
        faint.SetCharPicture(NewLogoInfo(6, 9), pixels.data(), false, "", code);
    }
    TWebExportOptions faintOptions = options;
    faintOptions.BaseName = "faint";
    faintOptions.Formats &= wfTtf | wfWoff2;
    ExportForWeb(faint, nullptr, faintOptions);
    const std::string faintFile = options.Formats & wfWoff2 ? "faint.woff2" : "faint.ttf";

    // The sample page: a transparent page (Firefox shows it over white).
    const std::string pageBackground = browser == "firefox" ? ", \"background\": [255, 255, 255, 255]" : "";
    EXPECT_EQ(ShootAndCompare(options.OutDir / "proof.html", dir / "sample", ExpectJson(font, sample, pageBackground)),
              "");

    // A page of one's own over a colour, with the browser's own "H" beside the exported one, and
    // a square that turns green once the faint font has loaded (red when it fails).
    WriteText(options.OutDir / "over.html",
              "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><link rel=\"stylesheet\" href=\"proof.css\">\n"
              "<style>html, body { margin: 0; background: #2a5caa; }\n"
              "#loaded { position: absolute; left: 700px; top: 200px; width: 20px; height: 20px; }</style>\n"
              "</head><body>\n<div class=\"" + result.Class + "\">" + sample + "</div>\n"
              "<div class=\"" + result.Class + "\">H<span style=\"font: 16px 'DejaVu Sans'; color: #00ff00\">H</span>"
              "</div>\n<div id=\"loaded\"></div>\n<script>\n"
              "new FontFace('faint', 'url(" + faintFile + ")').load().then(\n"
              "  () => { document.getElementById('loaded').style.background = '#00ff00'; },\n"
              "  () => { document.getElementById('loaded').style.background = '#ff0000'; });\n"
              "</script>\n</body></html>\n");
    const std::string over = ", \"background\": [42, 92, 170, 255], \"baseline\": {\"top\": 24, \"row\": 18, "
                             "\"left\": 12, \"ink\": [255, 0, 0]}, \"marker\": {\"x\": 710, \"y\": 210, "
                             "\"rgb\": [0, 255, 0]}";
    EXPECT_EQ(ShootAndCompare(options.OutDir / "over.html", dir / "over", ExpectJson(font, sample, over)), "");
}

// Each browser once with the WOFF2 the rule names first, once with the TTF alone.
INSTANTIATE_TEST_SUITE_P(Browsers, BrowserProof,
                         ::testing::Combine(::testing::Values("chromium", "firefox"),
                                            ::testing::Values("woff2,css,html", "ttf,css,html")),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) +
                                    (std::string(std::get<1>(info.param)).starts_with("woff2") ? "Woff2" : "TtfAlone");
                         });
