#pragma once
// Changing a picture's size: nearest-neighbour resizing, separable filtered resampling with
// integer weights, and fitting into a box. Every function takes a descriptor and its buffer and
// returns a new pair; the source is never changed.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "pictures/LogoTypes.h"

namespace gs {

enum LogoResampleFilter : int {
    rfBox = 0,
    rfTriangle = 1,
    rfHermite = 2,
    rfBell = 3,
    rfSpline = 4,
    rfLanczos = 5,
    rfMitchell = 6,
};

// Filter value at distance t >= 0 from the sample centre, and the filter's support radius.
float ResampleFilterValue(LogoResampleFilter filter, float t);
float ResampleFilterSupport(LogoResampleFilter filter);

// One source index with its integer weight.
struct TContributor {
    int index;
    int weight;
};

// The contributor lists of one pass from srcCount to dstCount samples: one list per destination
// index, non-zero weights only, in ascending source order.
std::vector<std::vector<TContributor>> ContributorLists(LogoResampleFilter filter, int srcCount, int dstCount);

// The weight tables of filtered resampling are made once per filter and pair of sizes and kept
// for the run; this forgets them (benchmarks start cold with it).
void ForgetResampleTables();

// Nearest neighbour when both filters are rfBox, otherwise ResampleLogo. OutInfo is the source
// descriptor with the new size (colour key and GlobalAlpha stay pending).
void ResizeLogo(const TLogoInfo& info, const uint32_t* pixels, TLogoInfo& outInfo, LogoResampleFilter filterH,
                LogoResampleFilter filterV, int newWidth, int newHeight, PixelBuffer& outPixels);

// Filtered resampling: rows with filterH first, then columns with filterV. Returns false (and an
// empty result) for an empty source or a size that is not positive.
bool ResampleLogo(const TLogoInfo& info, const uint32_t* pixels, int newWidth, int newHeight,
                  LogoResampleFilter filterH, LogoResampleFilter filterV, TLogoInfo& outInfo, PixelBuffer& outPixels);

// Row y (the top row is 0) of a source picture: a pointer to where the row lies, or the row made
// into scratch (a row of the source's width) and scratch returned. Called from several threads at
// once, each with a scratch row of its own.
using ResampleRowSource = std::function<const uint32_t*(int y, uint32_t* scratch)>;

// Filtered resampling a block of rows at a time, for callers that pass the result on (to a file)
// without holding all of it: the same rows ResampleLogo makes. The source pixels, or what the row
// source reads, must outlive the resampler.
class TResampler {
public:
    TResampler(const TLogoInfo& info, const uint32_t* pixels, int newWidth, int newHeight,
               LogoResampleFilter filterH, LogoResampleFilter filterV);
    // The source's rows come from rows, as they are needed (info describes the source).
    TResampler(const TLogoInfo& info, ResampleRowSource rows, int newWidth, int newHeight,
               LogoResampleFilter filterH, LogoResampleFilter filterV);
    ~TResampler();
    TResampler(const TResampler&) = delete;
    TResampler& operator=(const TResampler&) = delete;

    // The result's descriptor; empty when ResampleLogo would return false.
    const TLogoInfo& OutInfo() const { return outInfo_; }
    // Output rows [y0, y1) into out, OutInfo().Width pixels a row, row y0 first. Nothing for rows
    // outside the result.
    void Rows(int y0, int y1, uint32_t* out) const;

private:
    struct Tables;
    std::unique_ptr<Tables> tables_;
    TLogoInfo outInfo_;
    ResampleRowSource source_;
    int srcWidth_ = 0;
    int srcHeight_ = 0;
};

// Scales a picture down into maxWidth x maxHeight keeping its aspect ratio (never enlarges);
// the result is normalised.
void FitLogo(const TLogoInfo& info, const uint32_t* pixels, TLogoInfo& outInfo, bool filtered, int maxHeight,
             int maxWidth, PixelBuffer& outPixels);

// Filtered resampling shares its output rows out among threads, as many as the processors, when
// each thread gets at least minBandWork of work (pixels times filter taps); smaller jobs run on the
// calling thread. The result does not depend on the split. threads 0 (the start value) means one
// per processor.
inline constexpr int64_t kResampleMinBandWork = int64_t(1) << 20;
void SetResampleThreads(int threads, int64_t minBandWork = kResampleMinBandWork);
// The number of threads ResampleLogo would use for these sizes and filters with the current setting.
int ResampleThreadCount(int srcWidth, int srcHeight, int dstWidth, int dstHeight, LogoResampleFilter filterH,
                        LogoResampleFilter filterV);

// Nearest-neighbour tables. deltas[i]: byte distance from the previous chosen source pixel (the
// first from column 0); offsets[k]: byte offset of the chosen row. Each holds dstCount entries.
void NearestColumns(int32_t* deltas, int srcCount, int dstCount);
void NearestRows(int64_t* offsets, int srcCount, int dstCount, int srcWidth);

} // namespace gs
