// New Font from Outline Font under a real window manager (openbox inside Xvfb): the editor that
// OK makes comes to the front with the keyboard, as File -> New gives it, and the dialog starts
// in "New font" mode whatever the last run chose.
#include "../GuiFixtures.h"
#include "../WindowManager.h"
#include "editor/FontEditor.h"
#include "editor/FontEditors.h"
#include "features/outline/OutlineFontDialog.h"
#include "features/outline/TextPreview.h"
#include "shell/DialogFocus.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QSpinBox>
#include <gtest/gtest.h>

using namespace gs;
using namespace gs::gui;

namespace {

void Settle(int ms = 600) { test::WaitFor([] { return false; }, ms); }

// The window that has the focus as the window manager sees it.
qulonglong ActiveWindow()
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")});
    if (!xdotool.waitForFinished(5000))
        return 0;
    return xdotool.readAllStandardOutput().trimmed().toULongLong();
}

TEST(OutlineFocus, TheNewEditorTakesTheFrontAndTheKeys)
{
    InstallDialogFocusReturn();
    TfmFontEditor* old = CreateEditor();
    old->show();
    ASSERT_TRUE(test::WaitFor([&] { return old->isVisible() && test::FrameFromWindowManager(old) != old->geometry(); }));
    old->activateWindow();
    ASSERT_TRUE(test::WaitFor([&] { return old->isActiveWindow(); }, 5000));
    Settle();

    for (int round = 0; round < 2; ++round) {
        bool answered = false, startedNew = false;
        test::WhenModal([&](QWidget* w) {
            auto* dialog = qobject_cast<TfmOutlineFont*>(w);
            if (!dialog)
                return;
            answered = true;
            startedNew = !dialog->ReplaceMode();
            // A few characters keep the run short; Return is OK, as a user types it.
            dialog->findChild<QLineEdit*>(QStringLiteral("edMapFile"))->clear();
            dialog->findChild<QSpinBox*>(QStringLiteral("seSize"))->setValue(20);
            if (round == 0) {
                // The first run replaces; the next must not start so.
                dialog->SetReplaceMode(true);
            }
            Settle(300);
            test::Xdotool({QStringLiteral("xdotool key Return")});
        });
        const int before = TFontEditors::Instance().Count();
        NewFontFromOutlineCommand(*old);
        ASSERT_TRUE(answered);
        EXPECT_TRUE(startedNew) << "round " << round;
        if (round == 0) {
            EXPECT_EQ(TFontEditors::Instance().Count(), before); // replaced in the old font
            continue;
        }
        ASSERT_EQ(TFontEditors::Instance().Count(), before + 1);
        TfmFontEditor* made = nullptr;
        for (TfmFontEditor* e : TFontEditors::Instance().List())
            if (e != old)
                made = e;
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(test::WaitFor([&] { return ActiveWindow() == qulonglong(made->winId()); }, 5000))
            << "the active window is " << ActiveWindow() << ", the new editor " << made->winId() << ", the old one "
            << old->winId();
        Settle(); // the focus return of the closed dialog must not take it back
        EXPECT_EQ(ActiveWindow(), qulonglong(made->winId()));
        EXPECT_TRUE(made->isActiveWindow());
        const QByteArray shots = qgetenv("GLYPHSMITH_SCREENSHOTS");
        if (!shots.isEmpty())
            QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                         QString::fromLocal8Bit(shots) + "/outline-focus.png"});
    }
    test::CloseEveryEditor();
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::AddGlobalTestEnvironment(new test::TWindowManagerEnvironment);
    return gs::test::RunGuiTests(argc, argv, "xcb", nullptr, [] { RegisterOutlineCommands(); });
}

// The font configuration, X and D-Bus libraries keep what they never free; not ours to report.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libxcb\nleak:libX11\nleak:libQt6XcbQpa\nleak:libdbus\n";
}
