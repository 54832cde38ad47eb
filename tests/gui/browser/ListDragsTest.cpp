// Drags in and out of the thumbnail list: the keys and offered actions -> the effect, the selected
// fonts dragged out as files, and files dropped into the shown folder (copied, moved, linked;
// folders and the list's own files refused).
#include "BrowserTestSupport.h"
#include "features/browser/TNListView.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

using namespace gs;
using namespace gs::gui;
using namespace gs::test;

namespace {

constexpr Qt::DropActions kAll = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

TEST(ListDrags, PreferredEffect)
{
    // Without keys the default effect is used. Ctrl asks for a copy, Shift for a move and both for
    // a link, whatever the default is. If the wanted effect is not offered, one that is offered is
    // taken: Shift with copy and link gives a copy, and Ctrl with only move gives a move. With
    // nothing offered the drop is ignored.
    const struct {
        Qt::DropActions offered;
        Qt::KeyboardModifiers keys;
        Qt::DropAction defaultEffect;
        Qt::DropAction effect;
    } cases[] = {
        {kAll, Qt::NoModifier, Qt::CopyAction, Qt::CopyAction},
        {kAll, Qt::NoModifier, Qt::MoveAction, Qt::MoveAction},
        {kAll, Qt::NoModifier, Qt::LinkAction, Qt::LinkAction},
        {kAll, Qt::ControlModifier, Qt::MoveAction, Qt::CopyAction},
        {kAll, Qt::ShiftModifier, Qt::CopyAction, Qt::MoveAction},
        {kAll, Qt::ShiftModifier | Qt::ControlModifier, Qt::CopyAction, Qt::LinkAction},
        {Qt::CopyAction | Qt::LinkAction, Qt::ShiftModifier, Qt::CopyAction, Qt::CopyAction}, // no move offered
        {Qt::MoveAction, Qt::ControlModifier, Qt::CopyAction, Qt::MoveAction},
        {Qt::IgnoreAction, Qt::NoModifier, Qt::CopyAction, Qt::IgnoreAction},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PreferredDropEffect(c.offered, c.keys, c.defaultEffect), c.effect)
            << "offered " << int(c.offered) << " keys " << int(c.keys) << " default " << int(c.defaultEffect);
}

// The list with its drag start reachable.
struct TTestList : TTNListView {
    using TTNListView::startDrag;
};

// Gives each test a visible list on a folder with three fonts, and a second folder outside it as
// the source of drops. Tests act through Drop() or startDrag() and then compare the returned
// effect with the files on disk.
class ListDragsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shown_ = dir_.path() / "shown";
        elsewhere_ = dir_.path() / "elsewhere";
        std::filesystem::create_directories(shown_);
        std::filesystem::create_directories(elsewhere_ / "a folder");
        WriteFont(shown_, "a.fnt", FontWithChars(2));
        WriteFont(shown_, "b.fnt", FontWithChars(3));
        WriteFont(shown_, "c.fnt", FontWithChars(4));
        // Large enough that the drop point (200, 150) used throughout lies inside the viewport.
        list_.resize(600, 400);
        list_.show();
        list_.SetFolder(Q(shown_));
        // Idle alone could be true before the listing has begun, so the three rows are required
        // too. Pictures need not be ready for dragging. If this fails in SetUp, the test body is
        // not run.
        ASSERT_TRUE(WaitFor([&] { return list_.LoadState() == lsIdle && list_.Model()->rowCount() == 3; }, 20000));
    }

    // Searches by bare name, as rows may stand in any order and can move after a drop. Gives -1 if
    // the file is not listed, so callers check before using it as an index.
    int RowOf(const QString& name) const
    {
        for (int r = 0; r < list_.Model()->rowCount(); ++r)
            if (QFileInfo(list_.Entry(r)->FileName).fileName() == name)
                return r;
        return -1;
    }

    // Delivers one drop of local files to the viewport and returns the effect the list answered
    // with. Paths go through fromLocalFile(), so names with spaces, such as "a folder", become
    // proper URLs.
    Qt::DropAction Drop(const QStringList& files, Qt::KeyboardModifiers keys, Qt::DropActions offered = kAll)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& f : files)
            urls << QUrl::fromLocalFile(f);
        data.setUrls(urls);
        return DeliverDrag(&data, list_.viewport(), QPoint(200, 150), keys, offered);
    }

    // Members are destroyed in reverse order, so the list is gone before the folder it shows.
    TempDir dir_;
    std::filesystem::path shown_, elsewhere_;
    TTestList list_;
};

TEST_F(ListDragsTest, TheSelectedFontsGoOutAsFiles)
{
    QStringList dragged;
    Qt::DropActions offered;
    // Takes the place of the real drag, which would wait for the mouse. It runs inside
    // startDrag(), so it is the one place where DraggingOut() can be seen as true.
    list_.DragRunner = [&](QDrag& drag, Qt::DropActions actions) {
        for (const QUrl& url : drag.mimeData()->urls())
            dragged << url.toLocalFile();
        offered = actions;
        EXPECT_TRUE(list_.DraggingOut());
        return Qt::CopyAction;
    };
    const int a = RowOf("a.fnt"), c = RowOf("c.fnt");
    ASSERT_GE(a, 0);
    ASSERT_GE(c, 0);
    list_.selectionModel()->select(list_.Model()->index(a, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list_.selectionModel()->select(list_.Model()->index(c, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list_.startDrag(kAll);
    // The order in which the files are handed over does not matter, so it is evened out before
    // comparing.
    dragged.sort();
    EXPECT_EQ(dragged, QStringList({Q(shown_ / "a.fnt"), Q(shown_ / "c.fnt")}));
    EXPECT_EQ(offered, kAll);
    EXPECT_FALSE(list_.DraggingOut());
}

TEST_F(ListDragsTest, DroppedFilesLandInTheShownFolder)
{
    const auto one = WriteFont(elsewhere_, "one.fnt", FontWithChars(1));
    const auto two = WriteFont(elsewhere_, "two.fnt", FontWithChars(2));
    const auto three = WriteFont(elsewhere_, "three.fnt", FontWithChars(3));

    // With no keys pressed the default is a copy, although move and link are offered as well.
    EXPECT_EQ(Drop({Q(one)}, Qt::NoModifier), Qt::CopyAction);
    EXPECT_TRUE(std::filesystem::exists(shown_ / "one.fnt"));
    EXPECT_TRUE(std::filesystem::exists(one)) << "a copy leaves the original";

    EXPECT_EQ(Drop({Q(two)}, Qt::ShiftModifier), Qt::MoveAction);
    EXPECT_TRUE(std::filesystem::exists(shown_ / "two.fnt"));
    EXPECT_FALSE(std::filesystem::exists(two));

    EXPECT_EQ(Drop({Q(three)}, Qt::ShiftModifier | Qt::ControlModifier), Qt::LinkAction);
    EXPECT_TRUE(std::filesystem::is_symlink(shown_ / "three.fnt"));
    // The files are in place when Drop() returns, but the list learns of them later, so its rows
    // have to be waited for.
    ASSERT_TRUE(WaitFor([&] { return RowOf("one.fnt") >= 0 && RowOf("two.fnt") >= 0; }, 5000));
}

TEST_F(ListDragsTest, BadDropsChangeNothing)
{
    // The contents are kept, since the file's existence alone would not show that it was
    // overwritten.
    const auto before = ReadFile(shown_ / "a.fnt");
    // A font of the same name is never overwritten by a move: it stays, and so does the source.
    const auto same = WriteFont(elsewhere_, "a.fnt", FontWithChars(9));
    QString message;
    // Set up before the drop, as the message appears only after Drop() has returned and is then
    // waited for. It is set up again for the second message.
    CaptureMessage(message);
    EXPECT_EQ(Drop({Q(same)}, Qt::ShiftModifier), Qt::IgnoreAction);
    ASSERT_TRUE(WaitFor([&] { return !message.isEmpty(); }, 3000));
    EXPECT_TRUE(message.contains("already exists")) << message.toStdString();
    EXPECT_EQ(ReadFile(shown_ / "a.fnt"), before);
    EXPECT_TRUE(std::filesystem::exists(same));

    // A folder is refused with a message.
    message.clear();
    CaptureMessage(message);
    EXPECT_EQ(Drop({Q(elsewhere_ / "a folder")}, Qt::NoModifier), Qt::IgnoreAction);
    ASSERT_TRUE(WaitFor([&] { return !message.isEmpty(); }, 3000));
    EXPECT_TRUE(message.contains("folder")) << message.toStdString();
    EXPECT_FALSE(std::filesystem::exists(shown_ / "a folder"));

    // Data naming no local file is not taken at all.
    QMimeData text;
    // Looks like a file address but is plain text and not a list of URLs, so it does not count as
    // a file.
    text.setText("file:///etc/hostname");
    EXPECT_EQ(DeliverDrag(&text, list_.viewport(), QPoint(200, 150), Qt::NoModifier, kAll), Qt::IgnoreAction);
    QMimeData remote;
    remote.setUrls({QUrl("https://example.com/x.fnt")});
    EXPECT_EQ(DeliverDrag(&remote, list_.viewport(), QPoint(200, 150), Qt::NoModifier, kAll), Qt::IgnoreAction);

    // Without a folder shown, nothing is taken.
    list_.SetFolder(QString());
    // The same font is offered as a plain copy, but there is no folder it could go to.
    EXPECT_EQ(Drop({Q(same)}, Qt::NoModifier), Qt::IgnoreAction);
    // Still a.fnt, b.fnt and c.fnt: none of the drops in this test added a file.
    EXPECT_EQ(QDir(Q(shown_)).entryList(QDir::Files).size(), 3);
}

TEST_F(ListDragsTest, TheListsOwnFilesComeBackOnlyAsACopyOnPurpose)
{
    const int a = RowOf("a.fnt");
    ASSERT_GE(a, 0);
    list_.selectionModel()->select(list_.Model()->index(a, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Each variable starts with the opposite of what is expected, so the test fails if the runner
    // is never called.
    Qt::DropAction plain = Qt::CopyAction, withShift = Qt::CopyAction, withCtrl = Qt::IgnoreAction;
    // The drops are delivered from inside the runner, while the list's own drag is still under
    // way. That is what separates them from files coming from elsewhere.
    list_.DragRunner = [&](QDrag& drag, Qt::DropActions) {
        plain = DeliverDrag(drag.mimeData(), list_.viewport(), QPoint(200, 150), Qt::NoModifier, kAll, false);
        withShift = DeliverDrag(drag.mimeData(), list_.viewport(), QPoint(200, 150), Qt::ShiftModifier, kAll, false);
        withCtrl = DeliverDrag(drag.mimeData(), list_.viewport(), QPoint(200, 150), Qt::ControlModifier, kAll, false);
        return Qt::IgnoreAction;
    };
    list_.startDrag(kAll);
    EXPECT_EQ(plain, Qt::IgnoreAction);
    EXPECT_EQ(withShift, Qt::IgnoreAction) << "never moved onto itself";
    EXPECT_EQ(withCtrl, Qt::CopyAction);
    // Shows that none of the three deliveries added or removed a file, even though the one with
    // Ctrl was answered with a copy.
    EXPECT_EQ(QDir(Q(shown_)).entryList(QDir::Files).size(), 3);
}

} // namespace
