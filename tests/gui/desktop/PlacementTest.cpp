// Windows under a real window manager (openbox inside Xvfb), where frames, placement and focus
// are the window manager's: new editors cascade, the print dialog opens where it closed, a
// maximised editor chosen from the Window menu stays maximised, and the keyboard focus returns
// to the window that opened a dialog.
#include "../GuiFixtures.h"
#include "../WindowManager.h"
#include "editor/FontEditor.h"
#include "editor/FontEditors.h"
#include "features/print/PrintStuff.h"
#include "fonts/MachineFont.h"
#include "shell/AppSettings.h"
#include "shell/DialogFocus.h"
#include "support/TestSupport.h"
#include "widgets/ClipViewerKeys.h"
#include "widgets/LogoClipViewer.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <gtest/gtest.h>

using namespace gs;
using namespace gs::gui;

namespace {


// Lets the window manager finish what it does with a new or changed window.
void Settle(int ms = 600) { test::WaitFor([] { return false; }, ms); }

class Placement : public ::testing::Test {
protected:
    void TearDown() override
    {
        test::CloseEveryEditor();
        if (LogoClipViewerExists())
            LogoClipViewer().hide();
        Settle(200);
    }

    TfmFontEditor* Shown()
    {
        TfmFontEditor* e = CreateEditor();
        e->show();
        EXPECT_TRUE(test::WaitFor([e] { return e->isVisible() && test::FrameFromWindowManager(e) != e->geometry(); }))
            << "the window manager gave the editor no frame";
        Settle();
        return e;
    }
};

TEST_F(Placement, NewEditorsCascadeUnderAWindowManager)
{
    std::vector<TfmFontEditor*> editors;
    for (int i = 0; i < 3; ++i)
        editors.push_back(Shown());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (size_t i = 0; i < editors.size(); ++i) {
        const QRect frame = editors[i]->frameGeometry();
        EXPECT_TRUE(screen.intersects(frame)) << i;
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(frame.topLeft(), editors[j]->frameGeometry().topLeft()) << i << " lies on " << j;
    }
}

TEST_F(Placement, ThePrintDialogOpensWhereItClosed)
{
    auto font = std::make_unique<TMachineFont>();
    font->NewFont(1000);
    QRect first;
    for (int round = 0; round < 3; ++round) {
        TfmPrintStuff dialog(nullptr, "sheet.fnt", font.get(), TSubPalette{}, 0);
        dialog.show();
        ASSERT_TRUE(test::WaitFor([&] { return test::FrameFromWindowManager(&dialog) != dialog.geometry(); }));
        Settle();
        if (round == 0) {
            dialog.move(dialog.pos() + QPoint(30, -10));
            Settle();
            first = dialog.geometry();
        } else {
            EXPECT_EQ(dialog.geometry(), first) << "round " << round;
        }
        dialog.reject();
    }
}

TEST_F(Placement, AMaximisedEditorChosenFromTheWindowMenuStaysMaximised)
{
    TfmFontEditor* big = Shown();
    big->showMaximized();
    ASSERT_TRUE(test::WaitFor([&] { return big->isMaximized(); }));
    TfmFontEditor* other = Shown();
    other->activateWindow();
    Settle();
    // The Window menu lists the editors as "&N name".
    QMenu* window = nullptr;
    for (QAction* a : other->menuBar()->actions())
        if (a->text().remove('&') == "Window")
            window = a->menu();
    ASSERT_NE(window, nullptr);
    emit window->aboutToShow();
    QAction* entry = nullptr;
    for (QAction* a : window->actions())
        if (a->text().startsWith("&0 "))
            entry = a;
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    Settle();
    EXPECT_TRUE(big->isMaximized());
    EXPECT_TRUE(test::WaitFor([&] { return big->isActiveWindow(); }, 5000));
}

TEST_F(Placement, FocusReturnsToTheClipboardViewerAfterItsDialog)
{
    InstallDialogFocusReturn();
    Shown();
    ShowLogoClipViewer();
    TfmLogoClipViewer& viewer = LogoClipViewer();
    ASSERT_TRUE(test::WaitFor([&] { return viewer.isVisible(); }));
    viewer.activateWindow();
    ASSERT_TRUE(test::WaitFor([&] { return viewer.isActiveWindow(); }, 5000));
    Settle();
    // Ins opens the picture dialog; Escape closes it, typed as a user would.
    bool opened = false;
    test::WhenModal([&](QWidget*) {
        opened = true;
        Settle(300);
        test::Xdotool({QStringLiteral("xdotool key Escape")});
    });
    test::Xdotool({QStringLiteral("xdotool key Insert")});
    ASSERT_TRUE(test::WaitFor([&] { return opened && !QApplication::activeModalWidget(); }, 15000));
    Settle();
    EXPECT_TRUE(viewer.isActiveWindow()) << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : "none");
}

// On a fresh config the viewer opens where the window manager puts it; moved there by the user
// (through the window manager, as a drag of its title does) and closed, it opens again where it
// was, in this run as in the next.
TEST_F(Placement, TheClipboardViewerOpensAgainWhereItWasClosed)
{
    DestroyLogoClipViewer();
    {
        TSettingsSection placement(TClipViewerKeys::PlacementSection);
        for (const char* key : {"Left", "Top", "Width", "Height", "Window State"})
            placement.Remove(QString::fromLatin1(key));
    }
    ShowLogoClipViewer();
    TfmLogoClipViewer& viewer = LogoClipViewer();
    ASSERT_TRUE(test::WaitFor([&] { return viewer.isVisible() && test::FrameFromWindowManager(&viewer) != viewer.geometry(); }));
    Settle();
    const QRect first = viewer.geometry();
    test::Xdotool({QStringLiteral("xdotool windowmove %1 %2 %3")
                       .arg(viewer.winId())
                       .arg(first.x() + 90)
                       .arg(first.y() + 60)});
    ASSERT_TRUE(test::WaitFor([&] { return viewer.geometry().topLeft() != first.topLeft(); }, 5000));
    Settle();
    const QRect moved = viewer.geometry();
    viewer.close();
    ASSERT_TRUE(test::WaitFor([&] { return !viewer.isVisible(); }));
    Settle();
    ShowLogoClipViewer();
    ASSERT_TRUE(test::WaitFor([&] { return viewer.isVisible(); }));
    Settle();
    EXPECT_EQ(viewer.geometry(), moved) << "placed anew by the window manager";
    // The next run: a new viewer reads where this one was.
    DestroyLogoClipViewer();
    ShowLogoClipViewer();
    ASSERT_TRUE(test::WaitFor([&] { return LogoClipViewer().isVisible(); }));
    Settle();
    EXPECT_EQ(LogoClipViewer().geometry(), moved);
}

// Alt+F4 (the window manager's close) on an editor an automation client holds hides it, as
// File -> Close does; the client goes on with it.
TEST_F(Placement, AltF4HidesAHeldEditor)
{
    SetAutomationHoldTest([](const TfmFontEditor*) { return true; });
    struct TRelease {
        ~TRelease() { SetAutomationHoldTest(nullptr); }
    } release;
    TfmFontEditor* e = Shown();
    e->activateWindow();
    ASSERT_TRUE(test::WaitFor([&] { return e->isActiveWindow(); }, 5000));
    test::Xdotool({QStringLiteral("xdotool key alt+F4")});
    ASSERT_TRUE(test::WaitFor([&] { return !e->isVisible(); }, 10000));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(TFontEditors::Instance().Count(), 1) << "destroyed instead of hidden";
    EXPECT_EQ(TFontEditors::Instance().Items(0), e);
    EXPECT_EQ(e->HideDepth, 0);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::AddGlobalTestEnvironment(new test::TWindowManagerEnvironment);
    return gs::test::RunGuiTests(argc, argv, "xcb");
}

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\nleak:libxcb\nleak:libX11\nleak:libQt6XcbQpa\nleak:libdbus\n"; }
