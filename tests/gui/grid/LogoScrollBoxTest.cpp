/*
 * Checks the keyboard slots of a scroll box and the small marker pictures laid over logo cells.
 * The box tests put handlers in slots, send key clicks through QTest and read from local variables
 * which handlers ran. The marker test looks at the pixels of each glyph and compares computed
 * positions with a table worked out by hand.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>

#include "GridTestSupport.h"
#include "widgets/LogoScrollBox.h"
#include "widgets/Markers.h"

using namespace gs;

TEST(LogoScrollBox, SlotsMatchKeyAndExactModifierSet)
{
    test::App();
    TLogoScrollBox box;
    std::vector<int> ran;
    // Every slot gets a handler before the first key, so a wrong match shows up as another number
    // in ran.
    for (int slot = 0; slot < TLogoScrollBox::kSlotCount; ++slot)
        box.SetKeyHandler(slot, [&ran, slot, &box](TLogoScrollBox* sender) {
            EXPECT_EQ(sender, &box);
            ran.push_back(slot);
        });

    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        int slot; // -1: no slot answers
    } cases[] = {
        {Qt::Key_Left, Qt::NoModifier, 0},
        {Qt::Key_Right, Qt::NoModifier, 1},
        {Qt::Key_Up, Qt::NoModifier, 2},
        {Qt::Key_Down, Qt::NoModifier, 3},
        {Qt::Key_Left, Qt::ControlModifier, 4},
        {Qt::Key_Right, Qt::ControlModifier, 5},
        {Qt::Key_PageUp, Qt::NoModifier, 6},
        {Qt::Key_PageDown, Qt::NoModifier, 7},
        {Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, -1},
        {Qt::Key_Left, Qt::ShiftModifier, -1},
        {Qt::Key_Down, Qt::AltModifier, -1},
        {Qt::Key_PageDown, Qt::ControlModifier, -1},
        {Qt::Key_Home, Qt::NoModifier, -1},
        // Arrow keys may carry the keypad flag; it is not a modifier of the set.
        {Qt::Key_Up, Qt::KeypadModifier, 2},
    };
    // The whole vector is compared, so a key that ran two slots would fail as well.
    for (const Case& c : cases) {
        ran.clear();
        QTest::keyClick(&box, Qt::Key(c.key), c.mods);
        if (c.slot < 0)
            EXPECT_TRUE(ran.empty()) << c.key << " " << int(c.mods);
        else
            EXPECT_EQ(ran, std::vector<int>{c.slot}) << c.key << " " << int(c.mods);
    }
}

TEST(LogoScrollBox, SlotNumberIsMaskedAndEmptySlotsFallThrough)
{
    test::App();
    TLogoScrollBox box;
    int calls = 0;
    // Down is slot 3, so 128 + 3 = 131 has to lose its 128 and land in slot 3.
    box.SetKeyHandler(128 + TLogoScrollBox::ksDown, [&calls](TLogoScrollBox*) { ++calls; });
    EXPECT_TRUE(box.HasKeyHandler(TLogoScrollBox::ksDown));
    box.SetKeyHandler(12, [&calls](TLogoScrollBox*) { calls += 100; }); // no such slot: ignored
    QTest::keyClick(&box, Qt::Key_Down);
    QTest::keyClick(&box, Qt::Key_Up); // empty slot: default handling, no handler
    // The count comes from Down alone: a call of the handler offered for slot 12 would have added
    // 100.
    EXPECT_EQ(calls, 1);
    box.SetKeyHandler(TLogoScrollBox::ksDown, nullptr);
    EXPECT_FALSE(box.HasKeyHandler(TLogoScrollBox::ksDown));
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(calls, 1);
}

TEST(Markers, GlyphsAreSmallTransparentPicturesAtTheirCorners)
{
    test::App();
    for (TLogoMarker which : {lmMedal, lmNoMix}) {
        const QImage& image = MarkerImage(which);
        ASSERT_FALSE(image.isNull());
        EXPECT_LE(image.width(), 16);
        EXPECT_LE(image.height(), 16);
        // Transparent where the cell must show through, opaque where the glyph is.
        EXPECT_EQ(qAlpha(image.pixel(0, image.height() - 1)), 0);
        bool opaque = false;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                opaque |= qAlpha(image.pixel(x, y)) == 255;
        EXPECT_TRUE(opaque);
        // The bitmap form keys its transparent colour on the bottom-left pixel.
        const Bitmap24* bitmap = MarkerBitmap(which);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->Width(), image.width());
        EXPECT_EQ(bitmap->Height(), image.height());
    }
    EXPECT_EQ(NotAvailableImage().size(), QSize(15, 13));

    // lmMedal stands at the left, lmNoMix at the right. The small inset is 4 both ways; the large
    // one is 8 from the side, 7 from the top and 6 from the bottom. Margins push the mark away
    // from its edge, negative ones towards it: for marginY -6 and marginX 45 at the bottom right,
    // x = 56 - 10 - 8 - 45 = -7 and y = 62 - 12 - 6 + 6 = 50.
    const QSize cell(56, 62), mark(10, 12);
    struct Case {
        TLogoMarker which;
        bool atTop, large;
        int marginY, marginX;
        QPoint at;
    } cases[] = {
        {lmMedal, true, false, 0, 0, {4, 4}},
        {lmMedal, true, true, 0, 0, {8, 7}},
        {lmNoMix, true, false, 0, 0, {56 - 10 - 4, 4}},
        {lmNoMix, true, true, 0, 0, {56 - 10 - 8, 7}},
        {lmMedal, false, false, 0, 0, {4, 62 - 12 - 4}},
        {lmNoMix, false, true, -6, 45, {56 - 10 - 8 - 45, 62 - 12 - 6 + 6}},
        {lmNoMix, true, true, -2, -2, {56 - 10 - 8 + 2, 5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LogoMarkerPos(c.which, cell, mark, c.atTop, c.large, c.marginY, c.marginX), c.at);
}
