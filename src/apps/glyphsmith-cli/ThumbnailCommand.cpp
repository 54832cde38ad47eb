// thumbnail FONT OUT.png [--size N]: the font's browser thumbnail (32 x 6 cells of 14 x 18, so
// 448 x 108) as a PNG picture; with --size, fitted into N x N keeping its shape. File managers run
// it through the installed thumbnailer.
#include "base/Exceptions.h"
#include "base/Stream.h"
#include "Cli.h"
#include "fonts/BackLoader.h"
#include "fonts/ThumbnailPicture.h"
#include "pictures/Bitmaps.h"
#include "pictures/PngFile.h"
#include "pictures/Resample.h"

#include <vector>

namespace gs::cli {
namespace {

Bitmap24 FitInto(const Bitmap24& picture, int box)
{
    TLogoInfo info;
    PixelBuffer pixels;
    BitmapToLogo(&picture, info, pixels);
    TLogoInfo fittedInfo;
    PixelBuffer fitted;
    FitLogo(info, pixels.get(), fittedInfo, true, box, box, fitted);
    auto bitmap = LogoToBitmap(fittedInfo, fitted.get());
    return bitmap ? *bitmap : Bitmap24();
}

int Thumbnail(const Args& args)
{
    args.expect(2, 2);
    const std::string& font = args.at(0);
    const std::string& out = args.at(1);
    const long long size = args.intValue("--size", 0, 1, 4096);

    Bitmap24 picture;
    // A font read only in part fails too: its thumbnail would show characters missing.
    const int status = RenderFontThumbnail(font, picture);
    if (status != lsOk)
        throw Exception(Format("%s: %s", ThumbnailStatusText(status).c_str(), font.c_str()));
    if (size > 0)
        picture = FitInto(picture, int(size));
    if (picture.Width() <= 0 || picture.Height() <= 0)
        throw Exception("Cannot encode the thumbnail.");

    // Rows of B, G, R to opaque R, G, B, A for the PNG writer.
    std::vector<uint8_t> rgba(size_t(picture.Width()) * size_t(picture.Height()) * 4);
    for (int y = 0; y < picture.Height(); ++y) {
        const uint8_t* in = picture.Row(y);
        uint8_t* to = rgba.data() + size_t(y) * size_t(picture.Width()) * 4;
        for (int x = 0; x < picture.Width(); ++x) {
            to[x * 4] = in[x * 3 + 2];
            to[x * 4 + 1] = in[x * 3 + 1];
            to[x * 4 + 2] = in[x * 3];
            to[x * 4 + 3] = 255;
        }
    }
    const std::vector<uint8_t> png =
        EncodePngRgba(rgba.data(), picture.Width(), picture.Height(), size_t(picture.Width()) * 4, {}, 9, true);
    SaveFileAtomically(out, [&](TStream& stream) { stream.WriteBuffer(png.data(), int64_t(png.size())); });

    Json j;
    j.beginObject().field("output", out).field("width", picture.Width()).field("height", picture.Height()).endObject();
    j.print();
    return 0;
}

CommandRegistrar thumbnailCommand{
    Command{"thumbnail", "thumbnail FONT OUT.png [--size N]", {"--size"}, {}, Thumbnail}};

} // namespace
} // namespace gs::cli
