// The logo clipboard viewer on its own: the arrange orders, the columns, the status texts, the
// sizes and keys, the item menu, and the settings it keeps.
#include "DragFixtures.h"

#include "shell/AppSettings.h"
#include "widgets/LogoClipTiles.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QSettings>

using namespace gs;
using namespace gs::gui;

namespace {

// One clipboard entry as a test describes it. The description is only pointed to, so use string
// literals or text that outlives the call to Fill.
struct Item {
    int width, height;
    const char* description;
    int64_t time;
};

class ClipViewer : public test::DragTest {
protected:
    // Each test starts from the viewer's defaults: the viewer keeps its state in the settings.
    void SetUp() override
    {
        test::DragTest::SetUp();
        auto settings = OpenSettings();
        settings->remove(QStringLiteral("Clipboard Viewer"));
    }
    // Adds the items in this order (clipboard indices 0, 1, ...) with the time stamps given.
    static void Fill(const std::vector<Item>& items)
    {
        // The seed goes up with each item, so the pictures differ in their pixels as well as in
        // size.
        uint32_t seed = 7;
        for (const Item& it : items) {
            const auto picture = test::MakePicture(it.width, it.height, ++seed, 255);
            LogoClipboard().Add(picture->Info(), picture->Pixels(), "", it.description);
        }
        // Time stamps are set after all items are in, replacing whatever Add gave them. The loop
        // runs over the whole clipboard but indexes the list given here, so the clipboard must be
        // empty before Fill is called, or it reads past the end of the list.
        for (int i = 0; i < LogoClipboard().Count(); ++i)
            LogoClipboard().Items(i)->Time = items[size_t(i)].time;
    }
    static void WriteSetting(const QString& key, const QVariant& value)
    {
        auto settings = OpenSettings();
        settings->beginGroup(QStringLiteral("Clipboard Viewer"));
        settings->setValue(key, value);
    }
    // A key that is not there gives an invalid variant, which reads as 0 or false.
    static QVariant ReadSetting(const QString& key)
    {
        auto settings = OpenSettings();
        settings->beginGroup(QStringLiteral("Clipboard Viewer"));
        return settings->value(key);
    }
};

// No two items are equal in any of the sort keys, so each order has exactly one right answer and
// the reversed order is its mirror image, with no rule for ties involved.
TEST_F(ClipViewer, ArrangeOrders)
{
    // index: size, description, time
    Fill({{40, 10, "delta", 30}, {10, 41, "Alpha", 10}, {20, 21, "charlie", 40}, {30, 5, "bravo", 20}});
    const struct {
        int order;
        std::vector<int> expected;
    } cases[] = {
        {aoTimeStamp, {1, 3, 0, 2}},
        {aoIndex, {0, 1, 2, 3}},
        {aoDescription, {1, 3, 2, 0}}, // case ignored
        {aoSize, {3, 0, 1, 2}},        // 150, 400, 410, 420
        {aoWidth, {1, 2, 3, 0}},
        {aoHeight, {3, 0, 2, 1}},
        {aoAspectRatio, {1, 2, 0, 3}}, // 0.24, 0.95, 4, 6
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ArrangedItems(LogoClipboard(), c.order, false), c.expected) << ArrangeOrderText(c.order).toStdString();
        std::vector<int> reversed(c.expected.rbegin(), c.expected.rend());
        EXPECT_EQ(ArrangedItems(LogoClipboard(), c.order, true), reversed) << ArrangeOrderText(c.order).toStdString();
    }

    TfmLogoClipViewer& viewer = LogoClipViewer();
    viewer.show();
    viewer.SetArrangeOrder(aoWidth);
    viewer.SetReverseOrder(true);
    // By width the order is 1, 2, 3, 0 for widths of 10, 20, 30 and 40, and reversing it puts the
    // widest first.
    EXPECT_EQ(viewer.Arranged(), (std::vector<int>{0, 3, 2, 1}));
    EXPECT_TRUE(viewer.Action("Order4")->isChecked());
    EXPECT_TRUE(viewer.Action("ReverseOrder")->isChecked());
}

TEST_F(ClipViewer, EightItemsFormOneRowWhateverTheWidthMoreWrap)
{
    // Eight tiles do not fit into a width of 100, yet up to this count the width is ignored.
    EXPECT_EQ(ArrangeColumns(8, TileSize(3), QSize(100, 100), 16), 8);
    EXPECT_EQ(ArrangeColumns(9, TileSize(2), QSize(100, 1000), 16), 3) << "at least three";
    // Less 4 pixels of border, 340 leaves 336, which is six tiles of 56.
    EXPECT_EQ(ArrangeColumns(12, TileSize(2), QSize(4 + 56 * 6, 1000), 16), 6);
    // Two rows of six would not fit the height: counted again beside the scroll bar.
    EXPECT_EQ(ArrangeColumns(12, TileSize(2), QSize(4 + 56 * 6, 100), 16), 5);

    std::vector<Item> items;
    for (int i = 0; i < 8; ++i)
        items.push_back({10 + i, 10, "x", i});
    Fill(items);
    TfmLogoClipViewer& viewer = LogoClipViewer();
    viewer.show();
    viewer.SetPictureSize(2);
    // Eight tiles of 56 need 448 pixels, so the row is wider than the window and would wrap if the
    // width counted.
    viewer.resize(400, 300);
    QApplication::processEvents();
    EXPECT_EQ(viewer.Columns(), 8);
    EXPECT_EQ(viewer.TileRect(7).top(), viewer.TileRect(0).top());
    EXPECT_EQ(viewer.TileRect(7).left() - viewer.TileRect(0).left(), 7 * TileSize(2).width());
}

TEST_F(ClipViewer, StatusTexts)
{
    TLogoClipRec item;
    item.Info = NewLogoInfo(100, 50);
    EXPECT_EQ(ItemStatusLeft(item), "[No Description Available]");
    EXPECT_EQ(ItemStatusRight(item), "100 x 50, RGBA");
    item.Description = "Sky";
    EXPECT_EQ(ItemStatusLeft(item), "Desc: Sky");
    const std::string path = "/pictures/" + std::string(46, 'a') + "/logo.tga"; // 65 characters
    // The description "Sky" is still set here, so these checks also show that a source file name
    // takes its place in the status text.
    item.FileName = path;
    // Longer names keep their last 45 characters behind three dots, 48 in all, so the end of the
    // path with the file name stays readable.
    EXPECT_EQ(ItemStatusLeft(item), "SrcFile: ..." + QString::fromStdString(path.substr(path.size() - 45)));
    item.FileName = std::string(48, 'b');
    EXPECT_EQ(ItemStatusLeft(item), "SrcFile: " + QString(48, 'b')) << "48 characters are shown whole";

    item.Info.Format = fmTGA;
    item.Info.GlobalAlpha = 128;
    // 128 of 255 is 50.2 percent, shown as a whole number.
    EXPECT_EQ(ItemStatusRight(item), "100 x 50, Targa, Global Alpha=50%");
    item.Info.Format = fmBitmap;
    item.Info.GlobalAlpha = 255;
    item.Info.UseColorKey = 1;
    // Red is in the lowest byte: 0x10 is 16, then green 0x20 is 32 and blue 0x30 is 48.
    item.Info.ColorKey = 0x00302010;
    EXPECT_EQ(ItemStatusRight(item), "100 x 50, Bitmap, Color Key (R=16, G=32, B=48)");

    // The window shows the current item's, and nothing without one.
    TfmLogoClipViewer& viewer = LogoClipViewer();
    viewer.show();
    EXPECT_EQ(viewer.StatusText(0), "");
    EXPECT_EQ(viewer.StatusText(1), "");
    EXPECT_FALSE(viewer.Action("btnSave")->isEnabled());
    // The viewer is already open and is not told to refresh. Texts and the Save button must follow
    // the clipboard's current item by themselves.
    Fill({{12, 7, "one", 1}});
    LogoClipboard().SetCurrentIndex(0);
    EXPECT_EQ(viewer.StatusText(0), "Desc: one");
    EXPECT_EQ(viewer.StatusText(1), "12 x 7, RGBA");
    EXPECT_TRUE(viewer.Action("btnSave")->isEnabled());
}

TEST_F(ClipViewer, SizesAndKeys)
{
    std::vector<Item> items;
    for (int i = 0; i < 12; ++i)
        items.push_back({10, 10 + i, "x", i});
    Fill(items);
    TfmLogoClipViewer& viewer = LogoClipViewer();
    viewer.show();
    viewer.SetArrangeOrder(aoIndex);
    viewer.SetPictureSize(2);
    // Room for about four tiles of 56 with 40 pixels to spare. The exact number of columns depends
    // on frame and scroll bar, so it is read back from the viewer and used in the table below.
    viewer.resize(4 + 4 * 56 + 40, 300);
    QApplication::processEvents();
    const int columns = viewer.Columns();
    // Fewer columns than items means that the tiles wrap, so the Down step from item 1 has a
    // second row to go to.
    ASSERT_GE(columns, 3);
    ASSERT_LT(columns, 12);
    LogoClipboard().SetCurrentIndex(0);

    // The steps build on each other: every key acts on the item and size the one before it left,
    // so a new step must fit the values of its neighbours.
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        int current; // the item current afterwards
        int size;    // the picture size afterwards
    } steps[] = {
        {Qt::Key_Left, Qt::NoModifier, 0, 2}, // nothing there
        {Qt::Key_Right, Qt::NoModifier, 1, 2},
        {Qt::Key_Down, Qt::NoModifier, 1 + columns, 2},
        {Qt::Key_Up, Qt::NoModifier, 1, 2},
        {Qt::Key_Up, Qt::NoModifier, 1, 2},
        {Qt::Key_X, Qt::NoModifier, 1, 3},
        {Qt::Key_Plus, Qt::KeypadModifier, 1, 3}, // not beyond Extra Large
        {Qt::Key_Minus, Qt::KeypadModifier, 1, 2},
        {Qt::Key_S, Qt::NoModifier, 1, 0},
        {Qt::Key_Minus, Qt::KeypadModifier, 1, 0}, // not below Small
        {Qt::Key_Plus, Qt::NoModifier, 1, 0},      // only the numeric pad's
        {Qt::Key_M, Qt::NoModifier, 1, 1},
        {Qt::Key_L, Qt::NoModifier, 1, 2},
    };
    for (const auto& s : steps) {
        viewer.HandleKey(s.key, s.mods);
        EXPECT_EQ(LogoClipboard().CurrentIndex(), s.current) << "key " << s.key;
        EXPECT_EQ(viewer.PictureSize(), s.size) << "key " << s.key;
        EXPECT_TRUE(viewer.Action(QStringLiteral("Size%1").arg(s.size))->isChecked());
    }
    EXPECT_EQ(viewer.TileRect(0).size(), TileSize(2));

    // Removes item 1, which the steps left current, and 11 of the 12 remain.
    viewer.HandleKey(Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(LogoClipboard().Count(), 11);
    // With Ctrl, M disables the mix mode of the current item instead of choosing a picture size.
    // Some item must still be current after the deletion, which the assertion makes sure of before
    // Current() is used.
    viewer.HandleKey(Qt::Key_M, Qt::ControlModifier);
    ASSERT_TRUE(LogoClipboard().HasCurrent());
    EXPECT_TRUE(LogoClipboard().Current()->Info.MixModeDisabled);
}

TEST_F(ClipViewer, TheItemMenuFollowsTheCurrentItem)
{
    TfmLogoClipViewer& viewer = LogoClipViewer();
    viewer.show();
    // These commands work on clipboard contents, so all of them are off while it is empty. Add
    // Picture needs no item and stays on.
    const char* const itemCommands[] = {"EditDescription", "RemoveSelected", "ClearClipboard", "SavePicture", "Cut", "Copy"};
    viewer.PrepareItemMenu();
    for (const char* name : itemCommands)
        EXPECT_FALSE(viewer.Action(name)->isEnabled()) << name;
    EXPECT_FALSE(viewer.Action("FixPictureRGB")->isEnabled());
    EXPECT_TRUE(viewer.Action("AddPicture")->isEnabled());

    Fill({{12, 7, "one", 1}});
    LogoClipboard().SetCurrentIndex(0);
    // The states are worked out when the menu is prepared, so it has to be prepared again after
    // the item was added.
    viewer.PrepareItemMenu();
    for (const char* name : itemCommands)
        EXPECT_TRUE(viewer.Action(name)->isEnabled()) << name;
    EXPECT_FALSE(viewer.Action("FixPictureRGB")->isEnabled()) << "no bogus pixels";
    EXPECT_TRUE(viewer.Action("StayOnTop")->isEnabled());

    // The menu's texts, in order, with the separators.
    QStringList texts;
    for (QAction* a : viewer.ItemMenu()->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(texts.join('|'),
              "Edit Description...|-|Fix Picture RGB...|Save Picture...|-|Remove Selected Picture|Clear Clipboard|-|"
              "Add Picture...|Add Pictures from Machine Font...|-|Cut to Windows Clipboard|Copy to Windows Clipboard|"
              "Paste from Windows Clipboard|-|Picture Size|Arrange Pictures|Stay On Top");
    // Their keys, and Paste following the system clipboard without the menu being prepared.
    EXPECT_EQ(viewer.Action("RemoveSelected")->shortcut(), QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(viewer.Action("AddPicture")->shortcut(), QKeySequence(Qt::Key_Insert));
    EXPECT_EQ(viewer.Action("Paste")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));
    QApplication::clipboard()->clear();
    EXPECT_FALSE(viewer.Action("Paste")->isEnabled());
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // Setting and clearing the system clipboard must each switch Paste without another
    // PrepareItemMenu call, since its shortcut works with the menu closed.
    QApplication::clipboard()->setImage(image);
    EXPECT_TRUE(viewer.Action("Paste")->isEnabled());
    QApplication::clipboard()->clear();
    EXPECT_FALSE(viewer.Action("Paste")->isEnabled());
}

TEST_F(ClipViewer, SettingsAreReadCheckedAndWrittenBack)
{
    // Written before the first LogoClipViewer() call of this test, because the viewer reads its
    // settings when it is created. Two values are out of range and two are valid, and only the
    // former may be replaced by defaults.
    WriteSetting("Picture_Size", 7);
    WriteSetting("Arrange Order", 9);
    WriteSetting("Reverse Order", true);
    WriteSetting("Auto Arrange", false);
    {
        TfmLogoClipViewer& viewer = LogoClipViewer();
        EXPECT_EQ(viewer.PictureSize(), 2) << "7 reads as Large";
        EXPECT_EQ(viewer.ArrangeOrder(), aoTimeStamp) << "9 reads as by time stamp";
        EXPECT_TRUE(viewer.ReverseOrder());
        EXPECT_FALSE(viewer.AutoArrange());
        // SetUp removed the whole group and this key was not written, so it shows the default.
        EXPECT_FALSE(viewer.StayOnTop());
        viewer.SetPictureSize(0);
        viewer.SetArrangeOrder(aoHeight);
        viewer.SetAutoArrange(true);
        // Destroying the viewer writes its state back, and the reference above must not be used
        // after this. The block ends here to keep it out of reach.
        DestroyLogoClipViewer();
    }
    EXPECT_EQ(ReadSetting("Picture_Size").toInt(), 0);
    EXPECT_EQ(ReadSetting("Arrange Order").toInt(), int(aoHeight));
    // Never changed through the viewer, so this is the value it read, written back as it was.
    EXPECT_TRUE(ReadSetting("Reverse Order").toBool());
    EXPECT_TRUE(ReadSetting("Auto Arrange").toBool());
    EXPECT_FALSE(ReadSetting("Stay On Top").toBool());
    // This call creates a new viewer, which must start with the size the destroyed one left
    // behind.
    EXPECT_EQ(LogoClipViewer().PictureSize(), 0);
    LogoClipViewer().SetPictureSize(kDefaultPictureSize); // the size is the program's, not the window's
}

} // namespace
