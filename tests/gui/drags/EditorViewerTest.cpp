// The picture viewer a double click on a cell opens, stepping through the characters with data;
// the logo clipboard viewer the editor's "View Logo Clipboard" command shows; and the hover over
// a caption during a picture drag.
#include "DragFixtures.h"

#include "editor/FontEditor.h"
#include "widgets/DragHover.h"
#include "widgets/LogoViewer.h"

#include <QAction>
#include <QPushButton>
#include <QTest>

using namespace gs;
using namespace gs::gui;

namespace {

class EditorViewers : public test::DragTest {};

TEST_F(EditorViewers, ADoubleClickShowsTheCharacterAndStepsThroughTheOnesWithData)
{
    TfmFontEditor* e = NewEditor(test::FontWithPictures({{65, {30, 20}}, {70, {8, 4}}, {100, {5, 9}}}));
    struct Seen {
        QString caption;
        bool back, next;
        QSize size;
    };
    std::vector<Seen> seen;
    const auto look = [&](TfmLogoViewer& v) {
        seen.push_back({v.windowTitle(), v.BackButton()->isEnabled(), v.NextButton()->isEnabled(), v.ShownImage().size()});
    };
    test::WhenModal([&](QWidget* modal) {
        auto* v = qobject_cast<TfmLogoViewer*>(modal);
        ASSERT_NE(v, nullptr);
        look(*v);
        QTest::keyClick(v, Qt::Key_Space); // next: 100, the last
        look(*v);
        QTest::keyClick(v, Qt::Key_Space); // nothing after the last
        look(*v);
        QTest::keyClick(v, Qt::Key_Left);  // back: 70
        QTest::keyClick(v, Qt::Key_Up);    // back: 65, the first
        look(*v);
        QTest::keyClick(v, Qt::Key_Escape);
    });
    const test::TCellTarget cell = test::CellTarget(*e, 70);
    QTest::mouseDClick(cell.widget, Qt::LeftButton, Qt::NoModifier, cell.pos);
    ASSERT_TRUE(test::WaitFor([&] { return seen.size() == 4 && !LogoViewer().isVisible(); }));
    EXPECT_EQ(seen[0].caption, e->CharCaption(70));
    EXPECT_EQ(seen[0].size, QSize(8, 4));
    EXPECT_TRUE(seen[0].back && seen[0].next);
    EXPECT_EQ(seen[1].caption, e->CharCaption(100));
    EXPECT_FALSE(seen[1].next);
    EXPECT_EQ(seen[2].caption, seen[1].caption);
    EXPECT_EQ(seen[3].caption, e->CharCaption(65));
    EXPECT_FALSE(seen[3].back);
    EXPECT_EQ(e->CurrentChar(), 65) << "the editor followed the viewer";
    EXPECT_FALSE(LogoViewer().HasPicture()) << "the copy goes when the viewer hides";
}

TEST_F(EditorViewers, ADoubleClickOnAnEmptyCellShowsNothing)
{
    TfmFontEditor* e = NewEditor(test::FontWithPictures({{65, {30, 20}}}));
    const test::TCellTarget cell = test::CellTarget(*e, 66);
    QTest::mouseDClick(cell.widget, Qt::LeftButton, Qt::NoModifier, cell.pos);
    test::WaitFor([] { return false; }, 100);
    EXPECT_FALSE(LogoViewer().isVisible());
}

TEST_F(EditorViewers, ViewLogoClipboardShowsTheViewer)
{
    TfmFontEditor* e = NewEditor(test::FontWithPictures({}));
    QAction* command = e->Action("cm_ShowClipboard");
    e->UpdateActions();
    ASSERT_TRUE(command->isEnabled());
    command->trigger();
    ASSERT_TRUE(LogoClipViewerExists());
    EXPECT_TRUE(LogoClipViewer().isVisible());
    LogoClipViewer().setEnabled(false);
    EnableLogoClipViewer(); // what an editor does as it becomes active
    EXPECT_TRUE(LogoClipViewer().isEnabled());
}

// The hover over a caption fires once the pointer stood still there for more than 300 ms (and
// at most 350: a longer gap between looks starts it again); anything else starts it over.
TEST(CaptionHover, Timing)
{
    struct Look {
        int code;
        qint64 at;
        QPoint pos;
        bool fires;
    };
    const QPoint p(10, 5), q(11, 5);
    const Look looks[] = {
        {kHitCaption, 0, p, false},   {kHitCaption, 200, p, false}, {kHitCaption, 300, p, false},
        {kHitCaption, 325, p, true},  // fired: starts over
        {kHitCaption, 330, p, false}, {kHitCaption, 620, p, false}, {kHitCaption, 700, q, false}, // moved
        {kHitCaption, 1010, q, true}, {kHitCaption, 1020, q, false}, {kHitCaption, 1380, q, false}, // > 350: again
        {kHitCaption, 1690, q, true}, {kHitCaption, 1700, q, false}, {0, 1900, q, false}, // elsewhere: reset
        {kHitCaption, 1950, q, false}, {kHitCaption, 2200, q, false}, {kHitCaption, 2260, q, true},
    };
    THoverState state;
    for (const Look& look : looks)
        EXPECT_EQ(state.Feed(look.code, look.at, look.pos), look.fires) << "at " << look.at;
}

TEST(CaptionHover, AFiredHoverChangesTheWindowState)
{
    QWidget window;
    window.show();
    CaptionHoverFired(window, false);
    EXPECT_TRUE(window.isMaximized());
    CaptionHoverFired(window, false);
    EXPECT_FALSE(window.isMaximized() || window.isMinimized());
    CaptionHoverFired(window, true); // the drag started here: out of the way
    EXPECT_TRUE(window.isMinimized());
    CaptionHoverFired(window, true);
    EXPECT_FALSE(window.isMaximized() || window.isMinimized());
}

} // namespace
