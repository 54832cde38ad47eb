// The browser's navigation history.
#include "features/browser/BrowseHistory.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace gs::gui;

namespace {

// Records steps as pairs of the folder left and the folder entered, then walks them back and
// forward. A walk reports its folder through OnNavigate, and a new step drops whatever lay ahead.
// F(i) gives short, distinct folder names, "/f3" for 3.
QString F(int i) { return QStringLiteral("/f%1").arg(i); }

TEST(BrowseHistory, KeepsTheTenMostRecentSteps)
{
    TLog log;
    for (int i = 1; i <= 12; ++i)
        log.Record(F(i - 1), F(i));
    // Twelve steps leave folders f0 to f11, and the two oldest are dropped. Back 1 is therefore
    // f11, back 10 is f2, and back 11 gives an empty string.
    EXPECT_EQ(log.StepsBack(), 10);
    EXPECT_EQ(log.StepsForward(), 0);
    EXPECT_EQ(log.BackFolder(1), F(11));
    EXPECT_EQ(log.BackFolder(10), F(2));
    EXPECT_EQ(log.BackFolder(11), QString());
}

TEST(BrowseHistory, BackForwardAndANewStepDiscardingTheForwardOnes)
{
    TLog log;
    QStringList visited;
    int changes = 0;
    log.OnNavigate = [&](const QString& f) {
        visited << f;
        log.Record("/should-not-be-recorded", f); // navigation is not recorded
    };
    log.OnChanged = [&] { ++changes; };
    for (int i = 1; i <= 4; ++i)
        log.Record(F(i - 1), F(i));
    // The current folder is f4, so two steps back lands on f2, with f3 and f4 ahead.
    log.GoBack(2);
    EXPECT_EQ(visited, QStringList{F(2)});
    EXPECT_EQ(log.StepsBack(), 2);
    EXPECT_EQ(log.StepsForward(), 2);
    EXPECT_EQ(log.ForwardFolder(1), F(3));
    EXPECT_EQ(log.ForwardFolder(2), F(4));
    log.GoForward(1);
    EXPECT_EQ(visited.last(), F(3));
    EXPECT_EQ(log.StepsForward(), 1);
    log.GoBack(5); // more than there are: nothing
    EXPECT_EQ(visited.size(), 2);
    log.Record(F(3), "/elsewhere");
    EXPECT_EQ(log.StepsForward(), 0);
    // At f3 three steps lay behind (f0, f1, f2). The new one adds f3, while the forward step to f4
    // is lost.
    EXPECT_EQ(log.StepsBack(), 4);
    EXPECT_EQ(log.BackFolder(1), F(3));
    EXPECT_GT(changes, 5);
    // Locked, nothing is recorded; the same folder is no step.
    log.BeginLock();
    log.Record("/a", "/b");
    log.EndLock();
    log.Record("/a", "/a");
    EXPECT_EQ(log.StepsBack(), 4);
    log.Clear();
    EXPECT_EQ(log.StepsBack(), 0);
}

} // namespace
