#pragma once
// Fitting a picture into a box, the way thumbnails and previews of characters are made.
#include "pictures/LogoTypes.h"
#include "pictures/Resample.h"

namespace gs {

// The picture becomes the pair fitted into maxWidth x maxHeight (never enlarged, normalised);
// it is emptied when there is nothing to fit or the box is not positive.
inline void FitPictureInto(TLogo& picture, const TLogoInfo& info, const uint32_t* pixels, bool filtered,
                           int maxHeight, int maxWidth)
{
    picture.ClearImage();
    if (!pixels || info.IsEmpty() || maxWidth <= 0 || maxHeight <= 0)
        return;
    TLogoInfo outInfo;
    PixelBuffer outPixels;
    FitLogo(info, pixels, outInfo, filtered, maxHeight, maxWidth, outPixels);
    picture.ExchangeImage(outInfo, outPixels);
}

inline void FitThumbnail(TThumbnail& thumb, const TLogoInfo& info, const uint32_t* pixels, bool filtered,
                         int maxHeight, int maxWidth)
{
    thumb.Clear();
    FitPictureInto(thumb, info, pixels, filtered, maxHeight, maxWidth);
    if (!thumb.IsEmpty()) {
        thumb.MaxWidth = maxWidth;
        thumb.MaxHeight = maxHeight;
    }
}

} // namespace gs
