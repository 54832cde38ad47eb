// The browser's file commands: copy with new names, move with the collision answer, trash,
// rename, and opening fonts in editors.
#include "BrowserTestSupport.h"
#include "editor/FontEditor.h"
#include "editor/FontEditors.h"
#include "features/browser/BrowserCommands.h"
#include "fonts/MachineFont.h"

#include <QDir>
#include <QMessageBox>
#include <gtest/gtest.h>

using namespace gs;
using namespace gs::gui;
using namespace gs::test;

namespace {

// Runs the file commands on small files in a temporary folder, where one distinct byte per file
// shows whose content ended up under which name. Copy, move and trash take a list and return a
// TFileOpResult that sorts the sources into done and failed, while rename handles one file and
// reports through an error string. The last test opens fonts in editors, which live in a
// process-wide list and so must be closed at the end.
TEST(BrowserCommands, CopiesGetFreeNames)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "to");
    WriteFile(dir / "a.fnt", {1});
    WriteFile(dir / "to" / "a.fnt", {2});
    WriteFile(dir / "to" / "a (2).fnt", {3});
    WriteFile(dir / "FONT.1234", {4});
    // Numbering starts at 2 and takes the first free number: "a.fnt" and "a (2).fnt" exist, so the
    // result is "a (3).fnt".
    EXPECT_EQ(FreeCopyName(Q(dir / "to"), "a.fnt"), Q(dir / "to" / "a (3).fnt"));
    EXPECT_EQ(FreeCopyName(Q(dir / "to"), "b.fnt"), Q(dir / "to" / "b.fnt"));
    // The number goes before the last dot, even when the extension is all digits.
    EXPECT_EQ(FreeCopyName(Q(dir.path()), "FONT.1234"), Q(dir / "FONT (2).1234"));
    const TFileOpResult r = CopyFiles({Q(dir / "a.fnt"), Q(dir / "missing.fnt")}, Q(dir / "to"));
    EXPECT_EQ(r.done, QStringList{Q(dir / "a.fnt")});
    EXPECT_EQ(r.failed, QStringList{Q(dir / "missing.fnt")});
    EXPECT_FALSE(r.firstError.isEmpty());
    // Byte 1 is the source's content, so the copy landed under the free name, while the file
    // already there keeps its 2.
    EXPECT_EQ(ReadFile(dir / "to" / "a (3).fnt"), std::vector<uint8_t>{1});
    EXPECT_EQ(ReadFile(dir / "to" / "a.fnt"), std::vector<uint8_t>{2}) << "never overwritten";
    EXPECT_TRUE(std::filesystem::exists(dir / "a.fnt"));
    // Copying into the folder the file is in makes a second file beside it.
    CopyFiles({Q(dir / "a.fnt")}, Q(dir.path()));
    EXPECT_EQ(ReadFile(dir / "a (2).fnt"), std::vector<uint8_t>{1});
}

TEST(BrowserCommands, MoveAsksAboutCollisions)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "to");
    // For each answer, the bytes expected in to/a.fnt afterwards (1 from the source, 9 from the
    // file in the way) and whether the source stays.
    const struct {
        TCollision answer;
        std::vector<uint8_t> target;
        bool sourceLeft;
    } cases[] = {
        {TCollision::Replace, {1}, false},
        {TCollision::Skip, {9}, true},
        {TCollision::Cancel, {9}, true},
    };
    for (const auto& c : cases) {
        // Every round rebuilds the files, because the previous one may have moved a and b away.
        // Removing to/b.fnt leaves a as the only collision.
        WriteFile(dir / "a.fnt", {1});
        WriteFile(dir / "b.fnt", {2});
        WriteFile(dir / "to" / "a.fnt", {9});
        std::filesystem::remove(dir / "to" / "b.fnt");
        QStringList asked;
        const TFileOpResult r = MoveFiles({Q(dir / "a.fnt"), Q(dir / "b.fnt")}, Q(dir / "to"), [&](const QString& t) {
            asked << t;
            return c.answer;
        });
        // The question carries the target path, not the source, and is not put for b, whose name
        // is free.
        EXPECT_EQ(asked, QStringList{Q(dir / "to" / "a.fnt")});
        EXPECT_EQ(ReadFile(dir / "to" / "a.fnt"), c.target);
        EXPECT_EQ(std::filesystem::exists(dir / "a.fnt"), c.sourceLeft);
        // b follows unless the user cancelled at a.
        EXPECT_EQ(std::filesystem::exists(dir / "to" / "b.fnt"), c.answer != TCollision::Cancel);
        EXPECT_EQ(r.cancelled, c.answer == TCollision::Cancel);
    }
    // A file moved onto itself stays as it is.
    WriteFile(dir / "c.fnt", {5});
    // No answer function is passed: moving a file onto itself is reported as a failure without a
    // question.
    const TFileOpResult self = MoveFiles({Q(dir / "c.fnt")}, Q(dir.path()), {});
    EXPECT_EQ(self.failed.size(), 1);
    EXPECT_EQ(ReadFile(dir / "c.fnt"), std::vector<uint8_t>{5});
}

TEST(BrowserCommands, TrashAndRename)
{
    TempDir dir;
    WriteFile(dir / "a.fnt", {1});
    WriteFile(dir / "b.fnt", {2});
    const TFileOpResult r = TrashFiles({Q(dir / "a.fnt"), Q(dir / "gone.fnt")});
    EXPECT_EQ(r.done.size(), 1);
    EXPECT_EQ(r.failed.size(), 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "a.fnt"));
    // It went to the trash of $XDG_DATA_HOME, and can come back.
    const auto trashed = BrowserEnv().data / "Trash" / "files" / "a.fnt";
    EXPECT_TRUE(std::filesystem::exists(trashed));
    // In the freedesktop.org trash layout this companion file holds the original path and deletion
    // date, which a restore needs.
    EXPECT_TRUE(std::filesystem::exists(BrowserEnv().data / "Trash" / "info" / "a.fnt.trashinfo"));

    QString error;
    // Here ok says only that the name is well formed. "b.fnt" is well formed but taken, so the
    // expectation in the loop excludes it separately. The one successful rename must come last,
    // because it takes c.fnt away from the other cases.
    const struct {
        QString name;
        bool ok;
    } cases[] = {{"", false}, {"..", false}, {"x/y.fnt", false}, {"b.fnt", true}, {"renamed.fnt", true}};
    WriteFile(dir / "c.fnt", {3});
    for (const auto& c : cases) {
        error.clear();
        EXPECT_EQ(RenameFile(Q(dir / "c.fnt"), c.name, error), c.ok && c.name != "b.fnt") << c.name.toStdString();
        if (!c.ok || c.name == "b.fnt") {
            EXPECT_FALSE(error.isEmpty());
        }
    }
    // The error was cleared before the last case, which succeeded, so it must still be empty.
    EXPECT_EQ(error, QString());
    EXPECT_EQ(ReadFile(dir / "renamed.fnt"), std::vector<uint8_t>{3});
    EXPECT_EQ(ReadFile(dir / "b.fnt"), std::vector<uint8_t>{2}) << "a taken name is refused";
}

TEST(BrowserCommands, OpeningReusesAnUntouchedEditorAndAsksAboveFive)
{
    TempDir dir;
    QStringList files;
    for (int i = 0; i < 6; ++i)
        files << Q(WriteFont(dir.path(), "f" + std::to_string(i) + ".fnt", FontWithChars(i + 1)));
    CreateEditor()->show(); // untitled and unmodified: it is reused
    int askedWith = 0;
    // Six files trigger the question with their number. Answering no opens nothing, and the
    // untitled editor remains the only one.
    EXPECT_EQ(OpenFontFiles(files, nullptr, [&](int n) { askedWith = n; return false; }), 0);
    EXPECT_EQ(askedWith, 6);
    EXPECT_EQ(TFontEditors::Instance().Count(), 1);
    askedWith = 0;
    EXPECT_EQ(OpenFontFiles(files.mid(0, 5), nullptr, [&](int n) { askedWith = n; return true; }), 5);
    EXPECT_EQ(askedWith, 0) << "five open without asking";
    // Five fonts give five editors, not six, because the first font went into the untitled one.
    ASSERT_EQ(TFontEditors::Instance().Count(), 5);
    TfmFontEditor* first = TFontEditors::Instance().Items(0);
    EXPECT_EQ(first->Document()->Target().FileName, files[0]);
    EXPECT_TRUE(first->Document()->IsSaved());
    EXPECT_TRUE(first->windowTitle().contains("f0.fnt"));
    // A font that cannot be read is reported; the rest still open.
    WriteFile(dir / "bad.fnt", std::vector<uint8_t>(3000, 'x'));
    QString message;
    CaptureMessage(message);
    // The unreadable file comes first, so the return value of 1 shows that the loop carried on to
    // files[5]. Five editors become six.
    EXPECT_EQ(OpenFontFiles({Q(dir / "bad.fnt"), files[5]}, nullptr, {}), 1);
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(TFontEditors::Instance().Count(), 6);
    CloseEveryEditor();
}

} // namespace
