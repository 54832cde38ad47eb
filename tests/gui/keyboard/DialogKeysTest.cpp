// The dialogs without a mouse: Tab reaches every control, in the order they stand on the screen
// (row by row, a box beside another as a whole), and every label and button has an Alt+letter of
// its own that goes where it says.
#include "../GuiFixtures.h"
#include "editor/FontEditor.h"
#include "editor/FontEditors.h"
#include "editor/FontNameEditor.h"
#include "editor/SaveFontPicturesDlg.h"
#include "features/outline/OutlineFontDialog.h"
#include "features/print/PrintStuff.h"
#include "features/webexport/ExportWebDialog.h"
#include "fonts/MachineFont.h"
#include "support/TestSupport.h"
#include "widgets/BogusFillDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QSet>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace gs;
using namespace gs::gui;

namespace {

// The control a focus widget belongs to: a spin box, not the line edit inside it.
QWidget* ControlOf(QWidget* w)
{
    while (w && w->parentWidget() && w->parentWidget()->focusProxy() == w)
        w = w->parentWidget();
    return w;
}

QString NameOf(QWidget* w)
{
    if (!w)
        return QStringLiteral("(none)");
    QString text;
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        text = b->text();
    return QStringLiteral("%1 %2 \"%3\"").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), text);
}

// Where a control stands among the others: compared through the two children of the widget that
// holds both, so that a box beside another is taken as a whole.
bool StandsBefore(QWidget* a, QWidget* b)
{
    QList<QWidget*> upA, upB;
    for (QWidget* w = a; w; w = w->parentWidget())
        upA.prepend(w);
    for (QWidget* w = b; w; w = w->parentWidget())
        upB.prepend(w);
    qsizetype i = 0;
    while (i < upA.size() && i < upB.size() && upA[i] == upB[i])
        ++i;
    if (i >= upA.size() || i >= upB.size())
        return true; // one holds the other
    const QRect ra = upA[i]->geometry(), rb = upB[i]->geometry();
    if (ra.bottom() < rb.top())
        return true;
    if (rb.bottom() < ra.top())
        return false;
    return ra.left() < rb.left();
}

// Every control Tab may reach: visible, enabled, taking focus by Tab.
QList<QWidget*> TabControls(QWidget& dialog)
{
    QList<QWidget*> controls;
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy())
            continue;
        QWidget* control = ControlOf(w);
        if (!controls.contains(control))
            controls << control;
    }
    return controls;
}

// Presses Tab from the first control until the focus comes back to it.
QList<QWidget*> WalkTabs(QWidget& dialog)
{
    dialog.show();
    dialog.activateWindow();
    QApplication::setActiveWindow(&dialog);
    EXPECT_TRUE(test::WaitFor([&] { return dialog.isActiveWindow(); }));
    const QList<QWidget*> controls = TabControls(dialog);
    if (controls.isEmpty())
        return {};
    QWidget* first = controls.first();
    for (QWidget* c : controls)
        if (StandsBefore(c, first))
            first = c;
    first->setFocus(Qt::TabFocusReason);
    QList<QWidget*> walk;
    for (int i = 0; i < 200; ++i) {
        QWidget* focus = QApplication::focusWidget();
        QWidget* control = ControlOf(focus);
        if (!walk.isEmpty() && control == walk.first())
            break;
        walk << control;
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return walk;
}

// The walk reaches every control once, each after the one before it on the screen. Of a group of
// radio buttons Tab stops at the checked one only, as the style has it; the arrow keys choose.
void ExpectScreenOrder(QWidget& dialog)
{
    const QList<QWidget*> walk = WalkTabs(dialog);
    for (QWidget* control : TabControls(dialog)) {
        auto* radio = qobject_cast<QRadioButton*>(control);
        if (radio && !radio->isChecked() && !walk.contains(control))
            continue;
        EXPECT_TRUE(walk.contains(control)) << "Tab never reaches " << NameOf(control).toStdString();
    }
    for (qsizetype i = 1; i < walk.size(); ++i)
        EXPECT_TRUE(StandsBefore(walk[i - 1], walk[i]))
            << NameOf(walk[i]).toStdString() << " comes after " << NameOf(walk[i - 1]).toStdString()
            << " but stands before it";
    EXPECT_EQ(walk.size(), QSet<QWidget*>(walk.begin(), walk.end()).size()) << "a control is reached twice";
}

// Labels of a control and buttons with a text: each has an Alt+letter no other one has, and a
// label's letter puts the focus on its control. Those in `without` have none on purpose.
void ExpectMnemonics(QWidget& dialog, const QStringList& without = {})
{
    QMap<QKeySequence, QString> owners;
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (!label->buddy())
                continue;
            text = label->text();
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            text = button->text();
        }
        if (text.isEmpty())
            continue;
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (without.contains(w->objectName())) {
            EXPECT_TRUE(key.isEmpty()) << text.toStdString();
            continue;
        }
        EXPECT_FALSE(key.isEmpty()) << "no Alt+letter: " << NameOf(w).toStdString();
        if (key.isEmpty())
            continue;
        EXPECT_FALSE(owners.contains(key)) << key.toString().toStdString() << " is both " << text.toStdString()
                                           << " and " << owners.value(key).toStdString();
        owners.insert(key, text);
        auto* label = qobject_cast<QLabel*>(w);
        if (label && label->buddy()->isEnabled()) {
            dialog.setFocus();
            QTest::keySequence(&dialog, key);
            EXPECT_EQ(ControlOf(QApplication::focusWidget()), ControlOf(label->buddy())) << text.toStdString();
        }
    }
}

class DialogKeys : public ::testing::Test {
protected:
    void TearDown() override { test::CloseEveryEditor(); }
};

TEST_F(DialogKeys, ExportForWeb)
{
    TfmExportWebDialog dialog;
    TExportWebRec rec;
    rec.Formats = wfAll;
    rec.Output_Folder = "/tmp";
    dialog.SetRecord(rec);
    ExpectScreenOrder(dialog);
    ExpectMnemonics(dialog);
}

TEST_F(DialogKeys, NewFontFromOutlineFont)
{
    TfmFontEditor* editor = CreateEditor();
    editor->show();
    TfmOutlineFont dialog(editor, editor);
    ExpectScreenOrder(dialog);
    ExpectMnemonics(dialog);
}

TEST_F(DialogKeys, SaveFontAsPictures)
{
    TfmSaveFontPicturesDlg dialog;
    TSaveFontPicturesDlgRec rec;
    rec.Create_New_Folder = true;
    rec.Create_Report_File = true;
    rec.Picture_Format = 3; // JPEG: every control enabled
    dialog.SetRecord(rec);
    ExpectScreenOrder(dialog);
    ExpectMnemonics(dialog);
}

TEST_F(DialogKeys, FixPictureRGB)
{
    const uint32_t pixels[2] = {MakePel(40, 200, 10, 10), MakePel(255, 1, 2, 3)};
    const TLogoInfo info = NewLogoInfo(2, 1);
    TLogo bogus;
    bogus.SetImage(info, pixels);
    TfmBogusFillDlg dialog(nullptr, bogus);
    ExpectScreenOrder(dialog);
    ExpectMnemonics(dialog);
}

TEST_F(DialogKeys, PrintFontSheet)
{
    auto font = test::MakeFont({{65, 3, 2}});
    TfmPrintStuff dialog(nullptr, "sheet.fnt", font.get(), TSubPalette{}, 0);
    ExpectScreenOrder(dialog);
    // 27 controls, 22 letters in their texts: the layer choices after "All in a Page" are
    // reached from it with the arrow keys, and Escape closes.
    ExpectMnemonics(dialog, {"rbPlain", "rbShift", "rbAlt", "rbShiftAlt", "btnClose"});
}

TEST_F(DialogKeys, TheFontNamePadlockTakesTheFocusAndHasALetter)
{
    auto font = test::MakeFont({{65, 3, 2}});
    TfmFontNameEditor::SetLocked(true);
    TfmFontNameEditor dialog(nullptr, *font);
    ExpectScreenOrder(dialog);
    ExpectMnemonics(dialog);
    auto* lock = dialog.findChild<QToolButton*>("bnLock");
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(WalkTabs(dialog).contains(lock));
    // Unlocked from the keyboard alone: the Font Header Name can then be typed into.
    QLineEdit* fontHeader = dialog.FontHeaderEdit();
    EXPECT_FALSE(fontHeader->isEnabled());
    QTest::keySequence(&dialog, QKeySequence::mnemonic(lock->text()));
    EXPECT_TRUE(test::WaitFor([&] { return fontHeader->isEnabled(); }));
    EXPECT_FALSE(TfmFontNameEditor::Locked());
    TfmFontNameEditor::SetLocked(true);
}

} // namespace
