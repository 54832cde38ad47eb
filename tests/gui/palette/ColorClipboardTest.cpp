// The colour clipboard, its viewer, colour drags in and out of the viewer, and the drag cursors.
#include "features/palette/ColorClipboard.h"
#include "features/palette/ColorClipViewer.h"
#include "features/palette/PaletteColors.h"
#include "PaletteTestSupport.h"

#include <QColorDialog>
#include <QLabel>
#include <QTest>

using namespace gs;
using namespace gs::gui;
using gs::test::Rgb;

namespace {

// Checks the colour clipboard, the viewer that shows its slots, and the drags that carry a colour
// with its name. In the viewer tests two callbacks join clipboard and viewer, so a change made by
// a test, a click or a drop leads to a Refresh. Mouse events go to the swatch widgets, and the
// effect is read back from the clipboard, the name label or grabbed pixels. Drag tests either
// deliver mime data straight to a swatch or let a recorder take the drags that mouse moves start.
TEST(ColorClipboard, SlotsAndCurrentIndexTellTheirListeners)
{
    TColorClipboard clip;
    int slotChanges = 0, currentChanges = 0;
    clip.OnSlotChange = [&] { ++slotChanges; };
    clip.OnCurrentChange = [&] { ++currentChanges; };
    EXPECT_EQ(clip.Current(), 0);
    for (int i = 0; i < TColorClipboard::SlotCount; ++i) {
        // An unused slot is white with an empty name, so white alone does not tell whether a slot
        // was set.
        EXPECT_EQ(clip.GetSlot(i).Color, 0xFFFFFFu);
        EXPECT_TRUE(clip.GetSlot(i).Name.isEmpty());
    }

    clip.SetSlot(9, Rgb(1, 2, 3), "nine");
    EXPECT_EQ(slotChanges, 1);
    // Valid slots are 0 to 9. Both 10 and -1 are ignored without calling the listener, so the
    // count stays at 1.
    clip.SetSlot(10, Rgb(4, 5, 6), "ten");
    clip.SetSlot(-1, Rgb(4, 5, 6), "minus");
    EXPECT_EQ(slotChanges, 1);
    EXPECT_EQ(clip.GetSlot(10).Color, 0xFFFFFFu);

    // Slot 0 is already current, and choosing it again is not a change, so the listener stays
    // quiet.
    clip.SetCurrent(0);
    EXPECT_EQ(currentChanges, 0);
    clip.SetCurrent(9);
    EXPECT_EQ(currentChanges, 1);
    EXPECT_EQ(clip.GetCurrentSlot().Name, "nine");
    EXPECT_EQ(clip.GetCurrentSlot().Color, Rgb(1, 2, 3));
    clip.SetCurrent(12); // no such slot: the current one stays
    EXPECT_EQ(clip.Current(), 9);
    EXPECT_EQ(currentChanges, 1);
}

// Gives each test a fresh clipboard and a visible viewer of fixed size. The callbacks must be in
// place before a test changes a slot, or the viewer would not be told to redraw.
class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        viewer_.resize(155, 83);
        viewer_.SetClipboard(&clip_);
        clip_.OnSlotChange = [this] { viewer_.Refresh(); };
        clip_.OnCurrentChange = [this] { viewer_.Refresh(); };
        viewer_.show();
    }

    // Declared before the viewer, so it is destroyed after it: the viewer holds this address and
    // must not outlive it.
    TColorClipboard clip_;
    TColorClipViewer viewer_;
};

TEST_F(ViewerTest, LaysOutTwoRowsOfFiveAndFollowsItsSettings)
{
    EXPECT_EQ(viewer_.Swatch(0)->geometry(), QRect(4, 11, 22, 22));
    // Swatch 6 is in the second row, second column. A step is 22 pixels plus a gap of 2, which
    // puts it at x = 28 and y = 35.
    EXPECT_EQ(viewer_.Swatch(6)->geometry(), QRect(4 + 24, 11 + 24, 22, 22));
    // The label spans the whole row: five swatches of 22 and four gaps of 2 make 118. It starts
    // two steps of 24 below the top, at y = 59.
    EXPECT_EQ(viewer_.NameLabel()->geometry(), QRect(4, 11 + 48, 5 * 22 + 8, 14));
    viewer_.SetSwatchLeft(9);
    viewer_.SetSwatchTop(15);
    viewer_.SetSwatchWidth(26);
    viewer_.SetSwatchWidth(0); // ignored
    viewer_.SetVertGap(3);
    EXPECT_EQ(viewer_.SwatchWidth(), 26);
    // Swatch 9 ends the second row. The column step is now 26 + 2 = 28 and the row step 22 + 3 =
    // 25, so it lies at x = 121, y = 40; the label widens to 5 * 26 + 8 = 138.
    EXPECT_EQ(viewer_.Swatch(9)->geometry(), QRect(9 + 4 * 28, 15 + 25, 26, 22));
    EXPECT_EQ(viewer_.NameLabel()->geometry(), QRect(9, 15 + 50, 138, 14));
}

TEST_F(ViewerTest, PressMakesASlotCurrentAndTheLabelShowsItsShortenedName)
{
    clip_.SetSlot(3, Rgb(10, 20, 30), "A rather long name for a colour that does not fit");
    QTest::mouseClick(viewer_.Swatch(3), Qt::LeftButton);
    EXPECT_EQ(clip_.Current(), 3);
    const QString shown = viewer_.NameLabel()->text();
    // U+2026 is the single ellipsis character, not three dots.
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith("A rather"));

    // The current slot is framed in green; its colour sits 3 pixels in.
    const QImage picture = viewer_.Swatch(3)->grab().toImage();
    EXPECT_EQ(QColor(picture.pixel(0, 0)), QColor(0, 230, 100));
    // The frame has two shades: the outermost pixels are the lighter green and the next ring in is
    // darker. Pixel (11, 11) lies in the middle of the 22 pixel swatch, well inside the frame.
    EXPECT_EQ(QColor(picture.pixel(1, 10)), QColor(0, 100, 50));
    EXPECT_EQ(QColor(picture.pixel(11, 11)), QColor(10, 20, 30));
    const QImage other = viewer_.Swatch(4)->grab().toImage();
    EXPECT_EQ(QColor(other.pixel(0, 0)), viewer_.palette().color(QPalette::Button));

    // A null clipboard is allowed and detaches the viewer, which then has no name to show.
    viewer_.SetClipboard(nullptr);
    EXPECT_TRUE(viewer_.NameLabel()->text().isEmpty());
}

TEST_F(ViewerTest, DoubleClickEditsTheSlotColourAndKeepsItsName)
{
    clip_.SetSlot(2, Rgb(1, 1, 1), "kept");
    // The handler is set up before the double click, because a modal dialog would otherwise wait
    // for an answer nobody gives.
    test::WhenModalOf<QColorDialog>([](QColorDialog* d) {
        EXPECT_EQ(d->currentColor(), QColor(1, 1, 1));
        d->setCurrentColor(QColor(200, 100, 50));
        d->accept();
    });
    QTest::mouseDClick(viewer_.Swatch(2), Qt::LeftButton);
    QTest::mouseRelease(viewer_.Swatch(2), Qt::LeftButton);
    // Polls the slot, since the new colour need not be there when the mouse calls return.
    ASSERT_TRUE(test::WaitFor([&] { return clip_.GetSlot(2).Color == Rgb(200, 100, 50); }));
    EXPECT_EQ(clip_.GetSlot(2).Name, "kept");
    EXPECT_EQ(clip_.Current(), 2);
}

TEST_F(ViewerTest, DropsGoIntoTheSwatchAndOnlyColourDragsAreTaken)
{
    TColorMimeData colour(Rgb(5, 6, 7), "Palette Entry 2 - Edge");
    EXPECT_EQ(test::DeliverDrag(&colour, viewer_.Swatch(7), QPoint(5, 5)), Qt::CopyAction);
    EXPECT_EQ(clip_.GetSlot(7).Color, Rgb(5, 6, 7));
    EXPECT_EQ(clip_.GetSlot(7).Name, "Palette Entry 2 - Edge");
    // A drop also makes its slot the current one, as a click does.
    EXPECT_EQ(clip_.Current(), 7);

    // What another program offers is not a colour drag of this one, even when it is a colour.
    QMimeData outside;
    outside.setColorData(QColor(Qt::red));
    outside.setText("#ff0000");
    EXPECT_EQ(test::DeliverDrag(&outside, viewer_.Swatch(1), QPoint(5, 5)), Qt::IgnoreAction);
    EXPECT_EQ(clip_.GetSlot(1).Color, 0xFFFFFFu);
}

TEST_F(ViewerTest, AMoveOfEightPixelsDragsTheCurrentSlot)
{
    test::TDragRecorder recorder;
    clip_.SetSlot(4, Rgb(9, 8, 7), "four");
    QWidget* s = viewer_.Swatch(4);
    QTest::mousePress(s, Qt::LeftButton, {}, QPoint(3, 3));
    // From x = 3 to x = 10 is 7 pixels, one short. The next move goes from y = 3 to y = 11, which
    // is 8, so the distance counts from the press and in either direction.
    QTest::mouseMove(s, QPoint(10, 3)); // 7 pixels: not yet
    EXPECT_TRUE(recorder.drags.empty());
    QTest::mouseMove(s, QPoint(3, 11));
    QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(3, 11));
    ASSERT_EQ(recorder.drags.size(), 1u);
    EXPECT_EQ(recorder.drags[0].color, Rgb(9, 8, 7));
    EXPECT_EQ(recorder.drags[0].name, "four");
    EXPECT_TRUE(recorder.drags[0].activeDuring);
    // The active flag ends with the drag, but the record of the last drag stays readable, with its
    // name and source.
    EXPECT_FALSE(ColorDragActive());
    ASSERT_NE(CurrentColorDrag(), nullptr);
    EXPECT_EQ(CurrentColorDrag()->Name, "four");
    EXPECT_EQ(CurrentColorDrag()->Source, s);

    // A drag from one swatch to another copies the slot.
    recorder.target = viewer_.Swatch(8);
    recorder.targetPos = QPoint(4, 4);
    QTest::mousePress(s, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseMove(s, QPoint(11, 3));
    QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(11, 3));
    ASSERT_EQ(recorder.drags.size(), 2u);
    EXPECT_EQ(recorder.drags[1].result, Qt::CopyAction);
    EXPECT_EQ(clip_.GetSlot(8).Color, Rgb(9, 8, 7));
    EXPECT_EQ(clip_.GetSlot(8).Name, "four");
}

TEST(ColorDrag, DataAndCursorsCarryTheColour)
{
    TColorMimeData data(Rgb(0x12, 0x34, 0x56), "name");
    // Only this program's own mime type gives a pointer back; plain data and null both give null,
    // so callers can test the result alone.
    EXPECT_EQ(ColorDragData(&data), &data);
    // The colour is also offered in the general forms, as a QColor and as "#123456" text.
    EXPECT_EQ(qvariant_cast<QColor>(data.colorData()), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(data.text(), "#123456");
    QMimeData plain;
    EXPECT_EQ(ColorDragData(&plain), nullptr);
    EXPECT_EQ(ColorDragData(nullptr), nullptr);

    const QImage accept = ColorDragCursor(true, Rgb(0x12, 0x34, 0x56)).toImage();
    const QImage reject = ColorDragCursor(false, Rgb(0x12, 0x34, 0x56)).toImage();
    ASSERT_EQ(accept.size(), reject.size());
    // Counts fully opaque pixels of exactly this colour. Half transparent edge pixels are left
    // out, even where their colour parts match.
    auto count = [](const QImage& image, QRgb colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) | 0xFF000000u) == colour && qAlpha(image.pixel(x, y)) == 255;
        return n;
    };
    EXPECT_GT(count(accept, qRgb(0x12, 0x34, 0x56)), 50);
    EXPECT_EQ(count(reject, qRgb(0x12, 0x34, 0x56)), 0);
    // The pointer's tip is the centre: nothing above or left of it.
    EXPECT_EQ(qAlpha(accept.pixel(accept.width() / 2 - 2, accept.height() / 2 - 2)), 0);
    EXPECT_GT(qAlpha(accept.pixel(accept.width() / 2, accept.height() / 2 + 2)), 0);
}

} // namespace
