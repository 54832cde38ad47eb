// Resampling speed: the two whole-picture jobs of the peer comparison and a thumbnail fit. The
// filtered jobs run on 1 and on 2 threads (the argument), timed by the wall clock; the enlargement
// also a slice at a time into one reused buffer, as resample writes a Targa file, which leaves out
// the page faults of a fresh 192 MB result.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "pictures/Resample.h"

using namespace gs;

namespace {

struct Source {
    TLogoInfo info;
    PixelBuffer pixels;
};

// Keeps one picture at a time. Asking for another size replaces it in place, so a reference from
// an earlier call then shows the new picture; each benchmark therefore asks for its own before its
// loop.
const Source& Picture(int w, int h)
{
    static Source s;
    if (s.info.Width != w || s.info.Height != h) {
        s.info = NewLogoInfo(w, h);
        s.pixels = AllocPixels(size_t(w) * size_t(h));
        // The fixed seed gives a size the same pixels in every run, which keeps results
        // comparable.
        std::mt19937 rng(7);
        for (size_t i = 0; i < size_t(w) * size_t(h); ++i)
            s.pixels[i] = rng();
    }
    return s;
}

void Resample(benchmark::State& state, int sw, int sh, int dw, int dh, LogoResampleFilter filter)
{
    const Source& s = Picture(sw, sh);
    // The thread count comes from the benchmark's argument. The setting outlasts this call, so it
    // is put back to 0 at the end for the benchmarks that set none.
    SetResampleThreads(int(state.range(0)));
    for (auto _ : state) {
        // A new result each pass, so its allocation is timed too.
        TLogoInfo info;
        PixelBuffer out;
        ResampleLogo(s.info, s.pixels.get(), dw, dh, filter, filter, info, out);
        benchmark::DoNotOptimize(out.get());
    }
    // Counts pixels of the result, not of the source: reducing to 1000 x 750 counts 750000 a pass.
    state.SetItemsProcessed(int64_t(state.iterations()) * dw * dh);
    SetResampleThreads(0);
}

void BM_LanczosReduce4000x3000To1000x750(benchmark::State& state) { Resample(state, 4000, 3000, 1000, 750, rfLanczos); }
void BM_TriangleEnlarge4000x3000To8000x6000(benchmark::State& state) { Resample(state, 4000, 3000, 8000, 6000, rfTriangle); }
void BM_MitchellEnlarge640x480To1920x1080(benchmark::State& state) { Resample(state, 640, 480, 1920, 1080, rfMitchell); }

void BM_TriangleEnlargeSlices4000x3000To8000x6000(benchmark::State& state)
{
    const Source& s = Picture(4000, 3000);
    SetResampleThreads(int(state.range(0)));
    const int dw = 8000, dh = 6000, rows = 131; // about 4 MB a slice
    std::vector<uint32_t> slice(size_t(dw) * rows);
    for (auto _ : state) {
        const TResampler resampler(s.info, s.pixels.get(), dw, dh, rfTriangle, rfTriangle);
        // Goes from the bottom up, with y as the exclusive end: first rows 5869 to 6000, then 45
        // more slices. The last has only 105 rows, where std::max keeps the start from becoming
        // -26.
        for (int y = dh; y > 0; y -= rows)
            resampler.Rows(std::max(0, y - rows), y, slice.data());
        benchmark::DoNotOptimize(slice.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * dw * dh);
    SetResampleThreads(0);
}

void BM_FitThumbnail1920x1080(benchmark::State& state)
{
    const Source& s = Picture(1920, 1080);
    for (auto _ : state) {
        TLogoInfo info;
        PixelBuffer out;
        // FitLogo takes the height before the width, so the box is 60 wide and 45 high.
        FitLogo(s.info, s.pixels.get(), info, true, 45, 60, out);
        benchmark::DoNotOptimize(out.get());
    }
}

void BM_Nearest4000x3000To1000x750(benchmark::State& state)
{
    const Source& s = Picture(4000, 3000);
    for (auto _ : state) {
        TLogoInfo info;
        PixelBuffer out;
        // Here the filters come before the size, and the width before the height.
        ResizeLogo(s.info, s.pixels.get(), info, rfBox, rfBox, 1000, 750, out);
        benchmark::DoNotOptimize(out.get());
    }
}

} // namespace

// Each Arg is what state.range(0) reads. Without UseRealTime the rates would rest on the main
// thread's processor time, which leaves out work done on other threads.
BENCHMARK(BM_LanczosReduce4000x3000To1000x750)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TriangleEnlarge4000x3000To8000x6000)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TriangleEnlargeSlices4000x3000To8000x6000)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MitchellEnlarge640x480To1920x1080)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitThumbnail1920x1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Nearest4000x3000To1000x750)->Unit(benchmark::kMillisecond);
