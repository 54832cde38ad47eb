#pragma once
// The character, clipboard and picture commands, driven through the editor window and, where a
// command's work does not need the window, through the document alone.
#include "../GuiFixtures.h"
#include "core/fonts/FontBuilder.h"
#include "editor/FontDocument.h"
#include "editor/FontEditor.h"
#include "editor/FontEditors.h"
#include "fonts/MachineFont.h"
#include "pictures/LogoClipboard.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <gtest/gtest.h>

namespace gs::test {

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

    gui::TfmFontEditor* NewEditor(std::unique_ptr<TMachineFont> font = nullptr, int format = gui::ffInfinit)
    {
        gui::TfmFontEditor* e = gui::CreateEditor(std::move(font));
        e->SetFileFormat(format);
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
