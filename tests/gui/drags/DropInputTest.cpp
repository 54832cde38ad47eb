// What drops from other programs bring to the cells: several picture files at once (one per
// selected cell, in code order, or on the cells from the one under the pointer), as one edit;
// and bad input (folders, files that are no pictures, damaged data, a picture too large halfway
// through), which is reported and leaves the font as it was.
#include "DragFixtures.h"

#include "support/FifoGuard.h"
#include "widgets/LogoImage.h"
#include "widgets/PictureTransfer.h"

#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QUrl>

using namespace gs;
using namespace gs::gui;

namespace {

class DropInput : public test::DragTest {
protected:
    // Files of distinct pictures f0.tga, f1.tga... in the test folder, and their pixels.
    QList<QUrl> Files(int count, std::vector<std::vector<uint32_t>>* pixels = nullptr)
    {
        QList<QUrl> urls;
        for (int i = 0; i < count; ++i) {
            const auto picture = test::MakePicture(6 + i, 4 + i, uint32_t(100 + 17 * i));
            const auto path = test::WritePicture(dir_.path() / ("f" + std::to_string(i) + ".tga"), *picture);
            urls << QUrl::fromLocalFile(QString::fromStdString(path.string()));
            if (pixels)
                pixels->push_back(test::PicturePixels(*picture));
        }
        return urls;
    }

    // Drops the data on the cell and hands back the message the drop showed (empty for none).
    QString Drop(TfmFontEditor& editor, int code, const QMimeData& data,
                 Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        test::TMessageCatcher messages;
        const test::TCellTarget cell = test::CellTarget(editor, code);
        test::DeliverDrag(&data, cell.widget, cell.pos, keys, Qt::CopyAction | Qt::LinkAction);
        return messages.Wait();
    }

    TfmFontEditor* Editor()
    {
        TfmFontEditor* e = NewEditor(test::FontWithPictures({{66, {5, 5}}}));
        QObject::connect(e->Document(), &TFontDocument::edited, e,
                         [this](const std::shared_ptr<const TFontEdit>& edit) { edits_.push_back(edit); });
        return e;
    }

    std::vector<std::shared_ptr<const TFontEdit>> edits_;
};

TEST_F(DropInput, SeveralFilesFillTheSelectedCellsInCodeOrderAsOneEdit)
{
    TfmFontEditor* e = Editor();
    TCodeFlags selected{};
    for (int c : {30, 10, 20})
        selected[size_t(c)] = true;
    e->Grid()->SetSelection(selected);
    std::vector<std::vector<uint32_t>> pixels;
    QMimeData data;
    data.setUrls(Files(3, &pixels));

    EXPECT_EQ(Drop(*e, 20, data), "");
    EXPECT_EQ(test::CharPixels(*e->Font(), 10), pixels[0]);
    EXPECT_EQ(test::CharPixels(*e->Font(), 20), pixels[1]);
    EXPECT_EQ(test::CharPixels(*e->Font(), 30), pixels[2]);
    EXPECT_EQ(e->Grid()->Selected(), selected) << "the selection showed where the files went";
    ASSERT_EQ(edits_.size(), 1u);
    EXPECT_EQ(edits_[0]->Name, "Drop");
    EXPECT_EQ(edits_[0]->Change.Codes().count(), 3u);
    EXPECT_TRUE(e->Font()->FileNames[10].empty()) << "a plain drop takes no file name";
}

TEST_F(DropInput, SeveralFilesOnAnUnselectedCellGoToItAndTheCodesAfterIt)
{
    TfmFontEditor* e = Editor();
    std::vector<std::vector<uint32_t>> pixels;
    QMimeData data;
    const QList<QUrl> urls = Files(3, &pixels);
    data.setUrls(urls);

    EXPECT_EQ(Drop(*e, 100, data, Qt::ShiftModifier | Qt::ControlModifier), "");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(test::CharPixels(*e->Font(), 100 + i), pixels[size_t(i)]);
        EXPECT_EQ(e->Font()->FileNames[size_t(100 + i)], urls[i].toLocalFile().toStdString()) << "linked";
    }
    // Near the end of the grid the pictures that have no cell left are left out, and said so.
    EXPECT_EQ(Drop(*e, 190, data), "3 pictures were dropped on 2 characters: the other pictures were left out.");
    EXPECT_EQ(test::CharPixels(*e->Font(), 190), pixels[0]);
    EXPECT_EQ(test::CharPixels(*e->Font(), 191), pixels[1]);
    EXPECT_EQ(edits_.size(), 2u);
}

TEST_F(DropInput, BadInputIsReportedAndTheFontStaysAsItWas)
{
    const auto good = test::WritePicture(dir_.path() / "good.tga", *test::MakePicture(4, 4, 1));
    // Wider than a character record can hold (BMP, since Targa cannot hold it either).
    const auto wide = dir_.path() / "wide.bmp";
    ASSERT_TRUE(SaveLogoToFile(*test::MakePicture(65535, 1, 2), wide.string(), "", nullptr, 100, gfBitmap));
    const auto text = dir_.path() / "notes.txt";
    test::WriteFile(text, std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'});
    std::filesystem::create_directories(dir_.path() / "folder");
    const auto url = [](const std::filesystem::path& p) { return QUrl::fromLocalFile(QString::fromStdString(p.string())); };
    const QString missing = QString::fromStdString((dir_.path() / "missing.tga").string());
    test::FifoGuard fifo(dir_.path() / "pipe.tga");
    // The thumbnail cache's fuzzing find: a PNG whose text chunk claims about 2 GB.
    QFile seed(QStringLiteral(GLYPHSMITH_FUZZ_CORPUS "/gui_thumbnail_entry/text-length-past-end.png"));
    ASSERT_TRUE(seed.open(QIODevice::ReadOnly));
    const QByteArray hostile = seed.readAll();
    const auto hostileFile = dir_.path() / "hostile.png";
    test::WriteFile(hostileFile, std::vector<uint8_t>(hostile.begin(), hostile.end()));

    struct Case {
        const char* name;
        std::function<void(QMimeData&)> fill;
        QString message; // the start of the message
    };
    const Case cases[] = {
        {"a folder", [&](QMimeData& d) { d.setUrls({url(dir_.path() / "folder")}); },
         QStringLiteral("\"%1\" is a folder, not a picture file.").arg(QString::fromStdString((dir_.path() / "folder").string()))},
        {"a file that is no picture", [&](QMimeData& d) { d.setUrls({url(text)}); },
         QStringLiteral("The file %1 holds no picture this program can read.").arg(QString::fromStdString(text.string()))},
        {"a file that is gone", [&](QMimeData& d) { d.setUrls({QUrl::fromLocalFile(missing)}); },
         QStringLiteral("The picture file %1 does not exist.").arg(missing)},
        {"an address elsewhere", [&](QMimeData& d) { d.setUrls({QUrl("https://example.com/a.tga")}); },
         QStringLiteral("\"https://example.com/a.tga\" is not a file on this computer.")},
        {"a good file and a bad one", [&](QMimeData& d) { d.setUrls({url(good), url(text)}); },
         QStringLiteral("The file %1 holds no picture").arg(QString::fromStdString(text.string()))},
        {"a picture too large, halfway", [&](QMimeData& d) { d.setUrls({url(good), url(wide)}); },
         QStringLiteral("The picture is too large for a character: 65535 x 1")},
        {"a damaged block", [](QMimeData& d) { d.setData(kCueflyLogoMime, QByteArray("\x0c\0\0\0garbage", 11)); }, QString()},
        {"damaged image data", [](QMimeData& d) { d.setData("image/png", QByteArray("not a png")); },
         QStringLiteral("The dropped picture cannot be read.")},
        {"PNG data claiming more than it holds", [&](QMimeData& d) { d.setData("image/png", hostile); },
         QStringLiteral("The dropped picture cannot be read.")},
        {"a PNG file claiming more than it holds", [&](QMimeData& d) { d.setUrls({url(hostileFile)}); },
         QStringLiteral("The file %1 holds no picture").arg(QString::fromStdString(hostileFile.string()))},
        {"a named pipe", [&](QMimeData& d) { d.setUrls({url(fifo.Path())}); },
         QStringLiteral("\"%1\" is not a regular file.").arg(QString::fromStdString(fifo.Path().string()))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfmFontEditor* e = Editor();
        const std::vector<uint8_t> before = test::SavedBytes(*e->Font());
        QMimeData data;
        c.fill(data);
        const QString message = Drop(*e, 40, data);
        EXPECT_FALSE(message.isEmpty());
        EXPECT_TRUE(message.startsWith(c.message)) << message.toStdString();
        EXPECT_EQ(test::SavedBytes(*e->Font()), before);
        EXPECT_FALSE(e->Document()->IsModified());
        EXPECT_TRUE(edits_.empty());
        test::CloseEveryEditor();
        edits_.clear();
    }
    EXPECT_FALSE(fifo.Released()) << "the drop blocked opening the pipe";
}

// Image files of other kinds (PNG) come in through Qt's readers, without a file name to link.
TEST_F(DropInput, APngFileIsTakenAsAPictureWithoutAFileName)
{
    TfmFontEditor* e = Editor();
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(qRgba(10, 200, 30, 255));
    const QString path = QString::fromStdString((dir_.path() / "p.png").string());
    ASSERT_TRUE(image.save(path));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    EXPECT_EQ(Drop(*e, 50, data, Qt::ShiftModifier | Qt::ControlModifier), "");
    EXPECT_EQ(test::CharPixels(*e->Font(), 50), std::vector<uint32_t>(6, MakePel(255, 10, 200, 30)));
    EXPECT_TRUE(e->Font()->FileNames[50].empty());
}

} // namespace
