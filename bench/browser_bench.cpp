// The font browser on a folder of 500 generated fonts, in one run:
//  - decode: read each font and decode every character, no thumbnails (target: cold / decode
//    <= 1.5: a thumbnail costs little more than decoding);
//  - plain: the background-loader bench's plain loop (read each font with LoadFromStream, decode
//    every character and fit it into a thumbnail cell), on the same fonts;
//  - cold: the browser lists the folder until every thumbnail is final, with an empty desktop
//    thumbnail cache;
//  - warm: the same listing again, every thumbnail from the cache (target: warm / cold <= 0.05);
//  - cache read: every font's cache entry read, checked and decoded on one thread, each picture
//    dropped at once (what the warm listing costs beyond the list itself and the new memory of the
//    pictures it keeps);
//  - first screen: in a 1280 x 900 browser window, from the folder being chosen until every row
//    visible in the list has its final thumbnail painted, cold and warm (targets against the plain
//    loop: cold <= 0.25, warm <= 0.1);
//  - jump to the end (warm): in a further warm listing, once every row is listed and the first
//    screen painted, the list is scrolled to its end; from then until the rows in view there have
//    their thumbnails painted (target <= 0.1 x the plain loop);
//  - stall: the longest gap between ticks of a 1 ms timer on the user-interface thread while the
//    list fills (target < 16 ms, one frame at 60 Hz), with the 99th percentile of the gaps and the
//    longest step the list itself took (on a machine shared with other work the probe also sees
//    the scheduler);
//  - processor time of each fill, all threads and the user-interface thread alone: on a machine
//    shared with other work the wall-clock ratios also show how much of the processors it got.
// Targets of the full fills: cold <= 0.75 x the plain loop, warm <= 0.5 x cold.
// Each figure is the median of the repetitions; load_1min is the machine's load at the start.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "../tests/core/fonts/FontBuilder.h"
#include "base/Stream.h"
#include "features/browser/FontBrowser.h"
#include "features/browser/TNListView.h"
#include "features/browser/ThumbnailCache.h"
#include "fonts/MachineFont.h"
#include "fonts/ThumbnailPicture.h"
#include "pictures/Palette.h"
#include "pictures/Resample.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTimer>

using namespace gs;
using namespace gs::gui;
using gs::test::RunWord;

namespace {

constexpr int kFonts = 500;
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Font i: 20 to 120 run-length characters of 10 to 60 rows, and every seventh font a few
// extended RGB characters: from a few KB to a few hundred KB, as folders of caption fonts are.
std::vector<uint8_t> GeneratedFont(int i)
{
    gs::test::FontBuilder b;
    b.fileHeaderName = "Generated " + std::to_string(i);
    const int chars = 20 + (i * 29) % 100;
    const int rows = 10 + (i * 11) % 50;
    for (int c = 0; c < chars; ++c) {
        std::vector<uint32_t> words;
        for (int row = 0; row < rows; ++row) {
            words.push_back(RunWord(0, uint32_t(1 + (row + c) % 5), 0, 0, false, true));
            words.push_back(RunWord(1, uint32_t(4 + (row * 3 + c) % 18), 255, uint32_t(c % 32)));
            words.push_back(RunWord(2, 5, uint32_t(60 + row % 190), uint32_t((c + 3) % 32)));
            words.push_back(RunWord(3, 1));
        }
        b.AddRunLength(32 + c % 150, words);
    }
    if (i % 7 == 0)
        for (int c = 0; c < 4; ++c)
            b.AddExt(186 + c, uint16_t(30 + 20 * c), uint16_t(24 + 16 * c));
    return b.Build();
}

struct Folder {
    std::filesystem::path root = std::filesystem::temp_directory_path() /
                                 ("glyphsmith-browser-bench-" + std::to_string(getpid()));
    std::filesystem::path fonts = root / "fonts";
    std::vector<std::string> files;
    int64_t bytes = 0;

    Folder()
    {
        std::filesystem::create_directories(fonts);
        for (int i = 0; i < kFonts; ++i) {
            const auto font = GeneratedFont(i);
            const std::string name = (fonts / ("font" + std::to_string(i) + ".fnt")).string();
            TFileStream out(name, FileMode::Create);
            out.WriteBuffer(font.data(), int64_t(font.size()));
            files.push_back(name);
            bytes += int64_t(font.size());
        }
    }
    ~Folder()
    {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

Folder& TheFolder()
{
    static Folder folder;
    return folder;
}

QApplication& App()
{
    static int argc = 1;
    static char name[] = "bench-browser";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("GLYPHSMITH_CONFIG_DIR", QByteArray::fromStdString((TheFolder().root / "config").string()));
        qputenv("XDG_CACHE_HOME", QByteArray::fromStdString((TheFolder().root / "cache").string()));
        return new QApplication(argc, argv);
    }();
    return *app;
}

double ThreadCpuSeconds();

// Reads each font and decodes every character; with fit, each character is also fitted into a
// thumbnail cell (the plain loop of the background-loader bench, in the browser's cell size),
// without it the loop is decoding alone, what every thumbnail needs before it is drawn.
double LoopSeconds(bool fit, double* cpu = nullptr)
{
    if (fit)
        ForgetResampleTables(); // each loop starts without weight tables, as a new run does
    const TSubPalette palette = *TMaxPalette().SubPalette(1);
    const auto start = Clock::now();
    const double cpuStart = ThreadCpuSeconds();
    for (const std::string& file : TheFolder().files) {
        TMachineFont font;
        TFileStream in(file, FileMode::OpenRead);
        font.LoadFromStream(in);
        for (int code = 0; code < kMachineFontChars; ++code) {
            auto letter = font.CreateLetter(code, &palette);
            benchmark::DoNotOptimize(letter.get());
            if (!letter || !fit)
                continue;
            TLogoInfo info;
            PixelBuffer pixels;
            FitLogo(letter->Info(), letter->Pixels(), info, true, kThumbCellHeight, kThumbCellWidth, pixels);
            benchmark::DoNotOptimize(pixels.get());
        }
    }
    if (cpu)
        *cpu = ThreadCpuSeconds() - cpuStart;
    return Since(start);
}

// Reads every font's entry from the desktop's thumbnail cache on this thread; returns the seconds
// and counts the entries that were current.
double CacheReadSeconds(int& hits)
{
    const TThumbnailCache cache(QString::fromStdString((TheFolder().root / "cache" / "thumbnails").string()));
    hits = 0;
    const auto start = Clock::now();
    for (const std::string& file : TheFolder().files) {
        TThumbFileFacts facts;
        if (!ReadThumbFileFacts(QString::fromStdString(file), facts))
            continue;
        const QImage picture = cache.Lookup(facts);
        hits += picture.isNull() ? 0 : 1;
    }
    return Since(start);
}

// Processor time of the whole process so far (every thread), in seconds.
double ProcessCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Processor time of the calling thread, in seconds.
double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Whether every row in view has its final thumbnail, and the view is full (or the list complete).
bool VisibleRowsFinal(TTNListView* list)
{
    const QRect view = list->viewport()->rect();
    const QModelIndex top = list->indexAt(QPoint(1, 1));
    if (!top.isValid())
        return false;
    const QModelIndex bottom = list->indexAt(QPoint(1, view.height() - 1));
    if (!bottom.isValid() && list->LoadState() < lsThumbnails)
        return false; // more rows are coming into view
    const int last = bottom.isValid() ? bottom.row() : list->Model()->rowCount() - 1;
    for (int r = top.row(); r <= last; ++r) {
        const auto s = list->Entry(r)->RenderStatus;
        if (s == rsPending || s == rsRendering)
            return false;
    }
    return true;
}

// Notes a paint of the list whose rows in view are all final (seen by the loop once the paint
// has been done).
class PaintWatch : public QObject {
public:
    explicit PaintWatch(TTNListView* list) : list_(list) { list->viewport()->installEventFilter(this); }
    ~PaintWatch() override { list_->viewport()->removeEventFilter(this); }
    bool finalPainted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && VisibleRowsFinal(list_))
            finalPainted = true;
        return false;
    }

private:
    TTNListView* list_;
};

struct Filling {
    double firstScreen = 0; // until the rows in view have their final thumbnails painted
    double jumpToEnd = -1;  // from the jump to the end until those rows are painted (-1: no jump)
    double seconds = 0;     // until every thumbnail is final
    double cpu = 0;         // processor time of all threads meanwhile
    double uiCpu = 0;       // of the user-interface thread alone (probe included)
    double withWrites = 0;  // until the cache writes are done too
    double longestStall = 0; // ms, seen by the probe
    double p99Gap = 0;       // ms, 99th percentile of the probe's gaps
    double longestStep = 0;  // ms, the longest step of the list itself
};

// Lists the folder in a browser until every thumbnail is final, probing the event loop; with
// jump, the list is scrolled to its end once all rows are listed and the first screen is painted.
Filling Fill(TfmFontBrowser& browser, bool jump)
{
    Filling f;
    QElapsedTimer gap;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    std::vector<double> gaps;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        gaps.push_back(double(gap.nsecsElapsed()) / 1e6);
        gap.restart();
    });
    TTNListView* list = browser.List();
    PaintWatch watch(list);
    const auto start = Clock::now();
    Clock::time_point jumpStart;
    bool jumped = false;
    const double cpuStart = ProcessCpuSeconds(), uiStart = ThreadCpuSeconds();
    browser.SelectFolder(QString::fromStdString(TheFolder().fonts.string()));
    gap.start();
    probe.start(1);
    const auto watchScreens = [&] {
        if (f.firstScreen == 0 && watch.finalPainted)
            f.firstScreen = Since(start);
        if (jump && !jumped && f.firstScreen > 0 && list->LoadState() >= lsThumbnails) {
            watch.finalPainted = false;
            list->scrollToBottom();
            jumpStart = Clock::now();
            jumped = true;
        } else if (jumped && f.jumpToEnd < 0 && watch.finalPainted) {
            f.jumpToEnd = Since(jumpStart);
        }
    };
    while (!(list->LoadState() == lsIdle && list->AllThumbnailsFinal())) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents); // blocks: the probe ticks every ms
        watchScreens();
    }
    f.seconds = Since(start);
    f.cpu = ProcessCpuSeconds() - cpuStart;
    f.uiCpu = ThreadCpuSeconds() - uiStart;
    probe.stop();
    std::sort(gaps.begin(), gaps.end());
    if (!gaps.empty()) {
        f.longestStall = gaps.back();
        f.p99Gap = gaps[gaps.size() * 99 / 100];
    }
    f.longestStep = double(list->LongestStep());
    // A last paint may still be due for the rows in view.
    const auto giveUp = Clock::now() + std::chrono::seconds(5);
    while ((f.firstScreen == 0 || (jump && f.jumpToEnd < 0)) && Clock::now() < giveUp) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        watchScreens();
    }
    browser.WaitForCacheWrites();
    f.withWrites = Since(start);
    return f;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_BrowserFill(benchmark::State& state)
{
    App();
    TheFolder();
    std::vector<double> decode, plain, cold, coldWrites, warm, stall, p99, step, coldCpu, warmCpu, coldUi, warmUi, cacheRead, cacheHits;
    std::vector<double> coldFirst, warmFirst, warmJump, plainCpu;
    int viewRows = 0;
    const double load = [] {
        QFile f(QStringLiteral("/proc/loadavg"));
        return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0).toDouble() : -1.0;
    }();
    // One listing in a new 1280 x 900 browser window, which starts on a folder without fonts;
    // returns its filling.
    const auto listing = [&](bool jump) {
        TfmFontBrowser browser;
        browser.ShowFolder(QString::fromStdString(TheFolder().root.string()));
        browser.show();
        browser.resize(1280, 900); // after the saved placement
        while (!(browser.List()->LoadState() == lsIdle && browser.List()->AllThumbnailsFinal()))
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        const Filling f = Fill(browser, jump);
        viewRows = browser.List()->viewport()->height() / TTNListView::RowHeightOf(browser.SizeIndex());
        stall.push_back(f.longestStall);
        p99.push_back(f.p99Gap);
        step.push_back(f.longestStep);
        browser.close();
        return f;
    };
    for (auto _ : state) {
        decode.push_back(LoopSeconds(false));
        double cpu = 0;
        plain.push_back(LoopSeconds(true, &cpu));
        plainCpu.push_back(cpu);
        std::filesystem::remove_all(TheFolder().root / "cache");
        ForgetResampleTables();
        const Filling c = listing(false);
        cold.push_back(c.seconds);
        coldFirst.push_back(c.firstScreen);
        coldCpu.push_back(c.cpu);
        coldUi.push_back(c.uiCpu);
        coldWrites.push_back(c.withWrites);
        int hits = 0;
        cacheRead.push_back(CacheReadSeconds(hits));
        cacheHits.push_back(hits);
        const Filling w = listing(false);
        warm.push_back(w.seconds);
        warmFirst.push_back(w.firstScreen);
        warmJump.push_back(listing(true).jumpToEnd);
        warmCpu.push_back(w.cpu);
        warmUi.push_back(w.uiCpu);
    }
    state.counters["load_1min"] = load;
    state.counters["rows_in_view"] = viewRows;
    state.counters["first_screen_cold_s"] = Median(coldFirst);
    state.counters["first_screen_warm_s"] = Median(warmFirst);
    state.counters["jump_to_end_warm_s"] = Median(warmJump);
    state.counters["ratio_first_cold_vs_plain"] = Median(coldFirst) / Median(plain);
    state.counters["ratio_first_warm_vs_plain"] = Median(warmFirst) / Median(plain);
    state.counters["ratio_jump_warm_vs_plain"] = Median(warmJump) / Median(plain);
    // The same against processor time, which the machine's other work does not stretch.
    state.counters["plain_cpu_s"] = Median(plainCpu);
    state.counters["ratio_cold_cpu_vs_plain_cpu"] = Median(coldCpu) / Median(plainCpu);
    state.counters["ratio_warm_cpu_vs_cold_cpu"] = Median(warmCpu) / Median(coldCpu);
    state.counters["decode_s"] = Median(decode);
    state.counters["plain_s"] = Median(plain);
    state.counters["ratio_cold_vs_decode"] = Median(cold) / Median(decode);
    state.counters["cold_s"] = Median(cold);
    state.counters["cold_with_cache_writes_s"] = Median(coldWrites);
    state.counters["warm_s"] = Median(warm);
    state.counters["cold_cpu_s"] = Median(coldCpu);
    state.counters["warm_cpu_s"] = Median(warmCpu);
    state.counters["cold_ui_cpu_s"] = Median(coldUi);
    state.counters["warm_ui_cpu_s"] = Median(warmUi);
    state.counters["cache_read_s"] = Median(cacheRead);
    state.counters["cache_hits"] = Median(cacheHits);
    state.counters["ratio_warm_vs_decode"] = Median(warm) / Median(decode);
    state.counters["ratio_cold_vs_plain"] = Median(cold) / Median(plain);
    state.counters["ratio_warm_vs_cold"] = Median(warm) / Median(cold);
    state.counters["longest_stall_ms"] = Median(stall);
    state.counters["p99_gap_ms"] = Median(p99);
    state.counters["longest_step_ms"] = *std::max_element(step.begin(), step.end());
    state.counters["folder_MB"] = double(TheFolder().bytes) / 1e6;
}
BENCHMARK(BM_BrowserFill)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
