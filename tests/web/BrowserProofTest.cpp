// The exported sample page in a real browser: headless Chromium loads it from a local file, and
// the sample line it draws must be the font's own pictures set side by side.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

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

// Screenshots the page with a transparent background at one device pixel per CSS pixel.
fs::path Screenshot(const fs::path& page, const fs::path& dir)
{
    const fs::path shot = dir / "shot.png";
    const std::string cmd = "timeout 120 chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run "
                            "--disable-background-networking --disable-component-update --disable-sync "
                            "--hide-scrollbars --force-device-scale-factor=1 --default-background-color=00000000 "
                            "--user-data-dir=" +
                            Quote(dir / "profile") + " --window-size=800,300 --screenshot=" + Quote(shot) +
                            " 'file://" + page.string() + "'";
    int status = 0;
    const std::string output = RunShell(cmd, status);
    EXPECT_TRUE(fs::exists(shot)) << output;
    return shot;
}

class BrowserProof : public ::testing::TestWithParam<const char*> {};

} // namespace

TEST_P(BrowserProof, SampleLineMatchesThePicturesSideBySide)
{
    TempDir dir;
    TMachineFont font;
    font.NewFont(1);
    // Different widths, one shorter picture, soft edges and fully transparent pixels.
    PutPicture(font, 'A', 14, 24, 1);
    PutPicture(font, 'B', 9, 24, 2);
    PutPicture(font, 'C', 21, 24, 3);
    PutPicture(font, 'D', 6, 17, 4);
    PutPicture(font, ' ', 8, 24, 5);
    const std::string sample = "ABCD AC";

    TWebExportOptions options;
    options.Formats = ParseWebFormats(GetParam());
    options.OutDir = dir / "out";
    options.BaseName = "proof";
    options.Sample = sample;
    ExportForWeb(font, nullptr, options);

    std::string json = "{\"tolerance\": 4, \"glyphs\": [";
    for (size_t i = 0; i < sample.size(); ++i) {
        const TCharDirEntry e = font.GetCharInfo(sample[i]);
        json += std::string(i ? ", " : "") + "{\"w\": " + std::to_string(e.Width) + ", \"h\": " +
                std::to_string(e.Height) + ", \"rgba\": \"" + StraightHex(font, sample[i], nullptr) + "\"}";
    }
    json += "]}";
    WriteFile(dir / "expect.json", std::vector<uint8_t>(json.begin(), json.end()));

    const fs::path shot = Screenshot(options.OutDir / "proof.html", dir.path());
    int status = 0;
    const std::string output = RunShell("/usr/bin/python3 " GLYPHSMITH_TEST_DATA "/../web/compare_screenshot.py " +
                                       Quote(shot) + " " + Quote(dir / "expect.json"),
                                   status);
    EXPECT_EQ(status, 0) << output;
    if (status != 0)
        fs::copy_file(shot, fs::temp_directory_path() / (std::string("browser-proof-") + GetParam() + ".png"),
                      fs::copy_options::overwrite_existing);
}

// Once with the WOFF2 the rule names first, once with the TTF alone.
INSTANTIATE_TEST_SUITE_P(Formats, BrowserProof, ::testing::Values("woff2,css,html", "ttf,css,html"),
                         [](const auto& info) { return std::string(info.index == 0 ? "Woff2" : "TtfAlone"); });
