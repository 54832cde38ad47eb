// Start-up, the end of a run and the about box, driven through the real main window.
#include "../GuiFixtures.h"
#include "base/ConfigPaths.h"
#include "editor/FontEditor.h"
#include "editor/FontEditors.h"
#include "features/palette/ColorDrag.h"
#include "glyphsmith/Main.h"
#include "lyric/LyricSettings.h"
#include "shell/About.h"
#include "support/TestSupport.h"

#include <QAction>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <sys/stat.h>
#include <string_view>
#include <gtest/gtest.h>

using namespace gs;
using namespace gs::gui;

namespace {

// The private config folder of this run. main() fills it in before the application object exists,
// and the tests look there for default.lfs.
std::filesystem::path g_config;

using test::CloseEveryEditor;

// Runs the event loop until the program ends itself; 99 when it does not within 20 seconds.
int RunUntilTheEnd()
{
    // The timer is local, so it dies with this call and can't end the event loop of a later test.
    // The value returned is the exit code, which lets callers tell a normal end (0) from the
    // timeout.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(20000);
    return QApplication::exec();
}

TEST(StartUp, FirstTickOpensTheNamedFontOrABlankOneSilently)
{
    test::TempDir dir;
    const auto valid = dir.path() / "valid.fnt";
    const auto bytes = test::MakeFontBytes({{65, 3, 2}}, 4321);
    test::WriteFile(valid, bytes);
    const auto empty = dir.path() / "empty.fnt";
    test::WriteFile(empty, {});
    const auto junk = dir.path() / "junk.fnt";
    test::WriteFile(junk, std::vector<uint8_t>(3000, 'x'));

    const auto fifo = dir.path() / "pipe.fnt";
    // Opening a pipe for reading blocks while nobody writes to it, so this case would hang if the
    // program opened the path before looking at its type.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    // A font that could be read opens as that file (Save writes back to it); anything else gives
    // an untitled blank font, whose status bar names the file and the reason, and no message box.
    struct Case {
        std::string argument;
        // True only for the zero-length file, which opens as a named font without content; the
        // unreadable ones get a blank font numbered 1000.
        bool fontEmpty;
        std::string number;
        QString title;
        // A part of the expected tooltip, after the "Cannot open" prefix. Empty means that the
        // tooltip must be empty as well.
        QString note;
    } cases[] = {
        {"", false, "1000", "Custom Font Editor - Untitled", ""},
        {(dir.path() / "missing.fnt").string(), false, "1000", "Custom Font Editor - Untitled",
         "missing.fnt\": No such file or directory"},
        {junk.string(), false, "1000", "Custom Font Editor - Untitled", "junk.fnt\": "},
        {fifo.string(), false, "1000", "Custom Font Editor - Untitled", "pipe.fnt\": it is not a regular file"},
        {dir.path().string(), false, "1000", "Custom Font Editor - Untitled", "\": it is a folder"},
        {empty.string(), true, "", "Custom Font Editor - iNFiNiT! empty.fnt []", ""},
        {valid.string(), false, "4321", "Custom Font Editor - iNFiNiT! valid.fnt [Blank Font]", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        TfmMain main(QString::fromStdString(c.argument));
        // The first tick is called by hand, so the editor is there without an event loop.
        main.TimerTimer();
        ASSERT_TRUE(main.Started());
        ASSERT_EQ(TFontEditors::Instance().Count(), 1);
        TfmFontEditor* editor = TFontEditors::Instance().Items(0);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->Font()->IsEmpty(), c.fontEmpty);
        if (!c.fontEmpty) {
            EXPECT_EQ(editor->Font()->FontNumberText(), c.number);
        }
        EXPECT_EQ(editor->windowTitle(), c.title);
        // The title decides what the document must say: "Untitled" goes with an unsaved document
        // without a file name, any other title with a saved one whose target is the argument.
        const bool named = !c.title.endsWith("Untitled");
        EXPECT_EQ(editor->Document()->IsSaved(), named);
        EXPECT_EQ(editor->Document()->Target().FileName, named ? QString::fromStdString(c.argument) : QString());
        const QString note = editor->findChild<QLabel*>("sbarPanel0")->toolTip();
        if (c.note.isEmpty()) {
            EXPECT_EQ(note, "");
        } else {
            EXPECT_TRUE(note.startsWith("Cannot open \"" + QString::fromStdString(c.argument) + "\": ")) << note.toStdString();
            EXPECT_TRUE(note.contains(c.note)) << note.toStdString();
            EXPECT_TRUE(editor->StatusText(0).startsWith("Cannot open")) << editor->StatusText(0).toStdString();
        }
        // No message box of any kind came up.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // The editor list is shared by the whole process; an editor left over here would break the
        // count of 1 in the next case.
        CloseEveryEditor();
    }
}

TEST(StartUp, EachFontNamedOpensInAnEditorOfItsOwn)
{
    test::TempDir dir;
    const auto first = dir.path() / "first.fnt", second = dir.path() / "second.fnt";
    test::WriteFile(first, test::MakeFontBytes({{65, 3, 2}}, 1111));
    test::WriteFile(second, test::MakeFontBytes({{66, 3, 2}}, 2222));
    // The missing file stands between two good ones to show that it neither stops the rest nor
    // shifts them: it takes the second place as a blank font with a note.
    TfmMain main(QStringList{QString::fromStdString(first.string()), QString::fromStdString((dir.path() / "gone.fnt").string()),
                             QString::fromStdString(second.string())});
    main.TimerTimer();
    ASSERT_EQ(TFontEditors::Instance().Count(), 3);
    EXPECT_EQ(TFontEditors::Instance().Items(0)->Font()->FontNumberText(), "1111");
    EXPECT_EQ(TFontEditors::Instance().Items(1)->Font()->FontNumberText(), "1000");
    EXPECT_TRUE(TFontEditors::Instance().Items(1)->findChild<QLabel*>("sbarPanel0")->toolTip().contains("gone.fnt"));
    EXPECT_EQ(TFontEditors::Instance().Items(2)->Font()->FontNumberText(), "2222");
    for (TfmFontEditor* e : TFontEditors::Instance().List())
        EXPECT_TRUE(e->isVisible());
    CloseEveryEditor();
}

// The Lyric settings are written at the end of a run that changed them.
void ChangeTheLyricSettings()
{
    // Switches between two values so that each call is a real change, even when an earlier test
    // left 40 behind: 40 becomes 41, anything else becomes 40.
    LyricSettings().SetPictures_Compression(LyricSettings().Pictures_Compression() == 40 ? 41 : 40);
}

TEST(StartUp, ClosingTheLastEditorEndsTheRunAndSavesTheLyricSettings)
{
    const auto lfs = g_config / "default.lfs";
    // Without the old file, its existence at the end proves that this run wrote it.
    std::filesystem::remove(lfs);
    TfmMain main;
    main.TimerTimer();
    ChangeTheLyricSettings();
    ASSERT_EQ(TFontEditors::Instance().Count(), 1);
    TfmFontEditor* editor = TFontEditors::Instance().Items(0);
    editor->Document()->SetModified(true); // a modified editor asks first
    // Set up before the close, because close() doesn't return while the question is open. "No"
    // drops the changes and lets the editor go.
    test::WhenModal([](QWidget* box) { static_cast<QMessageBox*>(box)->button(QMessageBox::No)->click(); });
    // Queued so that the close happens inside the event loop: a request to quit made before exec()
    // has no effect in Qt, and the run would then last until the watchdog.
    QTimer::singleShot(0, editor, [editor] { editor->close(); });
    EXPECT_EQ(RunUntilTheEnd(), 0);
    EXPECT_EQ(TFontEditors::Instance().Count(), 0);
    EXPECT_TRUE(std::filesystem::exists(lfs));
}

TEST(StartUp, CloseAllEditorsFromTheMenuEndsTheRunAndSavesTheLyricSettings)
{
    const auto lfs = g_config / "default.lfs";
    std::filesystem::remove(lfs);
    TfmMain main;
    main.TimerTimer();
    ChangeTheLyricSettings();
    CreateEditor()->show();
    CreateEditor()->show();
    // One editor from the first tick and the two created above.
    ASSERT_EQ(TFontEditors::Instance().Count(), 3);
    TfmFontEditor* first = TFontEditors::Instance().Items(0);
    // Chosen from the File menu of the first editor: the menu and its window go while the menu
    // is still handling the click.
    QMenu* file = first->menuBar()->actions().value(0)->menu();
    ASSERT_NE(file, nullptr);
    QTimer::singleShot(0, file, [first, file] {
        // popup() returns at once, unlike exec(). The click follows 50 ms later, when the menu is
        // up and its entries have their places.
        file->popup(first->mapToGlobal(QPoint(10, 10)));
        QTimer::singleShot(50, file, [file] {
            for (QAction* a : file->actions())
                if (a->text() == "Close All Editors") {
                    // A real mouse click instead of trigger(), so that the editors close from
                    // within the menu's own event handling.
                    QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(a).center());
                    // The click may have taken the menu and its actions with it, so the loop must
                    // not go on to the next one.
                    return;
                }
        });
    });
    EXPECT_EQ(RunUntilTheEnd(), 0);
    EXPECT_EQ(TFontEditors::Instance().Count(), 0);
    EXPECT_TRUE(std::filesystem::exists(lfs));
}

TEST(StartUp, TheEditorsPasteFollowsTheClipboardWithoutATimer)
{
    TfmMain main;
    main.TimerTimer();
    TfmFontEditor* editor = TFontEditors::Instance().Items(0);
    ASSERT_NE(editor, nullptr);
    QAction* paste = editor->Action("cm_WinEditPaste");
    QApplication::clipboard()->clear();
    // No events are processed between the clipboard call and this check, so Paste has to follow
    // within the signal itself.
    EXPECT_FALSE(paste->isEnabled());
    // The clipboard's own change signal, nothing else, re-enables Paste; and disables it again.
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QApplication::clipboard()->setImage(image);
    EXPECT_TRUE(paste->isEnabled());
    EXPECT_TRUE(editor->Action("cm_Paste")->isEnabled());
    QApplication::clipboard()->clear();
    EXPECT_FALSE(paste->isEnabled());
    CloseEveryEditor();
}

TEST(StartUp, PictureAndColourDragsBothCountForTheKeyHook)
{
    TfmMain main; // registers the colour drag's test
    EXPECT_FALSE(TfmMain::DragActive());
    bool picture = true;
    // The callback is asked anew on each DragActive() call, so changing the variable is enough to
    // change the answer. It holds a reference to a local and must be removed before the test ends.
    TfmMain::SetDragActiveTest("picture", [&picture] { return picture; });
    EXPECT_TRUE(TfmMain::DragActive());
    picture = false;
    EXPECT_FALSE(TfmMain::DragActive());

    bool during = false;
    // Stands in for the real drag, which would block, and records what DragActive() says while
    // RunColorDrag is still under way.
    gui::SetColorDragRunner([&during](QDrag&) {
        during = TfmMain::DragActive();
        return Qt::IgnoreAction;
    });
    QWidget source;
    gui::RunColorDrag(&source, 0x123456, "colour");
    // Puts the default runner back, since the setting outlasts this test.
    gui::SetColorDragRunner({});
    EXPECT_TRUE(during);
    EXPECT_FALSE(TfmMain::DragActive());
    // An empty function takes the "picture" entry out, and with it the reference to the local
    // variable.
    TfmMain::SetDragActiveTest("picture", {});
}

TEST(About, ShowsDesignTextsUntilTheFirstTick)
{
    TfmAbout about;
    EXPECT_EQ(about.windowTitle(), " About...");
    EXPECT_EQ(about.size(), QSize(265, 339));
    EXPECT_EQ(about.ProductName()->text(), "Product Name.....");
    EXPECT_EQ(about.Version()->text(), "...");
    // Called directly, so the dialog needs neither showing nor an event loop. The texts checked
    // above must still be the design ones at this point.
    about.Tick();
    EXPECT_EQ(about.Version()->text(), "1.6   ");
    EXPECT_EQ(about.ProductName()->text(), QApplication::applicationDisplayName());
}

} // namespace

// LyricCopiesTest.cpp: this program started again as a copy of the editor.
int RunLyricSettingsCopy(int argc, char** argv);

int main(int argc, char** argv)
{
    // Must come before RunGuiTests, which would replace the config folder passed in by the parent
    // process with a fresh one and run the tests again inside the copy.
    if (argc > 1 && std::string_view(argv[1]) == "--lyric-settings-copy")
        return RunLyricSettingsCopy(argc, argv);
    return gs::test::RunGuiTests(argc, argv, "offscreen",
                                 [](const std::filesystem::path& config) { g_config = config; });
}
