/*
 * Checks the resampling routines against a second, slow calculation made here in plain integer
 * arithmetic, and against small pictures worked out by hand. Reference takes its weights from
 * ContributorLists, which is tested on known numbers of its own, runs one pass along the rows and
 * one down the columns, and ResampleLogo has to match it bit for bit. Random supplies repeatable
 * pictures and Make pictures with chosen pixels. The thread count outlives the test that sets it,
 * so tests that change it put it back to 0 when they are done.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "base/Exceptions.h"
#include "pictures/Resample.h"

using namespace gs;

namespace {

// Packs a into the lowest byte and r into the highest, in the order Chan counts: Chan(p, 0) gives
// a back and Chan(p, 3) gives r. Pel(64, 50, 50, 50) is 0x32323240.
uint32_t Pel(int a, int b, int g, int r) { return uint32_t(a) | uint32_t(b) << 8 | uint32_t(g) << 16 | uint32_t(r) << 24; }
int Chan(uint32_t p, int c) { return int((p >> (8 * c)) & 0xFF); }

struct Picture {
    TLogoInfo info;
    PixelBuffer pixels;
    uint32_t at(int x, int y) const { return pixels[size_t(y) * info.Width + size_t(x)]; }
};

// The whole of values is copied, so it must not have more than w * h entries or the copy runs past
// the allocated pixels.
Picture Make(int w, int h, const std::vector<uint32_t>& values, uint8_t format = fmRGBA)
{
    Picture p;
    p.info = NewLogoInfo(w, h);
    p.info.Format = format;
    p.pixels = AllocPixels(size_t(w) * size_t(h));
    std::memcpy(p.pixels.get(), values.data(), values.size() * 4);
    return p;
}

// The same seed gives the same picture on every run, so a mismatch can be repeated from the sizes
// and the seed.
Picture Random(int w, int h, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint32_t> v(size_t(w) * size_t(h));
    for (auto& x : v) {
        // Mostly smooth with a few hard edges, so that sharpening filters clamp now and then.
        x = rng() % 7 == 0 ? (rng() & 1 ? 0xFFFFFFFFu : 0u) : rng();
    }
    return Make(w, h, v);
}

// Straight from the description: lists applied with plain integer division.
std::vector<uint32_t> ReferencePass(const std::vector<uint32_t>& src, int count, int lines, bool alongRows,
                                    int dstCount, LogoResampleFilter filter)
{
    // The weights come from the library itself, so this checks how they are applied and not what
    // they are.
    const auto lists = ContributorLists(filter, count, dstCount);
    std::vector<uint32_t> out(size_t(dstCount) * size_t(lines));
    // Along rows, a line is a row and the width changes from count to dstCount. Down columns, a
    // line is a column and the width stays at the number of lines.
    const int srcWidth = alongRows ? count : lines, dstWidth = alongRows ? dstCount : lines;
    for (int line = 0; line < lines; ++line)
        for (int i = 0; i < dstCount; ++i) {
            long long sumW = 0, sum[4] = {0, 0, 0, 0};
            for (const TContributor& c : lists[size_t(i)]) {
                const uint32_t p = alongRows ? src[size_t(line) * size_t(srcWidth) + size_t(c.index)]
                                             : src[size_t(c.index) * size_t(srcWidth) + size_t(line)];
                // The divisor is the sum of the weights really used, not a fixed 256, so lists
                // that add up to less still keep the brightness: 100 and 200 with weights of 85
                // each give 25500 / 170 = 150.
                sumW += c.weight;
                for (int ch = 0; ch < 4; ++ch)
                    sum[ch] += c.weight * Chan(p, ch);
            }
            uint32_t v = 0;
            // A list without contributors has a sum of 0 and leaves the pixel fully transparent,
            // which also avoids a division by zero. The clamp is needed because negative weights
            // can push a channel below 0 or above 255.
            if (sumW > 0)
                for (int ch = 0; ch < 4; ++ch)
                    v |= uint32_t(std::clamp<long long>(sum[ch] / sumW, 0, 255)) << (8 * ch);
            const size_t at = alongRows ? size_t(line) * size_t(dstWidth) + size_t(i) : size_t(i) * size_t(dstWidth) + size_t(line);
            out[at] = v;
        }
    return out;
}

std::vector<uint32_t> Reference(const Picture& p, int w, int h, LogoResampleFilter f)
{
    std::vector<uint32_t> src(p.pixels.get(), p.pixels.get() + size_t(p.info.Width) * p.info.Height);
    // The order matters, since the result between the passes is already cut and clamped to bytes;
    // columns first could round differently. The second pass sees a picture that is w wide, so w
    // is its number of lines and the old height its count.
    auto between = ReferencePass(src, p.info.Width, p.info.Height, true, w, f);
    return ReferencePass(between, p.info.Height, w, false, h, f);
}

std::vector<std::pair<int, int>> Pairs(const std::vector<TContributor>& list)
{
    std::vector<std::pair<int, int>> r;
    for (const auto& c : list)
        r.push_back({c.index, c.weight});
    return r;
}

using P = std::vector<std::pair<int, int>>;

} // namespace

TEST(Resample, ContributorListsOfTheWorkedExamples)
{
    // First and last pixels line up, so destination i sits at source i / 3. Destination 1 is at
    // 1/3 and gets 2/3 and 1/3 of 256, rounded to 171 and 85.
    auto up = ContributorLists(rfTriangle, 2, 4);
    ASSERT_EQ(up.size(), 4u);
    EXPECT_EQ(Pairs(up[0]), (P{{0, 256}}));
    EXPECT_EQ(Pairs(up[1]), (P{{0, 171}, {1, 85}}));
    EXPECT_EQ(Pairs(up[2]), (P{{0, 85}, {1, 171}}));
    EXPECT_EQ(Pairs(up[3]), (P{{1, 256}}));

    // Shrinking 4 to 2 puts the destinations three source pixels apart, and each weight is a third
    // of 256. A list adds up to 170 only, which is why the weighted sum cannot simply be divided
    // by 256.
    auto down = ContributorLists(rfBox, 4, 2);
    EXPECT_EQ(Pairs(down[0]), (P{{0, 85}, {1, 85}}));
    EXPECT_EQ(Pairs(down[1]), (P{{2, 85}, {3, 85}}));

    // Same size with the triangle: one weight of 256 on the same index.
    auto same = ContributorLists(rfTriangle, 7, 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(Pairs(same[size_t(i)]), (P{{i, 256}}));

    // Lanczos and Mitchell have negative lobes; zero weights are never stored.
    for (LogoResampleFilter f : {rfLanczos, rfMitchell}) {
        bool negative = false;
        for (const auto& list : ContributorLists(f, 10, 23))
            for (const auto& c : list) {
                EXPECT_NE(c.weight, 0);
                negative |= c.weight < 0;
            }
        EXPECT_TRUE(negative) << f;
    }
}

TEST(Resample, FilterValues)
{
    // The box includes its edge: 0.5 still gives 1, while 0.5001 gives 0. That decides whether a
    // source pixel exactly half a pixel away contributes.
    struct Case {
        LogoResampleFilter f;
        float t, value;
    } cases[] = {
        {rfBox, 0.5f, 1.0f},        {rfBox, 0.5001f, 0.0f},      {rfTriangle, 0.25f, 0.75f},
        {rfTriangle, 1.0f, 0.0f},   {rfHermite, 0.5f, 0.5f},     {rfBell, 0.0f, 0.75f},
        {rfBell, 1.0f, 0.125f},     {rfBell, 1.5f, 0.0f},        {rfSpline, 0.0f, 2.0f / 3.0f},
        {rfSpline, 1.0f, 1.0f / 6}, {rfLanczos, 0.0f, 1.0f},     {rfLanczos, 3.0f, 0.0f},
        {rfMitchell, 0.0f, 16.0f / 18}, {rfMitchell, 2.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ResampleFilterValue(c.f, c.t), c.value) << c.f << " at " << c.t;
    EXPECT_LT(ResampleFilterValue(rfLanczos, 1.5f), 0.0f);
    // Lanczos reaches this zero through the sine of pi in floats, which is not exactly 0, hence
    // the tolerance.
    EXPECT_NEAR(ResampleFilterValue(rfLanczos, 1.0f), 0.0f, 1e-6);
}

TEST(Resample, WorkedExamplePixels)
{
    Picture p = Make(2, 1, {Pel(255, 0, 100, 200), Pel(0, 30, 10, 250)});
    TLogoInfo info;
    PixelBuffer out;
    ASSERT_TRUE(ResampleLogo(p.info, p.pixels.get(), 4, 1, rfTriangle, rfTriangle, info, out));
    EXPECT_EQ(info.Width, 4);
    EXPECT_EQ(out[0], p.pixels[0]);
    EXPECT_EQ(out[3], p.pixels[1]);
    // The division drops the remainder. For channel 0 the values are 255 and 0: 171 * 255 / 256
    // gives 170 and 85 * 255 / 256 gives 84. The end pixels have a single weight of 256 and come
    // through unchanged.
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(Chan(out[1], c), (171 * Chan(p.pixels[0], c) + 85 * Chan(p.pixels[1], c)) / 256);
        EXPECT_EQ(Chan(out[2], c), (85 * Chan(p.pixels[0], c) + 171 * Chan(p.pixels[1], c)) / 256);
    }
}

// Runs a test with filtered resampling split over a given number of threads, down to the least
// work, so that small pictures are split too.
class ResampleThreads : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { SetResampleThreads(GetParam(), 1); }
    // Keeps the forced split from carrying over into tests that do not use this fixture.
    void TearDown() override { SetResampleThreads(0); }
};

// The generator names each instance by its thread count, so a failure shows 7 and not the position
// of 7 in the list.
INSTANTIATE_TEST_SUITE_P(Threads, ResampleThreads, ::testing::Values(1, 2, 7),
                         [](const auto& info) { return std::to_string(info.param); });

// The fast passes must give exactly what the plain arithmetic gives, for every filter, growing and
// shrinking, at widths that do and do not fill whole vector blocks, down to extreme reductions,
// however many threads share the work.
TEST_P(ResampleThreads, MatchesPlainArithmeticBitForBit)
{
    struct Size {
        int sw, sh, dw, dh;
    } sizes[] = {
        {1, 1, 1, 1},   {1, 1, 7, 5},   {2, 3, 9, 1},   {9, 7, 9, 7},    {13, 11, 5, 4},
        {33, 17, 70, 40}, {40, 30, 1, 1}, {37, 29, 4, 3}, {300, 5, 3, 13}, {2000, 3, 7, 2},
        {5, 300, 6, 11}, {61, 47, 23, 130},
    };
    uint32_t seed = 1;
    for (const Size& s : sizes)
        for (int f = rfBox; f <= rfMitchell; ++f) {
            // The loop counts through the enumerators, so they must stay consecutive, and a filter
            // placed after rfMitchell would not be covered.
            const auto filter = LogoResampleFilter(f);
            Picture p = Random(s.sw, s.sh, seed++);
            TLogoInfo info;
            PixelBuffer out;
            ASSERT_TRUE(ResampleLogo(p.info, p.pixels.get(), s.dw, s.dh, filter, filter, info, out));
            const auto expected = Reference(p, s.dw, s.dh, filter);
            ASSERT_EQ(0, std::memcmp(out.get(), expected.data(), expected.size() * 4))
                << s.sw << "x" << s.sh << " -> " << s.dw << "x" << s.dh << " filter " << f;
        }
}

// Rows made a block at a time, in any order, are the rows of the whole result.
TEST_P(ResampleThreads, RowsInBlocksAreTheWholeResult)
{
    Picture p = Random(53, 41, 21);
    // With a key pending, the blockwise path also has to clear keyed pixels and report the key as
    // used, just as the whole run does.
    p.info.UseColorKey = 1;
    p.info.ColorKey = 7;
    for (LogoResampleFilter f : {rfTriangle, rfLanczos}) {
        TLogoInfo info;
        PixelBuffer whole;
        ASSERT_TRUE(ResampleLogo(p.info, p.pixels.get(), 97, 67, f, f, info, whole));
        const TResampler resampler(p.info, p.pixels.get(), 97, 67, f, f);
        EXPECT_EQ(resampler.OutInfo(), info);
        // The fill value makes a row that no block wrote stand out in the comparison.
        std::vector<uint32_t> pieces(97 * 67, 0xDEADBEEF);
        for (int y1 = 67; y1 > 0; y1 -= 10) { // bottom block first, as the Targa writer asks
            // The blocks are 57 to 67, 47 to 57 and so on; the last one starts at y1 = 7 and is
            // cut to seven rows instead of beginning at -3.
            const int y0 = std::max(0, y1 - 10);
            resampler.Rows(y0, y1, &pieces[size_t(y0) * 97]);
        }
        EXPECT_EQ(0, std::memcmp(pieces.data(), whole.get(), pieces.size() * 4)) << f;
    }
    // An empty target size is no error for the constructor; it yields an empty picture
    // description.
    const TResampler none(p.info, p.pixels.get(), 0, 5, rfTriangle, rfTriangle);
    EXPECT_EQ(none.OutInfo(), NewLogoInfo(0, 0));
}

// A large job gives the same bytes split or not; the split follows the thread setting, and a
// picture too small to be worth a thread runs on one.
TEST(Resample, LargeJobsSplitOverThreadsWithTheSameResult)
{
    const int sw = 1280, sh = 960;
    Picture p = Random(sw, sh, 77);
    const struct {
        int dw, dh;
        LogoResampleFilter f;
    } jobs[] = {{2001, 1501, rfTriangle}, {157, 119, rfLanczos}, {1280, 1999, rfMitchell}};
    for (const auto& job : jobs) {
        // Called without the least-work argument, unlike in the fixture, so the default amount
        // decides here whether a job is split. The single-thread result is what the split ones are
        // compared with.
        SetResampleThreads(1);
        EXPECT_EQ(ResampleThreadCount(sw, sh, job.dw, job.dh, job.f, job.f), 1);
        TLogoInfo info;
        PixelBuffer single;
        ASSERT_TRUE(ResampleLogo(p.info, p.pixels.get(), job.dw, job.dh, job.f, job.f, info, single));
        for (int threads : {2, 7}) {
            SetResampleThreads(threads);
            EXPECT_EQ(ResampleThreadCount(sw, sh, job.dw, job.dh, job.f, job.f), threads);
            PixelBuffer split;
            ASSERT_TRUE(ResampleLogo(p.info, p.pixels.get(), job.dw, job.dh, job.f, job.f, info, split));
            ASSERT_EQ(0, std::memcmp(single.get(), split.get(), size_t(job.dw) * size_t(job.dh) * 4))
                << job.dw << "x" << job.dh << " with " << threads << " threads";
        }
    }
    SetResampleThreads(7);
    // Seven threads are still set, so it is the small amount of work alone that brings the count
    // down to one.
    EXPECT_EQ(ResampleThreadCount(200, 150, 44, 33, rfLanczos, rfLanczos), 1) << "a thumbnail";
    EXPECT_EQ(ResampleThreadCount(sw, sh, 3000, 1, rfTriangle, rfTriangle), 1) << "one output row";
    SetResampleThreads(0);
}

// Weight tables are made once per filter and sizes and shared: threads asking for the same and
// for different tables at once all get exactly the plain arithmetic's pixels.
TEST(Resample, SharedWeightTablesFromThreadsAtOnce)
{
    struct Job {
        Picture p;
        int dw, dh;
        LogoResampleFilter f;
        std::vector<uint32_t> expected;
    };
    std::vector<Job> jobs;
    uint32_t seed = 500;
    // The sizes overlap on purpose: 31 and 29 both go to 14 columns, and 23 rows go to both 18 and
    // 11. A shared table looked up by only one of its two sizes would give wrong pixels here.
    for (int f = rfBox; f <= rfMitchell; ++f)
        for (const auto& [sw, sh, dw, dh] : {std::array{31, 23, 14, 18}, std::array{29, 23, 14, 11}, std::array{9, 8, 14, 12}}) {
            Job job{Random(sw, sh, seed++), dw, dh, LogoResampleFilter(f), {}};
            // Worked out before any thread starts, so the threads only read the jobs and the
            // atomic counter is the one thing they all write.
            job.expected = Reference(job.p, dw, dh, job.f);
            jobs.push_back(std::move(job));
        }
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    // t is captured by copy because the loop goes on changing it while the threads run.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round)
                for (size_t k = 0; k < jobs.size(); ++k) {
                    // Thread t starts 5 * t jobs further on and wraps round, so at any moment the
                    // threads tend to want different tables, yet each of them gets to every job in
                    // every round.
                    const Job& job = jobs[(k + size_t(t) * 5) % jobs.size()];
                    TLogoInfo info;
                    PixelBuffer out;
                    if (!ResampleLogo(job.p.info, job.p.pixels.get(), job.dw, job.dh, job.f, job.f, info, out) ||
                        std::memcmp(out.get(), job.expected.data(), job.expected.size() * 4) != 0)
                        ++mismatches;
                }
        });
    // The joins come before the counter is read, so that every mismatch has been counted.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, 0);
}

TEST(Resample, EdgesOfOneColumnSourcesAndEmptyLists)
{
    Picture p = Make(1, 2, {Pel(200, 10, 20, 30), Pel(90, 80, 70, 60)});
    TLogoInfo info;
    PixelBuffer out;
    // Triangle: every destination column equals the source column.
    ASSERT_TRUE(ResampleLogo(p.info, p.pixels.get(), 6, 2, rfTriangle, rfTriangle, info, out));
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(out[size_t(x)], p.pixels[0]);
        EXPECT_EQ(out[size_t(6 + x)], p.pixels[1]);
    }
    // Box: columns whose centre lies beyond half a source pixel get no contributor -> transparent.
    ASSERT_TRUE(ResampleLogo(p.info, p.pixels.get(), 4, 2, rfBox, rfBox, info, out));
    // scale 4: centres 0, 0.25, 0.5, 0.75
    EXPECT_EQ(out[0], p.pixels[0]);
    // The box still reaches 0.25 and, since its edge counts, 0.5 as well, so these columns are
    // plain copies.
    EXPECT_EQ(out[1], p.pixels[0]);
    EXPECT_EQ(out[2], p.pixels[0]);
    // At 0.75 the only source column is out of reach, the weight list is empty and the pixel
    // becomes 0. Index 7 is the same column in the second row.
    EXPECT_EQ(out[3], 0u);
    EXPECT_EQ(out[7], 0u);
}

TEST(Resample, SharpEdgeClampsAndMayLeaveColourAboveAlpha)
{
    // Premultiplied: opaque white next to transparent black, then grey next to black at one alpha.
    std::vector<uint32_t> v;
    for (int x = 0; x < 16; ++x)
        v.push_back(x < 4 ? Pel(255, 255, 255, 255) : x < 8 ? 0 : x < 12 ? Pel(200, 200, 200, 200) : Pel(200, 0, 0, 0));
    Picture p = Make(16, 1, v);
    for (LogoResampleFilter f : {rfLanczos, rfMitchell}) {
    TLogoInfo info;
    PixelBuffer out;
    ASSERT_TRUE(ResampleLogo(p.info, p.pixels.get(), 61, 1, f, f, info, out));
    bool hit0 = false, hit255 = false, bogus = false;
    for (int x = 0; x < 61; ++x) {
        const uint32_t px = out[size_t(x)];
        for (int c = 0; c < 4; ++c) {
            hit0 |= Chan(px, c) == 0;
            hit255 |= Chan(px, c) == 255;
        }
        // Each channel overshoots by itself. In the last eight columns alpha is 200 throughout
        // while colour falls from 200 to 0, so colour swings above 200 beside that edge and alpha
        // stays level.
        bogus |= Chan(px, 3) > Chan(px, 0);
    }
    EXPECT_TRUE(hit0);
    EXPECT_TRUE(hit255);
    EXPECT_TRUE(bogus) << f;
    }
}

TEST(Resample, EmptyInputsGiveEmptyResults)
{
    Picture p = Random(3, 3, 5);
    struct Case {
        const TLogoInfo* info;
        const uint32_t* pixels;
        int w, h;
    };
    TLogoInfo empty = NewLogoInfo(0, 3);
    // One thing is wrong in each case: no target width, a negative target height, no pixels, and a
    // source without width.
    Case cases[] = {{&p.info, p.pixels.get(), 0, 3}, {&p.info, p.pixels.get(), 3, -1},
                    {&p.info, nullptr, 3, 3},       {&empty, p.pixels.get(), 3, 3}};
    for (const Case& c : cases) {
        // Both outputs start out filled, so the checks prove that a refused call empties them and
        // does not just leave them alone.
        TLogoInfo info = NewTGALogoInfo(9, 9);
        PixelBuffer out = AllocPixels(1);
        EXPECT_FALSE(ResampleLogo(*c.info, c.pixels, c.w, c.h, rfLanczos, rfLanczos, info, out));
        EXPECT_EQ(info, NewLogoInfo(0, 0));
        EXPECT_FALSE(out);
        info = NewTGALogoInfo(9, 9);
        ResizeLogo(*c.info, c.pixels, info, rfBox, rfBox, c.w, c.h, out);
        EXPECT_EQ(info, NewLogoInfo(0, 0));
        EXPECT_FALSE(out);
        // FitLogo takes an upper bound and not a target size, so only the cases with a faulty
        // source apply to it.
        if (c.w > 0 && c.h > 0) {
            info = NewTGALogoInfo(9, 9);
            FitLogo(*c.info, c.pixels, info, true, 2, 2, out);
            EXPECT_EQ(info, NewLogoInfo(0, 0));
        }
    }
    TLogoInfo info;
    PixelBuffer out;
    // An oversized target and an unknown filter throw, whereas the empty inputs above merely
    // return false.
    EXPECT_THROW(ResampleLogo(p.info, p.pixels.get(), 70000, 2, rfBox, rfBox, info, out), Exception);
    EXPECT_THROW(ResampleLogo(p.info, p.pixels.get(), 2, 2, LogoResampleFilter(7), rfBox, info, out), Exception);
}

TEST(Resample, ColourKeyAndFormat)
{
    // Key (R 10, G 20, B 30) in the 0x00BBGGRR layout.
    const uint32_t key = 10 | 20 << 8 | 30 << 16;
    // Key and pixel cannot be compared as whole words: the key has red in its lowest byte, the
    // pixel has alpha there and red on top. This key is 0x001E140A and the first pixel 0x0A141EFF.
    Picture p = Make(2, 1, {Pel(255, 30, 20, 10), Pel(100, 50, 60, 70)}, fmTGA);
    p.info.UseColorKey = 1;
    p.info.ColorKey = key;
    p.info.GlobalAlpha = 77;
    TLogoInfo info;
    PixelBuffer out;
    ASSERT_TRUE(ResampleLogo(p.info, p.pixels.get(), 2, 1, rfTriangle, rfTriangle, info, out));
    // Only the flag is cleared, since the key has been applied; the key value itself stays in the
    // description.
    EXPECT_EQ(info.UseColorKey, 0);
    EXPECT_EQ(info.ColorKey, key);
    EXPECT_EQ(info.Format, fmTGA);    // resampled as stored, unassociated
    EXPECT_EQ(info.GlobalAlpha, 77);  // not applied
    EXPECT_EQ(out[0], 0u);            // the keyed pixel was cleared first
    EXPECT_EQ(out[1], p.pixels[1]);
    EXPECT_EQ(p.pixels[0], Pel(255, 30, 20, 10)) << "the source is never changed";

    // Nearest neighbour keeps the key pending.
    ResizeLogo(p.info, p.pixels.get(), info, rfBox, rfBox, 4, 2, out);
    // Copied pixels are not mixed with their neighbours, so the keyed colour survives exactly and
    // can still be recognised later.
    EXPECT_EQ(info.UseColorKey, 1);
    EXPECT_EQ(info.GlobalAlpha, 77);
    EXPECT_EQ(out[0], p.pixels[0]);
}

TEST_P(ResampleThreads, NearestNeighbourTablesAndCopy)
{
    int32_t deltas[5];
    // The table holds byte steps, not positions: the first entry leads to the first source column
    // and each later one on from the column before. Columns 0, 0, 1, 2, 2 at four bytes a pixel
    // become 0, 0, 4, 4, 0.
    NearestColumns(deltas, 3, 5); // sources 0, 0, 1, 2, 2 (ties go right)
    EXPECT_EQ(std::vector<int32_t>(deltas, deltas + 5), (std::vector<int32_t>{0, 0, 4, 4, 0}));
    NearestColumns(deltas, 10, 3); // sources 1, 5, 8
    EXPECT_EQ(std::vector<int32_t>(deltas, deltas + 3), (std::vector<int32_t>{4, 16, 12}));
    int64_t offsets[3];
    // Rows get full byte offsets from the start instead of steps. With seven pixels to a row, a
    // row is 28 bytes, and source rows 1, 5 and 8 start at 28, 140 and 224.
    NearestRows(offsets, 10, 3, 7);
    EXPECT_EQ(std::vector<int64_t>(offsets, offsets + 3), (std::vector<int64_t>{28, 140, 224}));

    // Large sizes do not wrap: same size is the identity.
    std::vector<int32_t> big(65535);
    // 65535 * 65535 no longer fits a signed 32-bit integer, so a narrower calculation would go
    // wrong at this size.
    NearestColumns(big.data(), 65535, 65535);
    EXPECT_EQ(big[0], 0);
    EXPECT_EQ(std::count(big.begin() + 1, big.end(), 4), 65534);

    Picture p = Random(10, 10, 9);
    TLogoInfo info;
    PixelBuffer out;
    ResizeLogo(p.info, p.pixels.get(), info, rfBox, rfBox, 3, 3, out);
    const int pick[3] = {1, 5, 8};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(out[size_t(y * 3 + x)], p.at(pick[x], pick[y]));
    // A filter other than box on either axis means filtered resampling.
    PixelBuffer filtered;
    ResizeLogo(p.info, p.pixels.get(), info, rfBox, rfTriangle, 3, 3, filtered);
    // The first filter belongs to the width and the second to the height. After the box pass the
    // picture is 3 wide and 10 high, so the triangle pass runs over 10 pixels in each of 3
    // columns.
    const auto expectedH = ReferencePass(std::vector<uint32_t>(p.pixels.get(), p.pixels.get() + 100), 10, 10, true, 3, rfBox);
    const auto expected = ReferencePass(expectedH, 10, 3, false, 3, rfTriangle);
    EXPECT_EQ(0, std::memcmp(filtered.get(), expected.data(), 9 * 4));
}

TEST_P(ResampleThreads, FitLogoSizesAndFilters)
{
    // The filter follows from the size of the result: 60 x 45 is 2700 pixels and uses the
    // triangle, 40 x 40 is 1600 and uses Lanczos. The smaller ratio sets the size: 300 x 400 into
    // 100 x 100 is scaled by 1/4 to 75 x 100.
    struct Case {
        int w, h, maxW, maxH, fw, fh;
        LogoResampleFilter filter;
    } cases[] = {
        {800, 600, 60, 45, 60, 45, rfTriangle}, // equal ratios: height-limited
        {800, 600, 60, 60, 60, 45, rfTriangle}, // width-limited
        {40, 30, 60, 45, 40, 30, rfLanczos},    // never enlarged
        {1000, 1, 60, 45, 60, 1, rfLanczos},    // height raised to 1
        {300, 400, 100, 100, 75, 100, rfTriangle},
        {500, 500, 40, 40, 40, 40, rfLanczos},  // result below 2000 pixels
    };
    uint32_t seed = 50;
    for (const Case& c : cases) {
        Picture p = Random(c.w, c.h, seed++);
        TLogoInfo info;
        PixelBuffer out;
        // The height limit comes before the width limit, the reverse of the order ResampleLogo
        // takes its sizes in.
        FitLogo(p.info, p.pixels.get(), info, true, c.maxH, c.maxW, out);
        ASSERT_EQ(info.Width, c.fw) << c.w << "x" << c.h;
        ASSERT_EQ(info.Height, c.fh) << c.w << "x" << c.h;
        const auto expected = Reference(p, c.fw, c.fh, c.filter);
        EXPECT_EQ(0, std::memcmp(out.get(), expected.data(), expected.size() * 4)) << c.w << "x" << c.h;

        FitLogo(p.info, p.pixels.get(), info, false, c.maxH, c.maxW, out);
        EXPECT_EQ(info.Width, c.fw);
        EXPECT_EQ(info.Height, c.fh);
    }
    // Lanczos at scale 1 reproduces the picture.
    Picture p = Random(40, 30, 3);
    TLogoInfo info;
    PixelBuffer out;
    FitLogo(p.info, p.pixels.get(), info, true, 45, 60, out);
    // At scale 1 the neighbours lie at whole distances, where Lanczos is zero, so each pixel keeps
    // only itself.
    EXPECT_EQ(0, std::memcmp(out.get(), p.pixels.get(), 40 * 30 * 4));
}

TEST(Resample, FitLogoNormalises)
{
    // Unassociated with a pending global alpha and key: applied before filtering, then normalised.
    Picture p = Make(2, 2, {Pel(255, 30, 20, 10), Pel(128, 200, 200, 200), Pel(255, 255, 255, 255), Pel(0, 9, 9, 9)}, fmTGA);
    p.info.UseColorKey = 1;
    p.info.ColorKey = 10 | 20 << 8 | 30 << 16;
    p.info.GlobalAlpha = 128;
    for (bool filtered : {true, false}) {
        TLogoInfo info;
        PixelBuffer out;
        // A 2 x 2 picture already fits into 10 x 10 and is not enlarged, so the filter changes
        // nothing and the values below come from key, global alpha and premultiplying alone.
        FitLogo(p.info, p.pixels.get(), info, filtered, 10, 10, out);
        EXPECT_EQ(info.Format, fmRGBA);
        EXPECT_EQ(info.GlobalAlpha, 255);
        EXPECT_EQ(info.UseColorKey, 0);
        EXPECT_EQ(out[0], 0u);
        // Alpha 128 scaled by 128 -> 64; colour 200 premultiplied by 64 -> 50.
        EXPECT_EQ(out[1], Pel(64, 50, 50, 50));
        // Opaque white. Filtered: alpha applied first (127), then premultiplied (126). Nearest:
        // normalised as it stands, all four channels scaled (127).
        EXPECT_EQ(out[2], filtered ? Pel(127, 126, 126, 126) : Pel(127, 127, 127, 127));
        // Alpha 0 wipes out the stored colour of 9 once it is premultiplied.
        EXPECT_EQ(out[3], 0u);
    }
}
