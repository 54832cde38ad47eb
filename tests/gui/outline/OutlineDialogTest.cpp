// The outline font dialog and the text preview, driven through their widgets.
#include "../../core/outline/OutlineTestFonts.h"
#include "../commands/CommandFixtures.h"
#include "../undo/UndoFixtures.h"
#include "editor/FontUndoStack.h"
#include "features/outline/OutlineFontDialog.h"
#include "features/outline/TextLineView.h"
#include "features/outline/TextPreview.h"
#include "outline/OutlineFace.h"
#include "outline/OutlineFont.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalSpy>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QtTest/QTest>

using namespace gs;
using namespace gs::gui;
using namespace gs::test;

namespace {

// Drives the outline font dialog and the text preview through their own widgets, then checks the
// fonts, editor states and pictures that come out. A case makes an editor, puts a dialog or a
// preview on it, and sets the face file and style before it asks for a result. One test sends the
// same settings through the dialog and the command line and holds both to the same bytes. Others
// close one dialog and open a second, because settings pass between them outside either object.
// Collection files are read in the background, so those tests must run the event loop before they
// look at the result.
class OutlineGui : public UndoTest {};

// A picture of the widget where GLYPHSMITH_SCREENSHOTS names a folder (to look at by eye).
void Screenshot(QWidget* w, const char* name)
{
    // qgetenv gives an empty array for an unset variable as well as for an empty one, so an
    // ordinary run writes no pictures.
    const QByteArray dir = qgetenv("GLYPHSMITH_SCREENSHOTS");
    if (!dir.isEmpty())
        w->grab().save(QString::fromLocal8Bit(dir) + "/" + name + ".png");
}

// Compares the menu's full title, so callers pass the ampersand too, as in "&File". A menu that is
// not found gives an empty list, and the caller's contains() check then fails with nothing
// dereferenced.
QStringList MenuTexts(TfmFontEditor* e, const QString& menu)
{
    QStringList texts;
    for (QAction* top : e->menuBar()->actions())
        if (top->text() == menu)
            for (QAction* a : top->menu()->actions())
                texts << a->text();
    return texts;
}

// These values are repeated as command line arguments in DialogMakesTheFontTheCommandLineMakes:
// 0xFFEE00 is --color FFEE00, 28 is --size, 2 is --edge-size. Change both together, or the byte
// comparison there fails.
TOutlineStyle BorderStyle()
{
    TOutlineStyle s;
    s.PixelSize = 28;
    s.Color = 0xFFEE00;
    s.Edge = oeBorder;
    s.EdgeColor = 0x102030;
    s.ShadowColor = 0x102030;
    s.EdgeSize = 2;
    s.Hinting = ohFull;
    return s;
}

} // namespace

TEST_F(OutlineGui, MenusHaveTheCommands)
{
    TfmFontEditor* e = NewEditor();
    EXPECT_TRUE(MenuTexts(e, "&File").contains("New Font from Outline Font...")) << MenuTexts(e, "&File").join("|").toStdString();
    EXPECT_TRUE(MenuTexts(e, "&Window").contains("Text Preview"));
}

// Two fonts are built from equal settings, one by Apply and one by from-outline, and their saved
// bytes are compared. A setting that reaches only one of the two builds shows up as a difference
// at the end.
TEST_F(OutlineGui, DialogMakesTheFontTheCommandLineMakes)
{
    TempDir dir;
    TfmFontEditor* e = NewEditor();
    TfmOutlineFont dialog(e);
    // The installed faces are listed; the browsed file becomes the chosen family.
    EXPECT_TRUE(dialog.SelectFace("DejaVu Sans", "Book"));
    ASSERT_TRUE(dialog.UseFaceFile(QString::fromStdString(kDejaVuSansBold)));
    EXPECT_EQ(dialog.FaceFile().toStdString(), kDejaVuSansBold);
    dialog.SetStyle(BorderStyle());
    // The number is not set through TOutlineStyle, so it goes in by its own box. 77 has to match
    // the --number argument below.
    dialog.findChild<QSpinBox*>("seNumber")->setValue(77);
    QLineEdit* sample = dialog.findChild<QLineEdit*>("edSample");
    sample->clear();
    QTest::keyClicks(sample, "Ag ");
    sample->insert(QString(QChar(0x4E00))); // typed through an input method
    // The sample is now four characters: A at index 0, g at 1, the space at 2 and U+4E00 at 3. The
    // picture checks below use these indexes.
    dialog.UpdatePreview();
    ASSERT_EQ(dialog.Preview()->Pictures().size(), 4u) << dialog.PreviewMessage().toStdString();
    EXPECT_FALSE(dialog.Preview()->Pictures()[1].isNull());
    EXPECT_FALSE(dialog.Preview()->Pictures()[2].isNull()); // a space has its advance
    EXPECT_TRUE(dialog.Preview()->Pictures()[3].isNull());  // no code for it: an empty box
    EXPECT_EQ(dialog.PreviewMessage(), "");
    dialog.show();
    Screenshot(&dialog, "outline-dialog");

    ASSERT_TRUE(dialog.Apply());
    TfmFontEditor* made = dialog.CreatedEditor();
    ASSERT_NE(made, nullptr);
    // In the dialog's starting mode Apply leaves the editor it was opened on alone and puts the
    // font in another one, whose document counts as modified because nothing has saved it.
    ASSERT_NE(made, e);
    EXPECT_TRUE(made->Document()->IsModified());

    const auto cliFont = dir / "cli.fnt";
    const CliResult r = RunCli({"from-outline", kDejaVuSansBold, cliFont.string(), "--size", "28", "--number", "77",
                                "--color", "FFEE00", "--edge", "border", "--edge-color", "102030", "--edge-size", "2",
                                "--hinting", "full"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(SavedBytes(*made->Font()), ReadFile(cliFont));
}

// Takes the font's state before and after Apply, then expects one Undo to give back the first and
// one Redo the second. If the pictures and the edge type were recorded as separate steps, a single
// Undo would restore only part of the state.
TEST_F(OutlineGui, ReplaceModeIsOneUndoStep)
{
    TfmFontEditor* e = NewEditor(MakeFont({{65, 3, 2, true}, {150, 2, 2, true}}));
    const FontState before = StateOf(*e->Font());
    {
        // The dialog is destroyed at the end of this block, before Undo and Redo run, so the undo
        // step cannot lean on anything the dialog owned.
        TfmOutlineFont dialog(e);
        ASSERT_TRUE(dialog.UseFaceFile(QString::fromStdString(kDejaVuSans)));
        TOutlineStyle s = BorderStyle();
        s.Edge = oeShadow;
        dialog.SetStyle(s);
        dialog.SetReplaceMode(true);
        ASSERT_TRUE(dialog.ReplaceMode());
        ASSERT_TRUE(dialog.Apply());
        EXPECT_EQ(dialog.CreatedEditor(), nullptr);
    }
    const FontState after = StateOf(*e->Font());
    EXPECT_NE(after, before);
    EXPECT_EQ(e->Font()->EdgeType(), int(oeShadow));
    // The old picture of 65 was 2 rows high; a letter A made at a pixel size of 28 must be taller,
    // which shows that the picture was really replaced.
    EXPECT_GT(e->Font()->GetCharInfo(65).Height, 2);
    EXPECT_TRUE(e->Font()->HasPicture(150)); // code 150 is not mapped: left as it was
    EXPECT_EQ(e->Font()->GetCharInfo(150).Width, 2);
    EXPECT_TRUE(e->Document()->IsModified());
    EXPECT_EQ(UndoText(e), "Undo Characters from Outline Font");

    Undo(e);
    EXPECT_EQ(StateOf(*e->Font()), before);
    EXPECT_EQ(e->Font()->EdgeType(), 0);
    Redo(e);
    EXPECT_EQ(StateOf(*e->Font()), after);
}

TEST_F(OutlineGui, SettingsAreRemembered)
{
    TfmFontEditor* e = NewEditor();
    {
        TfmOutlineFont dialog(e);
        ASSERT_TRUE(dialog.UseFaceFile(QString::fromStdString(kDejaVuSansBold)));
        dialog.SetStyle(BorderStyle());
        dialog.SetSampleText("Remembered");
        // The first dialog is dismissed, not applied, so this also holds that cancelling keeps the
        // file, the style and the sample text for the next dialog.
        dialog.reject();
    }
    TfmOutlineFont again(e);
    EXPECT_EQ(again.FaceFile().toStdString(), kDejaVuSansBold);
    EXPECT_EQ(again.Style(), BorderStyle());
    EXPECT_EQ(again.findChild<QLineEdit*>("edSample")->text(), "Remembered");
}

TEST_F(OutlineGui, BadFaceFileIsReportedInTheDialog)
{
    TempDir dir;
    // The file exists and can be read but holds 400 letters x, so the failure comes from its
    // contents and not from a missing path.
    const std::string notes(400, 'x');
    WriteFile(dir / "notes.ttf", std::vector<uint8_t>(notes.begin(), notes.end()));
    TfmFontEditor* e = NewEditor();
    TfmOutlineFont dialog(e);
    const QString before = dialog.FaceFile();
    EXPECT_FALSE(dialog.UseFaceFile(QString::fromStdString((dir / "notes.ttf").string())));
    EXPECT_TRUE(dialog.PreviewMessage().contains("unknown file format")) << dialog.PreviewMessage().toStdString();
    // A refused file must leave the earlier choice standing; the path is compared with the one
    // read before the attempt.
    EXPECT_EQ(dialog.FaceFile(), before);
}

TEST_F(OutlineGui, TextPreviewSetsTheFontsPicturesAndFollowsEdits)
{
    TOutlineFace face = TOutlineFace::FromFile(kDejaVuSans);
    TOutlineStyle style;
    style.PixelSize = 24;
    auto font = std::make_unique<TMachineFont>();
    // The font is filled in place through the reference, then handed to the editor by std::move.
    // From there on it is reached through e->Font(), as the local pointer is empty.
    BuildOutlineFont(face, style, TCodeMap::Default(), {}, 1000, *font);
    TfmFontEditor* e = NewEditor(std::move(font));
    // QAction::trigger does nothing on a disabled action, so the enabled states are brought up to
    // date first.
    e->UpdateActions();
    e->Action("cm_TextPreview")->trigger();
    auto* preview = e->findChild<TfmTextPreview*>();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(ShowTextPreview(*e), preview); // one preview an editor

    QLineEdit* text = preview->findChild<QLineEdit*>("edText");
    text->clear();
    QTest::keyClicks(text, "AWA");
    const auto& pictures = preview->View()->Pictures();
    ASSERT_EQ(pictures.size(), 3u);
    // Each picture at its own width, side by side.
    EXPECT_EQ(pictures[0].width(), e->Font()->GetCharInfo('A').Width);
    EXPECT_EQ(pictures[1].width(), e->Font()->GetCharInfo('W').Width);
    const QSize oneX = preview->View()->sizeHint();
    preview->findChild<QSpinBox*>("seZoom")->setValue(3);
    const QSize threeX = preview->View()->sizeHint();
    EXPECT_EQ(threeX.width() - 8, (oneX.width() - 8) * 3);
    EXPECT_EQ(threeX.height() - 8, (oneX.height() - 8) * 3);
    preview->SetBackground(pbBlack);
    EXPECT_EQ(preview->View()->RenderLine().pixelColor(0, 0), QColor(Qt::black));
    Screenshot(preview, "text-preview");

    // An edit in the editor shows at once: 'W' deleted is an empty box, undo brings it back.
    Select(e, {'W'});
    e->DeleteSelected();
    // A deleted character keeps its place in the line, so there are still three pictures and index
    // 1 is still the W.
    ASSERT_EQ(preview->View()->Pictures().size(), 3u);
    EXPECT_TRUE(preview->View()->Pictures()[1].isNull());
    EXPECT_FALSE(preview->View()->Pictures()[0].isNull());
    Undo(e);
    EXPECT_FALSE(preview->View()->Pictures()[1].isNull());

    preview->close();
    // No text is given to this preview, so "AWA" can only come from what the first one left
    // behind.
    TfmTextPreview second(*e);
    EXPECT_EQ(second.Text(), "AWA"); // remembered
}

TEST_F(OutlineGui, BrowsedFileListsItsFacesAndInstancesAsStyles)
{
    TempDir dir;
    // The fonts are made while the test runs. Where that cannot be done the test is skipped, since
    // it says nothing about the dialog.
    if (!MakeVariableFont(dir / "varied.ttf") || !MakeDejaVuCollection(dir / "pair.ttc"))
        GTEST_SKIP() << "fontTools could not make the fonts";
    TfmFontEditor* e = NewEditor();
    TfmOutlineFont dialog(e);
    // Reads the combo box anew at each call, so the same lambda shows the list before and after
    // the background read.
    auto styles = [&] {
        QStringList names;
        auto* combo = dialog.findChild<QComboBox*>("cbStyle");
        for (int i = 0; i < combo->count(); ++i)
            names << combo->itemText(i);
        return names;
    };
    ASSERT_TRUE(dialog.UseFaceFile(QString::fromStdString((dir / "varied.ttf").string()), 0, 2));
    EXPECT_EQ(styles(), (QStringList{"Regular", "Thin", "Black"}));
    EXPECT_EQ(dialog.NamedInstance(), 2);
    // A collection is read on a worker thread: the call returns at once, the list fills when
    // the file has been read, each member by its own names and index.
    dialog.LoadFaceFile(QString::fromStdString((dir / "pair.ttc").string()), 1);
    EXPECT_EQ(styles(), (QStringList{"Regular", "Thin", "Black"}));
    // The spy may be made after the load has begun: this thread runs no event loop in between, and
    // the result arrives once wait() runs one. Processing events before this line could lose the
    // signal.
    QSignalSpy read(&dialog, &TfmOutlineFont::faceFileRead);
    ASSERT_TRUE(read.wait(20000));
    EXPECT_EQ(read.front().front().toBool(), true);
    EXPECT_EQ(styles(), (QStringList{QString::fromUtf8("DejaVu Sans Book \u00B7 0"),
                                     QString::fromUtf8("DejaVu Sans Bold \u00B7 1")}));
    EXPECT_EQ(dialog.StyleTexts(), styles());
    EXPECT_EQ(dialog.FaceIndex(), 1);
    EXPECT_EQ(dialog.findChild<QComboBox*>("cbFamily")->currentText(), "DejaVu Sans (pair.ttc)");
}

TEST_F(OutlineGui, ModeStartsAtNewFontAndClippingIsRemembered)
{
    TfmFontEditor* e = NewEditor();
    TOutlineStyle clipped = BorderStyle();
    clipped.ClipToAdvance = true;
    {
        TfmOutlineFont dialog(e);
        dialog.SetStyle(clipped);
        dialog.SetReplaceMode(true);
        ASSERT_TRUE(dialog.ReplaceMode());
        dialog.reject();
    }
    TfmOutlineFont again(e);
    // The style comes back in the second dialog but the mode does not, although both were set
    // before the same reject().
    EXPECT_FALSE(again.ReplaceMode()) << "a remembered Replace would replace the next font's characters";
    EXPECT_EQ(again.Style(), clipped);
    EXPECT_TRUE(again.findChild<QCheckBox*>("cbClipToAdvance")->isChecked());

    // The size box allows what fits the chosen face, and the command line makes that size.
    ASSERT_TRUE(again.UseFaceFile(QString::fromStdString(kDejaVuSans)));
    // The maximum is read only after UseFaceFile, because it belongs to the chosen face and would
    // otherwise be that of another one.
    const int largest = again.findChild<QSpinBox*>("seSize")->maximum();
    EXPECT_EQ(largest, TOutlineFace::FromFile(kDejaVuSans).MaxPixelSize());
    EXPECT_GT(largest, 200);
    TempDir dir;
    // Codes 65 to 90 are the 26 capital letters, which keeps the work small at the largest size.
    const CliResult r = RunCli({"from-outline", kDejaVuSans, (dir / "big.fnt").string(), "--size",
                                std::to_string(largest), "--codes", "65-90"});
    EXPECT_EQ(r.status, 0) << r.err;
}

// Closing the dialog while a browsed file is still being read remembers that file.
TEST_F(OutlineGui, AFileStillBeingReadIsRemembered)
{
    TempDir dir;
    if (!MakeDejaVuCollection(dir / "pair.ttc"))
        GTEST_SKIP() << "fontTools could not make a collection";
    const QString file = QString::fromStdString((dir / "pair.ttc").string());
    TfmFontEditor* e = NewEditor();
    {
        TfmOutlineFont dialog(e);
        dialog.LoadFaceFile(file, 1);
        // Nothing runs the event loop between the load and this call, so the dialog closes before
        // the read can be reported. The path and index must therefore be kept from the request
        // itself.
        dialog.reject();
    }
    TfmOutlineFont again(e);
    // The second dialog starts the read again by itself; the test only waits for its signal, then
    // expects both the file and the member index 1.
    QSignalSpy read(&again, &TfmOutlineFont::faceFileRead);
    ASSERT_TRUE(read.wait(20000));
    EXPECT_EQ(again.FaceFile(), file);
    EXPECT_EQ(again.FaceIndex(), 1);
}
