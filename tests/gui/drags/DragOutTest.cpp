// What other programs get from a picture drag: a file in the private drag folder
// (text/uri-list), the picture as PNG, and the cuefly block, each decoded back here; the picture
// that follows the pointer; and the logo clipboard viewer's drag of the picture's file alone.
#include "DragFixtures.h"

#include "pictures/LogoClipBlock.h"
#include "widgets/DragFolder.h"
#include "widgets/LogoImage.h"
#include "widgets/PictureTransfer.h"

#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <span>

using namespace gs;
using namespace gs::gui;

namespace {

class DragOut : public test::DragTest {
protected:
    // Starts a drag of the character and hands back a copy of what the drag offered.
    std::map<QString, QByteArray> DragOf(TfmFontEditor& editor, int code, QStringList* files = nullptr)
    {
        std::map<QString, QByteArray> offered;
        test::TPictureDragRecorder recorder;
        recorder.during = [&](QDrag& drag) {
            const QMimeData* data = drag.mimeData();
            for (const QString& format : data->formats())
                offered[format] = data->data(format);
            if (files)
                for (const QUrl& url : data->urls())
                    *files << url.toLocalFile();
        };
        editor.StartCharDrag(code);
        EXPECT_EQ(recorder.drags, 1);
        return offered;
    }
};

TEST_F(DragOut, TheDataDecodesBackToTheCharacter)
{
    // Half transparent, so that the alpha travels too.
    auto font = std::make_unique<TMachineFont>();
    font->NewFont(1000);
    const auto picture = test::MakePicture(13, 7, 5, 160);
    font->SetCharPicture(picture->Info(), picture->Pixels(), false, "/pictures/a65.tga", 65);
    TfmFontEditor* e = NewEditor(std::move(font));
    const std::unique_ptr<TLogoLetter> letter = e->Font()->CreateLetter(65, &e->Font()->Palette());

    QStringList files;
    const auto offered = DragOf(*e, 65, &files);
    EXPECT_TRUE(offered.count("text/uri-list"));
    EXPECT_TRUE(offered.count("image/png"));
    EXPECT_TRUE(offered.count(kCueflyLogoMime));
    EXPECT_TRUE(offered.count(kCueflyLogoFileMime)) << "the character has a file name";

    // The file: named after the character's file, in a private folder, holding the picture.
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(QFileInfo(files[0]).fileName(), "a65.tga");
    EXPECT_TRUE(files[0].startsWith(DragFolder()));
    for (const QString& folder : {DragFolder(), QFileInfo(files[0]).absolutePath()})
        EXPECT_EQ(std::filesystem::status(folder.toStdString()).permissions() & std::filesystem::perms::mask,
                  std::filesystem::perms::owner_all)
            << folder.toStdString();
    const std::unique_ptr<TLogo> fromFile = LoadLogoFromFile(files[0].toStdString());
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(test::PicturePixels(*fromFile), test::PicturePixels(*letter));
    EXPECT_EQ(QString::fromUtf8(offered.at("text/uri-list")).trimmed(), QUrl::fromLocalFile(files[0]).toString());

    // The PNG: the picture with unassociated alpha, pixel for pixel.
    const QImage png = QImage::fromData(offered.at("image/png"), "PNG").convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(png, LogoToImage(letter->Info(), letter->Pixels()).convertToFormat(QImage::Format_ARGB32));

    // The block: the picture with its description and file name.
    const QByteArray& block = offered.at(kCueflyLogoMime);
    TLogoInfo info;
    PixelBuffer pixels;
    std::string description, fileName, error;
    ASSERT_TRUE(ReadPastedLogoBlock(std::span(reinterpret_cast<const uint8_t*>(block.constData()), size_t(block.size())),
                                    info, pixels, description, fileName, error));
    EXPECT_EQ(description, "Asc065");
    EXPECT_EQ(fileName, "/pictures/a65.tga");
    EXPECT_EQ(std::vector<uint32_t>(pixels.get(), pixels.get() + info.PixelCount()), test::PicturePixels(*letter));

    // The folder goes with the program.
    const QString folder = DragFolder();
    RemoveDragFolder();
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(DragOut, FileNamesFollowTheCharacter)
{
    auto font = test::FontWithPictures({{65, {6, 6}}, {66, {6, 6}}});
    const auto alpha = test::MakePicture(6, 6, 9, 128);
    font->SetCharPicture(alpha->Info(), alpha->Pixels(), false, "/pictures/b.bmp", 67);
    font->FileNames[66] = "/pictures/notes.txt"; // no picture file name: named after the character
    TfmFontEditor* e = NewEditor(std::move(font));
    const auto names = [&](int code) {
        QStringList files, names;
        DragOf(*e, code, &files);
        for (const QString& f : files)
            names << QFileInfo(f).fileName();
        return names;
    };
    EXPECT_EQ(names(65), QStringList{"Asc065.tga"});
    EXPECT_EQ(names(66), QStringList{"Asc066.tga"});
    EXPECT_EQ(names(67), (QStringList{"b.bmp", "b_Alpha.bmp"})) << "a bitmap with alpha brings its alpha file";
    EXPECT_EQ(DragFileName("../../etc/x", ""), "_.._etc_x.tga");
    EXPECT_EQ(DragFileName("", "/p/.hidden.tga"), "picture.tga");
}

// The picture that follows the pointer shows the file-name dot only for a character that has a
// file name.
TEST_F(DragOut, TheDragImageShowsTheFileNameDot)
{
    auto font = test::FontWithPictures({{65, {20, 20}}, {66, {20, 20}}});
    font->FileNames[65] = "/pictures/a.tga";
    const TSubPalette palette = font->Palette();
    const TLogoDragObject withFile(*font, 65, palette, "A", nullptr);
    const TLogoDragObject without(*font, 66, palette, "B", nullptr);
    const QImage a = withFile.DragImage(), b = without.DragImage();
    EXPECT_EQ(a.size(), QSize(60, 48));
    EXPECT_EQ(QColor(a.pixel(9, 2)), QColor(250, 200, 32));
    EXPECT_NE(QColor(b.pixel(9, 2)), QColor(250, 200, 32));
    // The picture sits 14 pixels in, centred in the rest.
    EXPECT_EQ(QColor(a.pixel(5, 24)), QColor(b.pixel(5, 24))) << "left of the picture: background";
    EXPECT_NE(QColor(a.pixel(37, 24)), QPalette().color(QPalette::Button));
}

// Ctrl+drag from the clipboard viewer: the picture's file only, for an item that came from a
// file; the item itself stays and no picture drag runs.
TEST_F(DragOut, TheViewersCtrlDragOffersTheFileOnly)
{
    const auto item = test::MakePicture(8, 8, 3);
    LogoClipboard().Add(item->Info(), item->Pixels(), "/logos/bug.tga", "Bug");
    LogoClipboard().Add(test::MakePicture(9, 9, 4)->Info(), test::MakePicture(9, 9, 4)->Pixels(), "", "Plain");
    ShowLogoClipViewer();
    TfmLogoClipViewer& viewer = LogoClipViewer();
    QStringList formats, files;
    bool active = true;
    test::TPictureDragRecorder recorder;
    recorder.during = [&](QDrag& drag) {
        formats = drag.mimeData()->formats();
        for (const QUrl& url : drag.mimeData()->urls())
            files << url.toLocalFile();
        active = PictureDragActive();
    };
    for (int position = 0; position < 2; ++position) {
        const QPoint p = viewer.TileRect(position).center();
        const int before = recorder.drags;
        viewer.TilePressed(position, p, Qt::LeftButton);
        viewer.TileMoved(p + QPoint(0, 11), Qt::ControlModifier);
        EXPECT_EQ(recorder.drags, before) << "11 pixels are not yet a drag";
        viewer.TileMoved(p + QPoint(0, 12), Qt::ControlModifier);
        viewer.TileReleased();
    }
    EXPECT_EQ(recorder.drags, 1) << "only the item with a file name drags its file";
    EXPECT_EQ(formats, QStringList{"text/uri-list"});
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(QFileInfo(files[0]).fileName(), "bug.tga");
    EXPECT_FALSE(active);
    EXPECT_EQ(LogoClipboard().Count(), 2);
}

} // namespace
