// Speed of the machine font engine: measuring and decoding run-length characters (pixels per
// second), and loading a large font from a file against a plain fread of the same bytes in the
// same run (bytes per second; the load should stay within 1.5 times the fread).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <vector>

#include "../tests/core/fonts/FontBuilder.h"
#include "fonts/MachineFont.h"
#include "fonts/RunLengthCodec.h"

using namespace gs;
using gs::test::RunWord;

namespace {

// A 256 x 256 character of fills, blends, skips and overlaps.
std::vector<uint8_t> RunLengthCharacter()
{
    // Each row is 16 runs of length 16 and one op 3 word, so 17 words; with the closing zero word
    // that makes 256 * 17 + 1 = 4353 words.
    std::vector<uint8_t> bytes;
    for (int row = 0; row < 256; ++row) {
        for (int run = 0; run < 16; ++run) {
            // Runs 0 to 3 get the ops 1, 2, 1, 0, and the pattern repeats four times in a row.
            const uint32_t op = run % 4 == 3 ? 0 : run % 2 ? 2 : 1;
            gs::test::appendU32(bytes, RunWord(op, 16, uint32_t(row + run) & 255, uint32_t(run), false, true));
        }
        gs::test::appendU32(bytes, RunWord(3, 1));
    }
    gs::test::appendU32(bytes, 0);
    return bytes;
}

void BM_RunLengthMeasureDecode(benchmark::State& state)
{
    const std::vector<uint8_t> words = RunLengthCharacter();
    TSubPalette palette{};
    // The product wraps at 256: entry 7 holds 259 - 256 = 3.
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = uint8_t(i * 37);
    // Allocated once, outside the timed loop, for 256 x 256 pixels. A larger test character needs
    // a larger buffer, because the decoder is given the measured extent and not the size of this
    // vector.
    std::vector<uint32_t> pixels(256 * 256);
    int64_t done = 0;
    for (auto _ : state) {
        // Measuring is part of the timed work, and the decode depends on it: the extent supplies
        // the height and the row pitch in bytes, 1024 for a width of 256.
        TRunLengthExtent extent;
        MeasureRunLength(words.data(), words.size(), extent);
        DecodeRunLength(words.data(), words.size(), pixels.data(), int(extent.Height), palette,
                        ptrdiff_t(extent.Width) * 4);
        benchmark::DoNotOptimize(pixels.data());
        done += int64_t(extent.Width) * extent.Height;
    }
    state.SetItemsProcessed(done);
}
BENCHMARK(BM_RunLengthMeasureDecode);

// About 30 MB: extended records, RGBA pixels and run-length characters.
const std::filesystem::path& LargeFontFile()
{
    // The initialiser runs on the first call only, so both file benchmarks read the same bytes.
    static const std::filesystem::path path = [] {
        gs::test::FontBuilder b;
        for (int code = 0; code < 160; ++code)
            b.AddExt(code, 190, 200);
        for (int code = 160; code < 185; ++code)
            b.AddRGBA(code, 190, 200, uint32_t(code));
        const std::vector<uint8_t> rl = RunLengthCharacter();
        for (int code = 185; code < 192; ++code) {
            // The offset is the end of the encoded data before this character is added, so the
            // entry must be set before the insert; set after it, the offset would point past the
            // character.
            b.dir[size_t(code)] = {0x42, 0, 0, int32_t(b.encoded.size())};
            b.encoded.insert(b.encoded.end(), rl.begin(), rl.end());
        }
        const std::vector<uint8_t> bytes = b.Build();
        auto file = std::filesystem::temp_directory_path() / ("glyphsmith-bench-" + std::to_string(::getpid()) + ".fnt");
        std::FILE* f = std::fopen(file.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        std::atexit([] { std::filesystem::remove(LargeFontFile()); });
        return file;
    }();
    return path;
}

void BM_LoadLargeFont(benchmark::State& state)
{
    // Fetched before the loop, which keeps generating the font out of the timing.
    const auto& path = LargeFontFile();
    const int64_t size = int64_t(std::filesystem::file_size(path));
    for (auto _ : state) {
        TMachineFont font;
        if (!font.LoadFromFile(path))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(font.EncodedData().data());
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_LoadLargeFont)->Unit(benchmark::kMillisecond);

void BM_FreadLargeFont(benchmark::State& state)
{
    const auto& path = LargeFontFile();
    const int64_t size = int64_t(std::filesystem::file_size(path));
    for (auto _ : state) {
        // Plain new leaves the bytes uninitialised; std::make_unique would zero them first and add
        // another pass over the memory to the baseline.
        std::unique_ptr<uint8_t[]> buffer(new uint8_t[size_t(size)]);
        std::FILE* f = std::fopen(path.c_str(), "rb");
        const size_t got = std::fread(buffer.get(), 1, size_t(size), f);
        std::fclose(f);
        if (int64_t(got) != size)
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(buffer.get());
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_FreadLargeFont)->Unit(benchmark::kMillisecond);

} // namespace
