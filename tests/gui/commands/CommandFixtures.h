#pragma once
// The character, clipboard and picture commands, driven through the editor window and, where a
// command's work does not need the window, through the document alone.
#include "../GuiFixtures.h"
#include "core/fonts/FontBuilder.h"
#include "editor/FontDocument.h"
#include "editor/FontEditor.h"
#include "editor/FontEditors.h"
#include "editor/FontNameEditor.h"
#include "fonts/MachineFont.h"
#include "clipboard/LogoClipboard.h"
#include "support/TestSupport.h"
#include "widgets/BogusFillDlg.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace gs::test {

// Selects exactly these codes, the first one current, and lets the editor enable its commands.
inline void Select(gui::TfmFontEditor* e, std::initializer_list<int> codes)
{
    TCodeFlags flags{};
    for (int c : codes)
        flags[size_t(c)] = true;
    e->Grid()->SetSelection(flags);
    e->Grid()->SetCurrentChar(*codes.begin());
    e->UpdateActions();
}

// Answers the next Fix Picture RGB dialog with the remedy.
inline void AnswerBogusFix(int fix)
{
    WhenModal([fix](QWidget* modal) {
        auto* dialog = qobject_cast<gui::TfmBogusFillDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->SelectFix(fix);
        dialog->accept();
    });
}

// Answers the next font name editor with a file header name and an effect name.
inline void AnswerFontName(const QString& fileHeader, const QString& effect)
{
    WhenModal([fileHeader, effect](QWidget* modal) {
        auto* dialog = qobject_cast<gui::TfmFontNameEditor*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->FileHeaderEdit()->setText(fileHeader);
        dialog->EffectEdit()->setText(effect);
        dialog->accept();
    });
}

class CommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QApplication::clipboard()->clear();
        LogoClipboard().Clear();
    }
    void TearDown() override
    {
        test::CloseEveryEditor();
        QApplication::clipboard()->clear();
        LogoClipboard().Clear();
    }

    gui::TfmFontEditor* NewEditor(std::unique_ptr<TMachineFont> font = nullptr, gui::TFontFileFormat format = gui::ffInfinit)
    {
        gui::TfmFontEditor* e = gui::CreateEditor(std::move(font));
        e->Document()->SetUntitledFormat(format);
        e->show();
        return e;
    }

    // A font with run-length characters (65, 66 and 67 sharing one picture, 71 special), RGBA
    // pixels in the encoded data (70, special), and extended records (80 mix disabled, 81).
    static std::unique_ptr<TMachineFont> RichMachineFont()
    {
        auto font = std::make_unique<TMachineFont>();
        const auto bytes = test::RichFont().Build();
        TMemoryStream ms;
        ms.Write(bytes.data(), int64_t(bytes.size()));
        ms.SetPosition(0);
        font->LoadFromStream(ms);
        return font;
    }

    TempDir dir_;
};

} // namespace gs::test
