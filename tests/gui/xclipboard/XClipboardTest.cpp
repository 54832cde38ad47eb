// The system clipboard through a real X server (run under Xvfb): what other programs read when a
// character is copied, what the editor pastes when another program offers a picture, and the
// program's own block travelling from one editor to another through the X clipboard.
#include "../GuiFixtures.h"
#include "editor/FontEditor.h"
#include "editor/FontEditors.h"
#include "fonts/MachineFont.h"
#include "pictures/LogoClipBlock.h"
#include "support/TestSupport.h"
#include "widgets/LogoImage.h"
#include "widgets/PictureTransfer.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QBuffer>
#include <QProcess>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace gs;
using namespace gs::gui;
using gs::test::CharPixels;

namespace {

// Runs xclip while the event loop keeps serving the clipboard we may own; its standard output.
QByteArray Xclip(const QStringList& args, const QByteArray& input = {})
{
    // The wait below has to run the event loop. When this process owns the clipboard, xclip's
    // request is answered from that loop, so a blocking wait such as waitForFinished would leave
    // both sides waiting for each other.
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), args);
    EXPECT_TRUE(xclip.waitForStarted(5000));
    // The default argument is a null QByteArray, which means there is nothing to send. An empty
    // but non-null array still enters this branch and closes the channel, which xclip reads as the
    // end of its input.
    if (!input.isNull()) {
        xclip.write(input);
        xclip.closeWriteChannel();
    }
    EXPECT_TRUE(test::WaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 15000));
    return xclip.readAllStandardOutput();
}

// Hands data to xclip, which keeps the clipboard until someone else takes it; waits until the
// clipboard shows the format.
void Offer(const QString& format, const QByteArray& data)
{
    // The process id in the name keeps two test programs running at once from overwriting each
    // other's data.
    const auto file = std::filesystem::temp_directory_path() / ("glyphsmith-xclip-" + std::to_string(::getpid()));
    test::WriteFile(file, std::vector<uint8_t>(data.begin(), data.end()));
    // Detached, because a QProcess object kills its child when it is destroyed, and xclip has to
    // outlive this function to answer later paste requests.
    QProcess::startDetached(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", format, "-i",
                                                      QString::fromStdString(file.string())});
    // The format alone does not prove that xclip has taken over: after a Copy in this process the
    // same format may already be there. So the wait also asks that this process no longer owns the
    // clipboard.
    EXPECT_TRUE(test::WaitFor([&] {
        const QMimeData* d = QApplication::clipboard()->mimeData();
        return d && d->hasFormat(format) && QApplication::clipboard()->ownsClipboard() == false;
    }, 15000));
    std::filesystem::remove(file);
}

class XClipboard : public ::testing::Test {
protected:
    void TearDown() override
    {
        test::CloseEveryEditor();
    }
    // Makes an untitled document and sets its format before the window shows. The tests do not
    // delete the editor; TearDown closes it.
    TfmFontEditor* NewEditor()
    {
        TfmFontEditor* e = CreateEditor();
        e->Document()->SetUntitledFormat(ffInfinit);
        e->show();
        return e;
    }
};

TEST_F(XClipboard, ACopiedCharacterReachesOtherProgramsAsPng)
{
    TfmFontEditor* e = NewEditor();
    auto picture = test::MakePicture(7, 5, 3, 160);
    e->Font()->SetCharPicture(picture->Info(), picture->Pixels(), false, "/p/065.tga", 65);
    // Copy takes no argument: what it copies is the grid's current character, so the grid has to
    // stand on 65 first.
    e->Grid()->GoToChar(65);
    e->Copy();
    // TARGETS is the X selection's own list of the formats its owner offers, so this shows what
    // another program could ask for.
    const QString targets = QString::fromLatin1(Xclip({"-selection", "clipboard", "-t", "TARGETS", "-o"}));
    EXPECT_TRUE(targets.contains(kCueflyLogoMime)) << targets.toStdString();
    EXPECT_TRUE(targets.contains(kCueflyLogoFileMime));
    EXPECT_TRUE(targets.contains("image/png"));
    // QImage's comparison also compares the pixel format, and a PNG reader may pick another one,
    // so the picture is converted before it is compared.
    const QImage png = QImage::fromData(Xclip({"-selection", "clipboard", "-t", "image/png", "-o"}))
                           .convertToFormat(QImage::Format_ARGB32);
    std::unique_ptr<TLogoLetter> letter = e->Font()->CreateLetter(65, nullptr);
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png, LogoToImage(letter->Info(), letter->Pixels()));
}

TEST_F(XClipboard, APngFromAnotherProgramPastesIntoACell)
{
    // The colours differ from pixel to pixel, from (0, 0, 200) at the top left to (200, 180, 200)
    // at x 5, y 3, so a mirrored or shifted paste would not match.
    QImage image(6, 4, QImage::Format_ARGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            image.setPixel(x, y, qRgba(40 * x, 60 * y, 200, 255));
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    // The picture is on the clipboard before the editor exists. The test therefore calls
    // UpdateActions itself; the next test covers the way through the clipboard's signal.
    Offer(QStringLiteral("image/png"), png);
    TfmFontEditor* e = NewEditor();
    e->Grid()->GoToChar(66);
    e->UpdateActions();
    ASSERT_TRUE(e->Action("cm_WinEditPaste")->isEnabled());
    e->Action("cm_WinEditPaste")->trigger();
    // The expected pixels take the same image through ImageToLogo and Normalize, so the cell is
    // compared with the normalized form and not with the raw image.
    TLogoInfo info;
    PixelBuffer pixels;
    ASSERT_TRUE(ImageToLogo(image, info, pixels));
    TLogo expected;
    expected.ExchangeImage(info, pixels);
    expected.Normalize();
    EXPECT_EQ(CharPixels(*e->Font(), 66),
              std::vector<uint32_t>(expected.Pixels(), expected.Pixels() + expected.Info().PixelCount()));
    EXPECT_TRUE(e->Document()->IsModified());
}

TEST_F(XClipboard, AnotherProgramsPictureEnablesPasteThroughTheClipboardSignal)
{
    TfmFontEditor* e = NewEditor();
    e->Grid()->GoToChar(66);
    QApplication::clipboard()->clear();
    QApplication::processEvents();
    ASSERT_FALSE(e->Action("cm_WinEditPaste")->isEnabled());
    // Connected after the clear and its processEvents, so signals delivered by then are not
    // counted as the other program's change.
    int changes = 0;
    QObject::connect(QApplication::clipboard(), &QClipboard::dataChanged, e, [&changes] { ++changes; });
    QImage image(3, 3, QImage::Format_ARGB32);
    image.fill(Qt::green);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    // X tells of the other program's clipboard (no polling): Paste follows without being asked.
    Offer(QStringLiteral("image/png"), png);
    EXPECT_TRUE(test::WaitFor([&] { return changes > 0; }, 5000));
    EXPECT_TRUE(test::WaitFor([&] { return e->Action("cm_WinEditPaste")->isEnabled(); }, 5000));
    EXPECT_TRUE(e->Action("cm_Paste")->isEnabled());
}

TEST_F(XClipboard, TheProgramsBlockTravelsBetweenEditors)
{
    TfmFontEditor* from = NewEditor();
    auto picture = test::MakePicture(5, 5, 11, 90);
    from->Font()->SetCharPicture(picture->Info(), picture->Pixels(), false, "/p/065.tga", 65);
    from->Grid()->GoToChar(65);
    from->Copy();
    // The block is read back through X, not from the editor, so it is the bytes another program
    // would get.
    const QByteArray block = Xclip({"-selection", "clipboard", "-t", kCueflyLogoFileMime, "-o"});
    TLogoInfo info;
    PixelBuffer pixels;
    std::string description, fileName, error;
    ASSERT_TRUE(ReadPastedLogoBlock({reinterpret_cast<const uint8_t*>(block.constData()), size_t(block.size())}, info,
                                    pixels, description, fileName, error))
        << error;
    EXPECT_EQ(fileName, "/p/065.tga");

    // Given back by another program: the second editor links it into a cell.
    Offer(QString::fromLatin1(kCueflyLogoFileMime), block);
    // The first editor stays open, because its cell 65 is what the pasted cell 70 is compared with
    // at the end. The code changes on the way, the pixels and the file name do not.
    TfmFontEditor* to = NewEditor();
    to->Grid()->GoToChar(70);
    to->UpdateActions();
    ASSERT_TRUE(to->Action("cm_WinEditPasteLink")->isEnabled());
    to->Action("cm_WinEditPasteLink")->trigger();
    EXPECT_EQ(CharPixels(*to->Font(), 70), CharPixels(*from->Font(), 65));
    EXPECT_EQ(to->Font()->FileNames[70], "/p/065.tga");
}

} // namespace

// A real X server: the test runs under xvfb-run.
int main(int argc, char** argv) { return gs::test::RunGuiTests(argc, argv, "xcb"); }

// LeakSanitizer looks this function up by its plain C name, hence extern "C". Each "leak:" line
// hides leaks whose call stack matches that pattern, here the libraries that the X platform loads.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libxcb\nleak:libX11\nleak:libQt6XcbQpa\nleak:libdbus\n";
}
