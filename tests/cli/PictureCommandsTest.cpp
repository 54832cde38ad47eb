/*
 * Runs the picture-info and convert commands on small pictures and checks what comes back. A test
 * saves the 2 by 2 sample through the picture library into its own temporary folder, starts a
 * command through RunCli, and then compares the exit status, the JSON text on standard output and,
 * for pixel checks, a raw dump with the bytes of the sample. The last test covers failures: status
 * 1 for a command that ran into a bad picture or format, status 2 for wrong usage.
 */
#include <gtest/gtest.h>

#include "pictures/PictureFiles.h"
#include "support/TestSupport.h"

using namespace gs;
using gs::test::ReadFile;
using gs::test::RunCli;
using gs::test::TempDir;
using gs::test::WriteFile;

namespace {

// Four pixels for a 2 by 2 picture, with 255, 128, 0 and 64 as their first values. The second
// holds 200, more than its 128, so a round trip that scaled the values would show up in the raw
// dump.
const std::vector<uint32_t> kPixels = {MakePel(255, 10, 20, 30), MakePel(128, 200, 100, 0), MakePel(0, 0, 0, 0),
                                       MakePel(64, 32, 16, 8)};

// Returns void because ASSERT_TRUE needs that. A failed save therefore ends this helper but not
// the test that called it.
void SaveSample(const std::filesystem::path& file, int format, const std::string& alphaFile = "")
{
    TLogo logo;
    TLogoInfo info = NewTGALogoInfo(2, 2);
    // The pointer carries no length, so the size in info must match kPixels: 2 x 2 = 4 entries.
    logo.SetImage(info, kPixels.data());
    ASSERT_TRUE(SaveLogoToFile(logo, file.string(), alphaFile, nullptr, 0, format));
}

// Builds what the --raw option is expected to write: four bytes a pixel in the order A, B, G, R,
// without a header, so 16 bytes for the sample.
std::vector<uint8_t> Bytes(const std::vector<uint32_t>& px)
{
    std::vector<uint8_t> out;
    for (uint32_t p : px)
        out.insert(out.end(), {PelA(p), PelB(p), PelG(p), PelR(p)});
    return out;
}

// A plain substring search, so the quotes and the single space after each colon must match the
// output exactly.
bool Has(const std::string& out, const std::string& text) { return out.find(text) != std::string::npos; }

} // namespace

TEST(PictureCommands, InfoDescribesThePictureAsLoaded)
{
    TempDir dir;
    SaveSample(dir / "s.tga", gfTarga);
    auto r = RunCli({"picture-info", (dir / "s.tga").string(), "--raw", (dir / "s.raw").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* field : {"\"format\": 2", "\"width\": 2", "\"height\": 2", "\"globalAlpha\": 255",
                              "\"useColorKey\": false", "\"colorKey\": 0", "\"mixModeDisabled\": false",
                              "\"name\": \"s\"", "\"detectedFormat\": 1", "\"byContent\": false"})
        EXPECT_TRUE(Has(r.out, field)) << field << " in " << r.out;
    EXPECT_EQ(ReadFile(dir / "s.raw"), Bytes(kPixels));

    // Recognised by content when the name says nothing.
    std::filesystem::copy_file(dir / "s.tga", dir / "noext");
    // The copy has the same bytes but no ending, so the same detectedFormat 1 now has to come with
    // byContent true.
    r = RunCli({"picture-info", (dir / "noext").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "\"detectedFormat\": 1"));
    EXPECT_TRUE(Has(r.out, "\"byContent\": true"));
}

// The bitmap and its alpha live in two files. Given both, the command must report format 2 and
// dump the exact sample; given the colour file alone it reports format 1.
TEST(PictureCommands, InfoWithAlphaFile)
{
    TempDir dir;
    SaveSample(dir / "p.bmp", gfBitmap, (dir / "p_Alpha.bmp").string());
    auto r = RunCli({"picture-info", (dir / "p.bmp").string(), "--alpha-file", (dir / "p_Alpha.bmp").string(),
                     "--assoc", "0", "--raw", (dir / "p.raw").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "\"format\": 2"));
    EXPECT_TRUE(Has(r.out, "\"detectedFormat\": 2"));
    EXPECT_EQ(ReadFile(dir / "p.raw"), Bytes(kPixels));

    r = RunCli({"picture-info", (dir / "p.bmp").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "\"format\": 1")); // colour alone: opaque
}

// Takes the sample from TIFF to a bitmap with an alpha file, then to Targa, then to a raw dump.
// Comparing at the end is enough, since a loss in any step would reach the dump.
TEST(PictureCommands, ConvertBetweenFormats)
{
    TempDir dir;
    SaveSample(dir / "s.tif", gfTIFF);
    auto r = RunCli({"convert", (dir / "s.tif").string(), (dir / "out.bmp").string(), "--out-alpha-file",
                     (dir / "out_Alpha.bmp").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "\"format\": 2"));
    r = RunCli({"convert", (dir / "out.bmp").string(), (dir / "back.tga").string(), "--alpha-file",
                (dir / "out_Alpha.bmp").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    r = RunCli({"picture-info", (dir / "back.tga").string(), "--raw", (dir / "back.raw").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "\"format\": 2"));
    EXPECT_EQ(ReadFile(dir / "back.raw"), Bytes(kPixels));

    // For these endings just the exit status and the file's existence are checked, not the pixels.
    // The quality option must be accepted for all three.
    for (const char* out : {"q.jpg", "q.psd", "q.chy"}) {
        r = RunCli({"convert", (dir / "s.tif").string(), (dir / out).string(), "--quality", "50"});
        EXPECT_EQ(r.status, 0) << out << r.err;
        EXPECT_TRUE(std::filesystem::exists(dir / out)) << out;
    }
}

TEST(PictureCommands, Failures)
{
    TempDir dir;
    // 300 equal bytes under a name without an ending, so neither name nor content identifies a
    // format.
    WriteFile(dir / "junk", std::vector<uint8_t>(300, 7));
    SaveSample(dir / "s.tga", gfTarga);
    WriteFile(dir / "keep.bmp", {1, 2, 3});

    // An empty message means the last error line is not compared.
    struct Case { std::vector<std::string> args; int status; std::string message; };
    // The ending matters before the content does: keep.bmp goes to the bitmap reader and fails
    // there, while out.png is refused as an output format. x.psd is not created here, yet the
    // expected message is about the format, unlike the one for missing.tga.
    const Case cases[] = {
        {{"picture-info", (dir / "junk").string()}, 1, "Unknown Graphic Format"},
        {{"picture-info", (dir / "x.psd").string()}, 1, "Unknown Graphic Format"},
        {{"picture-info", (dir / "missing.tga").string()}, 1,
         "Cannot open file: \"" + (dir / "missing.tga").string() + "\"."},
        {{"picture-info", (dir / "keep.bmp").string()}, 1, "Bitmap image is not valid"},
        {{"convert", (dir / "s.tga").string(), (dir / "out.png").string()}, 1, "Unknown Graphic Format"},
        {{"convert", (dir / "junk").string(), (dir / "out.bmp").string()}, 1, "Unknown Graphic Format"},
        {{"picture-info"}, 2, ""},
        {{"convert", (dir / "s.tga").string()}, 2, ""},
        {{"picture-info", (dir / "s.tga").string(), "--assoc", "2"}, 2, ""},
        {{"convert", (dir / "s.tga").string(), (dir / "o.jpg").string(), "--quality", "high"}, 2, ""},
    };
    for (const Case& c : cases) {
        auto r = RunCli(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << r.err;
        if (!c.message.empty()) {
            EXPECT_EQ(r.lastErrorLine(), c.message);
        }
    }
    // An unrecognised file reports detectedFormat -1 before failing.
    auto unknown = RunCli({"picture-info", (dir / "junk").string()});
    EXPECT_TRUE(Has(unknown.out, "\"detectedFormat\": -1")) << unknown.out;

    // A failed conversion leaves the file that was there.
    auto r = RunCli({"convert", (dir / "junk").string(), (dir / "keep.bmp").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(ReadFile(dir / "keep.bmp"), (std::vector<uint8_t>{1, 2, 3}));
}
