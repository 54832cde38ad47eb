// File -> "Export for Web and Graphics...": the dialog driven through its widgets, the choices
// remembered, the export's files, the offer to open the sample page, and a bad map file.
#include "../GuiFixtures.h"
#include "editor/EditorFeatures.h"
#include "editor/FontEditor.h"
#include "editor/FontEditors.h"
#include "features/webexport/ExportWebDialog.h"
#include "features/webexport/ExportWebEditor.h"
#include "fonts/MachineFont.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

using namespace gs;
using namespace gs::gui;
namespace fs = std::filesystem;

namespace {

// Plays the user and the outside world for ExportFontForWeb: its hooks fill in and confirm the
// real dialog, answer the question about the sample page, and keep each text passed to them for
// the test to check. A string that stays empty means its hook was not called or was given an empty
// text.
struct Recorder {
    QString asked, error, opened;
    bool answer = true;
    bool stayedOpen = false;
    QString mapAfterError;
    // Optional: when empty, the dialog is confirmed with the values it opened with.
    std::function<void(TfmExportWebDialog&)> fill;

    // The hooks capture this recorder by pointer, so it must stay alive and in place until the
    // export returns.
    TExportWebHooks Hooks()
    {
        TExportWebHooks h;
        h.RunDialog = [this](TfmExportWebDialog& d) {
            d.show();
            if (fill)
                fill(d);
            // Read before the click, because the click may close the dialog. With OK disabled
            // nothing is clicked, so the dialog is still visible, gets rejected below and the hook
            // returns false.
            const bool ok = d.OkButton()->isEnabled();
            if (ok)
                QTest::mouseClick(d.OkButton(), Qt::LeftButton);
            // A failed export leaves the dialog open with its values; the user cancels here.
            stayedOpen = d.isVisible();
            // Taken after the click but before reject(), to show what the user would still see. It
            // is filled after a success too, not only after an error.
            mapAfterError = d.MapFileEdit()->text();
            if (stayedOpen)
                d.reject();
            return ok && d.result() == QDialog::Accepted;
        };
        h.AskOpenPage = [this](const QString& text) {
            asked = text;
            return answer;
        };
        h.ShowError = [this](const QString& text) { error = text; };
        h.OpenPage = [this](const QString& file) { opened = file; };
        return h;
    }
};

// Types the text as key presses, so the field reports it as user editing, which setText() would
// not. The old content is selected and deleted first; an empty text just clears the field.
void SetText(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

} // namespace

TEST(ExportWebDialog, ExportsTheChosenFormatsRemembersThemAndOffersThePage)
{
    test::TempDir dir;
    auto font = test::MakeFont({{65, 6, 10}, {66, 4, 12}, {7, 3, 3}});
    const QString out = QString::fromStdString((dir / "web").string());
    Recorder r;
    r.fill = [&](TfmExportWebDialog& d) {
        SetText(d.OutputFolderEdit(), out);
        QCheckBox* bmfont = d.FormatBox(wfBMFont);
        // A check box reacts only on its indicator and label, so the click goes near the left
        // edge; the centre of a stretched box could miss. The click toggles, so this relies on the
        // box starting checked.
        QTest::mouseClick(bmfont, Qt::LeftButton, {}, QPoint(8, bmfont->height() / 2)); // off
        SetText(d.SampleEdit(), QStringLiteral("ABBA"));
    };
    const auto result = ExportFontForWeb(nullptr, *font, nullptr, QStringLiteral("demo"), r.Hooks());
    ASSERT_TRUE(result) << r.error.toStdString();
    // Of the three characters, 65 and 66 are exported and 7 is reported as unmapped, hence 2
    // glyphs.
    EXPECT_EQ(result->Glyphs, 2);
    EXPECT_EQ(result->Unmapped, std::vector<int>{7});
    for (const char* name : {"demo.ttf", "demo.woff2", "demo.css", "demo.html"})
        EXPECT_TRUE(fs::exists(dir / "web" / name)) << name;
    EXPECT_FALSE(fs::exists(dir / "web/demo-bmfont.fnt"));
    const auto html = test::ReadFile(dir / "web/demo.html");
    EXPECT_NE(std::string(html.begin(), html.end()).find(">ABBA</div>"), std::string::npos);
    EXPECT_TRUE(r.asked.contains(QStringLiteral("2 characters exported"))) << r.asked.toStdString();
    EXPECT_EQ(r.opened, out + "/demo.html");

    // The next dialog starts from what was chosen.
    const TExportWebRec stored = LoadExportWebRec();
    // Formats is a bit mask: all five flags but wfBMFont, which was clicked off.
    EXPECT_EQ(stored.Formats, unsigned(wfTtf | wfWoff2 | wfCss | wfHtml));
    EXPECT_EQ(stored.Output_Folder, out);
    EXPECT_EQ(stored.Sample_Text, QStringLiteral("ABBA"));
    TfmExportWebDialog again;
    again.SetRecord(stored);
    EXPECT_FALSE(again.FormatBox(wfBMFont)->isChecked());
    EXPECT_TRUE(again.FormatBox(wfTtf)->isChecked());

    // Without the SVG glyphs, as the check box says; the choice is remembered.
    Recorder noSvg;
    noSvg.answer = false;
    noSvg.fill = [&](TfmExportWebDialog& d) {
        EXPECT_TRUE(d.NoSvgBox()->isEnabled());
        QTest::mouseClick(d.NoSvgBox(), Qt::LeftButton, {}, QPoint(8, d.NoSvgBox()->height() / 2));
        SetText(d.OutputFolderEdit(), QString::fromStdString((dir / "nosvg").string()));
    };
    ASSERT_TRUE(ExportFontForWeb(nullptr, *font, nullptr, QStringLiteral("demo"), noSvg.Hooks()));
    EXPECT_TRUE(LoadExportWebRec().No_SVG);
    // Same font and name in both folders, so the smaller file shows that the SVG glyphs were left
    // out.
    EXPECT_LT(fs::file_size(dir / "nosvg/demo.ttf"), fs::file_size(dir / "web/demo.ttf"));
    TExportWebRec back = LoadExportWebRec();
    // The run above stored its own choices. They are put back because the next recorder has no
    // fill and exports with whatever is stored.
    back.No_SVG = false;
    back.Output_Folder = out;
    StoreExportWebRec(back);

    // Declining leaves the browser closed.
    Recorder no;
    no.answer = false;
    ASSERT_TRUE(ExportFontForWeb(nullptr, *font, nullptr, QStringLiteral("demo"), no.Hooks()));
    EXPECT_TRUE(no.opened.isEmpty());
}

TEST(ExportWebDialog, OkNeedsAFormatAndAFolder)
{
    TfmExportWebDialog d;
    TExportWebRec rec;
    rec.Output_Folder = QStringLiteral("/tmp/x");
    d.SetRecord(rec);
    EXPECT_TRUE(d.OkButton()->isEnabled());
    for (TWebFormat f : {wfTtf, wfWoff2, wfCss, wfHtml, wfBMFont})
        d.FormatBox(f)->setChecked(false);
    EXPECT_FALSE(d.OkButton()->isEnabled());
    d.FormatBox(wfBMFont)->setChecked(true);
    EXPECT_TRUE(d.OkButton()->isEnabled());
    // BMFont alone is enough for OK, but the sample text cannot be edited with only that format
    // chosen.
    EXPECT_FALSE(d.SampleEdit()->isEnabled());
    // A format is still checked here, so only the empty folder can disable OK.
    d.OutputFolderEdit()->clear();
    EXPECT_FALSE(d.OkButton()->isEnabled());
}

TEST(ExportWebDialog, BadMapFileIsReportedAndNothingWritten)
{
    test::TempDir dir;
    test::WriteFile(dir / "bad.map", {'x', '\n'});
    auto font = test::MakeFont({{65, 6, 10}});
    Recorder r;
    r.fill = [&](TfmExportWebDialog& d) {
        SetText(d.OutputFolderEdit(), QString::fromStdString((dir / "out").string()));
        SetText(d.MapFileEdit(), QString::fromStdString((dir / "bad.map").string()));
    };
    // The click on OK runs into the map error, ShowError records it, and the dialog stays open
    // until the recorder rejects it, which makes the export return no result.
    EXPECT_FALSE(ExportFontForWeb(nullptr, *font, nullptr, QStringLiteral("f"), r.Hooks()));
    EXPECT_TRUE(r.error.contains(QStringLiteral("bad.map, line 1"))) << r.error.toStdString();
    EXPECT_TRUE(r.stayedOpen);
    EXPECT_EQ(r.mapAfterError, QString::fromStdString((dir / "bad.map").string()));
    // Not even the output folder is created when the map cannot be read.
    EXPECT_FALSE(fs::exists(dir / "out"));
}

TEST(ExportWebDialog, FileMenuRunsTheCommandTheProgramRegistered)
{
    // Without the feature the editors have no such command.
    EXPECT_EQ(CreateEditor()->Action(QStringLiteral("cm_ExportWeb")), nullptr);
    RegisterWebExportCommand();
    const auto& commands = FeatureCommands();
    const auto it = std::find_if(commands.begin(), commands.end(),
                                 [](const TFeatureCommand& c) { return c.Name == QStringLiteral("cm_ExportWeb"); });
    // Stops the test before the iterator is dereferenced.
    ASSERT_NE(it, commands.end());
    // The registered command, running a recorder in place of the dialog.
    TFeatureCommand recorded = *it;
    TfmFontEditor* seen = nullptr;
    // Only Run is replaced in the copy. Caption, tool tip and menu position remain those of the
    // real registration, so the checks below still test them.
    recorded.Run = [&seen](TfmFontEditor& e) { seen = &e; };
    RegisterFeatureCommand(recorded);
    // Created after the registration, unlike the first editor, which had no such action.
    TfmFontEditor* e = CreateEditor(test::MakeFont({{65, 6, 10}}));
    e->show();
    e->UpdateActions();
    QAction* action = e->Action(QStringLiteral("cm_ExportWeb"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QStringLiteral("Export for Web and Graphics..."));
    EXPECT_EQ(action->toolTip(), QStringLiteral("Export the Font for Web Pages and Graphics Engines"));
    EXPECT_TRUE(action->isVisible() && action->isEnabled());
    QMenu* file = nullptr;
    for (QAction* a : e->menuBar()->actions())
        if (a->text() == QStringLiteral("&File"))
            file = a->menu();
    ASSERT_NE(file, nullptr);
    // Right after "Save As".
    const QList<QAction*> entries = file->actions();
    const qsizetype at = entries.indexOf(action);
    // indexOf gives -1 for a missing action and 0 for the first entry; both would make at - 1
    // invalid below.
    ASSERT_GT(at, 0);
    EXPECT_EQ(entries[at - 1]->text(), QStringLiteral("Save &As"));
    action->trigger();
    EXPECT_EQ(seen, e);
    // The registered Run refers to the local variable seen, so the command must be gone before
    // this test returns.
    UnregisterFeatureCommand(QStringLiteral("cm_ExportWeb"));
    test::CloseEveryEditor();
}

int main(int argc, char** argv) { return gs::test::RunGuiTests(argc, argv); }
