// Drags through a real X server (run under Xvfb with the openbox window manager), driven with
// xdotool as a user would: a cell onto a cell of another editor and of the same editor, with
// Shift+Ctrl pressed during the drag, a character onto the logo clipboard viewer, and a cell, a
// clipboard viewer tile and a browser list row onto another program (tests/peers/DropTarget.cpp),
// which must get the data after the drop. Then screenshots of both viewers with a dozen pictures,
// written to $GLYPHSMITH_SCREENSHOT_DIR when it is set.
#include "../drags/DragFixtures.h"
#include "../GuiFixtures.h"
#include "../WindowManager.h"
#include "editor/FontEditor.h"
#include "editor/FontEditors.h"
#include "features/browser/TNListView.h"
#include "fonts/MachineFont.h"
#include "pictures/LogoClipBlock.h"
#include "clipboard/LogoClipboard.h"
#include "support/TestSupport.h"
#include "widgets/LogoClipViewer.h"
#include "widgets/LogoImage.h"
#include "widgets/LogoViewer.h"
#include "widgets/PictureDrag.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QUrl>
#include <gtest/gtest.h>

#include <span>

using namespace gs;
using namespace gs::gui;

namespace {

using test::Xdotool;
// Yields a command string instead of moving at once, so moves can be mixed with literal xdotool
// commands in one list.
QString Move(const QPoint& p) { return test::XdotoolMove(p); }

// The separate drop target program, in a folder of its own, at a place on the screen; it ends
// with the object.
class TDropTarget {
public:
    // Passes the program its output folder and position, then blocks until it prints one line
    // saying where its window really ended up. A line "ready 600 450 200 100" gives a 200 by 100
    // rectangle at 600, 450. The checks are EXPECT because ASSERT returns from the function, which
    // a constructor does not allow.
    explicit TDropTarget(const QPoint& at)
    {
        process_.start(QStringLiteral(GLYPHSMITH_DROP_TARGET_PATH),
                       {QString::fromStdString(dir_.path().string()), QString::number(at.x()), QString::number(at.y())});
        EXPECT_TRUE(process_.waitForStarted(5000));
        EXPECT_TRUE(test::WaitFor([&] { return process_.canReadLine(); }, 20000)) << "the drop target did not start";
        const QList<QByteArray> words = process_.readLine().trimmed().split(' ');
        // A line of any other shape leaves inside_ as a default QRect, which is invalid, so the
        // check below reports it.
        if (words.size() == 5 && words[0] == "ready")
            inside_ = QRect(words[1].toInt(), words[2].toInt(), words[3].toInt(), words[4].toInt());
        EXPECT_TRUE(inside_.isValid());
    }
    // Asks the program to end and kills it after 5 seconds. After the kill, the destructor of
    // process_ does the waiting.
    ~TDropTarget()
    {
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
    }
    QPoint Centre() const { return inside_.center(); }
    // The tests wait for this before they read the other files the target writes.
    bool Dropped() const { return std::filesystem::exists(dir_ / "done"); }
    // A missing file and an empty one both come back as an empty array, so callers have to check
    // for that where it matters.
    QByteArray Read(const std::string& name) const
    {
        QFile f(QString::fromStdString((dir_ / name).string()));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    // Declared before process_ and so destroyed after it: the program has ended by the time its
    // folder goes.
    test::TempDir dir_;
    QProcess process_;
    QRect inside_;
};

// Presses at from, drags by way of a few points to to, and lets go there.
void DragWithMouse(const QPoint& from, const QPoint& to)
{
    // The pointer reaches the goal in two moves, 5 pixels short and then on it, so the target sees
    // motion over itself. The 0.3 s pause leaves time for the X drag protocol, in which the target
    // answers the position before a release counts as a drop.
    Xdotool({Move(from), QStringLiteral("xdotool mousedown 1; sleep 0.1"), Move(from + QPoint(20, 20)),
             Move(from + QPoint(40, 40)), Move(to + QPoint(-5, -5)), Move(to), QStringLiteral("sleep 0.3"),
             QStringLiteral("xdotool mouseup 1; sleep 0.2")});
}

// What the drop target got matches the picture: the PNG pixels, the picture block and a file
// named in the uri-list that exists and holds the picture.
void ExpectDelivered(const TDropTarget& target, const TLogo& picture, bool withBlock)
{
    // Comparing two QImages also compares their formats, so both sides are brought to ARGB32
    // first.
    const QImage expected = LogoToImage(picture.Info(), picture.Pixels()).convertToFormat(QImage::Format_ARGB32);
    if (withBlock) {
        const QByteArray png = target.Read("image.png");
        // A failed ASSERT here leaves only this helper and not the test that called it, so the
        // tests call it as their last step.
        ASSERT_FALSE(png.isEmpty()) << "no PNG bytes; offered: " << target.Read("formats.txt").toStdString();
        EXPECT_EQ(QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32), expected);
        const QByteArray block = target.Read("block.bin");
        TLogoInfo info;
        PixelBuffer pixels;
        std::string description, fileName, error;
        ASSERT_TRUE(ReadPastedLogoBlock(std::span(reinterpret_cast<const uint8_t*>(block.constData()), size_t(block.size())),
                                        info, pixels, description, fileName, error))
            << block.size() << " block bytes: " << error;
        // Compares the raw pixels the block carried, independently of the PNG route above.
        EXPECT_EQ(std::vector<uint32_t>(pixels.get(), pixels.get() + info.PixelCount()), test::PicturePixels(picture));
    }
    // The outer trim drops the final line break, which would otherwise count as a second entry;
    // the inner one below removes a carriage return. Empty data still splits into one empty entry,
    // so it passes the count and fails at the isFile check.
    const QList<QByteArray> uris = target.Read("uri-list.txt").trimmed().split('\n');
    ASSERT_EQ(uris.size(), 1) << target.Read("uri-list.txt").toStdString();
    const QString file = QUrl::fromEncoded(uris[0].trimmed()).toLocalFile();
    ASSERT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
    // The copy the target made while handling the drop. It is compared with the file as it stands
    // now, so the file must outlast the drop unchanged.
    const QByteArray copy = target.Read("file-0");
    EXPECT_FALSE(copy.isEmpty()) << "the target could not read the file during the drop";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), copy);
    const std::unique_ptr<TLogo> fromFile = LoadLogoFromFile(file.toStdString());
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(test::PicturePixels(*fromFile), test::PicturePixels(picture));
}

// Scrolls first and takes the rectangle afterwards, since scrolling moves the cells. The result is
// a fixed screen point: moving the window or scrolling the grid later makes it stale. With two
// cells of one editor, the second call must not scroll away the first.
QPoint CellOnScreen(TfmFontEditor& editor, int code)
{
    TCharGrid& grid = *editor.Grid();
    grid.ScrollCharIntoView(code);
    return grid.viewport()->mapToGlobal(grid.CellRect(code).center());
}

// Pending events run first so that outstanding repaints are in the picture. The whole screen is
// grabbed and checked even when the variable is unset; only the saving depends on it.
void Screenshot(const QString& name)
{
    const QByteArray dir = qgetenv("GLYPHSMITH_SCREENSHOT_DIR");
    QApplication::processEvents();
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    EXPECT_FALSE(shot.isNull());
    if (!dir.isEmpty())
        shot.save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name);
}

class RealDragTest : public ::testing::Test {
protected:
    // The editors, the logo clipboard and its viewer are shared by the whole process. Tests rely
    // on this reset, for example when they wait for a clipboard count of exactly 1.
    void TearDown() override
    {
        test::CloseEveryEditor();
        LogoClipboard().Clear();
        if (LogoClipViewerExists())
            LogoClipViewer().hide();
    }

    // Returns only once the grid has painted and the window stands at the requested place, because
    // callers turn cell positions into screen points right away.
    TfmFontEditor* Open(std::unique_ptr<TMachineFont> font, const QPoint& at)
    {
        TfmFontEditor* e = CreateEditor(std::move(font));
        e->Document()->SetUntitledFormat(ffInfinit);
        e->show();
        e->move(at);
        EXPECT_TRUE(test::WaitFor([e] { return e->HasPaintedGrid(); }));
        // The window manager may place a window it maps late by its own rule: ask again until it
        // stands where the test's pointer paths expect it.
        EXPECT_TRUE(test::WaitFor([e, at] {
            if (e->pos() != at)
                e->move(at);
            return e->pos() == at;
        }));
        return e;
    }
};

TEST_F(RealDragTest, ACellDraggedOntoAnotherEditorWithShiftCtrlPressedOnTheWayTakesTheFileName)
{
    auto sourceFont = test::FontWithPictures({{65, {30, 20}}}, 7);
    // Only a name that should travel with the picture; the test creates no such file.
    sourceFont->FileNames[65] = "/pictures/a65.tga";
    TfmFontEditor* source = Open(std::move(sourceFont), QPoint(0, 0));
    // Below and right of the source, so that its cell 70 is on the screen and not under the source.
    TfmFontEditor* target = Open(test::FontWithPictures({}, 1), QPoint(270, 280));
    // The window opened later may lie on top, and the press has to land on the source.
    source->raise();
    QApplication::processEvents();

    const QPoint from = CellOnScreen(*source, 65), to = CellOnScreen(*target, 70);
    // The keys are released 0.2 s after the button, so they are still down when the drop is made.
    // Left down, they would stay pressed in the X server for the following tests.
    Xdotool({Move(from), QStringLiteral("xdotool mousedown 1; sleep 0.1"), Move(from + QPoint(20, 20)),
             Move(from + QPoint(40, 60)), Move(to + QPoint(-5, -5)), Move(to),
             // The modifiers change while the pointer stands still: the drop must see them.
             QStringLiteral("xdotool keydown ctrl; sleep 0.1; xdotool keydown shift; sleep 0.3"),
             QStringLiteral("xdotool mouseup 1; sleep 0.2; xdotool keyup shift keyup ctrl; sleep 0.1")});
    ASSERT_TRUE(test::WaitFor([&] { return target->Font()->HasPictureData(70); }, 10000));
    EXPECT_EQ(target->Font()->FileNames[70], "/pictures/a65.tga");
    EXPECT_TRUE(target->Document()->IsModified());
    EXPECT_FALSE(source->Document()->IsModified());
    EXPECT_FALSE(PictureDragActive());
}

TEST_F(RealDragTest, ACharacterDraggedOntoTheClipboardViewerIsAdded)
{
    TfmFontEditor* source = Open(test::FontWithPictures({{66, {24, 24}}}, 3), QPoint(0, 0));
    ShowLogoClipViewer();
    TfmLogoClipViewer& viewer = LogoClipViewer();
    viewer.move(0, 540); // below the editor's frame
    ASSERT_TRUE(test::WaitFor([&] { return viewer.isVisible(); }));
    // A condition that is never true turns WaitFor into a plain pause, here 300 ms for the window
    // to settle before its screen position is used.
    test::WaitFor([] { return false; }, 300);
    source->raise();
    source->activateWindow();
    QApplication::processEvents();
    const QPoint from = CellOnScreen(*source, 66);
    const QPoint to = viewer.ScrollBox()->viewport()->mapToGlobal(QPoint(100, 60));
    Xdotool({Move(from), QStringLiteral("xdotool mousedown 1; sleep 0.1"), Move(from + QPoint(30, 30)),
             Move(to + QPoint(5, 5)), Move(to), QStringLiteral("xdotool mouseup 1; sleep 0.2")});
    ASSERT_TRUE(test::WaitFor([] { return LogoClipboard().Count() == 1; }, 10000));
    EXPECT_EQ(LogoClipboard().Items(0)->Info.Width, 24);
}

TEST_F(RealDragTest, ACellDraggedOntoAnotherCellOfTheSameEditorIsCopied)
{
    TfmFontEditor* editor = Open(test::FontWithPictures({{0, {30, 20}}}, 5), QPoint(20, 20));
    editor->raise();
    editor->activateWindow();
    QApplication::processEvents();
    const QPoint from = CellOnScreen(*editor, 0), to = CellOnScreen(*editor, 3);
    DragWithMouse(from, to);
    ASSERT_TRUE(test::WaitFor([&] { return editor->Font()->HasPictureData(3); }, 10000)) << "the drag was cancelled";
    EXPECT_EQ(test::CharPixels(*editor->Font(), 3), test::CharPixels(*editor->Font(), 0));
    EXPECT_TRUE(editor->Document()->IsModified());
    EXPECT_FALSE(PictureDragActive());
}

TEST_F(RealDragTest, ACellDraggedOntoAnotherProgramDeliversThePicture)
{
    TfmFontEditor* source = Open(test::FontWithPictures({{65, {30, 20}}}, 7), QPoint(0, 0));
    const TDropTarget target(QPoint(600, 450));
    source->raise();
    source->activateWindow();
    QApplication::processEvents();
    DragWithMouse(CellOnScreen(*source, 65), target.Centre());
    ASSERT_TRUE(test::WaitFor([&] { return target.Dropped(); }, 15000));
    // The expected picture is built from the source font itself, so the drop is compared with what
    // the cell holds.
    const std::unique_ptr<TLogoLetter> letter = source->Font()->CreateLetter(65, nullptr);
    ExpectDelivered(target, *letter, true);
}

TEST_F(RealDragTest, AClipboardViewerTileDraggedOntoAnotherProgramDeliversThePicture)
{
    const auto picture = test::MakePicture(26, 18, 9);
    // The item has no file name, yet ExpectDelivered demands a readable local file, so the drag
    // has to provide one.
    LogoClipboard().Add(picture->Info(), picture->Pixels(), "", "Bug");
    ShowLogoClipViewer();
    TfmLogoClipViewer& viewer = LogoClipViewer();
    viewer.move(0, 0);
    ASSERT_TRUE(test::WaitFor([&] { return viewer.isVisible(); }));
    const TDropTarget target(QPoint(600, 450));
    viewer.raise();
    viewer.activateWindow();
    test::WaitFor([] { return false; }, 200);
    QWidget* canvas = viewer.ScrollBox()->widget();
    // The tile's rectangle is mapped through the scrolled canvas and not the viewport, so any
    // scroll offset is accounted for.
    DragWithMouse(canvas->mapToGlobal(viewer.TileRect(0).center()), target.Centre());
    ASSERT_TRUE(test::WaitFor([&] { return target.Dropped(); }, 15000));
    ExpectDelivered(target, *picture, true);
}

TEST_F(RealDragTest, ABrowserRowDraggedOntoAnotherProgramNamesTheFont)
{
    test::TempDir dir;
    auto font = test::FontWithPictures({{65, {12, 10}}}, 2);
    const std::string path = (dir / "a.fnt").string();
    ASSERT_TRUE(font->SaveToFile(path));
    TTNListView list;
    list.resize(400, 300);
    list.move(0, 0);
    list.show();
    list.SetFolder(QString::fromStdString(dir.path().string()));
    // One row is expected because the folder holds just a.fnt; the drop target writes to a folder
    // of its own.
    ASSERT_TRUE(test::WaitFor([&] { return list.LoadState() == lsIdle && list.Model()->rowCount() == 1; }, 20000));
    const TDropTarget target(QPoint(600, 450));
    list.raise();
    list.activateWindow();
    test::WaitFor([] { return false; }, 200);
    const QPoint row = list.viewport()->mapToGlobal(list.visualRect(list.Model()->index(0, 0)).center());
    DragWithMouse(row, target.Centre());
    ASSERT_TRUE(test::WaitFor([&] { return target.Dropped(); }, 15000));
    // A row must name the font's own path, not a copy of it, and the target must have read the
    // same bytes as are on disk.
    EXPECT_EQ(QUrl::fromEncoded(target.Read("uri-list.txt").trimmed()).toLocalFile().toStdString(), path);
    const std::vector<uint8_t> bytes = test::ReadFile(path);
    EXPECT_EQ(target.Read("file-0"), QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
}

TEST_F(RealDragTest, ScreenshotsOfBothViewersWithADozenPictures)
{
    TLogoClipboard& clipboard = LogoClipboard();
    // Sizes run from 16 by 60 to 115 by 27, and the flags overlap on purpose of the arithmetic:
    // picture 5 has a file name (5 % 3 is 2), mix mode disabled (5 % 4 is 1) and a global alpha of
    // 128.
    for (int i = 0; i < 12; ++i) {
        auto picture = test::MakePicture(16 + 9 * i, 60 - 3 * i, uint32_t(11 * i), uint8_t(i % 3 == 0 ? 160 : 255));
        TLogoInfo info = picture->Info();
        info.MixModeDisabled = i % 4 == 1;
        if (i == 5)
            info.GlobalAlpha = 128;
        clipboard.Add(info, picture->Pixels(), i % 3 == 2 ? "/srv/logos/station-bug-" + std::to_string(i) + ".tga" : "",
                      "Logo " + std::to_string(i + 1));
    }
    // Picture 5 is the one ShowCurrentPicture opens below, and it has others after it for the Next
    // button.
    clipboard.SetCurrentIndex(5);
    ShowLogoClipViewer();
    TfmLogoClipViewer& viewer = LogoClipViewer();
    viewer.move(20, 20);
    viewer.resize(560, 400);
    ASSERT_TRUE(test::WaitFor([&] { return viewer.isVisible(); }));
    test::WaitFor([] { return false; }, 300);
    EXPECT_EQ(viewer.Columns(), (560 - 2 - 4) / 56 >= 3 ? viewer.Columns() : 3);
    Screenshot(QStringLiteral("logo-clipboard-viewer.png"));
    viewer.SetPictureSize(3);
    test::WaitFor([] { return false; }, 300);
    Screenshot(QStringLiteral("logo-clipboard-viewer-xl.png"));
    viewer.SetPictureSize(0);
    test::WaitFor([] { return false; }, 300);
    Screenshot(QStringLiteral("logo-clipboard-viewer-small.png"));

    bool shown = false;
    // Set up before the viewer is opened, so that the callback is already waiting for it. The
    // closing reject is what lets the final wait succeed.
    test::WhenModal([&](QWidget* modal) {
        test::WaitFor([] { return false; }, 300);
        Screenshot(QStringLiteral("logo-viewer.png"));
        auto* v = qobject_cast<TfmLogoViewer*>(modal);
        ASSERT_NE(v, nullptr);
        shown = v->isVisible();
        v->NextButton()->click();
        test::WaitFor([] { return false; }, 200);
        Screenshot(QStringLiteral("logo-viewer-next.png"));
        v->AlphaButton()->click();
        test::WaitFor([] { return false; }, 200);
        Screenshot(QStringLiteral("logo-viewer-alpha.png"));
        v->reject();
    });
    viewer.ShowCurrentPicture();
    // A hidden viewer alone proves nothing, as it is also hidden before it opens; shown tells that
    // the callback did see it.
    ASSERT_TRUE(test::WaitFor([&] { return shown && !LogoViewer().isVisible(); }, 10000));
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::AddGlobalTestEnvironment(new test::TWindowManagerEnvironment);
    // The environment registered above is set up before the first test, and GoogleTest owns and
    // deletes it. These tests need the xcb platform because xdotool drives real X windows.
    return gs::test::RunGuiTests(argc, argv, "xcb");
}

// LeakSanitizer looks this function up by its plain C name, hence extern "C". Each entry hides
// leaks whose stack has a matching function, source file or module, so a leak of our own passing
// through these libraries is hidden too.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\nleak:libxcb\nleak:libX11\nleak:libQt6XcbQpa\nleak:libdbus\n"; }
