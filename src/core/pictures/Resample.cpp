#include "pictures/Resample.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

#include "base/Exceptions.h"
#include "base/Parallel.h"
#include "pictures/LogoOps.h"
#include "pictures/PixelKernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gs {

namespace {

constexpr int kMaxLogoSide = 65535;

// The colour key (0x00BBGGRR) as a pixel with its alpha byte cleared.
uint32_t KeyPixel(uint32_t colorKey)
{
    const uint32_t r = colorKey & 0xFF, g = (colorKey >> 8) & 0xFF, b = (colorKey >> 16) & 0xFF;
    return r << 24 | g << 16 | b << 8;
}

void CheckSize(int width, int height)
{
    if (width > kMaxLogoSide || height > kMaxLogoSide)
        throw Exception(Format("Invalid picture size %d x %d", width, height));
}

LogoResampleFilter CheckedFilter(LogoResampleFilter filter)
{
    if (filter < rfBox || filter > rfMitchell)
        throw Exception(Format("Invalid resample filter %d", int(filter)));
    return filter;
}

// Nearest source index of a destination index: the source pixel whose centre is nearest, ties to
// the right. Computed in 64 bits so that very large pictures do not wrap.
inline uint32_t NearestIndex(uint32_t srcCount, uint32_t dstCount, uint32_t i)
{
    return uint32_t(uint64_t(srcCount) * (2 * uint64_t(i) + 1) / (2 * uint64_t(dstCount)));
}

// --- The filtered passes ---

// Exact floor(n / d) for 0 <= n < 2^31 by one multiplication: q = (n * mul) >> shift. A weight sum
// that is not positive gets mul 0, so its pixels come out 0.
struct Divisor {
    uint32_t mul = 0;
    uint32_t shift = 0;
};

Divisor MakeDivisor(int32_t d)
{
    Divisor r;
    if (d <= 0)
        return r;
    uint32_t l = 0;
    while ((uint64_t(1) << l) < uint64_t(d))
        ++l;
    r.shift = 31 + l;
    r.mul = uint32_t(((uint64_t(1) << r.shift) + uint64_t(d) - 1) / uint64_t(d));
    return r;
}

#if !defined(__SSE2__)
inline uint32_t DivideChannel(int32_t n, const Divisor& d)
{
    if (n <= 0)
        return 0;
    const uint64_t q = (uint64_t(uint32_t(n)) * d.mul) >> d.shift;
    return q > 255 ? 255 : uint32_t(q);
}
#endif

// The lists of one pass in a form the loops like: every destination index reads the same number
// of consecutive source indices (taps) from its own first index on. Lists are widened with zero
// weights to that common length, which adds nothing to the sums but keeps the inner loops free
// of data-dependent branches.
struct PassEntry {
    int32_t first;
    Divisor divisor;
};

struct PassTable {
    int taps = 0;
    std::vector<PassEntry> entries;
    std::vector<int16_t> weights; // taps per destination index
};

PassTable MakePassTable(LogoResampleFilter filter, int srcCount, int dstCount)
{
    const auto lists = ContributorLists(filter, srcCount, dstCount);
    int longest = 1;
    for (const auto& list : lists)
        if (!list.empty())
            longest = std::max(longest, list.back().index - list.front().index + 1);
    PassTable t;
    // An even count lets the loops take two sources at a time; it must not exceed the source.
    t.taps = std::min((longest + 1) & ~1, srcCount);
    t.entries.resize(size_t(dstCount));
    t.weights.assign(size_t(dstCount) * size_t(t.taps), 0);
    for (int i = 0; i < dstCount; ++i) {
        const auto& list = lists[size_t(i)];
        int32_t sum = 0;
        int first = 0;
        if (!list.empty())
            first = std::min(list.front().index, srcCount - t.taps);
        int16_t* w = &t.weights[size_t(i) * size_t(t.taps)];
        for (const TContributor& c : list) {
            w[c.index - first] = int16_t(c.weight);
            sum += c.weight;
        }
        t.entries[size_t(i)] = {first, MakeDivisor(sum)};
    }
    return t;
}

// The tables depend on the filter and the two sizes alone, and making one costs long-double filter
// values (sines for Lanczos) per tap: more than resampling a small picture. A browser fills
// thousands of thumbnails from characters of a few sizes, so tables are made once and shared by
// every thread; the memo is emptied when it grows past a bound.
using SharedPassTable = std::shared_ptr<const PassTable>;

struct PassTableMemo {
    std::mutex mutex;
    std::map<std::tuple<int, int, int>, SharedPassTable> tables;
    size_t bytes = 0;
};

PassTableMemo& Memo()
{
    static PassTableMemo memo;
    return memo;
}

SharedPassTable CachedPassTable(LogoResampleFilter filter, int srcCount, int dstCount)
{
    constexpr size_t kMaxMemoBytes = size_t(16) << 20;
    auto& [mutex, memo, memoBytes] = Memo();
    const auto key = std::make_tuple(int(filter), srcCount, dstCount);
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (const auto it = memo.find(key); it != memo.end())
            return it->second;
    }
    auto table = std::make_shared<const PassTable>(MakePassTable(filter, srcCount, dstCount));
    const size_t bytes = sizeof(PassTable) + table->entries.size() * sizeof(PassEntry) +
                         table->weights.size() * sizeof(int16_t);
    const std::lock_guard<std::mutex> lock(mutex);
    if (memoBytes + bytes > kMaxMemoBytes) {
        memo.clear();
        memoBytes = 0;
    }
    if (bytes <= kMaxMemoBytes && memo.emplace(key, table).second)
        memoBytes += bytes;
    return table;
}

#if !defined(__SSE2__)
// One destination pixel from n source pixels step pixels apart (plain code for platforms without
// SSE2).
inline uint32_t ApplyOne(const uint32_t* src, size_t step, const int16_t* w, int n, const Divisor& d)
{
    int32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    for (int k = 0; k < n; ++k) {
        const uint32_t v = src[size_t(k) * step];
        const int32_t wk = w[k];
        s0 += wk * int32_t(v & 0xFF);
        s1 += wk * int32_t((v >> 8) & 0xFF);
        s2 += wk * int32_t((v >> 16) & 0xFF);
        s3 += wk * int32_t(v >> 24);
    }
    return DivideChannel(s0, d) | DivideChannel(s1, d) << 8 | DivideChannel(s2, d) << 16 | DivideChannel(s3, d) << 24;
}
#endif

#if defined(__SSE2__)
// floor(n / d) in each 32-bit lane (negative lanes give 0), for the divisor's mul and shift.
inline __m128i DivideLanes(__m128i n, const Divisor& d)
{
    const __m128i mul = _mm_cvtsi32_si128(int(d.mul));
    const __m128i shift = _mm_cvtsi32_si128(int(d.shift));
    n = _mm_andnot_si128(_mm_srai_epi32(n, 31), n);
    const __m128i even = _mm_srl_epi64(_mm_mul_epu32(n, _mm_shuffle_epi32(mul, 0)), shift);
    const __m128i odd = _mm_srl_epi64(_mm_mul_epu32(_mm_srli_epi64(n, 32), _mm_shuffle_epi32(mul, 0)), shift);
    return _mm_or_si128(even, _mm_slli_epi64(odd, 32));
}

// The four channel sums of one destination pixel from n consecutive source pixels of a row.
inline __m128i RowSums(const uint32_t* src, const int16_t* w, int n)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i acc = _mm_setzero_si128();
    int k = 0;
    for (; k + 1 < n; k += 2) {
        // Two pixels -> A0 A1 B0 B1 G0 G1 R0 R1 as 16-bit values, weights w0 w1 repeated.
        const __m128i px = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + k)), zero);
        const __m128i pairs = _mm_unpacklo_epi16(px, _mm_srli_si128(px, 8));
        int32_t ww;
        std::memcpy(&ww, w + k, 4);
        acc = _mm_add_epi32(acc, _mm_madd_epi16(pairs, _mm_set1_epi32(ww)));
    }
    if (k < n) {
        const __m128i px = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(src[k])), zero);
        const __m128i pairs = _mm_unpacklo_epi16(px, zero);
        acc = _mm_add_epi32(acc, _mm_madd_epi16(pairs, _mm_set1_epi32(uint16_t(w[k]))));
    }
    return acc;
}
#endif

// One row of the horizontal pass: a source row to dstWidth pixels.
void HorizontalRow(const uint32_t* row, uint32_t* out, int dstWidth, const PassTable& t)
{
    const int n = t.taps;
    const PassEntry* e = t.entries.data();
    const int16_t* w = t.weights.data();
    int x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= dstWidth; x += 4, e += 4, w += 4 * n) {
        const __m128i q0 = DivideLanes(RowSums(row + e[0].first, w, n), e[0].divisor);
        const __m128i q1 = DivideLanes(RowSums(row + e[1].first, w + n, n), e[1].divisor);
        const __m128i q2 = DivideLanes(RowSums(row + e[2].first, w + 2 * n, n), e[2].divisor);
        const __m128i q3 = DivideLanes(RowSums(row + e[3].first, w + 3 * n, n), e[3].divisor);
        const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(q0, q1), _mm_packs_epi32(q2, q3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), packed);
    }
    // The last pixels one at a time, with the same sums: a thumbnail cell is only 14 wide, so
    // these are a seventh of its pixels.
    for (; x < dstWidth; ++x, ++e, w += n) {
        const __m128i q = DivideLanes(RowSums(row + e->first, w, n), e->divisor);
        out[x] = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(q, q), q)));
    }
#else
    for (; x < dstWidth; ++x, ++e, w += n)
        out[x] = ApplyOne(row + e->first, 1, w, n, e->divisor);
#endif
}

// One row of the vertical pass: n rows of the intermediate picture, weighted, to one output row.
void VerticalRow(const uint32_t* const* rows, const int16_t* w, int n, const Divisor& d, uint32_t* out, int width)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; x + 4 <= width; x += 4) {
        __m128i a0 = zero, a1 = zero, a2 = zero, a3 = zero;
        for (int k = 0; k < n; k += 2) {
            // An odd last row is paired with itself at weight 0.
            const uint32_t* r0 = rows[k] + x;
            const uint32_t* r1 = k + 1 < n ? rows[k + 1] + x : r0;
            const int32_t ww = int32_t(uint16_t(w[k])) | (k + 1 < n ? int32_t(uint32_t(uint16_t(w[k + 1])) << 16) : 0);
            const __m128i wv = _mm_set1_epi32(ww);
            const __m128i p0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0));
            const __m128i p1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1));
            const __m128i lo = _mm_unpacklo_epi8(p0, p1);
            const __m128i hi = _mm_unpackhi_epi8(p0, p1);
            a0 = _mm_add_epi32(a0, _mm_madd_epi16(_mm_unpacklo_epi8(lo, zero), wv));
            a1 = _mm_add_epi32(a1, _mm_madd_epi16(_mm_unpackhi_epi8(lo, zero), wv));
            a2 = _mm_add_epi32(a2, _mm_madd_epi16(_mm_unpacklo_epi8(hi, zero), wv));
            a3 = _mm_add_epi32(a3, _mm_madd_epi16(_mm_unpackhi_epi8(hi, zero), wv));
        }
        const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(DivideLanes(a0, d), DivideLanes(a1, d)),
                                                _mm_packs_epi32(DivideLanes(a2, d), DivideLanes(a3, d)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), packed);
    }
    // The last pixels one at a time, as above.
    for (; x < width; ++x) {
        __m128i acc = zero;
        for (int k = 0; k < n; k += 2) {
            const uint32_t p0 = rows[k][x];
            const uint32_t p1 = k + 1 < n ? rows[k + 1][x] : p0;
            const int32_t ww = int32_t(uint16_t(w[k])) | (k + 1 < n ? int32_t(uint32_t(uint16_t(w[k + 1])) << 16) : 0);
            const __m128i pair = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(p0)), _mm_cvtsi32_si128(int(p1)));
            acc = _mm_add_epi32(acc, _mm_madd_epi16(_mm_unpacklo_epi8(pair, zero), _mm_set1_epi32(ww)));
        }
        const __m128i q = DivideLanes(acc, d);
        out[x] = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(q, q), q)));
    }
#else
    for (; x < width; ++x) {
        int32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        for (int k = 0; k < n; ++k) {
            const uint32_t v = rows[k][x];
            const int32_t wk = w[k];
            s0 += wk * int32_t(v & 0xFF);
            s1 += wk * int32_t((v >> 8) & 0xFF);
            s2 += wk * int32_t((v >> 16) & 0xFF);
            s3 += wk * int32_t(v >> 24);
        }
        out[x] = DivideChannel(s0, d) | DivideChannel(s1, d) << 8 | DivideChannel(s2, d) << 16 |
                 DivideChannel(s3, d) << 24;
    }
#endif
}

// Both passes for the output rows [y0, y1). Each row of the intermediate picture (every source
// row resampled to the new width) depends on its source row alone, so only the rows the current
// output row needs are kept, in a ring as deep as the vertical pass's tap count: the same values as
// a whole intermediate picture, in a buffer small enough to stay in the cache. Bands of output
// rows are independent, which lets them run on threads of their own with the same results.
struct BandRing {
    std::vector<uint32_t> lines;
    std::vector<int> held; // source row held by each ring slot
    std::vector<const uint32_t*> pointers;
    std::vector<uint32_t> scratch; // a source row made by the row source

    BandRing(int taps, int width, int srcWidth)
        : lines(size_t(taps) * size_t(width)), held(size_t(taps), -1), pointers(size_t(taps)),
          scratch(size_t(srcWidth))
    {
    }
};

// dst holds output row dstRow0 first.
void ResampleBand(const ResampleRowSource& source, uint32_t* dst, int dstRow0, int dstWidth, int y0, int y1,
                  const PassTable& columns, const PassTable& rows, BandRing& ring)
{
    const int n = rows.taps;
    for (int yd = y0; yd < y1; ++yd) {
        const PassEntry& e = rows.entries[size_t(yd)];
        for (int k = 0; k < n; ++k) {
            const int r = e.first + k;
            const size_t slot = size_t(r % n);
            uint32_t* line = &ring.lines[slot * size_t(dstWidth)];
            if (ring.held[slot] != r) {
                HorizontalRow(source(r, ring.scratch.data()), line, dstWidth, columns);
                ring.held[slot] = r;
            }
            ring.pointers[size_t(k)] = line;
        }
        VerticalRow(ring.pointers.data(), &rows.weights[size_t(yd) * size_t(n)], n, e.divisor,
                    dst + size_t(yd - dstRow0) * size_t(dstWidth), dstWidth);
    }
}

// --- Threads ---

std::atomic<int> gThreads{0};
std::atomic<int64_t> gMinBandWork{kResampleMinBandWork};

int UsableThreads()
{
    const int wanted = gThreads.load(std::memory_order_relaxed);
    return wanted > 0 ? wanted : UsableProcessors();
}

// Threads for a job: one per processor, as long as each has at least the least work worth a thread
// and at least one output row. The work is what the two passes multiply: the source rows the
// horizontal pass reads, and the output pixels of the vertical pass, each times its taps.
int ThreadCount(int srcHeight, int dstWidth, int dstRows, const PassTable& columns, const PassTable& rows)
{
    const int64_t srcRows = std::min<int64_t>(srcHeight, int64_t(dstRows) * rows.taps);
    const int64_t work = srcRows * dstWidth * columns.taps + int64_t(dstRows) * dstWidth * rows.taps;
    const int64_t least = std::max<int64_t>(1, gMinBandWork.load(std::memory_order_relaxed));
    const int64_t worth = std::min<int64_t>(work / least, dstRows);
    if (worth < 2)
        return 1; // small jobs (thumbnails) do not even ask how many processors there are
    return int(std::min<int64_t>(UsableThreads(), worth));
}

// Output rows [y0, y1) into dst (which holds row y0 first). With several threads the rows are cut
// into bands that the threads take in turn, a few per thread, so that a thread held up by other
// work on its processor takes fewer of them instead of holding up the rest.
void ResamplePasses(const ResampleRowSource& source, int srcWidth, int srcHeight, uint32_t* dst, int dstWidth,
                    int y0, int y1, const PassTable& columns, const PassTable& rows)
{
    constexpr int kBandsPerThread = 4;
    constexpr int kLeastBandRows = 32; // each band starts its ring of intermediate rows afresh
    const int count = y1 - y0;
    if (count <= 0)
        return;
    const int threads = ThreadCount(srcHeight, dstWidth, count, columns, rows);
    const int bands = threads == 1 ? 1
                                   : std::clamp(count / kLeastBandRows, threads, threads * kBandsPerThread);
    // Everything a thread needs is allocated here, so the bands themselves cannot fail.
    std::vector<BandRing> rings;
    rings.reserve(size_t(threads));
    for (int t = 0; t < threads; ++t)
        rings.emplace_back(rows.taps, dstWidth, srcWidth);
    std::atomic<int> next{0};
    RunInParallel(threads, [&](int t) {
        for (int b = next++; b < bands; b = next++) {
            const int from = y0 + int(int64_t(count) * b / bands), to = y0 + int(int64_t(count) * (b + 1) / bands);
            ResampleBand(source, dst, y0, dstWidth, from, to, columns, rows, rings[size_t(t)]);
        }
    });
}

} // namespace

float ResampleFilterValue(LogoResampleFilter filter, float t)
{
    // Evaluated in extended precision and returned in single precision.
    const long double x = t;
    long double v = 0;
    switch (filter) {
    case rfBox:
        v = x <= 0.5L ? 1 : 0;
        break;
    case rfTriangle:
        v = x < 1 ? 1 - x : 0;
        break;
    case rfHermite:
        v = x < 1 ? 2 * x * x * x - 3 * x * x + 1 : 0;
        break;
    case rfBell:
        if (x < 0.5L)
            v = 0.75L - x * x;
        else if (x < 1.5L)
            v = 0.5L * (x - 1.5L) * (x - 1.5L);
        break;
    case rfSpline:
        if (x < 1)
            v = x * x * (x / 2 - 1) + 2.0L / 3.0L;
        else if (x < 2)
            v = (2 - x) * (2 - x) * (2 - x) / 6;
        break;
    case rfLanczos:
        if (x == 0) {
            v = 1;
        } else if (x < 3) {
            constexpr long double pi = 3.14159265358979323846264338327950288L;
            constexpr long double piThird = pi / 3;
            v = std::sin(pi * x) * std::sin(piThird * x) * 0.30396355092701331433L / (x * x);
        }
        break;
    case rfMitchell:
        if (x < 1)
            v = (7 * x * x * x - 12 * x * x + 16.0L / 3.0L) / 6;
        else if (x < 2)
            v = (-(7.0L / 3.0L) * x * x * x + 12 * x * x - 20 * x + 32.0L / 3.0L) / 6;
        break;
    }
    return float(v);
}

float ResampleFilterSupport(LogoResampleFilter filter)
{
    switch (filter) {
    case rfBox: return 0.5f;
    case rfTriangle: case rfHermite: return 1.0f;
    case rfBell: return 1.5f;
    case rfSpline: case rfMitchell: return 2.0f;
    case rfLanczos: return 3.0f;
    }
    return 0.0f;
}

std::vector<std::vector<TContributor>> ContributorLists(LogoResampleFilter filter, int srcCount, int dstCount)
{
    CheckedFilter(filter);
    std::vector<std::vector<TContributor>> lists(size_t(std::max(dstCount, 0)));
    if (srcCount <= 0 || dstCount <= 0)
        return lists;
    // All of this in single precision, rounding ties to even.
    float scale;
    if (srcCount == 1)
        scale = float(dstCount);
    else if (dstCount == 1)
        scale = 1.0f / float(srcCount - 1);
    else
        scale = float(dstCount - 1) / float(srcCount - 1);
    const float support = ResampleFilterSupport(filter);
    const bool reducing = scale < 1.0f;
    const float width = reducing ? support / scale : support;
    const float fscale = scale * 256.0f;
    for (int i = 0; i < dstCount; ++i) {
        const float c = float(i) / scale;
        const float lo = std::floor(c - width), hi = std::ceil(c + width);
        const int left = lo < 0.0f ? 0 : int(lo);
        const int right = hi > float(srcCount - 1) ? srcCount - 1 : int(hi);
        auto& list = lists[size_t(i)];
        for (int j = left; j <= right; ++j) {
            float value;
            if (reducing) {
                const float t = (c - float(j)) * scale;
                value = ResampleFilterValue(filter, std::fabs(t)) * fscale;
            } else {
                value = ResampleFilterValue(filter, std::fabs(c - float(j))) * 256.0f;
            }
            const int weight = int(std::nearbyint(value));
            if (weight != 0)
                list.push_back({j, weight});
        }
    }
    return lists;
}

void ForgetResampleTables()
{
    PassTableMemo& memo = Memo();
    const std::lock_guard<std::mutex> lock(memo.mutex);
    memo.tables.clear();
    memo.bytes = 0;
}

void SetResampleThreads(int threads, int64_t minBandWork)
{
    gThreads.store(std::max(threads, 0), std::memory_order_relaxed);
    gMinBandWork.store(std::max<int64_t>(minBandWork, 1), std::memory_order_relaxed);
}

int ResampleThreadCount(int srcWidth, int srcHeight, int dstWidth, int dstHeight, LogoResampleFilter filterH,
                      LogoResampleFilter filterV)
{
    if (srcWidth <= 0 || srcHeight <= 0 || dstWidth <= 0 || dstHeight <= 0)
        return 1;
    return ThreadCount(srcHeight, dstWidth, dstHeight, *CachedPassTable(CheckedFilter(filterH), srcWidth, dstWidth),
                       *CachedPassTable(CheckedFilter(filterV), srcHeight, dstHeight));
}

void NearestColumns(int32_t* deltas, int srcCount, int dstCount)
{
    if (srcCount <= 0 || dstCount <= 0)
        return;
    uint32_t previous = 0;
    for (int i = 0; i < dstCount; ++i) {
        const uint32_t index = NearestIndex(uint32_t(srcCount), uint32_t(dstCount), uint32_t(i));
        deltas[i] = int32_t(4 * (int64_t(index) - int64_t(previous)));
        previous = index;
    }
}

void NearestRows(int64_t* offsets, int srcCount, int dstCount, int srcWidth)
{
    if (srcCount <= 0 || dstCount <= 0)
        return;
    for (int k = 0; k < dstCount; ++k)
        offsets[k] = 4 * int64_t(srcWidth) * NearestIndex(uint32_t(srcCount), uint32_t(dstCount), uint32_t(k));
}

void ResizeLogo(const TLogoInfo& info, const uint32_t* pixels, TLogoInfo& outInfo, LogoResampleFilter filterH,
                LogoResampleFilter filterV, int newWidth, int newHeight, PixelBuffer& outPixels)
{
    CheckedFilter(filterH);
    CheckedFilter(filterV);
    if (filterH != rfBox || filterV != rfBox) {
        ResampleLogo(info, pixels, newWidth, newHeight, filterH, filterV, outInfo, outPixels);
        return;
    }
    outPixels.reset();
    outInfo = NewLogoInfo(0, 0);
    if (info.IsEmpty() || !pixels || newWidth <= 0 || newHeight <= 0)
        return;
    CheckSize(newWidth, newHeight);
    std::vector<int32_t> columns(static_cast<size_t>(newWidth));
    std::vector<int64_t> rows(static_cast<size_t>(newHeight));
    NearestColumns(columns.data(), info.Width, newWidth);
    NearestRows(rows.data(), info.Height, newHeight, info.Width);
    PixelBuffer out = AllocPixels(size_t(newWidth) * size_t(newHeight));
    const auto* bytes = reinterpret_cast<const uint8_t*>(pixels);
    for (int k = 0; k < newHeight; ++k) {
        uint32_t* dst = out.get() + size_t(k) * size_t(newWidth);
        if (k > 0 && rows[size_t(k)] == rows[size_t(k) - 1]) {
            std::memcpy(dst, dst - newWidth, size_t(newWidth) * 4);
            continue;
        }
        const uint8_t* src = bytes + rows[size_t(k)];
        for (int i = 0; i < newWidth; ++i) {
            src += columns[size_t(i)];
            std::memcpy(&dst[i], src, 4);
        }
    }
    outInfo = info;
    outInfo.Width = uint16_t(newWidth);
    outInfo.Height = uint16_t(newHeight);
    outPixels = std::move(out);
}

struct TResampler::Tables {
    SharedPassTable columns;
    SharedPassTable rows;
};

TResampler::TResampler(const TLogoInfo& info, const uint32_t* pixels, int newWidth, int newHeight,
                       LogoResampleFilter filterH, LogoResampleFilter filterV)
    : TResampler(info,
                 pixels ? ResampleRowSource([pixels, width = size_t(info.Width)](int y, uint32_t*) {
                     return pixels + size_t(y) * width;
                 })
                        : ResampleRowSource(),
                 newWidth, newHeight, filterH, filterV)
{
}

TResampler::TResampler(const TLogoInfo& info, ResampleRowSource rows, int newWidth, int newHeight,
                       LogoResampleFilter filterH, LogoResampleFilter filterV)
    : outInfo_(NewLogoInfo(0, 0))
{
    CheckedFilter(filterH);
    CheckedFilter(filterV);
    if (info.IsEmpty() || !rows || newWidth <= 0 || newHeight <= 0)
        return;
    CheckSize(newWidth, newHeight);
    srcWidth_ = info.Width;
    srcHeight_ = info.Height;
    if (info.UseColorKey) {
        // Keyed pixels become 0 before filtering, in a copy of each row.
        rows = [inner = std::move(rows), key = KeyPixel(info.ColorKey), width = size_t(info.Width)](
                   int y, uint32_t* scratch) {
            const uint32_t* row = inner(y, scratch);
            if (row != scratch)
                std::memcpy(scratch, row, width * 4);
            ClearKeyedPels(scratch, key, std::ptrdiff_t(width));
            return static_cast<const uint32_t*>(scratch);
        };
    }
    source_ = std::move(rows);
    tables_ = std::make_unique<Tables>(
        Tables{CachedPassTable(filterH, srcWidth_, newWidth), CachedPassTable(filterV, srcHeight_, newHeight)});
    outInfo_ = info;
    outInfo_.Width = uint16_t(newWidth);
    outInfo_.Height = uint16_t(newHeight);
    outInfo_.UseColorKey = 0;
}

TResampler::~TResampler() = default;

void TResampler::Rows(int y0, int y1, uint32_t* out) const
{
    if (!tables_ || !out || y0 < 0 || y1 > int(outInfo_.Height))
        return;
    ResamplePasses(source_, srcWidth_, srcHeight_, out, outInfo_.Width, y0, y1, *tables_->columns, *tables_->rows);
}

bool ResampleLogo(const TLogoInfo& info, const uint32_t* pixels, int newWidth, int newHeight,
                  LogoResampleFilter filterH, LogoResampleFilter filterV, TLogoInfo& outInfo, PixelBuffer& outPixels)
{
    outPixels.reset();
    outInfo = NewLogoInfo(0, 0);
    const TResampler resampler(info, pixels, newWidth, newHeight, filterH, filterV);
    if (resampler.OutInfo().IsEmpty())
        return false;
    PixelBuffer out = AllocLargePixels(resampler.OutInfo().PixelCount());
    resampler.Rows(0, newHeight, out.get());
    outInfo = resampler.OutInfo();
    outPixels = std::move(out);
    return true;
}

void FitLogo(const TLogoInfo& info, const uint32_t* pixels, TLogoInfo& outInfo, bool filtered, int maxHeight,
             int maxWidth, PixelBuffer& outPixels)
{
    outInfo = NewLogoInfo(0, 0);
    outPixels.reset();
    if (info.IsEmpty() || !pixels || maxWidth <= 0 || maxHeight <= 0)
        return;
    const int w = info.Width, h = info.Height;
    int fw = w, fh = h;
    if (w > maxWidth || h > maxHeight) {
        if (double(maxWidth) / double(maxHeight) >= double(w) / double(h)) {
            fh = maxHeight;
            fw = int(std::nearbyint(double(w) * double(maxHeight) / double(h)));
        } else {
            fw = maxWidth;
            fh = int(std::nearbyint(double(h) * double(maxWidth) / double(w)));
        }
        fw = std::max(fw, 1);
        fh = std::max(fh, 1);
    }

    TLogoInfo srcInfo = info;
    const uint32_t* src = pixels;
    PixelBuffer applied;
    if (filtered && HasAlphaOrKey(info)) {
        ApplyAlphaAndKey(info, pixels, srcInfo, applied);
        src = applied.get();
    }
    if (!filtered) {
        ResizeLogo(srcInfo, src, outInfo, rfBox, rfBox, fw, fh, outPixels);
    } else {
        const bool small = int64_t(w) * h < 100000 || int64_t(fw) * fh < 2000;
        const LogoResampleFilter filter = small ? rfLanczos : rfTriangle;
        ResampleLogo(srcInfo, src, fw, fh, filter, filter, outInfo, outPixels);
    }
    NormalizeLogo(outInfo, outPixels.get());
}

} // namespace gs
