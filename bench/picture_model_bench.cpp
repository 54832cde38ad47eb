// Whole-picture work of the picture model on a full-HD frame: normalising, drawing, compositing,
// writing an RGBA message.
#include <benchmark/benchmark.h>

#include <vector>

#include "pictures/Bitmaps.h"
#include "pictures/LogoOps.h"
#include "pictures/RGBAMessage.h"

namespace {

constexpr int kW = 1920, kH = 1080;

// Fills info for a full frame and returns its pixels, which the caller owns. The format is only
// recorded in info: the pixel values are the same whichever format is asked for.
gs::PixelBuffer Frame(gs::TLogoInfo& info, uint8_t format)
{
    info = gs::NewLogoInfo(kW, kH);
    info.Format = format;
    gs::PixelBuffer px = gs::AllocPixels(info.PixelCount());
    // The cast keeps the low 32 bits of the product and the OR sets bit 7 of the low byte: pixel 0
    // becomes 0x80, and pixel 2 goes from 0x3C6EF362 to 0x3C6EF3E2.
    for (size_t i = 0; i < info.PixelCount(); ++i)
        px[i] = uint32_t(i * 2654435761u) | 0x80; // varied colour, alpha 128..255
    return px;
}

void BM_NormalizeTGAWithGlobalAlpha(benchmark::State& state)
{
    gs::TLogoInfo base;
    gs::PixelBuffer src = Frame(base, gs::fmTGA);
    // Set after Frame, which replaces the whole info.
    base.GlobalAlpha = 200;
    std::vector<uint32_t> work(base.PixelCount());
    for (auto _ : state) {
        // The work is done in place, so each pass starts again from the untouched frame and a copy
        // of its info. The copy of about 8.3 MB is part of the measured time.
        std::copy(src.get(), src.get() + base.PixelCount(), work.begin());
        gs::TLogoInfo info = base;
        gs::NormalizeLogo(info, work.data());
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}

void BM_ConvertToTGA(benchmark::State& state)
{
    gs::TLogoInfo base;
    gs::PixelBuffer src = Frame(base, gs::fmRGBA);
    std::vector<uint32_t> work(base.PixelCount());
    for (auto _ : state) {
        std::copy(src.get(), src.get() + base.PixelCount(), work.begin());
        // A new copy with fmRGBA gives every pass a real conversion to do.
        gs::TLogoInfo info = base;
        gs::ConvertLogoFormat(info, work.data(), gs::fmTGA);
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}

void BM_DrawLogo(benchmark::State& state)
{
    gs::TLogoInfo info;
    gs::PixelBuffer px = Frame(info, gs::fmRGBA);
    // Created once, so its allocation is not timed; each pass draws over the result of the one
    // before.
    gs::Bitmap24 bmp(kW, kH);
    for (auto _ : state) {
        gs::DrawLogoAt(&bmp, info, px.get(), 0, 0);
        benchmark::DoNotOptimize(bmp.Data().data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}

void BM_CompositeLogo(benchmark::State& state)
{
    gs::TLogoInfo srcInfo;
    gs::PixelBuffer src = Frame(srcInfo, gs::fmRGBA);
    gs::TLogoInfo dstInfo;
    gs::PixelBuffer dst = Frame(dstInfo, gs::fmRGBA);
    for (auto _ : state) {
        // The destination is not restored between passes: from the second pass on, the source is
        // laid over an earlier result.
        gs::CompositeLogo(dstInfo, dst, srcInfo, src.get(), 0, 0, false);
        benchmark::DoNotOptimize(dst.get());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}

void BM_WriteRGBAMessage(benchmark::State& state)
{
    gs::TLogoInfo info;
    gs::PixelBuffer px = Frame(info, gs::fmRGBA);
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        gs::LogoToRGBAMsg(info, px.get(), "bench", bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    // Counts the pixel data alone, 8294400 bytes a pass, without whatever else the message holds,
    // such as the name.
    state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * 4);
}

} // namespace

BENCHMARK(BM_NormalizeTGAWithGlobalAlpha)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertToTGA)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawLogo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompositeLogo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteRGBAMessage)->Unit(benchmark::kMillisecond);
