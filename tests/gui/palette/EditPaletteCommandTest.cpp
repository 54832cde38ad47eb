// The editor's "Edit Palette..." command: enabled for iNFiNiT! fonts only, and after "Ok" with a
// change every open editor re-renders its run-length characters in the new colours while RGB
// characters keep their pictures.
#include "core/fonts/FontBuilder.h"
#include "editor/ColorNoBox.h"
#include "editor/FontEditor.h"
#include "editor/FontEditors.h"
#include "features/palette/ColorClipboard.h"
#include "features/palette/EditPalette.h"
#include "fonts/MachineFont.h"
#include "PaletteTestSupport.h"
#include "pictures/Palette.h"

#include <QAction>
#include <QPushButton>

#include <cstdlib>

using namespace gs;
using namespace gs::gui;
using gs::test::Rgb;

namespace {

class EditPaletteCommandTest : public ::testing::Test {
protected:
    void SetUp() override { ProgramPalette().LoadDefault(); }
    void TearDown() override
    {
        test::CloseEveryEditor();
        ProgramPalette().LoadDefault();
    }

    // Code 65: a run-length character in the body colour (palette entry 1); code 66: an extended
    // RGB character.
    static std::unique_ptr<TMachineFont> MixedFont()
    {
        test::FontBuilder b;
        std::vector<uint32_t> words;
        for (int row = 0; row < 20; ++row) {
            words.push_back(test::RunWord(1, 24, 255, 1));
            words.push_back(test::RunWord(3, 1));
        }
        b.AddRunLength(65, words);
        b.AddExt(66, 20, 20);
        return test::LoadFont(b.Build());
    }

    static TfmFontEditor* InfinitEditor(int colorIndex)
    {
        TfmFontEditor* e = CreateEditor(MixedFont());
        e->Document()->SetUntitledFormat(ffInfinit);
        e->show();
        e->ColorBox()->setCurrentIndex(colorIndex);
        e->ApplyColor();
        QApplication::processEvents();
        return e;
    }

    // Whether some pixel shows the colour (the picture arithmetic may take one off each part).
    static bool Contains(const QImage& image, const QColor& colour)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c(image.pixel(x, y));
                if (std::abs(c.red() - colour.red()) <= 1 && std::abs(c.green() - colour.green()) <= 1 &&
                    std::abs(c.blue() - colour.blue()) <= 1)
                    return true;
            }
        return false;
    }
};

TEST_F(EditPaletteCommandTest, OnlyIniFiniTFontsOfferIt)
{
    TfmFontEditor* e = CreateEditor();
    e->show();
    e->UpdateActions();
    EXPECT_FALSE(e->Action("cm_EditPalette")->isEnabled()); // a new editor targets a Lyric font
    e->Document()->SetUntitledFormat(ffInfinit);
    e->UpdateActions();
    EXPECT_TRUE(e->Action("cm_EditPalette")->isEnabled());
    EXPECT_TRUE(e->ColorBox()->actions().contains(e->Action("cm_EditPalette")));
}

TEST_F(EditPaletteCommandTest, OkWithAChangeReRendersRunLengthCharactersOfEveryEditor)
{
    TfmFontEditor* red = InfinitEditor(0);  // colour number 1: sub-palette 5
    TfmFontEditor* cyan = InfinitEditor(3); // colour number 4: sub-palette 4
    TMachineFont* font = red->Font();
    const QImage runLengthBefore = red->Grid()->RenderCell(65);
    const QImage rgbBefore = red->Grid()->RenderCell(66);
    const TLogo* rgbThumbnail = font->GetThumbnail(66, false);
    ASSERT_NE(rgbThumbnail, nullptr);
    EXPECT_TRUE(Contains(runLengthBefore, QColor(191, 0, 0)));

    // Cancel changes nothing, not even the cached thumbnails.
    const TLogo* runLengthThumbnail = font->GetThumbnail(65, false);
    test::WhenModalOf<TfmPaletteMgr>([](TfmPaletteMgr* w) {
        w->Working().SetBodyColor(5, Rgb(0, 0, 0));
        w->Working().Assign(w->RevertCopy());
        w->Button("bnCancel")->click();
    });
    red->Action("cm_EditPalette")->trigger();
    EXPECT_EQ(font->GetThumbnail(65, false), runLengthThumbnail);

    // The designer opens on the editor's row; a new body colour for it and for cyan's row.
    int shownRow = -1;
    test::WhenModalOf<TfmPaletteMgr>([&shownRow](TfmPaletteMgr* w) {
        shownRow = w->Row();
        ColorClipboard().SetSlot(ColorClipboard().Current(), Rgb(10, 200, 30), "green");
        w->PasteSwatch(TSwatch::Body);
        w->SelectRow(0);
        w->PasteSwatch(TSwatch::Body);
        w->Button("bnOk")->click();
    });
    cyan->Action("cm_EditPalette")->trigger();
    EXPECT_EQ(shownRow, 3);
    EXPECT_EQ(ProgramPalette().GetBodyColor(4), Rgb(10, 200, 30));
    EXPECT_EQ(ProgramPalette().GetBodyColor(5), Rgb(10, 200, 30));

    // Both editors took their own sub-palettes; only run-length pictures were redrawn.
    EXPECT_EQ(font->Palette(), *ProgramPalette().SubPalette(1));
    EXPECT_EQ(cyan->Font()->Palette(), *ProgramPalette().SubPalette(4));
    const QImage runLengthAfter = red->Grid()->RenderCell(65);
    EXPECT_TRUE(Contains(runLengthAfter, QColor(10, 200, 30)));
    EXPECT_FALSE(Contains(runLengthAfter, QColor(191, 0, 0)));
    EXPECT_TRUE(Contains(cyan->Grid()->RenderCell(65), QColor(10, 200, 30)));
    EXPECT_EQ(font->GetThumbnail(66, false), rgbThumbnail);
    EXPECT_EQ(red->Grid()->RenderCell(66), rgbBefore);
}

} // namespace
