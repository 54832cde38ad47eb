// File -> Save on a font the user may not write, in a folder the user may: the editor shows the
// system's reason and the file stays as it was (the rename alone would have replaced it).
#include "../GuiFixtures.h"
#include "editor/CharGrid.h"
#include "editor/FontEditor.h"
#include "editor/FontEditors.h"
#include "support/OtherUser.h"
#include "support/TestSupport.h"

#include <QAction>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace gs;
using namespace gs::gui;

TEST(ReadOnlySave, SaveShowsTheReasonAndLeavesTheFont)
{
    test::TempDir dir;
    ::chmod(dir.path().c_str(), 0777);
    const auto path = dir / "locked.fnt";
    test::WriteFile(path, test::MakeFontBytes({{65, 3, 2}, {66, 4, 2}}));
    ::chmod(path.c_str(), 0444);
    const auto original = test::ReadFile(path);

    TfmFontEditor* e = TFontEditors::Instance().OpenInfinit(nullptr, QString::fromStdString(path.string()), true);
    ASSERT_NE(e, nullptr);
    e->Grid()->GoToChar(65);
    e->DeleteSelected();
    ASSERT_TRUE(e->Document()->IsModified());

    QString message;
    {
        test::EffectiveOtherUser otherUser;
        ASSERT_TRUE(otherUser.Switched());
        test::CaptureMessage(message);
        e->Action("cm_SaveFont")->trigger();
    }
    EXPECT_EQ(message, QString::fromStdString("Cannot create file \"" + path.string() + "\". Permission denied"));
    EXPECT_TRUE(e->Document()->IsModified());
    EXPECT_EQ(test::ReadFile(path), original);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    test::CloseEveryEditor();
}
