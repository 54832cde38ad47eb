// The background loader on a folder of 200 generated fonts of mixed sizes: fonts per second from
// Open to finished, against reading the same fonts with LoadFromStream and making the same fitted
// pictures in a plain loop, in the same run. The counter "ratio" is the loader's time over the
// plain loop's; it should stay at or below 1.2.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <unistd.h>
#include <vector>

#include "../tests/core/fonts/FontBuilder.h"
#include "base/Stream.h"
#include "fonts/BackLoader.h"
#include "fonts/MachineFont.h"
#include "pictures/Palette.h"
#include "pictures/Resample.h"

using namespace gs;
using gs::test::RunWord;

namespace {

constexpr int kFonts = 200;
constexpr int kBoxWidth = 26, kBoxHeight = 34;

// Font i: a varying number of run-length characters of varying height, and every fifth font a
// few extended RGB characters, so sizes run from a few KB to about a megabyte.
std::vector<uint8_t> GeneratedFont(int i)
{
    gs::test::FontBuilder b;
    const int chars = 10 + (i * 37) % 170;
    const int rows = 8 + (i * 13) % 120;
    for (int c = 0; c < chars; ++c) {
        std::vector<uint32_t> words;
        for (int row = 0; row < rows; ++row) {
            words.push_back(RunWord(0, uint32_t(1 + (row + c) % 6), 0, 0, false, true));
            words.push_back(RunWord(1, uint32_t(4 + (row * 3 + c) % 20), 255, uint32_t(c % 32)));
            words.push_back(RunWord(2, 6, uint32_t(60 + row % 190), uint32_t((c + 5) % 32)));
            words.push_back(RunWord(3, 1));
        }
        b.AddRunLength(c + 1, words);
    }
    if (i % 5 == 0)
        for (int c = 0; c < 6; ++c)
            b.AddExt(185 + c, uint16_t(40 + 30 * c), uint16_t(30 + 20 * c));
    b.SetSample(1, 60, 50, 0, 0);
    return b.Build();
}

struct FontFolder {
    std::filesystem::path dir;
    std::vector<std::string> files;
    int64_t bytes = 0;

    FontFolder()
    {
        dir = std::filesystem::temp_directory_path() / ("glyphsmith-loader-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        for (int i = 0; i < kFonts; ++i) {
            const std::vector<uint8_t> font = GeneratedFont(i);
            const std::string name = (dir / ("font" + std::to_string(i) + ".fnt")).string();
            TFileStream out(name, FileMode::Create);
            out.WriteBuffer(font.data(), int64_t(font.size()));
            files.push_back(name);
            bytes += int64_t(font.size());
        }
    }
    ~FontFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

const FontFolder& Folder()
{
    static const FontFolder folder;
    return folder;
}

const TSubPalette& Palette()
{
    static const TSubPalette palette = *TMaxPalette().SubPalette(1);
    return palette;
}

double LoaderSeconds(TTNMachineFont& tn)
{
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& file : Folder().files) {
        tn.Open(file, kBoxWidth, kBoxHeight, &Palette(), 1);
        // Polled as the user interface would, but often: a spinning poller would take the
        // processor the loader needs.
        while (!tn.Finished)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        benchmark::DoNotOptimize(tn.LoadedBytes());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The same work without a thread: read, decode every character, fit it into the same box.
double PlainSeconds()
{
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& file : Folder().files) {
        TMachineFont font;
        TFileStream in(file, FileMode::OpenRead);
        font.LoadFromStream(in);
        for (int code = 0; code < kMachineFontChars; ++code) {
            auto letter = font.CreateLetter(code, &Palette());
            if (!letter)
                continue;
            TLogoInfo info;
            PixelBuffer pixels;
            FitLogo(letter->Info(), letter->Pixels(), info, true, kBoxHeight, kBoxWidth, pixels);
            benchmark::DoNotOptimize(pixels.get());
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_BackLoaderVsPlainLoop(benchmark::State& state)
{
    Folder();
    TTNMachineFont tn;
    double loader = 0, plain = 0;
    for (auto _ : state) {
        plain += PlainSeconds();
        loader += LoaderSeconds(tn);
    }
    const double n = double(state.iterations()) * kFonts;
    state.counters["loader_fonts_per_s"] = n / loader;
    state.counters["plain_fonts_per_s"] = n / plain;
    state.counters["ratio"] = loader / plain;
    state.counters["folder_MB"] = double(Folder().bytes) / 1e6;
}
BENCHMARK(BM_BackLoaderVsPlainLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
