#pragma once
// Operations on a (descriptor, buffer) pair. Readers, writers, the resampler and the machine font
// keep their own descriptor and buffer and call these; TLogo wraps one pair.
#include <cstdint>

#include "pictures/LogoTypes.h"

namespace gs {

// destInfo := NewLogoInfo(0, 0), destPixels := none; when the picture is not empty and has
// pixels, copies both and returns true.
bool CopyLogoImage(const TLogoInfo& info, const uint32_t* pixels, TLogoInfo& destInfo, PixelBuffer& destPixels);

// In place: colour key, premultiplication of fmTGA pixels and GlobalAlpha are applied; the
// descriptor becomes fmRGBA, GlobalAlpha 255, no colour key (ColorKey and MixModeDisabled stay).
void NormalizeLogo(TLogoInfo& info, uint32_t* pixels);

// A copy with GlobalAlpha and the colour key applied but the alpha convention kept (fmBitmap
// becomes fmTGA); used before writing files with unassociated alpha.
void ApplyAlphaAndKey(const TLogoInfo& info, const uint32_t* pixels, TLogoInfo& destInfo, PixelBuffer& destPixels);

// In place conversion between the alpha conventions; Format becomes newFormat in all cases.
void ConvertLogoFormat(TLogoInfo& info, uint32_t* pixels, uint8_t newFormat);

// Copies the part of the picture inside rect (picture coordinates, may reach outside it); the area
// outside the picture is opaque white for fmBitmap, transparent black otherwise. False when the
// picture or rect is empty.
bool CropLogo(const TLogoInfo& info, const uint32_t* pixels, TLogoInfo& destInfo, const TRect& rect,
              PixelBuffer& destPixels);

// info := NewLogoInfo(w, h) with a zero-filled buffer (kept and cleared when the size matches);
// negative sizes count as 0 and give no buffer.
void AllocLogo(TLogoInfo& info, PixelBuffer& pixels, int w, int h);

// Reverses the order of the rows in place.
void FlipLogo(const TLogoInfo& info, uint32_t* pixels);

// Alpha becomes 255 - alpha in every pixel.
void InvertLogoAlpha(const TLogoInfo& info, uint32_t* pixels);

// Places the source with its top-left corner at (dx, dy) of the destination, blending (or copying
// when the source has MixModeDisabled). With extend the destination grows to hold the whole
// source. The destination is normalised in place; the source is left as the caller gave it.
void CompositeLogo(TLogoInfo& info, PixelBuffer& pixels, const TLogoInfo& srcInfo, const uint32_t* srcPixels,
                   int dx, int dy, bool extend);

} // namespace gs
