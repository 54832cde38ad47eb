// Faults seen in the editor window, each with the case that showed it.
#include "../GuiFixtures.h"
#include "core/fonts/FontBuilder.h"
#include "editor/CharGrid.h"
#include "editor/FontEditor.h"
#include "editor/FontEditors.h"
#include "fonts/MachineFont.h"
#include "render/CharKeyNames.h"
#include "render/UiFonts.h"
#include "shell/FileDialogColumns.h"
#include "shell/Help.h"
#include "support/TestSupport.h"
#include "widgets/EditorPalette.h"
#include "widgets/FontPreviewLoader.h"
#include "widgets/OpenMFontDialog.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace gs;
using namespace gs::gui;

namespace {

class EditorFaults : public ::testing::Test {
protected:
    void TearDown() override
    {
        test::CloseEveryEditor();
        SetPreviewLoaderFactory({});
    }
    TfmFontEditor* NewEditor(std::unique_ptr<TMachineFont> font = nullptr)
    {
        TfmFontEditor* e = CreateEditor(std::move(font));
        e->show();
        return e;
    }
    test::TempDir dir_;
};

QAction* FindAction(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions()) {
        if (a->text() == text)
            return a;
        if (a->menu())
            if (QAction* found = FindAction(a->menu(), text))
                return found;
    }
    return nullptr;
}

TEST_F(EditorFaults, CloseAllKeepsTheRunningEditorAliveUntilItsCommandEnds)
{
    TfmFontEditor* first = NewEditor();
    NewEditor();
    NewEditor();
    // Whatever else listens to the command (the menu that ran it, here a later slot) still finds
    // the editor there: it goes only when the event loop deletes it.
    QPointer<TfmFontEditor> guard(first);
    bool aliveAfterCommand = false;
    QObject::connect(first->Action("cm_CloseAll"), &QAction::triggered, [&] { aliveAfterCommand = !guard.isNull(); });
    first->Action("cm_CloseAll")->trigger();
    EXPECT_TRUE(aliveAfterCommand);
    EXPECT_EQ(TFontEditors::Instance().Count(), 0);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

// No manual beside the test program: F1 says so instead of doing nothing.
TEST_F(EditorFaults, F1WithoutAManualSaysSo)
{
    ASSERT_TRUE(HelpFileName().isEmpty());
    TfmFontEditor* e = NewEditor();
    QAction* help = e->Action("cm_Help");
    EXPECT_EQ(help->shortcut(), QKeySequence(Qt::Key_F1));
    QString text;
    test::CaptureMessage(text);
    help->trigger();
    EXPECT_TRUE(text.startsWith("The manual cannot be shown")) << text.toStdString();
}

TEST_F(EditorFaults, EditLyricSettingsIsEnabled)
{
    TfmFontEditor* e = NewEditor();
    e->UpdateActions();
    EXPECT_TRUE(e->Action("cm_EditLyricSettings")->isEnabled());
}

TEST_F(EditorFaults, StatusPanelsStayWhileHintsShow)
{
    TfmFontEditor* e = NewEditor(test::MakeFont({{65, 3, 2}}));
    e->UpdateStatus();
    const QString size = e->StatusText(1);
    auto* panel = e->statusBar()->findChild<QLabel*>("sbarPanel1");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    // What hovering a tool button or a menu entry sends.
    QStatusTipEvent tip(QStringLiteral("Copy"));
    QApplication::sendEvent(e->ToolBar(), &tip);
    QApplication::sendEvent(e, &tip);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->text(), size);
    EXPECT_TRUE(e->statusBar()->currentMessage().isEmpty());
    for (QAction* a : e->actions())
        EXPECT_TRUE(a->statusTip().isEmpty()) << a->objectName().toStdString();
}

TEST_F(EditorFaults, FontAsFileInLocalDriveCanBeReachedOnABlankFont)
{
    TfmFontEditor* e = NewEditor();
    e->UpdateActions();
    auto* button = qobject_cast<QToolButton*>(e->ToolBar()->widgetForAction(e->Action("cm_SavePictureLocalFile")));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->menu(), e->SaveMenu());
    emit e->SaveMenu()->aboutToShow();
    QAction* fontAs = FindAction(e->SaveMenu(), QStringLiteral("&Font as"));
    ASSERT_NE(fontAs, nullptr);
    EXPECT_TRUE(fontAs->isEnabled());
    QAction* file = fontAs->menu()->actions().value(0);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->isEnabled());
    EXPECT_FALSE(FindAction(e->SaveMenu(), QStringLiteral("&Picture at cursor as"))->isEnabled());

    // It saves the font in the editor's format: Infinit here.
    e->Document()->SetUntitledFormat(ffInfinit);
    const auto path = dir_.path() / "saved.fnt";
    test::AnswerFileDialog(path);
    file->trigger();
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(e->Document()->IsSaved());
}

// A reader that records what the dialog asks of it and hands over a state the test sets.
struct FakeLoader : IFontPreviewLoader {
    TSubPalette* palette;
    TFontPreviewState* state;
    FakeLoader(TSubPalette* p, TFontPreviewState* s) : palette(p), state(s) {}
    void Open(const std::string&, int, int, const TSubPalette& p, uint8_t) override { *palette = p; }
    void Reset() override {}
    void CopyState(TFontPreviewState& s) override { s = *state; }
};

TEST_F(EditorFaults, OpenDialogPreviewsInColourNumberOne)
{
    TSubPalette used{};
    TFontPreviewState state;
    SetPreviewLoaderFactory([&] { return std::make_unique<FakeLoader>(&used, &state); });
    const auto font = dir_.path() / "f.fnt";
    test::WriteFile(font, test::MakeFontBytes({{65, 3, 2}}));
    TOpenMFontDialog dialog(nullptr, 0, nullptr);
    emit dialog.currentChanged(QString::fromStdString(font.string()));
    // Colour number 1 is sub-palette 5, red bodies, as the editors show the font.
    EXPECT_EQ(used, EditorSubPalette(1));
    EXPECT_EQ(PaletteBodyColor(used), QColor(191, 0, 0));
}

TEST_F(EditorFaults, OpenDialogPreviewsTheFileItOpensWith)
{
    // File -> Open... highlights the editor's own font: its preview and names show at once,
    // before any other file is clicked.
    const auto font = dir_.path() / "own.fnt";
    test::WriteFile(font, test::MakeFontBytes({{65, 3, 2}}, 4242));
    test::WriteFile(dir_.path() / "other.fnt", test::MakeFontBytes({{66, 3, 2}}, 4343));
    // A file large enough for a size like "846.3 KiB", which the default column width cuts.
    test::WriteFile(dir_.path() / "large.bin", std::vector<uint8_t>(866'600, 0));
    InstallFileDialogColumns();
    QString status;
    bool charShown = false;
    std::vector<std::pair<int, int>> columns; // width and what its texts need, after the name
    test::WhenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<TOpenMFontDialog*>(modal);
        if (!dialog)
            return;
        test::WaitFor([dialog] { return dialog->State().finished; }, 10000);
        status = dialog->StatusLine();
        charShown = dialog->State().present[65];
        dialog->setNameFilter("All files (*)");
        auto* view = dialog->findChild<QTreeView*>("treeView");
        test::WaitFor([view] { return view && view->model()->rowCount(view->rootIndex()) >= 3; }, 10000);
        QTest::qWait(100);
        for (int c = 1; view && c < view->header()->count(); ++c)
            if (!view->header()->isSectionHidden(c))
                columns.emplace_back(view->header()->sectionSize(c),
                                     static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(c));
        dialog->reject();
    });
    QString name = QString::fromStdString(font.string());
    EXPECT_FALSE(ChooseMachineFontFile(nullptr, QString(), name, nullptr, 0));
    EXPECT_EQ(status, "Status: Loaded Ok.");
    EXPECT_TRUE(charShown);
    // Size, type and date as wide as their texts.
    EXPECT_FALSE(columns.empty());
    for (const auto& [width, needed] : columns)
        EXPECT_GE(width, needed);
}

TEST_F(EditorFaults, OpenDialogShowsProgressOnceTheSizeIsKnown)
{
    TSubPalette used{};
    TFontPreviewState state;
    state.loading = true;
    SetPreviewLoaderFactory([&] { return std::make_unique<FakeLoader>(&used, &state); });
    const auto font = dir_.path() / "big.fnt";
    test::WriteFile(font, test::MakeFontBytes({{65, 3, 2}}));
    TOpenMFontDialog dialog(nullptr, 0, nullptr);
    emit dialog.currentChanged(QString::fromStdString(font.string()));
    QTest::qWait(1100);
    dialog.Poll(); // loading for a second, size not known yet
    EXPECT_FALSE(dialog.ProgressVisible());
    state.totalBytes = 1000000;
    state.loadedBytes = 100000;
    dialog.Poll();
    EXPECT_TRUE(dialog.ProgressVisible());
    state.loadedBytes = 900000;
    dialog.Poll();
    EXPECT_TRUE(dialog.ProgressVisible()); // once shown it stays
}

TEST_F(EditorFaults, PreviewSampleFollowsAQuickChangeOfFile)
{
    // Two fonts whose sample pictures differ, the second read while nobody looks.
    const auto small = dir_.path() / "small.fnt";
    const auto large = dir_.path() / "large.fnt";
    test::FontBuilder a, b;
    a.SetSample(1, 5, 4, 0, 0);
    b.SetSample(1, 20, 10, 0, 0);
    test::WriteFile(small, a.Build());
    test::WriteFile(large, b.Build());
    const TSubPalette palette = EditorSubPalette(1);
    auto loader = CreatePreviewLoader();
    auto read = [&](const std::filesystem::path& path) {
        loader->Open(path.string(), 26, 34, palette, 0);
        TFontPreviewState s;
        EXPECT_TRUE(test::WaitFor([&] {
            loader->CopyState(s);
            return s.finished;
        }));
        return s;
    };
    const TFontPreviewState first = read(small);
    ASSERT_FALSE(first.sample.isNull());
    loader->Open(large.string(), 26, 34, palette, 0);
    // Wait without copying, as a dialog does whose timer has not fired yet (a slow machine only
    // makes this test weaker, never wrong).
    QThread::msleep(500);
    TFontPreviewState second;
    ASSERT_TRUE(test::WaitFor([&] {
        loader->CopyState(second);
        return second.finished;
    }));
    ASSERT_FALSE(second.sample.isNull());
    EXPECT_NE(second.sample.size(), first.sample.size());
}

TEST_F(EditorFaults, OpenDialogInfoStripHoldsItsTextLines)
{
    TOpenMFontDialog dialog(nullptr, 0, nullptr);
    auto* strip = dialog.findChild<QWidget*>(QStringLiteral("InfoStrip"));
    ASSERT_NE(strip, nullptr);
    const QFontMetrics fm(strip->font());
    const TInfoStripLayout l = InfoStripLayout(fm);
    // The lines follow each other without overlapping, the progress bar holds a line of text and
    // everything is inside the strip.
    EXPECT_GE(l.effectTop - l.nameTop, fm.height());
    EXPECT_GE(l.sizeTop - l.effectTop, fm.height());
    EXPECT_GE(l.statusTop - l.sizeTop, fm.height());
    EXPECT_GE(l.bar.top() - l.statusTop, fm.height());
    EXPECT_GE(l.bar.height(), fm.height());
    EXPECT_LT(l.bar.bottom(), strip->height());
    EXPECT_EQ(strip->height(), l.height);
}

TEST_F(EditorFaults, LabelsUseArialOrItsMetricStandIn)
{
    const QString family = InstalledFamily(QStringLiteral("Arial"));
    EXPECT_TRUE(family == "Arial" || family == "Liberation Sans" || family == "Arimo") << family.toStdString();
    EXPECT_EQ(QFontInfo(SharedLabelFont()).family(), family);
    TfmFontEditor* e = NewEditor();
    EXPECT_EQ(QFontInfo(e->font()).family(), family);
    EXPECT_EQ(e->font().pixelSize(), 11);
    // Every key name fits between the cell's left code label and its right edge.
    const QFontMetrics label(SharedLabelFont());
    const QFontMetrics number(e->font());
    for (int code = 0; code < kGridCodes; ++code)
        EXPECT_LE(5 + number.horizontalAdvance(QString::number(code)) + label.horizontalAdvance(CharLabelName(code)),
                  kCellWidth - 5)
            << code;
}

} // namespace
