// The picture open and save dialogs, the picture repair dialog, and pictures as QImage.
#include "../GuiFixtures.h"
#include "pictures/PictureFiles.h"
#include "shell/AppSettings.h"
#include "support/TestSupport.h"
#include "widgets/BogusFillDlg.h"
#include "widgets/LogoImage.h"
#include "widgets/OpenLogoDialog.h"
#include "widgets/SaveLogoDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <gtest/gtest.h>

using namespace gs;
using namespace gs::gui;

namespace {

// A picture with unassociated alpha: colours stay exact through files with alpha planes.
std::unique_ptr<TLogo> TgaPicture()
{
    // Twelve pixels, with alpha running from 15 to 235 and red from 200 down to 189. The first has
    // red 200 over alpha 15, which is possible only when colours are not multiplied by alpha. No
    // value overflows its byte.
    TLogoInfo info = NewTGALogoInfo(4, 3);
    PixelBuffer pixels = AllocPixels(info.PixelCount());
    for (size_t i = 0; i < info.PixelCount(); ++i)
        pixels[i] = MakePel(uint8_t(i * 20 + 15), uint8_t(200 - i), uint8_t(i * 9), uint8_t(50 + i));
    auto logo = std::make_unique<TLogo>();
    logo->ExchangeImage(info, pixels);
    return logo;
}

TEST(LogoImage, PicturesTravelAsImagesWithUnassociatedAlpha)
{
    auto opaque = test::MakePicture(5, 2, 4);
    const QImage image = LogoToImage(opaque->Info(), opaque->Pixels());
    ASSERT_EQ(image.size(), QSize(5, 2));
    // The image has the same pixel order as the picture, top row first, so pixel (1, 0) is element
    // 1.
    EXPECT_EQ(image.pixel(1, 0), qRgba(PelR(opaque->Pixels()[1]), PelG(opaque->Pixels()[1]), PelB(opaque->Pixels()[1]), 255));
    TLogoInfo info;
    PixelBuffer pixels;
    ASSERT_TRUE(ImageToLogo(image, info, pixels));
    // An image with an alpha channel comes back as fmTGA. The ten pixels can still be compared
    // exactly, because full alpha leaves colours the same whether they are multiplied by it or
    // not.
    EXPECT_EQ(info.Format, fmTGA);
    EXPECT_EQ(std::vector<uint32_t>(pixels.get(), pixels.get() + 10),
              std::vector<uint32_t>(opaque->Pixels(), opaque->Pixels() + 10));

    QImage rgb(3, 1, QImage::Format_RGB888);
    rgb.fill(QColor(1, 2, 3));
    ASSERT_TRUE(ImageToLogo(rgb, info, pixels));
    // RGB888 has no alpha channel, so the result is a plain bitmap whose alpha is filled with 255.
    EXPECT_EQ(info.Format, fmBitmap);
    EXPECT_EQ(pixels[2], MakePel(255, 1, 2, 3));
    // Both refusals are return values, not exceptions: an image without pixels, and one whose
    // width of 65536 no longer fits in 16 bits.
    EXPECT_FALSE(ImageToLogo(QImage(), info, pixels));
    EXPECT_FALSE(ImageToLogo(QImage(65536, 1, QImage::Format_RGB32), info, pixels));
}

// GoogleTest builds a new fixture object for each test, so each one gets its own folder and the
// same short file names can be used again.
class PictureDialogs : public ::testing::Test {
protected:
    test::TempDir dir_;
    std::string Path(const char* name) const { return (dir_.path() / name).string(); }
};

TEST_F(PictureDialogs, OpenPairsColourAndAlphaFilesAndDescribesThePicture)
{
    auto picture = TgaPicture();
    // Given a second name, the alpha goes into a file of its own. The dialog later finds the
    // partner through the _Alpha ending.
    ASSERT_TRUE(SaveLogoToFile(*picture, Path("pic.bmp"), Path("pic_Alpha.bmp"), {}, 100, gfBitmap));
    // With an empty alpha name no second file is written, which gives a bitmap without a partner.
    ASSERT_TRUE(SaveLogoToFile(*picture, Path("alone.bmp"), "", {}, 100, gfBitmap));
    ASSERT_TRUE(SaveLogoToFile(*picture, Path("pic.tga"), "", {}, 100, gfTarga));
    test::WriteFile(dir_.path() / "junk.tga", std::vector<uint8_t>(400, 7));

    TOpenLogoDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Open a Picture File");
    EXPECT_EQ(dialog.FilterFormats(), (std::vector<int>{-1, gfRGBA, gfTarga, gfBitmap, gfJPeg, gfTIFF}));

    // The alpha file chosen: the pair, named after the colour file, which is what is reported.
    dialog.SelectionChanged(QString::fromStdString(Path("pic_Alpha.bmp")));
    EXPECT_TRUE(dialog.PairedByAlpha());
    EXPECT_EQ(dialog.ResultFileName().toStdString(), Path("pic.bmp"));
    EXPECT_EQ(dialog.Result().Name(), "pic");
    EXPECT_EQ(test::Normalized(dialog.Result()), test::Normalized(*picture));
    EXPECT_EQ(dialog.KindText(), "RGB + Alpha");
    EXPECT_EQ(dialog.SizeText(), "4 x 3");

    // The colour file chosen: the same picture.
    dialog.SelectionChanged(QString::fromStdString(Path("pic.bmp")));
    // PairedByAlpha tells that the alpha file was the one chosen, not that a pair was found: here
    // it is false although the alpha has been read as well.
    EXPECT_FALSE(dialog.PairedByAlpha());
    EXPECT_EQ(test::Normalized(dialog.Result()), test::Normalized(*picture));

    // Without its partner a BMP file is colour only; tracking off gives the same.
    dialog.SelectionChanged(QString::fromStdString(Path("alone.bmp")));
    EXPECT_EQ(dialog.KindText(), "RGB Only");
    dialog.TrackAlphaBox()->setChecked(false);
    dialog.SelectionChanged(QString::fromStdString(Path("pic.bmp")));
    EXPECT_EQ(dialog.KindText(), "RGB Only");
    // Tracking goes back on so that the disabled box checked next is due to the Targa file and not
    // to the step before.
    dialog.TrackAlphaBox()->setChecked(true);

    // A Targa file: no pairing, and its alpha can be inverted.
    dialog.SelectionChanged(QString::fromStdString(Path("pic.tga")));
    EXPECT_FALSE(dialog.TrackAlphaBox()->isEnabled());
    EXPECT_TRUE(dialog.InvertAlphaBox()->isEnabled());
    dialog.InvertAlphaBox()->setChecked(true);
    // The first pixel has alpha 15, so inverted it must be 240.
    EXPECT_EQ(PelA(dialog.Result().Pixels()[0]), 255 - PelA(picture->Pixels()[0]));

    // A file that does not read shows nothing and says nothing.
    dialog.SelectionChanged(QString::fromStdString(Path("junk.tga")));
    // The Targa picture shown before must be gone, or Ok could hand over a picture that does not
    // belong to the chosen file.
    EXPECT_TRUE(dialog.Result().IsEmpty());
    EXPECT_EQ(dialog.KindText(), "");
}

TEST_F(PictureDialogs, OpenPreviewDependsOnTheFileNowSelectedOnly)
{
    auto picture = TgaPicture();
    ASSERT_TRUE(SaveLogoToFile(*picture, Path("pic.bmp"), Path("pic_Alpha.bmp"), {}, 100, gfBitmap));
    ASSERT_TRUE(SaveLogoToFile(*picture, Path("pic.tga"), "", {}, 100, gfTarga));
    TOpenLogoDialog dialog;
    // A new dialog takes its boxes from the stored settings, so both are set here to keep this
    // test independent of earlier ones.
    dialog.TrackAlphaBox()->setChecked(true);
    dialog.InvertAlphaBox()->setChecked(false);
    // After a Targa file (which disables tracking), a bitmap with its alpha file still pairs.
    dialog.SelectionChanged(QString::fromStdString(Path("pic.tga")));
    dialog.SelectionChanged(QString::fromStdString(Path("pic.bmp")));
    EXPECT_EQ(dialog.KindText(), "RGB + Alpha");
    EXPECT_EQ(test::Normalized(dialog.Result()), test::Normalized(*picture));

    // Inverted once; a change of folder with no file selected leaves the preview as it was.
    dialog.SelectionChanged(QString::fromStdString(Path("pic.tga")));
    dialog.InvertAlphaBox()->setChecked(true);
    const uint8_t inverted = uint8_t(255 - PelA(picture->Pixels()[0]));
    // The starting point for the loop: 255 - 15 = 240. If this failed, the checks below would mean
    // nothing.
    ASSERT_EQ(PelA(dialog.Result().Pixels()[0]), inverted);
    // A folder and then two empty names stand for selections without a file. Were the inversion
    // applied again at any of these, the alpha would flip from 240 back to 15.
    for (const QString& nothing : {QString::fromStdString(dir_.path().string()), QString(), QString()}) {
        dialog.SelectionChanged(nothing);
        EXPECT_EQ(PelA(dialog.Result().Pixels()[0]), inverted);
    }
}

TEST_F(PictureDialogs, OpenSettingsReadBackInRange)
{
    // Written straight to the settings, since a dialog would not store a format outside its range.
    // It has to read back as -1 instead of being used as an index.
    OpenSettings()->setValue("Open_Logo_Dialog/Last_Open_Graphic_Format", 9);
    EXPECT_EQ(LoadOpenLogoSettings().Last_Open_Graphic_Format, -1);
    TOpenLogoSettings s;
    s.Invert_Alpha = true;
    s.Last_Open_Graphic_Format = gfBitmap;
    SaveOpenLogoSettings(s);
    EXPECT_TRUE(LoadOpenLogoSettings().Invert_Alpha);
    TOpenLogoDialog dialog;
    // Only the start of the filter is compared, as the file patterns follow it in the same text.
    EXPECT_EQ(dialog.selectedNameFilter().left(6), "Bitmap");
    EXPECT_TRUE(dialog.InvertAlphaBox()->isChecked());
    // Puts the defaults back, because settings stay stored after the test and later dialogs would
    // start with inverted alpha.
    SaveOpenLogoSettings(TOpenLogoSettings{});
}

TEST_F(PictureDialogs, SaveNamesTheFileByTheTypedExtensionOrTheFilter)
{
    // Alpha 128 in an associated picture, which is why the expected alpha files end in
    // _AssocAlpha.
    auto rgba = test::MakePicture(2, 2, 1, 128);
    struct Case {
        const char* typed;
        int filter;
        int format;
        const char* result;
        const char* alpha; // with the alpha box checked
    } cases[] = {
        {"logo.xyz", gfBitmap, gfBitmap, "logo.bmp", "logo_AssocAlpha.bmp"},
        {"logo.tga", gfBitmap, gfTarga, "logo.tga", ""},
        {"logo", gfJPeg, gfJPeg, "logo.jpg", "logo_AssocAlpha.jpg"},
        {"logo.", gfRGBA, gfRGBA, "logo.chy", ""},
        {"LOGO.TIF", gfTarga, gfTIFF, "LOGO.tif", ""},
        {"pic", gfPhotoshop, gfPhotoshop, "pic.psd", ""},
    };
    // A known typed extension wins over the filter, so logo.tga under the bitmap filter is saved
    // as Targa. An unknown one is replaced by the filter's, as logo.xyz becomes logo.bmp. Case is
    // ignored, and the extension comes out in lower case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TSaveLogoDialog dialog(nullptr, rgba->Info());
        dialog.setDirectory(QString::fromStdString(dir_.path().string()));
        // The format constant serves as an index into the name filters, so the filters must stay
        // in the order of the constants.
        dialog.selectNameFilter(dialog.nameFilters()[c.filter]);
        // fileNameEdit is the object name of the line edit inside Qt's own file dialog; a native
        // system dialog would not offer it.
        dialog.findChild<QLineEdit*>("fileNameEdit")->setText(c.typed);
        // Checked for every case, so an empty alpha name below is due to the format and not to the
        // box.
        dialog.AlphaBox()->setChecked(true);
        EXPECT_EQ(dialog.SelectedFormat(), c.format);
        EXPECT_EQ(dialog.ResultFileName().toStdString(), Path(c.result));
        EXPECT_EQ(dialog.AlphaFileName().toStdString(), *c.alpha ? Path(c.alpha) : std::string());
        EXPECT_EQ(dialog.AlphaBox()->isEnabled(), c.format == gfBitmap || c.format == gfJPeg);
        EXPECT_EQ(dialog.QualityBar()->isEnabled(), c.format == gfJPeg);
    }
    // A picture with unassociated alpha gets a plain alpha file.
    TSaveLogoDialog dialog(nullptr, NewTGALogoInfo(2, 2));
    dialog.setDirectory(QString::fromStdString(dir_.path().string()));
    dialog.findChild<QLineEdit*>("fileNameEdit")->setText("pic.bmp");
    dialog.AlphaBox()->setChecked(true);
    EXPECT_EQ(dialog.AlphaFileName().toStdString(), Path("pic_Alpha.bmp"));
    EXPECT_EQ(dialog.QualityLabel()->text(), "Compression &Quality: 100");
}

TEST_F(PictureDialogs, SaveSettingsReadBackInRange)
{
    // The two values just outside the range of 1 to 100; both read back as full quality.
    for (int quality : {0, 101}) {
        OpenSettings()->setValue("Save_Logo_Dialog/Compression_Quality", quality);
        EXPECT_EQ(LoadSaveLogoSettings().Compression_Quality, 100);
    }
    OpenSettings()->setValue("Save_Logo_Dialog/Last_Save_Graphic_Format", 9);
    // A saved file needs a definite format, so the fallback here is Targa, where the open dialog
    // falls back to -1.
    EXPECT_EQ(LoadSaveLogoSettings().Last_Save_Graphic_Format, gfTarga);
    SaveSaveLogoSettings(TSaveLogoSettings{});
}

TEST_F(PictureDialogs, SavePictureFileWritesWhatTheDialogSays)
{
    auto rgba = test::MakePicture(3, 2, 5, 128);
    QString name = QString::fromStdString(Path("pic"));
    test::WhenModal([](QWidget* modal) {
        auto* dialog = qobject_cast<TSaveLogoDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->selectNameFilter(dialog->nameFilters()[gfBitmap]);
        dialog->AlphaBox()->setChecked(true);
        // QFileDialog declares accept as protected, so it is called through QDialog. The call is
        // virtual and still runs the save dialog's own version.
        static_cast<QDialog*>(dialog)->accept();
    });
    ASSERT_TRUE(SavePictureFile(nullptr, *rgba, name));
    // The name went in without an extension and comes back through the reference as the file that
    // was really written.
    EXPECT_EQ(name.toStdString(), Path("pic.bmp"));
    EXPECT_TRUE(std::filesystem::exists(Path("pic.bmp")));
    EXPECT_TRUE(std::filesystem::exists(Path("pic_AssocAlpha.bmp")));
    std::unique_ptr<TLogo> back;
    ASSERT_TRUE(LoadLogoWithAlpha(back, Path("pic.bmp"), Path("pic_AssocAlpha.bmp"), true));
    EXPECT_EQ(back->GetWidth(), 3);
    // Accepting also stores the choices, so the next save dialog starts with them.
    EXPECT_TRUE(LoadSaveLogoSettings().Save_Alpha);
    EXPECT_EQ(LoadSaveLogoSettings().Last_Save_Graphic_Format, gfBitmap);
}

TEST_F(PictureDialogs, AnExistingFileIsReplacedOnlyAfterConfirming)
{
    auto picture = test::MakePicture(3, 2, 5);
    const std::string target = Path("pic.tga");
    // Three bytes that are no picture, so an untouched file can be told from a rewritten one.
    test::WriteFile(target, {1, 2, 3});
    for (bool replace : {false, true}) {
        SCOPED_TRACE(replace);
        QString name = QString::fromStdString(target);
        QString asked;
        test::WhenModal([&](QWidget* modal) {
            auto* save = qobject_cast<TSaveLogoDialog*>(modal);
            ASSERT_NE(save, nullptr);
            // The question appears while accept is still running, so its reply must be waiting
            // before accept is called.
            test::WhenModal([&, save](QWidget* second) {
                auto* box = qobject_cast<QMessageBox*>(second);
                ASSERT_NE(box, nullptr);
                asked = box->text();
                box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
                if (!replace) // the dialog stays for another name: leave it
                    test::WhenModal([](QWidget* again) { static_cast<QDialog*>(again)->reject(); });
            });
            static_cast<QDialog*>(save)->accept();
        });
        // After No the save dialog stays open and is then rejected, so the call returns false;
        // after Yes it returns true.
        EXPECT_EQ(SavePictureFile(nullptr, *picture, name), replace);
        EXPECT_EQ(asked, "pic.tga already exists.\nDo you want to replace it?");
        // The old bytes must still be there exactly when the replacement was refused.
        EXPECT_EQ(test::ReadFile(target) == std::vector<uint8_t>({1, 2, 3}), !replace);
    }
}

TEST_F(PictureDialogs, ABogusPictureSavedAsPhotoshopAsksFirst)
{
    TLogoInfo info = NewLogoInfo(2, 1);
    // The first pixel has red 200 over alpha 40, which a colour multiplied by its alpha cannot
    // reach. The second is opaque and valid, so one bad pixel is enough to bring up the repair
    // dialog.
    const uint32_t pixels[2] = {MakePel(40, 200, 10, 10), MakePel(255, 1, 2, 3)};
    TLogo bogus;
    bogus.SetImage(info, pixels);
    ASSERT_GT(bogus.BogusExcess(), 0);
    for (bool repair : {false, true}) {
        SCOPED_TRACE(repair);
        // Each pass uses its own file name, so the existence check cannot be met by a file from
        // the other pass.
        const std::string target = Path(repair ? "fixed.psd" : "kept.psd");
        QString name = QString::fromStdString(target);
        bool asked = false;
        test::WhenModal([&](QWidget* modal) {
            auto* save = qobject_cast<TSaveLogoDialog*>(modal);
            ASSERT_NE(save, nullptr);
            // The repair dialog comes after the save dialog has been accepted, so its reply is set
            // up after this call, unlike the overwrite question, which appears inside accept.
            static_cast<QDialog*>(save)->accept();
            test::WhenModal([&](QWidget* second) {
                auto* fix = qobject_cast<TfmBogusFillDlg*>(second);
                ASSERT_NE(fix, nullptr);
                asked = true;
                if (repair)
                    fix->accept();
                else
                    fix->reject();
            });
        });
        EXPECT_EQ(SavePictureFile(nullptr, bogus, name), repair);
        EXPECT_TRUE(asked);
        // Refusing the repair gives up the save as a whole; no file with the faulty colours is
        // left behind.
        EXPECT_EQ(std::filesystem::exists(target), repair);
    }
}

TEST_F(PictureDialogs, RepairPreviewsAreMadeOnceEach)
{
    TLogoInfo info = NewLogoInfo(2, 1);
    const uint32_t pixels[2] = {MakePel(40, 200, 10, 10), MakePel(255, 1, 2, 3)};
    TLogo bogus;
    bogus.SetImage(info, pixels);
    TfmBogusFillDlg dialog(nullptr, bogus);
    EXPECT_EQ(dialog.windowTitle(), "Fix Picture RGB");
    EXPECT_EQ(dialog.SelectedFix(), bfRaiseAlpha);
    // The dialog is not shown here, and the ticks are given by hand, so the number of previews
    // made does not depend on timing.
    dialog.Tick();
    EXPECT_EQ(dialog.PreviewsMade(), 0); // the first tick only counts
    dialog.Tick();
    EXPECT_EQ(dialog.PreviewsMade(), 1);
    dialog.SelectFix(bfDiscardAlpha);
    dialog.SelectFix(bfRaiseAlpha);
    dialog.SelectFix(bfDiscardAlpha);
    // Three changes of the option came before this tick, yet only one preview is added: the
    // discarding one selected last. The raising one was made earlier and is kept.
    dialog.Tick();
    EXPECT_EQ(dialog.PreviewsMade(), 2);
    EXPECT_EQ(PelA(dialog.Preview(bfDiscardAlpha)->Pixels()[0]), 255);
    // Raising has to lift the alpha from 40 to at least the brightest colour, 200, while
    // discarding makes the pixel fully opaque.
    EXPECT_GE(PelA(dialog.Preview(bfRaiseAlpha)->Pixels()[0]), 200);

    // A picture with nothing to repair shows as it is under every option.
    auto clean = test::MakePicture(2, 2, 3, 100);
    TfmBogusFillDlg plain(nullptr, *clean);
    for (int fix : {0, 1, 2}) {
        plain.SelectFix(fix);
        EXPECT_EQ(test::Normalized(*plain.Preview(fix)), test::Normalized(*clean));
    }

    // Starts at a value that is no fix, so the check after accepting proves that AskBogusFix wrote
    // the choice.
    int chosen = -1;
    test::WhenModal([](QWidget* modal) {
        auto* d = qobject_cast<TfmBogusFillDlg*>(modal);
        d->SelectFix(bfLowerRGB);
        d->accept();
    });
    EXPECT_TRUE(AskBogusFix(nullptr, bogus, chosen));
    EXPECT_EQ(chosen, bfLowerRGB);
    test::WhenModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    // Rejecting is reported by the return value, so a caller must look at that before using the
    // chosen fix.
    EXPECT_FALSE(AskBogusFix(nullptr, bogus, chosen));
}

} // namespace
