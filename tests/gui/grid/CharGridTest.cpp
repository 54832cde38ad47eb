#include <gtest/gtest.h>

#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

#include "GridTestSupport.h"
#include "render/CharKeyNames.h"
#include "widgets/Markers.h"

using namespace gs;
using namespace gs::test;

using Codes = std::vector<int>;

// ---- layout ----

TEST(CharGridLayout, ColumnsForWidth)
{
    struct Case {
        int width, columns;
    } cases[] = {{0, 3}, {100, 3}, {169, 3}, {170, 3}, {225, 3}, {226, 4}, {449, 7}, {450, 8}, {482, 8}, {505, 8}, {506, 9}};
    for (const Case& c : cases)
        EXPECT_EQ(TCharGrid::ColumnsForWidth(c.width), c.columns) << c.width;
}

TEST(CharGridLayout, CellsFollowTheColumnsAndTheScrollPosition)
{
    GridHarness h(482);
    TCharGrid& g = *h.grid;
    EXPECT_EQ(g.viewport()->width(), 482);
    EXPECT_EQ(g.Columns(), 8);
    EXPECT_EQ(g.CellRect(0), QRect(3, 3, 56, 62));
    EXPECT_EQ(g.CellRect(9), QRect(3 + 56, 3 + 62, 56, 62));
    EXPECT_EQ(g.CodeAt(QPoint(3 + 56 + 10, 3 + 62 + 10)), 9);
    EXPECT_EQ(g.CodeAt(QPoint(1, 1)), -1);   // the outer margin is no cell
    EXPECT_EQ(g.CodeAt(QPoint(470, 10)), -1); // right of the last column

    g.verticalScrollBar()->setValue(124);
    EXPECT_EQ(g.CellRect(9).top(), 3 + 62 - 124);
    EXPECT_EQ(g.CodeAt(QPoint(10, 10)), 16);

    // Narrower than three cells: still three columns, reachable by scrolling sideways.
    h.SetViewportWidth(120);
    EXPECT_EQ(g.Columns(), 3);
    EXPECT_GT(g.horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(g.horizontalScrollBar()->singleStep(), 56);
    EXPECT_EQ(g.verticalScrollBar()->singleStep(), 62);

    // Resizing keeps the current cell in view.
    g.GoToChar(150);
    h.SetViewportWidth(600);
    EXPECT_EQ(g.Columns(), 10);
    EXPECT_TRUE(g.viewport()->rect().contains(g.CellRect(150)));
}

TEST(CharGridLayout, ColumnsSettleWhenScrollBarsComeAndGo)
{
    GridHarness h;
    TCharGrid& g = *h.grid;
    g.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    for (int height : {300, 900, 1500})
        for (int width = 150; width <= 1000; width += 13) {
            g.resize(width, height);
            QApplication::processEvents();
            const int view = g.viewport()->width();
            ASSERT_EQ(g.Columns(), TCharGrid::ColumnsForWidth(view)) << width << "x" << height;
            // Every column is reachable: on screen, or by scrolling sideways.
            const QRect last = g.CellRect(g.Columns() - 1);
            EXPECT_LE(last.right() - 1, view - 1 + g.horizontalScrollBar()->maximum() - g.horizontalScrollBar()->value())
                << width << "x" << height;
        }
}

// ---- mouse selection ----

TEST(CharGridMouse, PlainCtrlAndShiftClicks)
{
    GridHarness h;
    TCharGrid& g = *h.grid;
    QSignalSpy status(&g, &TCharGrid::statusUpdateRequested);

    h.Click(7);
    EXPECT_EQ(h.SelectedCodes(), Codes{7});
    EXPECT_EQ(g.CurrentChar(), 7);
    EXPECT_EQ(status.count(), 1);

    h.Click(12, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(h.SelectedCodes(), (Codes{7, 12}));
    EXPECT_EQ(g.CurrentChar(), 12);
    h.Click(7, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(h.SelectedCodes(), Codes{12});
    EXPECT_EQ(g.CurrentChar(), 7);

    // Shift from 10 back to 5 selects 5..10 and nothing else.
    g.GoToChar(10);
    g.SetSelected(2, true);
    g.SetSelected(20, true);
    h.Click(5, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(h.SelectedCodes(), (Codes{5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(g.CurrentChar(), 5);

    // With Ctrl as well the selection outside the range stays.
    g.GoToChar(10);
    g.SetSelected(2, true);
    g.SetSelected(20, true);
    h.Click(5, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(h.SelectedCodes(), (Codes{2, 5, 6, 7, 8, 9, 10, 20}));

    // Shift-click on the current character changes nothing.
    g.GoToChar(10);
    g.SetSelected(30, true);
    h.Click(10, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(h.SelectedCodes(), (Codes{10, 30}));
    EXPECT_EQ(g.CurrentChar(), 10);
}

TEST(CharGridMouse, AltMiddleAndRightButtons)
{
    GridHarness h;
    TCharGrid& g = *h.grid;
    g.GoToChar(3);
    g.SetSelected(8, true);
    g.clearFocus();
    QSignalSpy status(&g, &TCharGrid::statusUpdateRequested);

    // Alt only takes the focus.
    h.Click(20, Qt::LeftButton, Qt::AltModifier);
    EXPECT_TRUE(g.hasFocus());
    EXPECT_EQ(h.SelectedCodes(), (Codes{3, 8}));
    EXPECT_EQ(g.CurrentChar(), 3);
    h.Click(20, Qt::RightButton, Qt::AltModifier);
    EXPECT_EQ(g.CurrentChar(), 3);

    h.Click(20, Qt::MiddleButton);
    EXPECT_EQ(h.SelectedCodes(), (Codes{3, 8}));
    EXPECT_EQ(g.CurrentChar(), 3);
    EXPECT_EQ(status.count(), 0);

    // Right on a selected character keeps the selection; on another one selects only it.
    h.Click(8, Qt::RightButton);
    EXPECT_EQ(h.SelectedCodes(), (Codes{3, 8}));
    EXPECT_EQ(g.CurrentChar(), 8);
    h.Click(40, Qt::RightButton);
    EXPECT_EQ(h.SelectedCodes(), Codes{40});
    EXPECT_EQ(g.CurrentChar(), 40);
    EXPECT_EQ(status.count(), 2);
}

TEST(CharGridMouse, ContextMenuDoubleClickAndDragStart)
{
    GridHarness h;
    TCharGrid& g = *h.grid;
    QSignalSpy menu(&g, &TCharGrid::contextMenuRequested);
    QSignalSpy activated(&g, &TCharGrid::charActivated);
    QSignalSpy drag(&g, &TCharGrid::dragStartRequested);

    QContextMenuEvent onCell(QContextMenuEvent::Mouse, h.CellCentre(33), h.Canvas()->mapToGlobal(h.CellCentre(33)));
    QApplication::sendEvent(h.Canvas(), &onCell);
    ASSERT_EQ(menu.count(), 1);
    EXPECT_EQ(menu.at(0).at(0).toInt(), 33);

    QTest::mouseDClick(h.Canvas(), Qt::LeftButton, Qt::NoModifier, h.CellCentre(65));
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toInt(), 65);

    // A drag starts after 12 pixels on a character with data, once per press, never with Ctrl.
    const QPoint start = h.CellCentre(65);
    QTest::mousePress(h.Canvas(), Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(h.Canvas(), start + QPoint(11, 11));
    EXPECT_EQ(drag.count(), 0);
    QTest::mouseMove(h.Canvas(), start + QPoint(0, 12));
    QTest::mouseMove(h.Canvas(), start + QPoint(0, 20));
    ASSERT_EQ(drag.count(), 1);
    EXPECT_EQ(drag.at(0).at(0).toInt(), 65);
    QTest::mouseRelease(h.Canvas(), Qt::LeftButton, Qt::NoModifier, start + QPoint(0, 20));
    EXPECT_FALSE(g.LeftButtonDown());

    const QPoint empty = h.CellCentre(50);
    QTest::mousePress(h.Canvas(), Qt::LeftButton, Qt::NoModifier, empty);
    QTest::mouseMove(h.Canvas(), empty + QPoint(20, 0));
    QTest::mouseRelease(h.Canvas(), Qt::LeftButton, Qt::NoModifier, empty + QPoint(20, 0));
    EXPECT_EQ(drag.count(), 1); // nothing to drag
}

// ---- keys ----

TEST(CharGridKeys, NavigationByScreenPosition)
{
    GridHarness h(482); // 8 columns, 24 rows
    TCharGrid& g = *h.grid;
    struct Case {
        int from;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int to;
    } cases[] = {
        {0, Qt::Key_Left, Qt::NoModifier, 0},   // nothing left of code 0
        {0, Qt::Key_Right, Qt::NoModifier, 1},
        {8, Qt::Key_Left, Qt::NoModifier, 7},   // wraps to the previous row
        {191, Qt::Key_Right, Qt::NoModifier, 191},
        {3, Qt::Key_Up, Qt::NoModifier, 3},     // first row
        {3, Qt::Key_Down, Qt::NoModifier, 11},
        {11, Qt::Key_Up, Qt::NoModifier, 3},
        {187, Qt::Key_Down, Qt::NoModifier, 187}, // last row
        {3, Qt::Key_PageDown, Qt::NoModifier, 27}, // three rows
        {27, Qt::Key_PageUp, Qt::NoModifier, 3},
        {10, Qt::Key_PageUp, Qt::NoModifier, 2},   // nearest row above
        {170, Qt::Key_PageDown, Qt::NoModifier, 186},
        {20, Qt::Key_Right, Qt::ControlModifier, 20}, // passed on
        {20, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, 20},
        {20, Qt::Key_Down, Qt::ShiftModifier, 20},
    };
    for (const Case& c : cases) {
        g.GoToChar(c.from);
        QTest::keyClick(&g, c.key, c.mods);
        EXPECT_EQ(g.CurrentChar(), c.to) << c.from << " key " << c.key;
        EXPECT_EQ(h.SelectedCodes(), Codes{c.to}) << c.from << " key " << c.key;
    }

    // Moves keep the current cell on screen.
    g.GoToChar(0);
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(&g, Qt::Key_PageDown);
    EXPECT_EQ(g.CurrentChar(), 144);
    EXPECT_TRUE(g.viewport()->rect().contains(g.CellRect(144)));

    // A short last row: Down picks the nearest cell by left edge.
    h.SetViewportWidth(5 * 56 + 2); // 5 columns; the last row holds 190 and 191
    g.GoToChar(189);
    QTest::keyClick(&g, Qt::Key_Down);
    EXPECT_EQ(g.CurrentChar(), 191);
}

TEST(CharGridKeys, EditorKeys)
{
    GridHarness h;
    TCharGrid& g = *h.grid;
    bool clipboardHasPicture = false;
    g.SetLogoClipboardTest([&] { return clipboardHasPicture; });
    QSignalSpy keys(&g, &TCharGrid::editorKeyPressed);
    auto press = [&](int current, Qt::Key key, Qt::KeyboardModifiers mods) -> int {
        g.GoToChar(current);
        keys.clear();
        QTest::keyClick(&g, key, mods);
        return keys.isEmpty() ? -1 : int(keys.at(0).at(0).value<TCharGrid::EditorKey>());
    };
    using K = TCharGrid::EditorKey;
    EXPECT_EQ(press(0, Qt::Key_A, Qt::ControlModifier), int(K::SelectAll));
    EXPECT_EQ(press(0, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier), -1);
    EXPECT_EQ(press(0, Qt::Key_Delete, Qt::ControlModifier), int(K::DeleteSelected));
    EXPECT_EQ(press(0, Qt::Key_Delete, Qt::NoModifier), -1);
    EXPECT_EQ(press(0, Qt::Key_M, Qt::ControlModifier), int(K::ToggleMixMode));
    EXPECT_EQ(press(0, Qt::Key_Space, Qt::NoModifier), int(K::ToggleMarkers));
    EXPECT_EQ(press(0, Qt::Key_Space, Qt::ShiftModifier), -1);
    EXPECT_EQ(press(0, Qt::Key_Insert, Qt::NoModifier), int(K::AddPicture));
    EXPECT_EQ(press(0, Qt::Key_Insert, Qt::ControlModifier), -1);
    // Copy and save need a picture on the current character; paste needs the logo clipboard.
    EXPECT_EQ(press(0, Qt::Key_C, Qt::ControlModifier), -1);
    EXPECT_EQ(press(65, Qt::Key_C, Qt::ControlModifier), int(K::CopyToLogoClipboard));
    EXPECT_EQ(press(120, Qt::Key_S, Qt::ControlModifier), -1);
    EXPECT_EQ(press(70, Qt::Key_S, Qt::ControlModifier), int(K::SavePicture));
    EXPECT_EQ(press(0, Qt::Key_V, Qt::ControlModifier), -1);
    clipboardHasPicture = true;
    EXPECT_EQ(press(0, Qt::Key_V, Qt::ControlModifier), int(K::PasteFromLogoClipboard));
    EXPECT_EQ(press(0, Qt::Key_V, Qt::ControlModifier | Qt::AltModifier), -1);
}

// ---- grid operations ----

TEST(CharGridOperations, GoToCharCountsAndPictures)
{
    GridHarness h;
    TCharGrid& g = *h.grid;
    QSignalSpy status(&g, &TCharGrid::statusUpdateRequested);
    QSignalSpy current(&g, &TCharGrid::currentCharChanged);

    g.SetSelected(5, true);
    g.GoToChar(40);
    EXPECT_EQ(h.SelectedCodes(), Codes{40});
    EXPECT_EQ(g.CurrentChar(), 40);
    EXPECT_EQ(status.count(), 1);
    EXPECT_EQ(current.count(), 1);
    g.GoToChar(40); // already the only selected and current code
    g.GoToChar(192);
    g.GoToChar(-1);
    EXPECT_EQ(status.count(), 1);
    EXPECT_EQ(g.CurrentChar(), 40);

    EXPECT_EQ(g.SelectedCount(), 1);
    g.SelectAll();
    EXPECT_EQ(g.SelectedCount(), 192);
    EXPECT_EQ(g.MarkedCount(), 0);
    g.SetMarked(3, true);
    g.SetMarked(4, true);
    g.SetMarked(192, true);
    EXPECT_EQ(g.MarkedCount(), 2);

    for (int code : {65, 66, 70, 100})
        EXPECT_TRUE(g.CharHasPicture(code)) << code;
    for (int code : {0, 64, 120, 191, 192, -1})
        EXPECT_FALSE(g.CharHasPicture(code)) << code;
    g.SetFont(nullptr);
    EXPECT_FALSE(g.CharHasPicture(65));
}

TEST(CharGridOperations, RebuildAppliesThePaletteOfTheColourNumber)
{
    GridHarness h;
    TCharGrid& g = *h.grid;
    int asked = 0;
    g.SetPaletteProvider([&](int number, TSubPalette& palette) {
        asked = number;
        palette = TSubPalette{};
        palette[7] = uint8_t(number); // red of entry 1
        return true;
    });
    g.SetColorIndex(4);
    g.RebuildGrid();
    EXPECT_EQ(asked, 5);
    EXPECT_EQ(PaletteRed(h.font.Palette(), 1), 5);
}

// ---- painting ----

// Tall enough to show the first sixteen rows without scrolling.
constexpr int kTallGrid = 1100;

TEST(CharGridPaint, FramesTellCurrentAndSelected)
{
    GridHarness h(482, kTallGrid);
    TCharGrid& g = *h.grid;
    const QColor face = g.palette().color(QPalette::Button);
    const QColor shadow = g.palette().color(QPalette::Dark);
    const QRgb cursorFill = Rgb((face.red() * 70 + shadow.red() * 30) / 100,
                                (face.green() * 70 + shadow.green() * 30) / 100,
                                (face.blue() * 70 + shadow.blue() * 30) / 100);

    g.GoToChar(10);
    g.SetSelected(11, true);
    QImage shot = h.Shot();
    EXPECT_EQ(h.CellPixel(shot, 10, 4, 30), Rgb(0, 230, 100));  // current and selected
    EXPECT_EQ(h.CellPixel(shot, 10, 5, 30), Rgb(0, 230, 100));
    EXPECT_EQ(h.CellPixel(shot, 11, 4, 30), Rgb(230, 230, 80)); // selected only
    EXPECT_EQ(h.CellPixel(shot, 12, 4, 30), Rgb(face));          // neither
    EXPECT_EQ(h.CellPixel(shot, 10, 8, 30), cursorFill);         // the cursor fill inside
    EXPECT_EQ(h.CellPixel(shot, 11, 8, 30), Rgb(face));

    // Ctrl+click on the only selected character: cursor fill stays, the frame turns button face.
    g.GoToChar(10);
    h.Click(10, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(g.SelectedCount(), 0);
    shot = h.Shot();
    EXPECT_EQ(h.CellPixel(shot, 10, 4, 30), Rgb(face));
    EXPECT_EQ(h.CellPixel(shot, 10, 8, 30), cursorFill);

    // The labels stay readable on a highlighted cell: the code label's opaque background lies over
    // the frames where they cross it (at x = 5 to 7 and on the bottom rows).
    g.GoToChar(10);
    shot = h.Shot();
    const QFontMetrics fm(g.font());
    const QRgb base = g.palette().color(QPalette::Base).rgb() & 0xFFFFFF;
    const int labelTop = 62 - 5 - fm.height();
    int covered = 0;
    for (int x = 5; x < 8; ++x)
        for (int y = labelTop; y < 62 - 5; ++y)
            covered += (h.CellPixel(shot, 10, x, y) & 0xFFFFFF) == Rgb(0, 230, 100) ? 1 : 0;
    EXPECT_EQ(covered, 0);
    EXPECT_EQ(h.CellPixel(shot, 10, 5, labelTop) & 0xFFFFFF, base);
}

TEST(CharGridPaint, ThumbnailOverChessboardOneToOne)
{
    GridHarness h(482, kTallGrid);
    TCharGrid& g = *h.grid;
    g.GoToChar(0);
    const QImage shot = h.Shot();
    // 20 x 10 picture centred in the 60 x 45 picture area at (-2, 4): top-left (18, 21).
    // Its right half is opaque red, pixel for pixel.
    for (int y = 21; y < 31; ++y)
        for (int x = 28; x < 38; ++x)
            ASSERT_EQ(h.CellPixel(shot, 65, x, y), Rgb(255, 0, 0)) << x << "," << y;
    EXPECT_NE(h.CellPixel(shot, 65, 38, 25), Rgb(255, 0, 0));
    EXPECT_NE(h.CellPixel(shot, 65, 28, 20), Rgb(255, 0, 0));
    // The left half is clear: the chessboard shows, its squares aligned to the cell's corner.
    const QRgb light = h.CellPixel(shot, 65, 20, 21); // (20 + (21 & 4)) & 7 = 0: light square
    const QRgb dark = h.CellPixel(shot, 65, 18, 21);  // 6: dark square
    EXPECT_GT(qRed(light), 240);
    EXPECT_LT(qRed(dark), 215);
    EXPECT_EQ(h.CellPixel(shot, 65, 24, 21), dark);
    EXPECT_EQ(h.CellPixel(shot, 65, 20, 25), dark); // rows 24..27 shift by four
}

TEST(CharGridPaint, SampleFrameMarkersAndTargetFile)
{
    GridHarness h(482, kTallGrid);
    TCharGrid& g = *h.grid;
    g.GoToChar(0);
    h.sample = 70;
    g.SetMarked(65, true);
    g.SetFileFormat(TCharGrid::ffInfinit);
    QImage shot = h.Shot();

    EXPECT_EQ(h.CellPixel(shot, 70, 2, 30), Rgb(0, 0, 255)); // the sample character
    EXPECT_EQ(h.CellPixel(shot, 70, 30, 2), Rgb(0, 0, 255));
    EXPECT_NE(h.CellPixel(shot, 65, 2, 30), Rgb(0, 0, 255));

    // MEDAL at (4, 4) on a plain cell; NOMIX with its top-right corner at (W - 4, 4).
    const QImage& medal = MarkerImage(lmMedal);
    const QImage& noMix = MarkerImage(lmNoMix);
    // margin: border pixels of the glyph that later steps may paint over.
    auto glyphShown = [&](const QImage& glyph, int code, QPoint at, int margin = 0) {
        for (int y = margin; y < glyph.height() - margin; ++y)
            for (int x = margin; x < glyph.width() - margin; ++x)
                if (qAlpha(glyph.pixel(x, y)) == 255 &&
                    h.CellPixel(shot, code, at.x() + x, at.y() + y) != (glyph.pixel(x, y) & 0xFFFFFF))
                    return false;
        return true;
    };
    EXPECT_TRUE(glyphShown(medal, 65, {4, 4}));
    EXPECT_TRUE(glyphShown(noMix, 66, {56 - 4 - noMix.width(), 4}));
    EXPECT_FALSE(glyphShown(noMix, 65, {56 - 4 - noMix.width(), 4}));

    // Highlighted cells move the glyphs inwards.
    g.GoToChar(65);
    g.SetSelected(66, true);
    shot = h.Shot();
    EXPECT_TRUE(glyphShown(medal, 65, {8, 7}));
    EXPECT_TRUE(glyphShown(noMix, 66, {56 - 8 - noMix.width(), 7}));

    // The no-mix marker belongs to the Infinit format only.
    g.SetFileFormat(TCharGrid::ffLyric);
    shot = h.Shot();
    EXPECT_FALSE(glyphShown(noMix, 66, {56 - 8 - noMix.width(), 7}));

    // A code with only a target file: the dot, and "not available" in the corner or centred.
    g.GoToChar(0);
    shot = h.Shot();
    EXPECT_EQ(h.CellPixel(shot, 120, 5, 5), Rgb(250, 200, 32));
    EXPECT_NE(h.CellPixel(shot, 121, 5, 5), Rgb(250, 200, 32));
    const QImage& na = NotAvailableImage();
    // In the corner the cell's sunken edge, drawn afterwards, overlaps the picture's border.
    EXPECT_TRUE(glyphShown(na, 120, {56 - 15 - 3, 3}, 1));
    EXPECT_FALSE(glyphShown(na, 121, {56 - 15 - 3, 3}, 1));
    g.GoToChar(120);
    shot = h.Shot();
    EXPECT_TRUE(glyphShown(na, 120, {-2 + (60 - 15) / 2, 4 + (45 - 13) / 2}));
}

TEST(CharGridPaint, SampleFollowsTheProvider)
{
    GridHarness h(482, kTallGrid);
    TCharGrid& g = *h.grid;
    h.sample = 65;
    const int remembered = g.RememberSample();
    EXPECT_EQ(remembered, 65);
    h.sample = 70;
    g.RestoreSample(remembered);
    const QImage shot = h.Shot();
    EXPECT_EQ(h.CellPixel(shot, 70, 2, 30), Rgb(0, 0, 255));
    EXPECT_NE(h.CellPixel(shot, 65, 2, 30), Rgb(0, 0, 255));
    // The frame needs character data: a sample code without it gets the plain edge.
    h.sample = 64;
    EXPECT_NE(h.CellPixel(h.Shot(), 64, 2, 30), Rgb(0, 0, 255));
    g.SetFont(nullptr);
    EXPECT_EQ(g.RememberSample(), -1);
}

TEST(CharGridPaint, AFailingThumbnailStillShowsTheCell)
{
    GridHarness h(482, kTallGrid);
    TCharGrid& g = *h.grid;
    g.SetThumbnailProvider([&](int code) -> const TLogo* {
        if (code == 65)
            throw std::runtime_error("damaged character data");
        auto it = h.thumbs.find(code);
        return it == h.thumbs.end() ? nullptr : it->second.get();
    });
    g.GoToChar(65);
    const QImage shot = h.Shot();
    const QColor face = g.palette().color(QPalette::Button);
    // What was painted before the failure reaches the screen; the other cells are whole.
    EXPECT_EQ(h.CellPixel(shot, 65, 1, 1), Rgb(face));
    EXPECT_NE(h.CellPixel(shot, 65, 8, 30), Rgb(face)); // the cursor fill came first
    EXPECT_EQ(h.CellPixel(shot, 66, 25, 25), Rgb(0, 0, 255));
}

// ---- drag and drop onto cells ----

TEST(CharGridDrop, HandlersDecidePerCell)
{
    GridHarness h;
    TCharGrid& g = *h.grid;
    std::vector<int> dropped;
    g.SetDragHandlers(
        [&g](QDropEvent*, int code) {
            if (code == 65)
                return Qt::IgnoreAction;
            g.GoToChar(code);
            return Qt::CopyAction;
        },
        [&](QDropEvent*, int code) { dropped.push_back(code); });
    EXPECT_TRUE(h.Canvas()->acceptDrops());
    QMimeData mime;
    mime.setText("picture");

    QDragEnterEvent over(h.CellCentre(30), Qt::CopyAction | Qt::LinkAction, &mime, Qt::LeftButton,
                         Qt::NoModifier);
    QApplication::sendEvent(h.Canvas(), &over);
    EXPECT_TRUE(over.isAccepted());
    EXPECT_EQ(over.dropAction(), Qt::CopyAction);
    EXPECT_EQ(g.CurrentChar(), 30); // the handler went to the cell
    EXPECT_TRUE(g.hasFocus() || !g.isVisible());
    EXPECT_EQ(h.SelectedCodes(), Codes{30});

    QDragMoveEvent refused(h.CellCentre(65), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h.Canvas(), &refused);
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_EQ(g.CurrentChar(), 30);

    QDropEvent drop(h.CellCentre(30), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h.Canvas(), &drop);
    EXPECT_EQ(dropped, Codes{30});
}
