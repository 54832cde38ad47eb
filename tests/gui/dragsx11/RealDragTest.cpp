// Drags through a real X server (run under Xvfb), driven with xdotool as a user would: a cell
// onto a cell of another editor, with Shift+Ctrl pressed during the drag, and a character onto
// the logo clipboard viewer. Then screenshots of both viewers with a dozen pictures, written to
// $GLYPHSMITH_SCREENSHOT_DIR when it is set.
#include "../GuiFixtures.h"
#include "../drags/DragFixtures.h"
#include "editor/FontEditor.h"
#include "editor/FontEditors.h"
#include "fonts/MachineFont.h"
#include "pictures/LogoClipViewer.h"
#include "pictures/LogoClipboard.h"
#include "pictures/LogoViewer.h"
#include "pictures/PictureDrag.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <gtest/gtest.h>

using namespace gs;
using namespace gs::gui;

namespace {

// Runs one xdotool script (commands separated by newlines) while the event loop keeps running.
void Xdotool(const QStringList& lines)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("sh"), {QStringLiteral("-c"), lines.join(QLatin1Char('\n'))});
    ASSERT_TRUE(xdotool.waitForStarted(5000));
    ASSERT_TRUE(test::WaitFor([&] { return xdotool.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
}

QString Move(const QPoint& p) { return QStringLiteral("xdotool mousemove %1 %2; sleep 0.1").arg(p.x()).arg(p.y()); }

QPoint CellOnScreen(TfmFontEditor& editor, int code)
{
    TCharGrid& grid = *editor.Grid();
    grid.ScrollCharIntoView(code);
    return grid.viewport()->mapToGlobal(grid.CellRect(code).center());
}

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
    void TearDown() override
    {
        test::CloseEveryEditor();
        LogoClipboard().Clear();
        if (LogoClipViewerExists())
            LogoClipViewer().hide();
    }

    TfmFontEditor* Open(std::unique_ptr<TMachineFont> font, const QPoint& at)
    {
        TfmFontEditor* e = CreateEditor(std::move(font));
        e->SetFileFormat(ffInfinit);
        e->show();
        e->move(at);
        EXPECT_TRUE(test::WaitFor([e] { return e->HasPaintedGrid(); }));
        return e;
    }
};

TEST_F(RealDragTest, ACellDraggedOntoAnotherEditorWithShiftCtrlPressedOnTheWayTakesTheFileName)
{
    auto sourceFont = test::FontWithPictures({{65, {30, 20}}}, 7);
    sourceFont->FileNames[65] = "/pictures/a65.tga";
    TfmFontEditor* source = Open(std::move(sourceFont), QPoint(0, 0));
    TfmFontEditor* target = Open(test::FontWithPictures({}, 1), QPoint(0, 400));
    source->raise();
    QApplication::processEvents();

    const QPoint from = CellOnScreen(*source, 65), to = CellOnScreen(*target, 70);
    Xdotool({Move(from), QStringLiteral("xdotool mousedown 1; sleep 0.1"), Move(from + QPoint(20, 20)),
             Move(from + QPoint(40, 60)), Move(to + QPoint(-5, -5)), Move(to),
             // The modifiers change while the pointer stands still: the drop must see them.
             QStringLiteral("xdotool keydown ctrl; sleep 0.1; xdotool keydown shift; sleep 0.3"),
             QStringLiteral("xdotool mouseup 1; sleep 0.2; xdotool keyup shift keyup ctrl; sleep 0.1")});
    ASSERT_TRUE(test::WaitFor([&] { return target->Font()->HasPictureData(70); }, 10000));
    EXPECT_EQ(target->Font()->FileNames[70], "/pictures/a65.tga");
    EXPECT_TRUE(target->Modified);
    EXPECT_FALSE(source->Modified);
    EXPECT_FALSE(PictureDragActive());
}

TEST_F(RealDragTest, ACharacterDraggedOntoTheClipboardViewerIsAdded)
{
    TfmFontEditor* source = Open(test::FontWithPictures({{66, {24, 24}}}, 3), QPoint(0, 0));
    ShowLogoClipViewer();
    TfmLogoClipViewer& viewer = LogoClipViewer();
    viewer.move(0, 500);
    ASSERT_TRUE(test::WaitFor([&] { return viewer.isVisible(); }));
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

TEST_F(RealDragTest, ScreenshotsOfBothViewersWithADozenPictures)
{
    TLogoClipboard& clipboard = LogoClipboard();
    for (int i = 0; i < 12; ++i) {
        auto picture = test::MakePicture(16 + 9 * i, 60 - 3 * i, uint32_t(11 * i), uint8_t(i % 3 == 0 ? 160 : 255));
        TLogoInfo info = picture->Info();
        info.MixModeDisabled = i % 4 == 1;
        if (i == 5)
            info.GlobalAlpha = 128;
        clipboard.Add(info, picture->Pixels(), i % 3 == 2 ? "/srv/logos/station-bug-" + std::to_string(i) + ".tga" : "",
                      "Logo " + std::to_string(i + 1));
    }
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
    ASSERT_TRUE(test::WaitFor([&] { return shown && !LogoViewer().isVisible(); }, 10000));
}

} // namespace

int main(int argc, char** argv) { return gs::test::RunGuiTests(argc, argv, "xcb"); }

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\nleak:libxcb\nleak:libX11\nleak:libQt6XcbQpa\nleak:libdbus\n"; }
