/*
 * Runs the resample and fit commands on a generated Targa picture and holds their output files
 * against what the picture library makes in the same process. The expected pixels come from
 * ResizeLogo, ResampleLogo or FitLogo and go through WriteTarga, so most comparisons are byte for
 * byte. The tests thus check that the commands agree with the library, not that the filter
 * arithmetic is right. The rest cover other output formats, exit statuses and what is left in the
 * folder when a large output is replaced.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <chrono>
#include <random>
#include <thread>

#include "base/Stream.h"
#include "pictures/PictureFiles.h"
#include "pictures/Resample.h"
#include "pictures/Targa.h"
#include "support/TestSupport.h"

using namespace gs;
using gs::test::RunCli;
using gs::test::TempDir;

namespace {

// The pixels are read with the Width and Height in info, so the two must be kept together.
struct Pic {
    TLogoInfo info;
    PixelBuffer pixels;
};

// An unassociated picture with noise and hard edges, written as a Targa file.
Pic WriteSource(const std::filesystem::path& file, int w, int h)
{
    Pic p;
    p.info = NewTGALogoInfo(w, h);
    p.pixels = AllocPixels(size_t(w) * size_t(h));
    // A fixed seed gives the same picture on each run, so a failure can be repeated.
    std::mt19937 rng(11);
    // About one pixel in five becomes 0xFFFFFFFF, and the others take a second random number. The
    // full-valued pixels beside noise make the hard edges.
    for (size_t i = 0; i < size_t(w) * size_t(h); ++i)
        p.pixels[i] = rng() % 5 == 0 ? 0xFFFFFFFFu : rng();
    TMemoryStream s;
    WriteTarga(p.info, p.pixels.get(), s);
    s.SaveToFile(file);
    // Hands back the pixels as generated, so the expected results do not depend on reading the
    // file again.
    return p;
}

// Uses EXPECT_TRUE because the ASSERT macros cannot be used in a function that returns a value.
// After a failed read the caller still gets a Pic and goes on.
Pic ReadBack(const std::filesystem::path& file)
{
    Pic p;
    bool hasAlpha = false;
    EXPECT_TRUE(ReadTarga(ReadWholeFile(file), p.info, p.pixels, hasAlpha));
    return p;
}

// The sizes are compared first, and the && keeps memcmp from running when they differ, so it stays
// inside both buffers. At four bytes a pixel, 61 x 9 compares 2196 bytes.
bool SamePixels(const Pic& a, const TLogoInfo& info, const PixelBuffer& pixels)
{
    return a.info.Width == info.Width && a.info.Height == info.Height &&
           std::memcmp(a.pixels.get(), pixels.get(), size_t(info.Width) * info.Height * 4) == 0;
}

} // namespace

// Going from 37 x 23 to 61 x 9 enlarges across and shrinks down, so one run exercises both
// directions of a filter.
TEST(ResampleCommands, ResampleEveryFilterMatchesTheLibrary)
{
    TempDir dir;
    const Pic src = WriteSource(dir / "in.tga", 37, 23);
    struct Case {
        std::string filter;
        int f; // -1: nearest
    } cases[] = {{"nearest", -1}, {"box", rfBox},       {"triangle", rfTriangle}, {"hermite", rfHermite},
                 {"bell", rfBell}, {"spline", rfSpline}, {"lanczos", rfLanczos},   {"mitchell", rfMitchell}};
    for (const Case& c : cases) {
        const auto out = dir / ("out-" + c.filter + ".tga");
        auto r = RunCli({"resample", (dir / "in.tga").string(), out.string(), "61", "9", "--filter", c.filter});
        ASSERT_EQ(r.status, 0) << c.filter << ": " << r.err;
        EXPECT_NE(r.out.find("\"width\": 61"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\"height\": 9"), std::string::npos) << r.out;
        TLogoInfo info;
        PixelBuffer expected;
        // Nearest has no filter constant, so -1 selects ResizeLogo; the other names use their
        // constant for both directions.
        if (c.f < 0)
            ResizeLogo(src.info, src.pixels.get(), info, rfBox, rfBox, 61, 9, expected);
        else
            ResampleLogo(src.info, src.pixels.get(), 61, 9, LogoResampleFilter(c.f), LogoResampleFilter(c.f), info, expected);
        EXPECT_TRUE(SamePixels(ReadBack(out), info, expected)) << c.filter;
        // Stricter than the pixel comparison above, as it also covers the header and whatever else
        // the writer puts in the file.
        TMemoryStream s;
        WriteTarga(info, expected.get(), s);
        EXPECT_EQ(test::ReadFile(out), s.Bytes()) << c.filter << ": not the bytes the Targa writer makes";
    }
    // Lanczos is the default.
    auto r = RunCli({"resample", (dir / "in.tga").string(), (dir / "d.tga").string(), "61", "9"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Compares with the file the loop wrote for lanczos, so the loop has to run first.
    EXPECT_EQ(test::ReadFile(dir / "d.tga"), test::ReadFile(dir / "out-lanczos.tga"));
}

TEST(ResampleCommands, LargeTargaOutputIsTheWritersBytes)
{
    // Large enough that the file is written in several slices, and that filtered results are
    // made a slice at a time as they are written, on several threads.
    TempDir dir;
    const Pic src = WriteSource(dir / "in.tga", 5, 3);
    // The cast to int gives both pairs the same type, which the braced list needs. The output is
    // 9000 x 300 x 4 = 10,800,000 bytes of pixels from a source of 15 pixels.
    for (const auto& [filter, f] : {std::pair{"nearest", -1}, std::pair{"triangle", int(rfTriangle)}}) {
        const auto out = dir / (std::string("wide-") + filter + ".tga");
        auto r = RunCli({"resample", (dir / "in.tga").string(), out.string(), "9000", "300", "--filter", filter});
        ASSERT_EQ(r.status, 0) << r.err;
        TLogoInfo info;
        PixelBuffer expected;
        if (f < 0)
            ResizeLogo(src.info, src.pixels.get(), info, rfBox, rfBox, 9000, 300, expected);
        else
            ResampleLogo(src.info, src.pixels.get(), 9000, 300, LogoResampleFilter(f), LogoResampleFilter(f), info, expected);
        TMemoryStream s;
        WriteTarga(info, expected.get(), s);
        EXPECT_EQ(test::ReadFile(out), s.Bytes()) << filter;
    }
}

// The ending of the output name picks the format. The size is checked after loading through the
// library, the pixels are not.
TEST(ResampleCommands, OutputInAnotherFormatLoadsBack)
{
    TempDir dir;
    WriteSource(dir / "in.tga", 20, 10);
    auto r = RunCli({"resample", (dir / "in.tga").string(), (dir / "out.chy").string(), "5", "4", "--filter", "box"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto logo = LoadLogoFromFile((dir / "out.chy").string());
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->GetWidth(), 5);
    EXPECT_EQ(logo->GetHeight(), 4);
}

// An 80 x 60 picture in a 60 x 60 box is scaled by the smaller of 60/80 and 60/60, which is 0.75,
// giving 60 x 45.
TEST(ResampleCommands, FitKeepsAspectAndNormalises)
{
    TempDir dir;
    const Pic src = WriteSource(dir / "in.tga", 80, 60);
    for (bool filtered : {true, false}) {
        const auto out = dir / "fit.tga";
        std::vector<std::string> args = {"fit", (dir / "in.tga").string(), out.string(), "60", "60"};
        // Filtering is what the command does without an option, so the flag is added just for the
        // other case. Both passes write fit.tga, the second over the first.
        if (!filtered)
            args.push_back("--unfiltered");
        auto r = RunCli(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("\"width\": 60"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\"height\": 45"), std::string::npos) << r.out;
        TLogoInfo info;
        PixelBuffer expected;
        FitLogo(src.info, src.pixels.get(), info, filtered, 60, 60, expected);
        ASSERT_EQ(info.Format, fmRGBA);
        // The file holds the normalised (premultiplied) result as the Targa writer stores it.
        TMemoryStream s;
        WriteTarga(info, expected.get(), s);
        EXPECT_EQ(test::ReadFile(out), s.Bytes()) << (filtered ? "filtered" : "unfiltered");
    }
}

TEST(ResampleCommands, ErrorsAndUsage)
{
    TempDir dir;
    WriteSource(dir / "in.tga", 4, 4);
    test::WriteFile(dir / "keep.tga", {1, 2, 3});
    const std::string in = (dir / "in.tga").string();
    // Wrong sizes, a filter name that is not known and a missing height are usage errors with
    // status 2. An input that cannot be opened or read, or an output ending without a format,
    // gives status 1.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string lastLine; // empty: not checked
    } cases[] = {
        {{"resample", in, (dir / "o.tga").string(), "0", "4"}, 2, ""},
        {{"resample", in, (dir / "o.tga").string(), "4", "65536"}, 2, ""},
        {{"resample", in, (dir / "o.tga").string(), "4", "x"}, 2, ""},
        {{"resample", in, (dir / "o.tga").string(), "4", "4", "--filter", "cubic"}, 2, ""},
        {{"resample", in, (dir / "o.tga").string(), "4"}, 2, ""},
        {{"fit", in, (dir / "o.tga").string(), "4", "0"}, 2, ""},
        {{"resample", (dir / "none.tga").string(), (dir / "o.tga").string(), "4", "4"}, 1,
         "Cannot open file: \"" + (dir / "none.tga").string() + "\"."},
        {{"resample", in, (dir / "o.xyz").string(), "4", "4"}, 1, "Unknown Graphic Format"},
        {{"fit", (dir / "keep.tga").string(), (dir / "o.tga").string(), "4", "4"}, 1, ""},
    };
    for (const Case& c : cases) {
        auto r = RunCli(c.args);
        // Index 3 is valid for each row, since the shortest one has exactly four arguments.
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args[3] << ": " << r.err;
        if (!c.lastLine.empty()) {
            EXPECT_EQ(r.lastErrorLine(), c.lastLine);
        }
    }
    // Checked once after the loop, so it covers all the rows that name o.tga.
    EXPECT_FALSE(std::filesystem::exists(dir / "o.tga"));
    EXPECT_EQ(test::ReadFile(dir / "keep.tga"), (std::vector<uint8_t>{1, 2, 3}));
}

// A large output replaced by a new picture: the old file keeps a hidden second name through the
// save and loses it once the command has answered; a command that fails leaves the old file as it
// was, with no second name. Either way nothing is left beside the output.
TEST(ResampleCommands, ReplacingALargeOutputLeavesNothingBehind)
{
    TempDir dir;
    WriteSource(dir / "in.tga", 5, 3);
    const auto out = dir / "big.tga";
    // Lists everything but the input and the output. The directory iterator also returns names
    // that start with a dot, so a hidden second name is seen.
    const auto others = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path().filename() != "in.tga" && entry.path().filename() != "big.tga")
                names.push_back(entry.path().filename().string());
        return names;
    };
    // The old file may go shortly after the command has ended, so this looks again every 10 ms, up
    // to 500 times or about 5 seconds. It returns the last listing, so a failure shows the names
    // left over.
    const auto settled = [&] {
        for (int i = 0; i < 500 && !others().empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return others();
    };
    // 2100 x 2100 x 4 bytes: above the size from which the old file is let go after the answer.
    auto r = RunCli({"resample", (dir / "in.tga").string(), out.string(), "2100", "2100", "--filter", "nearest"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto first = test::ReadFile(out);
    // A height of 2000 instead of 2100 tells the new picture from the old one. At 16,800,000 bytes
    // of pixels it is still a large output.
    r = RunCli({"resample", (dir / "in.tga").string(), out.string(), "2100", "2000", "--filter", "triangle"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"height\": 2000"), std::string::npos) << r.out;
    EXPECT_EQ(ReadBack(out).info.Height, 2000);
    EXPECT_EQ(settled(), std::vector<std::string>{});

    // A failing command (the input is no picture) after the hidden name was made.
    const auto before = test::ReadFile(out);
    test::WriteFile(dir / "bad.tga", std::vector<uint8_t>(100, 7));
    r = RunCli({"resample", (dir / "bad.tga").string(), out.string(), "2100", "2100"});
    EXPECT_NE(r.status, 0);
    // The input has to go before settled() is called, or it would be counted as a leftover.
    std::filesystem::remove(dir / "bad.tga");
    EXPECT_EQ(test::ReadFile(out), before);
    EXPECT_EQ(settled(), std::vector<std::string>{});
    // Shows that the second command did change the file, so the comparison above was with the new
    // picture.
    EXPECT_NE(first, before);
}
