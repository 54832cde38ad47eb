// The font sheet print dialog offscreen: defaults, enabling rules, the recompute on every change,
// settings, printing to PDF, "Load Map", the start-up map and the editor's print commands.
#include "../GuiFixtures.h"
#include "base/ConfigPaths.h"
#include "chyron/KeyMaps.h"
#include "editor/FontEditor.h"
#include "editor/FontEditors.h"
#include "features/print/KeyboardMapFiles.h"
#include "features/print/Printing.h"
#include "features/print/PrintStuff.h"
#include "features/print/SheetPreview.h"
#include "glyphsmith/Main.h"
#include "render/CharKeyNames.h"
#include "SheetFixtures.h"
#include "shell/AppSettings.h"
#include "shell/WindowPlacement.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

using namespace gs;
using namespace gs::gui;

namespace {

// The dialog works on state that outlives it: the settings file, the kept map file, the key swap
// map, the built keyboard, the shared printer and two replaceable hooks. The fixture puts these
// back before each test, so that one test's map, orientation or hook does not decide the result of
// the next.
class PrintDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        font_ = test::MakeSheetFont();
        // Some tests write these two files. A leftover "Use_Custom_Kbd" would open the next dialog
        // with "Custom" already checked and turn every click() on that box into its opposite.
        QFile::remove(SettingsFilePath());
        std::filesystem::remove(DefaultKeyboardMapFile(ConfigDir()));
        KeySwapMap().Clear();
        // Clearing the pairs does not undo keys that were already built with them, so the keyboard
        // is built again without a map.
        Keyboard().BuildKeys(nullptr);
        ResetKeyboardMapFolder();
        // The printer is shared between dialogs and keeps the orientation that a landscape test
        // gave it, while the defaults test expects portrait.
        SharedPrinter().setPageOrientation(QPageLayout::Portrait);
        SetPrintTargetChooser({});
        SetPrinterAvailableTest({});
    }

    void TearDown() override
    {
        // A hook may hold references to locals of the test body, which are gone by now, so both
        // are replaced with empty functions.
        SetPrintTargetChooser({});
        SetPrinterAvailableTest({});
        // Loops over a copy of the list, because closing an editor can change the list while the
        // loop is still walking it.
        for (TfmFontEditor* e : std::vector<TfmFontEditor*>(TFontEditors::Instance().List()))
            e->CloseWithMode(0);
        // Objects released with deleteLater() die only when their DeferredDelete event is
        // delivered. No event loop runs between tests, so the events are delivered here.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Returns a shown dialog that has laid out its page at least once, so callers may read Plan()
    // and Scale() straight away. The first layout is waited for rather than expected right after
    // show(). The dialog gets a plain pointer to the font, which the fixture owns and which
    // outlives any dialog held in a test body.
    std::unique_ptr<TfmPrintStuff> Open()
    {
        auto dialog = std::make_unique<TfmPrintStuff>(nullptr, "sheet.fnt", font_.get(), TSubPalette{}, 0);
        dialog->show();
        EXPECT_TRUE(test::WaitFor([&] { return dialog->Recomputes() > 0; }));
        return dialog;
    }

    // Looks a widget up by its Qt object name and type; both must match. ASSERT_NE cannot be used
    // in a function that returns a value, so a missing widget is reported by name and null is
    // returned.
    template <class T>
    static T* Child(QWidget* dialog, const char* name)
    {
        T* w = dialog->findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Prepares the answer to the next file dialog. It has to be called before the click that opens
    // the dialog, since that click returns only after the dialog has closed. Callers pass an empty
    // path to cancel. The startFolder string is filled while the dialog is open, so it must live
    // until then.
    static void AnswerFileDialog(const std::filesystem::path& path, QString* startFolder = nullptr)
    {
        test::AnswerFileDialog(path, nullptr, [startFolder](QFileDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Open a Chyron Keyboard Map File");
            if (startFolder)
                *startFolder = dialog.directory().absolutePath();
        });
    }

    std::unique_ptr<TMachineFont> font_;
    test::TempDir dir_;
};

TEST_F(PrintDialogTest, OpensWithItsDefaultsAndAPageThatFitsTheView)
{
    auto d = Open();
    // The leading space belongs to the caption; the editor test expects the same " Print " prefix.
    EXPECT_EQ(d->windowTitle(), " Print sheet.fnt");
    EXPECT_EQ(d->minimumSize(), QSize(360, 690));
    EXPECT_EQ(d->height(), 714);
    for (const char* on : {"rbAllChars", "rbKeyboard", "rbAllLayers", "rbSolid", "rbScaleIfNecessary", "rbPortrait"})
        EXPECT_TRUE(Child<QRadioButton>(d.get(), on)->isChecked()) << on;
    for (const char* on : {"cbCharInfo", "cbFileName"})
        EXPECT_TRUE(Child<QCheckBox>(d.get(), on)->isChecked()) << on;
    for (const char* off : {"cbHeader", "cbFooter", "cbCustom"})
        EXPECT_FALSE(Child<QCheckBox>(d.get(), off)->isChecked()) << off;
    EXPECT_EQ(Child<QLineEdit>(d.get(), "edHeader")->maxLength(), 32);
    EXPECT_EQ(Child<QLineEdit>(d.get(), "edFooter")->maxLength(), 128);
    auto* zoom = Child<QComboBox>(d.get(), "cbZoom");
    QStringList items;
    for (int i = 0; i < zoom->count(); ++i)
        items << zoom->itemText(i);
    // The order matters beyond this test: others choose a zoom by index, with 2 for 250%, 3 for
    // 200%, 5 for 100% and 7 for 66%.
    EXPECT_EQ(items, (QStringList{"To Page Height", "To Page Width", "250%", "200%", "150%", "100%", "75%", "66%",
                                  "50%"}));
    EXPECT_EQ(zoom->currentIndex(), 0);
    EXPECT_EQ(d->BoxColour(), 0xFFFFFFu);

    // The keyboard layout with all four layers, the page's height fitted to the view.
    EXPECT_EQ(d->Plan().Columns, 13);
    EXPECT_EQ(d->Plan().Rows, 19);
    EXPECT_EQ(d->PreviewPage().size(), QSize(d->Plan().PageWidth, d->Plan().PageHeight));
    const auto* preview = d->findChild<TSheetPreview*>();
    ASSERT_NE(preview, nullptr);
    EXPECT_LE(d->Plan().PageHeight, preview->PageRoom().height());
    // The page may fall short of the room by the height of one horizontal scroll bar at most. With
    // a room of 600 and a bar of 15, heights from 585 to 600 pass.
    EXPECT_GE(d->Plan().PageHeight, preview->PageRoom().height() - preview->horizontalScrollBar()->sizeHint().height());
}

TEST_F(PrintDialogTest, EnablingRules)
{
    auto d = Open();
    auto* rgbMap = Child<QRadioButton>(d.get(), "rbRGBInMap");
    auto* rgbOnly = Child<QRadioButton>(d.get(), "rbRGBOnly");
    auto* loadMap = Child<QPushButton>(d.get(), "btnLoadMap");
    // Keyboard layout: the RGB choices are off, the layers on.
    EXPECT_FALSE(rgbMap->isEnabled());
    EXPECT_FALSE(rgbOnly->isEnabled());
    EXPECT_TRUE(Child<QRadioButton>(d.get(), "rbShiftAlt")->isEnabled());
    EXPECT_FALSE(loadMap->isEnabled());
    // click() toggles, so this turns "Custom" on only because SetUp removed the settings and the
    // box started unchecked.
    Child<QCheckBox>(d.get(), "cbCustom")->click();
    EXPECT_TRUE(loadMap->isEnabled());

    Child<QRadioButton>(d.get(), "rbFlat")->click();
    EXPECT_TRUE(rgbMap->isEnabled());
    EXPECT_TRUE(rgbOnly->isEnabled());
    for (const char* layer : {"rbAllLayers", "rbPlain", "rbShift", "rbAlt", "rbShiftAlt"})
        EXPECT_FALSE(Child<QRadioButton>(d.get(), layer)->isEnabled()) << layer;

    // Back to the keyboard while "RGB Chars Only" is chosen: "All Characters" comes back.
    rgbOnly->click();
    EXPECT_EQ(d->Options().Content, TSheetContent::RGBOnly);
    // The keyboard layout disables the RGB choices, so one of them must not stay selected. The
    // button and Options() are both checked, because the page is laid out from the options and not
    // from the button.
    Child<QRadioButton>(d.get(), "rbKeyboard")->click();
    EXPECT_TRUE(Child<QRadioButton>(d.get(), "rbAllChars")->isChecked());
    EXPECT_EQ(d->Options().Content, TSheetContent::All);

    auto* header = Child<QLineEdit>(d.get(), "edHeader");
    EXPECT_FALSE(header->isEnabled());
    Child<QCheckBox>(d.get(), "cbHeader")->click();
    EXPECT_TRUE(header->isEnabled());
}

// Runs a table of changes on one dialog. The steps build on each other and cannot be reordered
// freely: "RGB only" needs the flat layout and "shift layer" the keyboard layout, because click()
// does nothing on a disabled button.
TEST_F(PrintDialogTest, EveryChangeLaysThePageOutAgain)
{
    auto d = Open();
    // One change: a label for failure messages, the action, and a condition that must hold as soon
    // as the action returns.
    struct Step {
        const char* what;
        std::function<void()> act;
        std::function<bool()> holds;
    };
    QDialog* dlg = d.get();
    const std::vector<Step> steps = {
        {"flat", [&] { Child<QRadioButton>(dlg, "rbFlat")->click(); }, [&] { return d->Plan().Rows == 16; }},
        {"RGB only", [&] { Child<QRadioButton>(dlg, "rbRGBOnly")->click(); },
         [&] { return d->Plan().Boxes.size() == 3; }},
        {"chess", [&] { Child<QRadioButton>(dlg, "rbChess")->click(); }, [&] { return d->Options().Chess; }},
        {"colour", [&] { d->SetBoxColour(0x336699); }, [&] { return d->Options().BoxColour == 0x336699; }},
        {"zoom 100%", [&] { Child<QComboBox>(dlg, "cbZoom")->setCurrentIndex(5); },
         [&] { return d->Scale().GlyphScale == 1.0; }},
        {"zoom 66%", [&] { Child<QComboBox>(dlg, "cbZoom")->setCurrentIndex(7); },
         [&] { return d->Scale().GlyphScale == 0.66; }},
        {"always", [&] { Child<QRadioButton>(dlg, "rbScaleAlways")->click(); }, [&] { return d->Options().ScaleAlways; }},
        {"no info", [&] { Child<QCheckBox>(dlg, "cbCharInfo")->click(); }, [&] { return !d->Options().CharInfo; }},
        {"footer", [&] { Child<QCheckBox>(dlg, "cbFooter")->click(); }, [&] { return d->Options().Footer; }},
        {"footer text", [&] { Child<QLineEdit>(dlg, "edFooter")->setText("For the operators"); },
         [&] { return d->Options().FooterText == "For the operators"; }},
        {"landscape", [&] { Child<QRadioButton>(dlg, "rbLandscape")->click(); },
         [&] {
             // Orientation lives in two places, the planned page and the shared printer. Both must
             // follow the button, or the preview and the printout would differ.
             return d->Plan().PageWidth > d->Plan().PageHeight &&
                    SharedPrinter().pageLayout().orientation() == QPageLayout::Landscape;
         }},
        {"keyboard", [&] { Child<QRadioButton>(dlg, "rbKeyboard")->click(); }, [&] { return d->Plan().Rows == 19; }},
        {"shift layer", [&] { Child<QRadioButton>(dlg, "rbShift")->click(); }, [&] { return d->Plan().Rows == 4; }},
        {"portrait", [&] { Child<QRadioButton>(dlg, "rbPortrait")->click(); },
         [&] { return d->Plan().PageWidth < d->Plan().PageHeight; }},
    };
    for (const Step& s : steps) {
        // The count is read again for each step and compared right after the action with no event
        // loop in between, so the layout has to happen inside the signal handler. Only growth is
        // required, since one click may cause more than one layout.
        const int before = d->Recomputes();
        s.act();
        EXPECT_GT(d->Recomputes(), before) << s.what;
        EXPECT_TRUE(s.holds()) << s.what;
    }

    // The end of a resize recomputes too.
    const int before = d->Recomputes();
    d->resize(d->width() + 60, d->height() + 30);
    // Unlike the steps above, this layout does not have to come at once: up to three seconds are
    // allowed for it while events are processed.
    EXPECT_TRUE(test::WaitFor([&] { return d->Recomputes() > before; }, 3000));
}

TEST_F(PrintDialogTest, RecomputeKeepsTheRelativeScrollPosition)
{
    auto d = Open();
    Child<QComboBox>(d.get(), "cbZoom")->setCurrentIndex(2); // 250%
    auto* preview = d->findChild<TSheetPreview*>();
    QScrollBar* bar = preview->verticalScrollBar();
    // At 250% the page must be taller than the view. Without a scroll range the ratio below would
    // divide by zero.
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum() / 2);
    Child<QComboBox>(d.get(), "cbZoom")->setCurrentIndex(3); // 200%: a smaller page
    // The ratio is kept, not the absolute value. If the maximum drops from 2000 to 1500, a bar at
    // 1000 should move to about 750; the tolerance accepts 720 to 780.
    EXPECT_NEAR(double(bar->value()) / bar->maximum(), 0.5, 0.02);
}

TEST_F(PrintDialogTest, RemembersCustomAndPlacementOnly)
{
    {
        // The dialog is rejected and destroyed within this scope, so its values are stored before
        // they are read back and before a second dialog opens. Cancelling is enough to store them.
        auto d = Open();
        Child<QCheckBox>(d.get(), "cbCustom")->click();
        Child<QRadioButton>(d.get(), "rbFlat")->click();
        d->move(40, 30);
        d->resize(700, 720);
        d->reject();
    }
    {
        const auto s = OpenSettings();
        s->beginGroup("Print_Machine_Font");
        EXPECT_TRUE(s->value("Use_Custom_Kbd").toBool());
        EXPECT_EQ(s->value("Width").toInt(), 700);
        EXPECT_EQ(s->value("Height").toInt(), 720);
        EXPECT_EQ(s->value("Window State").toInt(), 0);
    }
    auto d = Open();
    EXPECT_TRUE(Child<QCheckBox>(d.get(), "cbCustom")->isChecked());
    EXPECT_TRUE(Child<QRadioButton>(d.get(), "rbKeyboard")->isChecked()); // not remembered
    EXPECT_EQ(d->size(), QSize(700, 720));
}

TEST_F(PrintDialogTest, PlacementOffEveryScreenMovesIntoTheWorkArea)
{
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    // Starts 5000 pixels beyond the right and bottom edges of the primary work area, so no part of
    // it overlaps that area.
    const QRect far(work.right() + 5000, work.bottom() + 5000, 300, 200);
    const QRect moved = VisiblePlacement(far);
    EXPECT_TRUE(moved.intersects(work));
    EXPECT_EQ(moved.size(), far.size());
    QRect centre = work;
    // A work area at least twice as wide as it is high counts only with its left half. At 3840 x
    // 1080 the rectangle is centred in the left 1920 pixels; at 1920 x 1080, where 1920 is less
    // than 2160, the full width is used.
    if (work.width() >= 2 * work.height())
        centre.setWidth(work.width() / 2);
    EXPECT_EQ(moved.center(), centre.center());
    const QRect visible(work.left() + 10, work.top() + 10, 300, 200);
    // A placement that is already visible comes back unchanged; it is not centred.
    EXPECT_EQ(VisiblePlacement(visible), visible);
}

TEST_F(PrintDialogTest, PrintsOnePageToThePrinterAndRebuildsThePreview)
{
    const auto pdf = dir_ / "sheet.pdf";
    QString docName;
    // Takes the place of the printer dialog: it directs the output into a PDF file, so no printer
    // is needed, and returning true means the user accepted.
    SetPrintTargetChooser([&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        return true;
    });
    auto d = Open();
    const int before = d->Recomputes();
    Child<QPushButton>(d.get(), "btnPrint")->click();
    EXPECT_EQ(SharedPrinter().docName(), "CueFLIGHT: sheet.fnt");
    EXPECT_GT(d->Recomputes(), before);
    // The dialog must accept input again once printing is over.
    EXPECT_TRUE(d->isEnabled());
    const std::vector<uint8_t> bytes = test::ReadFile(pdf);
    const std::string text(bytes.begin(), bytes.end());
    // rfind with position 0 can match only at the very start, which makes it a prefix test.
    ASSERT_EQ(text.rfind("%PDF", 0), 0u);
    size_t pages = 0;
    // The line break in the search text keeps the "/Type /Pages" node of the page tree out of the
    // count.
    for (size_t at = text.find("/Type /Page\n"); at != std::string::npos; at = text.find("/Type /Page\n", at + 1))
        ++pages;
    EXPECT_EQ(pages, 1u);

    // Cancelling the print dialog prints nothing.
    std::filesystem::remove(pdf);
    // The file from the first print has just been removed, so finding one after this click would
    // mean that a cancelled dialog still printed.
    SetPrintTargetChooser([](QPrinter&, QWidget*) { return false; });
    Child<QPushButton>(d.get(), "btnPrint")->click();
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(PrintDialogTest, LoadMapKeepsTheMapAndRelabelsTheKeyboard)
{
    const auto map = dir_ / "studio.map";
    // Three cases in one file: a comment line, a pair followed by free text, and a second line for
    // code 4. Only the pair 4 and 5 is kept, so the first line for a code wins.
    const std::string text = "; studio keyboard\r\n4 5 Alt-1 prints Alt-!\r\n4 6 ignored\r\n";
    test::WriteFile(map, std::vector<uint8_t>(text.begin(), text.end()));
    auto d = Open();
    Child<QCheckBox>(d.get(), "cbCustom")->click();
    const int before = d->Recomputes();
    AnswerFileDialog(map);
    Child<QPushButton>(d.get(), "btnLoadMap")->click();
    ASSERT_EQ(KeySwapMap().Pairs().size(), 1u);
    EXPECT_EQ(KeySwapMap().Pairs()[0], (TMaxKbdPair{4, 5}));
    // The kept file is a byte for byte copy, with the comment, the CRLF line ends and the ignored
    // line, rather than a new file written from the parsed pairs.
    EXPECT_EQ(test::ReadFile(DefaultKeyboardMapFile(ConfigDir())), std::vector<uint8_t>(text.begin(), text.end()));
    // The Alt layer of this key normally gives code 4; the pair 4 and 5 turns it into 5.
    EXPECT_EQ(Keyboard().FindKey(0, 0)->Alt, 5);
    EXPECT_GT(d->Recomputes(), before);
    // The editor's key names are a fixed table: a map changes the sheet, not the names.
    EXPECT_EQ(CharDisplayName(4), "[Alt 1]");

    // "Custom" off: the built-in keyboard again; on: the map.
    Child<QCheckBox>(d.get(), "cbCustom")->click();
    EXPECT_EQ(Keyboard().FindKey(0, 0)->Alt, 4);
    Child<QCheckBox>(d.get(), "cbCustom")->click();
    EXPECT_EQ(Keyboard().FindKey(0, 0)->Alt, 5);

    // Cancelling changes neither the map nor "Cust_Kbd.map"; the dialog starts where the last map was.
    QString startFolder;
    AnswerFileDialog({}, &startFolder);
    Child<QPushButton>(d.get(), "btnLoadMap")->click();
    EXPECT_EQ(std::filesystem::path(startFolder.toStdString()), dir_.path());
    EXPECT_EQ(KeySwapMap().Pairs().size(), 1u);
    EXPECT_EQ(test::ReadFile(DefaultKeyboardMapFile(ConfigDir())), std::vector<uint8_t>(text.begin(), text.end()));
}

TEST_F(PrintDialogTest, MapDialogStartsInTheRememberedFolderFromTheSettings)
{
    {
        auto s = OpenSettings();
        s->setValue("Keyboard_Maps/Last_Folder", QString::fromStdString(dir_.path().string()));
    }
    QString startFolder;
    AnswerFileDialog({}, &startFolder);
    QString chosen;
    // Cancelling returns false; the test needs only the folder in which the dialog opened.
    EXPECT_FALSE(ChooseKeyboardMapFile(nullptr, chosen));
    EXPECT_EQ(std::filesystem::path(startFolder.toStdString()), dir_.path());

    // A folder that no longer exists is forgotten.
    ResetKeyboardMapFolder();
    {
        auto s = OpenSettings();
        // "gone" is never created inside the temporary folder, so the setting names a well-formed
        // path that does not exist.
        s->setValue("Keyboard_Maps/Last_Folder", QString::fromStdString((dir_ / "gone").string()));
    }
    startFolder.clear();
    AnswerFileDialog({}, &startFolder);
    EXPECT_FALSE(ChooseKeyboardMapFile(nullptr, chosen));
    EXPECT_NE(std::filesystem::path(startFolder.toStdString()), dir_ / "gone");
}

TEST_F(PrintDialogTest, StartUpReadsTheKeptMapSilently)
{
    const std::string text = "191 0 Z+1 gives code 0\n";
    test::WriteFile(DefaultKeyboardMapFile(ConfigDir()), std::vector<uint8_t>(text.begin(), text.end()));
    {
        // Constructing TfmMain is what reads the kept map, so the file has to be in place before
        // this line.
        TfmMain main;
        ASSERT_EQ(KeySwapMap().Pairs().size(), 1u);
        EXPECT_EQ(KeySwapMap().Text(), text);
        // The pair 191 and 0 is loaded, yet this key still gives 191: reading the map at start-up
        // does not rebuild the keys with it.
        EXPECT_EQ(Keyboard().FindKey(3, 0)->Plain, 191); // the keyboard starts without the map
    }
    // A "Cust_Kbd.map" that cannot be read leaves the map empty, without a word.
    std::filesystem::remove(DefaultKeyboardMapFile(ConfigDir()));
    // A directory in the file's place cannot be read as a file by any user, whereas permission
    // bits would not stop a test run as root.
    std::filesystem::create_directory(DefaultKeyboardMapFile(ConfigDir()));
    {
        TfmMain main;
        EXPECT_TRUE(KeySwapMap().Pairs().empty());
        EXPECT_TRUE(KeySwapMap().Text().empty());
    }
    std::filesystem::remove(DefaultKeyboardMapFile(ConfigDir()));
}

TEST_F(PrintDialogTest, EditorPrintCommands)
{
    // The test does not close this editor itself; TearDown closes whatever is still in the editor
    // list.
    TfmFontEditor* editor = CreateEditor(test::MakeSheetFont());
    editor->show();
    QAction* print = editor->Action("cm_PrintFont");
    QAction* setup = editor->Action("cm_PrintSetup");
    ASSERT_NE(print, nullptr);
    ASSERT_NE(setup, nullptr);
    // Brings the enabled state of the actions up to date before it is checked.
    editor->UpdateActions();
    EXPECT_TRUE(print->isEnabled());
    EXPECT_TRUE(setup->isEnabled());

    // Print opens the sheet dialog with the editor's name.
    QString caption;
    // The handler is set up before trigger(), which returns only when the modal dialog has closed.
    // It also has to close the dialog, or the test would hang there.
    test::WhenModal([&](QWidget* modal) {
        EXPECT_NE(qobject_cast<TfmPrintStuff*>(modal), nullptr);
        caption = modal->windowTitle();
        static_cast<QDialog*>(modal)->reject();
    });
    print->trigger();
    EXPECT_EQ(caption, " Print " + editor->DisplayName());

    // Print Setup shows the printer dialog, which only sets the printer up.
    bool sawSetup = false;
    test::WhenModal([&](QWidget* modal) {
        sawSetup = qobject_cast<QPrintDialog*>(modal) != nullptr;
        EXPECT_EQ(modal->windowTitle(), "Print Setup");
        static_cast<QDialog*>(modal)->reject();
    });
    setup->trigger();
    EXPECT_TRUE(sawSetup);

    // Without any output both commands only warn.
    SetPrinterAvailableTest([] { return false; });
    for (QAction* a : {print, setup}) {
        // Declared inside the loop, so the second command cannot pass with the text left by the
        // first.
        QString text;
        test::WhenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            // ASSERT_NE leaves only this handler, not the test. The text then stays empty and the
            // comparison after trigger() fails too.
            ASSERT_NE(box, nullptr);
            text = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        a->trigger();
        EXPECT_EQ(text, "There are no printers set up on your computer");
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this must be set earlier.
    // With "offscreen" the tests need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Keeps settings and the kept map away from the user's own configuration, since SetUp deletes
    // both files. It is declared before the application, so the folder is removed after the
    // application is destroyed.
    gs::test::TempDir config;
    qputenv("GLYPHSMITH_CONFIG_DIR", QByteArray::fromStdString(config.path().string()));
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName("Glyphsmith");
    // The tests close their last window again and again; by default Qt would then ask the
    // application to quit, which could cut short later event processing.
    QApplication::setQuitOnLastWindowClosed(false);
    gs::gui::AddEditorFeatures();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
