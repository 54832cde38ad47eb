// thumbnail FONT OUT.png [--size N]: the font's browser thumbnail (32 x 6 cells of 14 x 18, so
// 448 x 108) as a PNG picture; with --size, fitted into N x N keeping its shape. File managers run
// it through the installed thumbnailer.
#include "Cli.h"
#include "base/Exceptions.h"
#include "base/Stream.h"
#include "browser/ThumbnailPicture.h"
#include "fonts/BackLoader.h"
#include "pictures/BitmapImages.h"
#include "pictures/Bitmaps.h"
#include "pictures/Resample.h"

#include <QBuffer>
#include <QImageWriter>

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
    const int status = gs::gui::RenderFontThumbnail(font, picture);
    if (status != lsOk)
        throw Exception(Format("%s: %s", LoadStatusText(status).c_str(), font.c_str()));
    if (size > 0)
        picture = FitInto(picture, int(size));

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(gs::gui::BitmapImage(picture)))
        throw Exception(Format("Cannot encode the thumbnail. %s", writer.errorString().toStdString().c_str()));
    SaveFileAtomically(out, [&](TStream& stream) { stream.WriteBuffer(png.constData(), png.size()); });

    Json j;
    j.beginObject().field("output", out).field("width", picture.Width()).field("height", picture.Height()).endObject();
    j.print();
    return 0;
}

CommandRegistrar thumbnailCommand{
    Command{"thumbnail", "thumbnail FONT OUT.png [--size N]", {"--size"}, {}, Thumbnail}};

} // namespace
} // namespace gs::cli
