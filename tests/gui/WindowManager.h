#pragma once
// The openbox window manager inside the X session of a test (under xvfb-run): placement, frames,
// focus and drags behave as on a desktop only with one. Also xdotool, run while the event loop
// keeps going.
#include "GuiFixtures.h"

#include <QProcess>
#include <QRect>
#include <QWidget>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

namespace gs::test {

// Whether a window manager owns the screen (it sets _NET_SUPPORTING_WM_CHECK on the root).
inline bool WindowManagerRunning()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    if (!xprop.waitForFinished(5000))
        return false;
    return xprop.readAllStandardOutput().contains("window id");
}

// The frame the window manager put around a window, as it announces it (_NET_FRAME_EXTENTS):
// Qt reads the same property but now and then misses it when the window is mapped, and then
// keeps frameGeometry() equal to geometry() although the window has its frame.
inline QRect FrameFromWindowManager(QWidget* w)
{
    if (w->frameGeometry() != w->geometry())
        return w->frameGeometry();
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(w->winId()), QStringLiteral("_NET_FRAME_EXTENTS")});
    if (!xprop.waitForFinished(5000))
        return w->frameGeometry();
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
    const QStringList parts = QString::fromLatin1(xprop.readAllStandardOutput()).section(QLatin1Char('='), 1).split(QLatin1Char(','));
    if (parts.size() != 4)
        return w->frameGeometry();
    return w->geometry().adjusted(-parts[0].trimmed().toInt(), -parts[2].trimmed().toInt(), parts[1].trimmed().toInt(),
                                  parts[3].trimmed().toInt());
}

// Starts openbox and waits until it manages the screen; it ends with the returned process.
inline std::unique_ptr<QProcess> StartWindowManager()
{
    auto wm = std::make_unique<QProcess>();
    wm->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    wm->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    EXPECT_TRUE(wm->waitForStarted(5000)) << "openbox is not installed (scripts/install-deps)";
    EXPECT_TRUE(WaitFor([] { return WindowManagerRunning(); }, 15000)) << "openbox did not take the screen";
    return wm;
}

inline void StopWindowManager(std::unique_ptr<QProcess>& wm)
{
    if (!wm)
        return;
    wm->terminate();
    if (!wm->waitForFinished(5000))
        wm->kill();
    wm.reset();
}

// Runs a whole test program under openbox: ::testing::AddGlobalTestEnvironment(new TWindowManagerEnvironment).
class TWindowManagerEnvironment : public ::testing::Environment {
public:
    void SetUp() override { wm_ = StartWindowManager(); }
    void TearDown() override { StopWindowManager(wm_); }

private:
    std::unique_ptr<QProcess> wm_;
};

// Runs one xdotool script (commands separated by newlines) while the event loop keeps running.
inline void Xdotool(const QStringList& lines)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("sh"), {QStringLiteral("-c"), lines.join(QLatin1Char('\n'))});
    ASSERT_TRUE(xdotool.waitForStarted(5000));
    ASSERT_TRUE(WaitFor([&] { return xdotool.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
}

inline QString XdotoolMove(const QPoint& p)
{
    return QStringLiteral("xdotool mousemove %1 %2; sleep 0.1").arg(p.x()).arg(p.y());
}

} // namespace gs::test
