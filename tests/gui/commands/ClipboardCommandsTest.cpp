// Pictures to and from the system clipboard and the logo clipboard through the editor's commands:
// the formats offered, the order they are taken in, what is enabled when, and bad input.
#include "CommandFixtures.h"
#include "editor/CharacterCommands.h"
#include "editor/ClipboardCommands.h"
#include "pictures/LogoClipBlock.h"
#include "pictures/PictureFiles.h"
#include "widgets/LogoImage.h"
#include "widgets/PictureTransfer.h"

#include <QTest>
#include <QUrl>
#include <cstring>

using namespace gs;
using namespace gs::gui;
using gs::test::CharPixels;
using gs::test::Normalized;

namespace {

using Clipboard = test::CommandTest;

// Makes the code both the current and the only selected character. The paste commands depend on
// that: with a second character selected they are off.
void SelectOnly(TfmFontEditor* e, int code) { e->Grid()->GoToChar(code); }

// Encodes a picture as the clipboard block. The QByteArray constructor copies the bytes, so the
// result outlives the local vector.
QByteArray Block(const TLogo& picture, const std::string& description, const std::string& fileName)
{
    const auto block = EncodeLogoClipBlock(picture.Info(), picture.Pixels(), description, fileName);
    return QByteArray(reinterpret_cast<const char*>(block.data()), qsizetype(block.size()));
}

// Builds clipboard data from pairs of format and bytes. The caller owns the object until it goes
// to QClipboard::setMimeData, which takes ownership, so every use needs a new one.
QMimeData* Mime(std::initializer_list<std::pair<const char*, QByteArray>> formats)
{
    auto* data = new QMimeData;
    for (const auto& [format, bytes] : formats)
        data->setData(QString::fromLatin1(format), bytes);
    return data;
}

// Copies one character through the command and reads back each format offered: the block is
// decoded and compared with the font's pixels, and the PNG is compared with the image made from
// that block.
TEST_F(Clipboard, CopyOffersTheBlockTheFileBlockAndPng)
{
    TfmFontEditor* e = NewEditor();
    auto picture = test::MakePicture(5, 4, 3, 128);
    e->Font()->SetCharPicture(picture->Info(), picture->Pixels(), false, "/p/065.tga", 65);
    e->Font()->SetCharPicture(picture->Info(), picture->Pixels(), false, "", 66);
    SelectOnly(e, 65);
    e->UpdateActions();
    ASSERT_TRUE(e->Action("cm_WinEditCopy")->isEnabled());
    e->Action("cm_WinEditCopy")->trigger();

    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->hasFormat(kCueflyLogoMime));
    EXPECT_TRUE(data->hasFormat(kCueflyLogoFileMime));
    ASSERT_TRUE(data->hasFormat("image/png"));
    const QByteArray bytes = data->data(kCueflyLogoMime);
    TLogoInfo info;
    PixelBuffer pixels;
    std::string description, fileName;
    ASSERT_TRUE(DecodeLogoClipBlock({reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())}, info,
                                    pixels, description, fileName));
    // The description is the target file name without its folder, while the file name field keeps
    // the full path.
    EXPECT_EQ(description, "065.tga");
    EXPECT_EQ(fileName, "/p/065.tga");
    // 5 x 4 makes the 20 pixels compared. They are held against what the font stores, not against
    // the picture passed in.
    EXPECT_EQ(std::vector<uint32_t>(pixels.get(), pixels.get() + 20), CharPixels(*e->Font(), 65));
    // Other programs get the colours with unassociated alpha.
    const QImage png = QImage::fromData(data->data("image/png")).convertToFormat(QImage::Format_ARGB32);
    // The image was converted to ARGB32 first because QImages of different formats never compare
    // equal, and the decoder may choose another format.
    EXPECT_EQ(png, LogoToImage(info, pixels.get()));
    EXPECT_EQ(qAlpha(png.pixel(0, 0)), 128);

    // Without a target file name of its own there is no file block.
    SelectOnly(e, 66);
    e->Copy();
    EXPECT_FALSE(QApplication::clipboard()->mimeData()->hasFormat(kCueflyLogoFileMime));
    EXPECT_FALSE(e->Document()->IsModified()); // copying changes nothing
}

// Puts different data on the clipboard for each row, pastes onto code 65 of a new editor, and
// checks which picture arrived and which file name came with it.
TEST_F(Clipboard, PasteTakesTheBlockFirstThenAnyPictureThenANamedFile)
{
    // The three sources differ in size (3 x 2, 4 x 4 and 6 x 3), so the pasted pixels show which
    // one was taken.
    auto a = test::MakePicture(3, 2, 1, 200);
    auto b = test::MakePicture(4, 4, 9);
    const auto tga = dir_.path() / "named.tga";
    ASSERT_TRUE(SaveLogoToFile(*b, tga.string(), "", {}, 100, gfTarga));
    QImage opaque(6, 3, QImage::Format_RGB32);
    opaque.fill(QColor(10, 20, 30));
    auto opaqueLogo = std::make_unique<TLogo>();
    {
        TLogoInfo info;
        PixelBuffer pixels;
        ASSERT_TRUE(ImageToLogo(opaque, info, pixels));
        opaqueLogo->ExchangeImage(info, pixels);
    }
    // Entries in a text/uri-list end with CR LF.
    const QString uri = QUrl::fromLocalFile(QString::fromStdString(tga.string())).toString() + "\r\n";

    struct Case {
        const char* name;
        // A function rather than an object, because the clipboard takes ownership of what it is
        // given; each row makes its data only when its turn comes.
        std::function<QMimeData*()> data;
        bool link;
        // Not owned. It points at a, b or opaqueLogo, which live until the end of the test.
        const TLogo* expected;
        // The file name code 65 must have afterwards. Paste Link takes over the name in the block
        // or the path of the named file.
        std::string target;
    } cases[] = {
        {"the block before an image", [&] { return Mime({{kCueflyLogoMime, Block(*a, "a", "")}, {"image/png", PngBytes(LogoToImage(b->Info(), b->Pixels()))}}); },
         false, a.get(), ""},
        {"Paste Link takes the block's file name",
         [&] { return Mime({{kCueflyLogoFileMime, Block(*a, "a", "/p/a.tga")}, {kCueflyLogoMime, Block(*a, "a", "/p/a.tga")}}); },
         true, a.get(), "/p/a.tga"},
        {"Paste leaves the file name behind", [&] { return Mime({{kCueflyLogoMime, Block(*a, "a", "/p/a.tga")}}); }, false,
         a.get(), ""},
        {"any image", [&] {
             // Offers the image as a Qt object without encoded PNG bytes; the next row offers only
             // the PNG bytes, and both must give the same character.
             auto* d = new QMimeData;
             d->setImageData(opaque);
             return d;
         },
         false, opaqueLogo.get(), ""},
        {"a PNG from another program", [&] { return Mime({{"image/png", PngBytes(opaque)}}); }, false, opaqueLogo.get(), ""},
        {"a file named by a uri-list", [&] { return Mime({{"text/uri-list", uri.toUtf8()}}); }, false, b.get(), ""},
        {"Paste Link of a named file", [&] { return Mime({{"text/uri-list", uri.toUtf8()}}); }, true, b.get(), tga.string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfmFontEditor* e = NewEditor();
        // The clipboard has to be filled before UpdateActions, as its content decides whether the
        // paste commands are enabled.
        QApplication::clipboard()->setMimeData(c.data());
        SelectOnly(e, 65);
        e->UpdateActions();
        QAction* command = e->Action(c.link ? "cm_WinEditPasteLink" : "cm_WinEditPaste");
        ASSERT_TRUE(command->isEnabled());
        command->trigger();
        EXPECT_EQ(CharPixels(*e->Font(), 65), Normalized(*c.expected));
        EXPECT_EQ(e->Font()->FileNames[65], c.target);
        EXPECT_TRUE(e->Document()->IsModified());
        e->CloseWithMode(0);
    }
}

// Each row pastes something unusable onto a character that already has a picture and a file name,
// then checks that a message came and that font, file name, Modified and clipboard are as before.
TEST_F(Clipboard, BadInputGivesAMessageAndChangesNothing)
{
    auto a = test::MakePicture(3, 2, 1);
    // The pixels take 3 x 2 x 4 = 24 bytes. Cutting 10 from the end leaves 14, the numbers quoted
    // in the expected message.
    QByteArray truncated = Block(*a, "a", "");
    truncated.chop(10);
    const auto junk = dir_.path() / "junk.tga";
    test::WriteFile(junk, std::vector<uint8_t>(300, 0x5A));
    auto uri = [](const std::filesystem::path& p) {
        return (QUrl::fromLocalFile(QString::fromStdString(p.string())).toString() + "\r\n").toUtf8();
    };
    // This block is complete, with one value for each of its 65535 pixels, so it is refused for
    // its width and not for missing data. The QImage row goes one pixel further, to 65536.
    TLogoInfo wide = NewLogoInfo(65535, 1);
    std::vector<uint32_t> widePixels(65535, 0xFFFFFFFF);
    const auto wideBlock = EncodeLogoClipBlock(wide, widePixels.data(), "wide", "");

    struct Case {
        const char* name;
        std::function<QMimeData*()> data;
        // Only the start is compared, so a path that differs from run to run may follow, as after
        // "The picture file ".
        QString message; // the start of it
    } cases[] = {
        {"a truncated block", [&] { return Mime({{kCueflyLogoMime, truncated}}); },
         "The clipboard picture is incomplete: 14 of 24 pixel bytes."},
        {"a few bytes", [&] { return Mime({{kCueflyLogoMime, QByteArray("\x0c\x00\x00", 3)}}); },
         "The clipboard picture is damaged"},
        {"an image wider than a picture can be",
         [&] {
             auto* d = new QMimeData;
             d->setImageData(QImage(65536, 1, QImage::Format_RGB32));
             return d;
         },
         "The picture is too large for a character: 65536 x 1"},
        {"a picture too wide for a character",
         [&] {
             return Mime({{kCueflyLogoMime, QByteArray(reinterpret_cast<const char*>(wideBlock.data()),
                                                       qsizetype(wideBlock.size()))}});
         },
         "The picture is too large for a character: 65535 x 1"},
        {"an image that does not decode", [&] { return Mime({{"image/png", QByteArray("not a png")}}); },
         "The picture on the clipboard cannot be read."},
        {"a missing file", [&] { return Mime({{"text/uri-list", uri(dir_.path() / "gone.tga")}}); },
         "The picture file "},
        {"a file that is no picture", [&] { return Mime({{"text/uri-list", uri(junk)}}); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfmFontEditor* e = NewEditor(RichMachineFont());
        e->Font()->FileNames[65] = "/p/065.tga";
        // Taken after the name is set and before the paste, so any difference later is due to the
        // command. The name is checked separately below.
        const auto before = test::SavedBytes(*e->Font());
        QApplication::clipboard()->setMimeData(c.data());
        // Read back from the clipboard, since calling c.data() again would only build a second
        // object.
        const QStringList formats = QApplication::clipboard()->mimeData()->formats();
        SelectOnly(e, 65);
        e->UpdateActions();
        // Paste is enabled even for damaged data or a missing file: the failure shows up when the
        // command runs, and the user gets a message then.
        ASSERT_TRUE(e->Action("cm_WinEditPaste")->isEnabled());
        QString told;
        // Has to be in place before the command runs, so that its message ends up in told.
        test::CaptureMessage(told);
        e->Action("cm_WinEditPaste")->trigger();
        EXPECT_TRUE(told.startsWith(c.message)) << told.toStdString();
        EXPECT_FALSE(told.isEmpty());
        EXPECT_EQ(test::SavedBytes(*e->Font()), before);
        EXPECT_EQ(e->Font()->FileNames[65], "/p/065.tga");
        EXPECT_FALSE(e->Document()->IsModified());
        EXPECT_EQ(QApplication::clipboard()->mimeData()->formats(), formats);
        e->CloseWithMode(0);
    }
}

// Each row fills the system clipboard, the logo clipboard or neither, selects one or two
// characters, and compares the four paste commands. In the last row both clipboards have a
// picture, yet a second selected character turns all four off.
TEST_F(Clipboard, PasteCommandsFollowTheSelectionAndBothClipboards)
{
    const auto tga = dir_.path() / "f.tga";
    const auto txt = dir_.path() / "f.txt";
    auto a = test::MakePicture(2, 2, 1);
    ASSERT_TRUE(SaveLogoToFile(*a, tga.string(), "", {}, 100, gfTarga));
    // The file exists, so Paste is off because of its kind and not because it is missing. The
    // absent gone.tga in the test above leaves Paste enabled.
    test::WriteFile(txt, {1});
    auto uri = [](const std::filesystem::path& p) {
        return (QUrl::fromLocalFile(QString::fromStdString(p.string())).toString() + "\r\n").toUtf8();
    };
    struct Case {
        const char* name;
        std::function<QMimeData*()> data;
        bool logo;
        bool two;
        // In every row toolPaste is on exactly when paste or logoPaste is, so the tool button
        // works as long as either clipboard can supply a picture.
        bool paste, link, logoPaste, toolPaste;
    } cases[] = {
        {"nothing anywhere", [] { return new QMimeData; }, false, false, false, false, false, false},
        {"an image", [] { auto* d = new QMimeData; d->setImageData(QImage(2, 2, QImage::Format_RGB32)); return d; },
         false, false, true, false, false, true},
        {"a block with a file name", [&] { return Mime({{kCueflyLogoFileMime, Block(*a, "a", "/p/a.tga")}}); }, false,
         false, true, true, false, true},
        {"a named picture file", [&] { return Mime({{"text/uri-list", uri(tga)}}); }, false, false, true, true, false,
         true},
        {"a named text file", [&] { return Mime({{"text/uri-list", uri(txt)}}); }, false, false, false, false, false,
         false},
        {"the logo clipboard only", [] { return new QMimeData; }, true, false, false, false, true, true},
        {"two characters selected", [] { auto* d = new QMimeData; d->setImageData(QImage(2, 2, QImage::Format_RGB32)); return d; },
         true, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfmFontEditor* e = NewEditor();
        QApplication::clipboard()->setMimeData(c.data());
        // The logo clipboard is shared by all editors, so a picture left by an earlier row would
        // enable the logo paste here.
        LogoClipboard().Clear();
        if (c.logo)
            LogoClipboard().Add(a->Info(), a->Pixels(), "", "logo");
        SelectOnly(e, 65);
        // Added after SelectOnly, which would otherwise reduce the selection to 65 again.
        if (c.two)
            e->Grid()->SetSelected(66, true);
        e->UpdateActions();
        EXPECT_EQ(e->Action("cm_WinEditPaste")->isEnabled(), c.paste);
        EXPECT_EQ(e->Action("cm_WinEditPasteLink")->isEnabled(), c.link);
        EXPECT_EQ(e->Action("cm_LogoEditPaste")->isEnabled(), c.logoPaste);
        EXPECT_EQ(e->Action("cm_Paste")->isEnabled(), c.toolPaste);
        e->CloseWithMode(0);
    }
}

// The steps build on each other: what one key leaves in the font, the selection and the two
// clipboards is the starting point of the next.
TEST_F(Clipboard, KeysReachTheSystemClipboardOrTheLogoClipboard)
{
    TfmFontEditor* e = NewEditor(RichMachineFont());
    QApplication::setActiveWindow(e);
    // Qt matches shortcuts only in the active window, so the keys below would do nothing if sent
    // before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(e));
    e->Grid()->setFocus();
    // Refreshes the actions before each key, because the previous step changed the selection or a
    // clipboard and a disabled action does not respond to its shortcut.
    auto key = [e](int k, Qt::KeyboardModifiers mods) {
        e->UpdateActions();
        QTest::keyClick(e->Grid(), Qt::Key(k), mods);
    };

    // Ctrl+C with the current character not selected: Copy is off, the picture goes to the logo
    // clipboard with the character's caption.
    e->Grid()->GoToChar(80);
    e->Grid()->SetCurrentChar(81);
    key(Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(LogoClipboard().Count(), 1);
    EXPECT_EQ(QString::fromStdString(LogoClipboard().Items(0)->Description), e->CharCaption(81));
    EXPECT_FALSE(MimeHasPicture(QApplication::clipboard()->mimeData()));

    // Selected and current: Ctrl+Insert copies to the system clipboard.
    e->Grid()->GoToChar(81);
    key(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(kCueflyLogoMime));
    // Still the one item from the Ctrl+C above: this copy went to the system clipboard alone.
    EXPECT_EQ(LogoClipboard().Count(), 1);

    // Shift+Insert pastes it onto an empty code.
    e->Grid()->GoToChar(100);
    key(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(CharPixels(*e->Font(), 100), CharPixels(*e->Font(), 81));
    EXPECT_TRUE(e->Document()->IsModified());

    // Shift+Delete cuts.
    key(Qt::Key_Delete, Qt::ShiftModifier);
    // Code 100 was still current and selected after the paste, so the cut removes the picture that
    // had just arrived there.
    EXPECT_FALSE(e->Font()->HasPictureData(100));

    // Ctrl+V with only the logo clipboard filled pastes from it, with its file name.
    QApplication::clipboard()->clear();
    LogoClipboard().Clear();
    auto logo = test::MakePicture(3, 3, 7);
    LogoClipboard().Add(logo->Info(), logo->Pixels(), "/p/logo.tga", "logo");
    e->Grid()->GoToChar(101);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(CharPixels(*e->Font(), 101), Normalized(*logo));
    EXPECT_EQ(e->Font()->FileNames[101], "/p/logo.tga");
}

TEST_F(Clipboard, CutCopiesThenDeletes)
{
    TfmFontEditor* e = NewEditor(RichMachineFont());
    e->Grid()->GoToChar(81);
    // Kept before the cut, because the font no longer has the picture afterwards to compare with.
    const auto pixels = CharPixels(*e->Font(), 81);
    e->UpdateActions();
    e->Action("cm_WinEditCut")->trigger();
    EXPECT_FALSE(e->Font()->HasPictureData(81));
    EXPECT_TRUE(e->Document()->IsModified());
    TIncomingPicture pasted;
    QString error;
    // Reads the clipboard directly rather than pasting into the font, to show that the picture was
    // copied before it was deleted.
    ASSERT_TRUE(PasteLogoFromClipboard(pasted, error));
    EXPECT_EQ(Normalized(*pasted.Picture), pixels);
}

TEST_F(Clipboard, SelectedCharactersGoToTheLogoClipboardAndComeBack)
{
    TfmFontEditor* e = NewEditor(RichMachineFont());
    e->Font()->FileNames[80] = "/p/080.tga";
    e->Grid()->GoToChar(80);
    e->Grid()->SetSelected(81, true);
    e->Grid()->SetSelected(10, true); // nothing there
    e->DoLetterJob(TLetterScope::Selected, TLetterJob::SendToLogoClipboard);
    // Three codes were selected, but 10 has no picture and adds no item.
    ASSERT_EQ(LogoClipboard().Count(), 2);
    EXPECT_EQ(LogoClipboard().Items(0)->FileName, "/p/080.tga");
    EXPECT_EQ(QString::fromStdString(LogoClipboard().Items(1)->Description), e->CharCaption(81));
    // The item added last becomes the current one. That is 81, so the paste below must bring 81
    // and not 80.
    EXPECT_EQ(LogoClipboard().CurrentIndex(), 1);
    EXPECT_FALSE(e->Document()->IsModified());

    // The current item onto an empty code, from the Paste drop-down.
    e->Grid()->GoToChar(120);
    e->UpdateActions();
    ASSERT_TRUE(e->Action("cm_LogoEditPaste")->isEnabled());
    e->Action("cm_LogoEditPaste")->trigger();
    EXPECT_EQ(CharPixels(*e->Font(), 120), CharPixels(*e->Font(), 81));
    // The test gives 81 no file name, unlike 80, so the expected one is the name the editor itself
    // reports for 81.
    EXPECT_EQ(e->Font()->FileNames[120], e->TargetFileName(81).toStdString());
    EXPECT_TRUE(e->Document()->IsModified());
}

} // namespace
