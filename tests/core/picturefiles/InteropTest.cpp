// Files written here open in ImageMagick with the same pixels, and files ImageMagick writes open
// here. ImageMagick is called as /usr/bin/convert (installed by scripts/install-deps).
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "pictures/PictureFiles.h"
#include "support/TestSupport.h"

extern char** environ;

using namespace gs;
using gs::test::ReadFile;
using gs::test::TempDir;
using gs::test::WriteFile;

namespace {

constexpr const char* kConvert = "/usr/bin/convert";

bool HaveImageMagick() { return ::access(kConvert, X_OK) == 0; }

#define REQUIRE_IMAGEMAGICK()                                                          \
    if (!HaveImageMagick())                                                            \
    GTEST_SKIP() << "ImageMagick (/usr/bin/convert) is not installed; run scripts/install-deps"

int RunTool(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

constexpr int W = 5, H = 4;

// Smooth colour with alpha well above zero (associated-alpha readers lose little), and a few
// sharp pixels on row 0 for the lossless formats.
std::vector<uint32_t> Sample()
{
    std::vector<uint32_t> px;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            px.push_back(MakePel(uint8_t(255 - 20 * x - 10 * y), uint8_t(180 + 10 * x), uint8_t(60 + 12 * y),
                                 uint8_t(120 - 8 * x)));
    px[0] = MakePel(255, 255, 0, 0);
    px[1] = MakePel(200, 250, 10, 5); // colour above alpha: unassociated
    return px;
}

// Pixels as ImageMagick sees them: R, G, B, A bytes (unassociated).
std::vector<uint8_t> MagickRGBA(const std::filesystem::path& file, const std::filesystem::path& raw,
                                const std::vector<std::string>& options = {})
{
    std::vector<std::string> args = {kConvert, file.string()};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"-depth", "8", "rgba:" + raw.string()});
    EXPECT_EQ(RunTool(args), 0) << file;
    return ReadFile(raw);
}

std::vector<uint8_t> ToRGBA(const std::vector<uint32_t>& px)
{
    std::vector<uint8_t> out;
    for (uint32_t p : px)
        out.insert(out.end(), {PelR(p), PelG(p), PelB(p), PelA(p)});
    return out;
}

void ExpectNear(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want, int tolerance, const char* what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_NEAR(int(got[i]), int(want[i]), tolerance) << what << " byte " << i;
}

std::unique_ptr<TLogo> Picture(const TLogoInfo& info, const std::vector<uint32_t>& px)
{
    auto logo = std::make_unique<TLogo>();
    logo->SetImage(info, px.data());
    return logo;
}

} // namespace

TEST(Interop, OurFilesOpenInImageMagick)
{
    REQUIRE_IMAGEMAGICK();
    TempDir dir;
    const auto px = Sample();
    auto logo = Picture(NewTGALogoInfo(W, H), px);
    const auto rgba = ToRGBA(px);
    std::vector<uint8_t> opaque = rgba, grey;
    for (size_t i = 0; i < px.size(); ++i) {
        opaque[4 * i + 3] = 255;
        const uint8_t a = PelA(px[i]);
        grey.insert(grey.end(), {a, a, a, 255});
    }

    // ImageMagick keeps a Targa's rows in file order and records the origin as an orientation:
    // -auto-orient gives the picture as the file defines it.
    ASSERT_TRUE(SaveLogoToFile(*logo, (dir / "a.tga").string(), "", nullptr, 0, gfTarga));
    ExpectNear(MagickRGBA(dir / "a.tga", dir / "out.raw", {"-auto-orient"}), rgba, 0, "tga");
    ASSERT_TRUE(SaveLogoToFile(*logo, (dir / "a.tif").string(), "", nullptr, 0, gfTIFF));
    ExpectNear(MagickRGBA(dir / "a.tif", dir / "out.raw"), rgba, 0, "tif");
    // ImageMagick reads the colour planes of a Photoshop file without layers and leaves out the
    // fourth channel (an extra channel to it): the colour is compared, the alpha plane is
    // checked byte by byte in the format's own tests.
    ASSERT_TRUE(SaveLogoToFile(*logo, (dir / "a.psd").string(), "", nullptr, 0, gfPhotoshop));
    ExpectNear(MagickRGBA((dir / "a.psd").string() + "[0]", dir / "out.raw"), opaque, 0, "psd");

    ASSERT_TRUE(SaveLogoToFile(*logo, (dir / "a.bmp").string(), (dir / "a_Alpha.bmp").string(), nullptr, 0, gfBitmap));
    ExpectNear(MagickRGBA(dir / "a.bmp", dir / "out.raw"), opaque, 0, "bmp");
    ExpectNear(MagickRGBA(dir / "a_Alpha.bmp", dir / "out.raw"), grey, 0, "bmp alpha");

    // JPEG: a smooth picture, compared within the codec's tolerance.
    std::vector<uint32_t> smooth(px.size());
    std::vector<uint8_t> smoothRGBA;
    for (int i = 0; i < W * H; ++i) {
        smooth[i] = MakePel(uint8_t(100 + 5 * i), 120, 140, 160);
        smoothRGBA.insert(smoothRGBA.end(), {120, 140, 160, 255});
    }
    auto smoothLogo = Picture(NewTGALogoInfo(W, H), smooth);
    ASSERT_TRUE(SaveLogoToFile(*smoothLogo, (dir / "a.jpg").string(), (dir / "a_Alpha.jpg").string(), nullptr, 95, gfJPeg));
    ExpectNear(MagickRGBA(dir / "a.jpg", dir / "out.raw"), smoothRGBA, 6, "jpg");
    const auto alpha = MagickRGBA(dir / "a_Alpha.jpg", dir / "out.raw");
    ASSERT_EQ(alpha.size(), size_t(W * H * 4));
    for (int i = 0; i < W * H; ++i)
        EXPECT_NEAR(alpha[4 * i], 100 + 5 * i, 6) << i;
}

TEST(Interop, ImageMagickFilesOpenHere)
{
    REQUIRE_IMAGEMAGICK();
    TempDir dir;
    const auto px = Sample();
    const auto rgba = ToRGBA(px);
    WriteFile(dir / "in.raw", rgba);
    const std::string size = std::to_string(W) + "x" + std::to_string(H);
    auto make = [&](const std::string& out, std::vector<std::string> options) {
        std::vector<std::string> args = {kConvert, "-size", size, "-depth", "8", "rgba:" + (dir / "in.raw").string()};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back((dir / out).string());
        ASSERT_EQ(RunTool(args), 0) << out;
    };
    auto load = [&](const std::string& name) {
        auto logo = LoadLogoFromFile((dir / name).string());
        EXPECT_TRUE(logo) << name;
        return logo;
    };
    auto pixelsOf = [](const TLogo& logo) {
        return ToRGBA(std::vector<uint32_t>(logo.Pixels(), logo.Pixels() + logo.Info().PixelCount()));
    };
    std::vector<uint8_t> opaque = rgba;
    for (size_t i = 3; i < opaque.size(); i += 4)
        opaque[i] = 255;

    struct Case { std::string file; std::vector<std::string> options; uint8_t format; bool alpha; int tolerance; };
    const Case cases[] = {
        // Without an orientation ImageMagick stores the top row first yet marks the file
        // bottom-up; with -orient the file says what it holds.
        {"plain.tga", {"-orient", "TopLeft"}, fmTGA, true, 0},
        {"rle.tga", {"-orient", "TopLeft", "-compress", "RLE"}, fmTGA, true, 0},
        {"bottomup.tga", {"-flip", "-orient", "BottomLeft"}, fmTGA, true, 0},
        {"plain.tif", {}, fmTGA, true, 0},
        {"lzw.tif", {"-compress", "LZW"}, fmTGA, true, 0},
        {"zip.tif", {"-compress", "Zip"}, fmTGA, true, 0},
        {"assoc.tif", {"-define", "tiff:alpha=associated"}, fmTGA, true, 4},
        {"rgb.tif", {"-alpha", "off"}, fmTGA, false, 0},
        {"rgba.bmp", {}, fmBitmap, false, 0},
        {"rgb.bmp", {"-alpha", "off", "-type", "TrueColor"}, fmBitmap, false, 0},
        {"bmp3.bmp", {"-alpha", "off"}, fmBitmap, false, 0}, // written as BMP3: below
        {"q95.jpg", {"-alpha", "off", "-quality", "95"}, fmBitmap, false, 40},
        {"progressive.jpg", {"-alpha", "off", "-quality", "95", "-interlace", "JPEG"}, fmBitmap, false, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        if (c.file == "bmp3.bmp") {
            std::vector<std::string> args = {kConvert, "-size", size, "-depth", "8", "rgba:" + (dir / "in.raw").string(),
                                             "-alpha", "off", "BMP3:" + (dir / c.file).string()};
            ASSERT_EQ(RunTool(args), 0);
        } else {
            make(c.file, c.options);
        }
        auto logo = load(c.file);
        ASSERT_TRUE(logo);
        EXPECT_EQ(logo->Info().Format, c.format);
        EXPECT_EQ(logo->GetWidth(), W);
        EXPECT_EQ(logo->GetHeight(), H);
        ExpectNear(pixelsOf(*logo), c.alpha ? rgba : opaque, c.tolerance, c.file.c_str());
    }

    // Grey and palette files: every pixel read as its grey level or palette colour.
    make("grey.jpg", {"-alpha", "off", "-colorspace", "Gray", "-quality", "95"});
    make("grey.bmp", {"-alpha", "off", "-colorspace", "Gray", "-type", "Grayscale"});
    make("palette.bmp", {"-alpha", "off", "-type", "Palette"});
    make("rle8.bmp", {"-alpha", "off", "-type", "Palette", "-compress", "RLE"});
    make("palette.tif", {"-alpha", "off", "-type", "Palette"});
    auto ref = load("palette.bmp");
    ASSERT_TRUE(ref);
    ExpectNear(pixelsOf(*ref), opaque, 0, "palette.bmp");
    for (const char* name : {"rle8.bmp", "palette.tif"}) {
        auto logo = load(name);
        ASSERT_TRUE(logo);
        ExpectNear(pixelsOf(*logo), opaque, 0, name);
    }
    auto greyJpg = load("grey.jpg");
    auto greyBmp = load("grey.bmp");
    ASSERT_TRUE(greyJpg && greyBmp);
    const auto gj = pixelsOf(*greyJpg), gb = pixelsOf(*greyBmp);
    for (size_t i = 0; i < gj.size(); i += 4) {
        EXPECT_EQ(gb[i], gb[i + 1]);
        EXPECT_EQ(gb[i], gb[i + 2]);
        EXPECT_NEAR(gj[i], gb[i], 8);
    }
}
