// Sheets written by `glyphsmith-cli sheet`, read back: the PNG page checked at box centres worked
// out by hand, and the PDF page rendered by poppler's pdftoppm compared with the PNG page.
#include "SheetFixtures.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

using namespace gs;

namespace {

bool Near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

class SheetFilesTest : public ::testing::Test {
protected:
    SheetFilesTest() { test::WriteSheetFont(font_); }

    QImage Sheet(const std::vector<std::string>& options, const std::string& name = "sheet.png")
    {
        std::vector<std::string> args = {"sheet", font_.string(), (dir_ / name).string()};
        args.insert(args.end(), options.begin(), options.end());
        const test::CliResult r = test::RunCli(args);
        EXPECT_EQ(r.status, 0) << r.err;
        QImage image(QString::fromStdString((dir_ / name).string()));
        return image.convertToFormat(QImage::Format_RGB32);
    }

    test::TempDir dir_;
    std::filesystem::path font_ = dir_ / "sheet.fnt";
};

// At 96 dpi a character pixel is a page pixel. The page is 794 x 1123: the flat grid starts at
// (80, 85) with 59-pixel cells and 53-pixel boxes; the information line is 11 pixels, leaving a
// 49 x 38 picture area 2 pixels inside each box.
TEST_F(SheetFilesTest, FlatPngAtBoxCentres)
{
    const QImage page = Sheet({"--dpi", "96"});
    ASSERT_EQ(page.size(), QSize(794, 1123));
    // Code 65, 10 x 8 red, column 5 of row 5: box at (378, 383), picture at (21, 17) inside it.
    EXPECT_EQ(page.pixel(403, 403), 0xFFFF0000);
    EXPECT_EQ(page.pixel(399, 400), 0xFFFF0000);
    EXPECT_EQ(page.pixel(408, 407), 0xFFFF0000);
    EXPECT_EQ(page.pixel(398, 403), 0xFFFFFFFF);
    EXPECT_EQ(page.pixel(409, 403), 0xFFFFFFFF);
    // Code 66, 40 x 30 green, drawn at its natural size: box at (437, 383), picture at (6, 6).
    EXPECT_EQ(page.pixel(463, 404), 0xFF00FF00);
    EXPECT_EQ(page.pixel(443, 389), 0xFF00FF00);
    EXPECT_EQ(page.pixel(442, 389), 0xFFFFFFFF);
    // Code 191, 6 x 6 blue, the last slot: box at (732, 973).
    EXPECT_EQ(page.pixel(758, 994), 0xFF0000FF);
    // Code 0 has no character: the grey box with its black border.
    EXPECT_EQ(page.pixel(109, 114), 0xFFC0C0C0);
    EXPECT_EQ(page.pixel(83, 88), 0xFF000000);
    EXPECT_EQ(page.pixel(85, 90), 0xFF000000);
    // Code 49, a 4 x 2 run-length character, in the body colour of the first palette: box at
    // (142, 324), picture at (24, 20).
    EXPECT_NE(page.pixel(166, 344), 0xFFFFFFFF);
    EXPECT_EQ(page.pixel(169, 345), page.pixel(166, 344));
    EXPECT_EQ(page.pixel(170, 345), 0xFFFFFFFF);
    EXPECT_EQ(page.pixel(166, 346), 0xFFFFFFFF);
    // The information line of code 65 is white under its texts' margins.
    EXPECT_EQ(page.pixel(378 + 2, 383 + 40), 0xFFFFFFFF);

    // Something dark in the title band (its top at 14 pixels) and the footer band (1123 - 22).
    auto darkIn = [&page](int top, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 100)
                    return true;
        return false;
    };
    EXPECT_TRUE(darkIn(14, 34));
    EXPECT_TRUE(darkIn(1101, 1115));
    EXPECT_FALSE(darkIn(40, 80));
}

TEST_F(SheetFilesTest, ScalingAndBoxColour)
{
    // "always": 10 x 8 grows by 38 / 8 = 4.75 to 48 x 38 (47.5 to the even 48), filling the height.
    QImage page = Sheet({"--dpi", "96", "--scale", "always"});
    EXPECT_EQ(page.pixel(381, 386), 0xFFFF0000);
    EXPECT_EQ(page.pixel(427, 422), 0xFFFF0000);
    EXPECT_NE(page.pixel(428, 422), 0xFFFF0000);
    page = Sheet({"--dpi", "96"});
    EXPECT_EQ(page.pixel(381, 386), 0xFFFFFFFF);
    page = Sheet({"--dpi", "96", "--color", "00ffff"});
    EXPECT_EQ(page.pixel(381, 386), 0xFF00FFFF);
    EXPECT_EQ(page.pixel(403, 403), 0xFFFF0000);
}

TEST_F(SheetFilesTest, PdfPageDrawsWhatThePngPageDraws)
{
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"--layout", "keyboard", "--background", "chess", "--header", "Check"},
          std::vector<std::string>{"--layout", "flat", "--landscape", "--footer", "For the operators"}}) {
        std::vector<std::string> withDpi = options;
        withDpi.insert(withDpi.end(), {"--dpi", "100"});
        const QImage png = Sheet(withDpi, "page.png");
        Sheet(withDpi, "page.pdf");
        QProcess pdftoppm;
        pdftoppm.start("pdftoppm", {"-r", "100", "-singlefile", QString::fromStdString((dir_ / "page.pdf").string()),
                                    QString::fromStdString((dir_ / "rendered").string())});
        ASSERT_TRUE(pdftoppm.waitForFinished(60000)) << "pdftoppm (poppler-utils) must be installed";
        ASSERT_EQ(pdftoppm.exitCode(), 0) << pdftoppm.readAllStandardError().toStdString();
        const QImage pdf =
            QImage(QString::fromStdString((dir_ / "rendered.ppm").string())).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(pdf.isNull());
        // Poppler rounds the page's point size up by a pixel at most.
        ASSERT_LE(std::abs(pdf.width() - png.width()), 1);
        ASSERT_LE(std::abs(pdf.height() - png.height()), 1);

        // Every pixel of the PNG page finds its colour in the PDF page within one pixel (poppler
        // may stretch a picture by one pixel; text is rasterised by a different engine).
        const int w = std::min(png.width(), pdf.width()), h = std::min(png.height(), pdf.height());
        long long mismatched = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                bool found = false;
                for (int dy = -1; dy <= 1 && !found; ++dy)
                    for (int dx = -1; dx <= 1 && !found; ++dx) {
                        const int px = x + dx, py = y + dy;
                        found = px >= 0 && py >= 0 && px < w && py < h && Near(png.pixel(x, y), pdf.pixel(px, py), 48);
                    }
                mismatched += !found;
            }
        EXPECT_LT(double(mismatched) / (double(w) * h), 0.002) << mismatched << " pixels differ";
        // The box contents are the same pictures at the same places.
        long long colourful = 0, same = 0;
        for (int y = 0; y < h; y += 3)
            for (int x = 0; x < w; x += 3) {
                const QRgb p = png.pixel(x, y);
                if (qRed(p) == 255 && qGreen(p) == 0 && qBlue(p) == 0) {
                    ++colourful;
                    same += Near(pdf.pixel(x, y), p, 8);
                }
            }
        EXPECT_GT(colourful, 0);
        EXPECT_GE(same, colourful * 9 / 10);
    }
}

} // namespace
