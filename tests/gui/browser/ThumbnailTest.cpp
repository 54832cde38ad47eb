// The thumbnail grid: cell composition from a thumbnail font, and the producer the list polls.
#include "BrowserTestSupport.h"
#include "features/browser/FontTNExtractor.h"
#include "fonts/BackLoader.h"
#include "fonts/ThumbnailPicture.h"
#include "pictures/Bitmaps.h"
#include "render/BitmapImages.h"

#include <gtest/gtest.h>
#include <thread>

using namespace gs;
using namespace gs::gui;
using namespace gs::test;

namespace {

// The pixel in the middle of a cell.
uint32_t CellCentre(const Bitmap24& b, int slot)
{
    const TRect r = ThumbCellRect(slot);
    return b.PixelRGB((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

int BlackPixelsIn(const Bitmap24& b, int slot)
{
    const TRect r = ThumbCellRect(slot);
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            n += b.PixelRGB(x, y) == 0;
    return n;
}

void Finish(TTNMachineFont& font)
{
    while (!font.Finished)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(ThumbnailGrid, GeometryAndBackground)
{
    EXPECT_EQ(kThumbWidth, 448);
    EXPECT_EQ(kThumbHeight, 108);
    // Slot i: column i mod 32, row i div 32.
    EXPECT_EQ(ThumbCellRect(0).Left, 0);
    EXPECT_EQ(ThumbCellRect(33).Left, 14);
    EXPECT_EQ(ThumbCellRect(33).Top, 18);
    EXPECT_EQ(ThumbCellRect(191).Right, 448);
    EXPECT_EQ(ThumbCellRect(191).Bottom, 108);
    const Bitmap24& bg = ThumbGridBackground();
    ASSERT_EQ(bg.Width(), 448);
    ASSERT_EQ(bg.Height(), 108);
    // Sunken edge: shadow top-left, highlight bottom-right; chessboard inside.
    EXPECT_EQ(bg.PixelRGB(14, 18), kThumbShadowColor);
    EXPECT_EQ(bg.PixelRGB(27, 35), kThumbHighlightColor);
    EXPECT_EQ(bg.PixelRGB(4, 1), 0xCCCCCCu);
    EXPECT_EQ(bg.PixelRGB(1, 1), 0xFFFFFFu);
}

TEST(ThumbnailGrid, DecodedAbsentAndUndecodedCells)
{
    TempDir dir;
    FontBuilder b;
    b.AddRGBA(0, 8, 10, 3);  // decoded: picture over the chessboard
    b.AddRGBA(40, 30, 40, 5); // larger than a cell: fitted into 14 x 18
    const auto whole = WriteFont(dir.path(), "whole.fnt", b.Build());
    TTNMachineFont font;
    font.Open(whole.string(), kThumbCellWidth, kThumbCellHeight, nullptr, 1);
    Finish(font);
    ASSERT_EQ(font.Status(), 0);
    Bitmap24 out;
    ComposeFontThumbnail(font, out);
    ASSERT_EQ(out.Width(), 448);
    EXPECT_NE(CellCentre(out, 0), kThumbFaceColor);
    EXPECT_NE(CellCentre(out, 40), kThumbFaceColor);
    EXPECT_EQ(CellCentre(out, 1), kThumbFaceColor); // absent: flat grey
    EXPECT_EQ(CellCentre(out, 191), kThumbFaceColor);
    EXPECT_EQ(BlackPixelsIn(out, 1), 0);

    // Cut inside the encoded data: the directory is known, no picture is decoded, so every
    // defined character shows the question-mark button.
    std::vector<uint8_t> cut = b.Build();
    cut.resize(2186 + 12);
    const auto truncated = WriteFont(dir.path(), "cut.fnt", cut);
    TTNMachineFont partial;
    partial.Open(truncated.string(), kThumbCellWidth, kThumbCellHeight, nullptr, 1);
    Finish(partial);
    EXPECT_EQ(partial.StatusText(), "Error loading Encoded Font Data");
    ComposeFontThumbnail(partial, out);
    EXPECT_GT(BlackPixelsIn(out, 0), 5);  // the question mark
    EXPECT_GT(BlackPixelsIn(out, 40), 5);
    EXPECT_EQ(BlackPixelsIn(out, 1), 0);
    EXPECT_EQ(CellCentre(out, 1), kThumbFaceColor);
    // The mark is drawn alike in every cell.
    const TRect a = ThumbCellRect(0), c = ThumbCellRect(40);
    for (int y = 0; y < kThumbCellHeight; ++y)
        for (int x = 0; x < kThumbCellWidth; ++x)
            ASSERT_EQ(out.PixelRGB(a.Left + x, a.Top + y), out.PixelRGB(c.Left + x, c.Top + y));
}

TEST(FontExtractor, RendersUntilReadyAndReportsChanges)
{
    TempDir dir;
    const auto path = WriteFont(dir.path(), "f.fnt", FontWithChars(20));
    TFontTNExtractor extractor(Q(path), kThumbCellWidth, kThumbCellHeight, nullptr);
    QImage thumbnail;
    TTNRenderStatus status = rsPending;
    int progress = -1;
    bool changed = false;
    bool everChanged = false;
    for (int i = 0; i < 5000 && status != rsReady; ++i) {
        extractor.QueryProgress(thumbnail, status, progress, changed);
        everChanged = everChanged || changed;
        if (status == rsRendering)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(status, rsReady);
    EXPECT_TRUE(everChanged);
    EXPECT_EQ(extractor.LoadStatus(), 0);
    ASSERT_EQ(thumbnail.size(), QSize(448, 108));
    Bitmap24 expected;
    ASSERT_EQ(RenderFontThumbnail(path.string(), expected), 0);
    EXPECT_EQ(thumbnail, BitmapImage(expected));
    // Nothing new after the end.
    extractor.QueryProgress(thumbnail, status, progress, changed);
    EXPECT_FALSE(changed);
    EXPECT_EQ(status, rsReady);
}

TEST(FontExtractor, MissingOrForeignFilesEndWithTheirStatus)
{
    TempDir dir;
    WriteFile(dir / "junk.fnt", std::vector<uint8_t>(3000, 'x'));
    const struct {
        std::string name;
        int status;
    } cases[] = {{"missing.fnt", lsFileNotFound}, {"junk.fnt", lsCannotHandle}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap24 out;
        EXPECT_EQ(RenderFontThumbnail((dir / c.name).string(), out), c.status);
        EXPECT_EQ(out.Width(), 448); // a grid of grey cells all the same
    }
}

} // namespace
