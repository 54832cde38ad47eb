#pragma once
// Pictures and bitmaps of the core as QImage, and QImage as a picture: the one place where the
// GUI crosses between the two forms.
#include <QImage>

#include "pictures/Bitmaps.h"
#include "pictures/LogoTypes.h"

namespace gs::gui {

// The picture with unassociated alpha (global alpha and colour key applied), as other programs
// expect it (ARGB32); null for an empty picture.
QImage LogoToImage(const TLogoInfo& info, const uint32_t* pixels);
// The picture blended over the transparency chessboard, as the previews show it.
QImage LogoOverChessboard(const TLogoInfo& info, const uint32_t* pixels);

// The largest side a picture can have.
inline constexpr int kMaxLogoSide = 65535;
// The image as a picture: with unassociated alpha (fmTGA) when it has an alpha channel, else
// opaque (fmBitmap). False for a null image or one with a side above kMaxLogoSide.
bool ImageToLogo(const QImage& image, TLogoInfo& info, PixelBuffer& pixels);

} // namespace gs::gui
