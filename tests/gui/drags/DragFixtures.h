#pragma once
// Editors, pictures and picture files for the drag tests, and a picture drag runner that delivers
// the drag to a target with real drag events.
#include "../GuiFixtures.h"
#include "editor/FontDocument.h"
#include "editor/FontEditor.h"
#include "fonts/MachineFont.h"
#include "clipboard/LogoClipboard.h"
#include "pictures/PictureFiles.h"
#include "support/TestSupport.h"
#include "widgets/LogoClipViewer.h"
#include "widgets/PictureDrag.h"

#include <QApplication>
#include <QDrag>
#include <QScrollArea>

#include <optional>

namespace gs::test {

// A font numbered 1000 with a picture of the given size at each code.
inline std::unique_ptr<TMachineFont> FontWithPictures(const std::vector<std::pair<int, QSize>>& chars, uint32_t seed = 1)
{
    auto font = std::make_unique<TMachineFont>();
    font->NewFont(1000);
    for (const auto& [code, size] : chars) {
        const auto picture = MakePicture(size.width(), size.height(), seed + uint32_t(code), 255);
        font->SetCharPicture(picture->Info(), picture->Pixels(), false, "", code);
    }
    return font;
}

inline std::vector<uint32_t> PicturePixels(const TLogo& picture)
{
    return std::vector<uint32_t>(picture.Pixels(), picture.Pixels() + picture.Info().PixelCount());
}

// Writes a Targa file of the picture.
inline std::filesystem::path WritePicture(const std::filesystem::path& path, const TLogo& picture)
{
    EXPECT_TRUE(SaveLogoToFile(picture, path.string(), "", nullptr, 100, gfTarga));
    return path;
}

// Where a drop onto a cell of the editor goes: the grid's canvas and the cell's centre on it.
struct TCellTarget {
    QWidget* widget;
    QPoint pos;
};
inline TCellTarget CellTarget(gui::TfmFontEditor& editor, int code)
{
    TCharGrid& grid = *editor.Grid();
    grid.ScrollCharIntoView(code);
    return {grid.widget(), grid.widget()->mapFrom(grid.viewport(), grid.CellRect(code).center())};
}

// Takes over the picture drags while it lives: each drag goes to the target (when one is set)
// with the keys given; what the drag showed is recorded.
struct TPictureDragRecorder {
    QWidget* target = nullptr;
    QPoint pos;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    int drags = 0;
    bool activeDuring = false;
    Qt::DropActions offered;
    QPixmap copyCursor; // the drag's cursor for a copy after the target answered
    std::function<void(QDrag&)> during;

    TPictureDragRecorder()
    {
        gui::SetPictureDragRunner([this](QDrag& drag, Qt::DropActions actions) {
            ++drags;
            activeDuring = gui::PictureDragActive();
            offered = actions;
            if (during)
                during(drag);
            Qt::DropAction result = Qt::IgnoreAction;
            if (target)
                result = DeliverDrag(drag.mimeData(), target, pos, modifiers, actions);
            copyCursor = drag.dragCursor(Qt::CopyAction);
            return result;
        });
    }
    ~TPictureDragRecorder() { gui::SetPictureDragRunner({}); }
};

// Answers every message box that shows while it lives and keeps the last one's text.
class TMessageCatcher {
public:
    TMessageCatcher()
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                box && box->isVisible() && QThread::currentThread()->loopLevel() > 0) {
                text = box->text();
                box->accept();
            }
        });
        timer_.start();
    }
    // Lets the event loop run until a message came or ms passed; its text.
    QString Wait(int ms = 300)
    {
        WaitFor([this] { return !text.isEmpty(); }, ms);
        return text;
    }
    QString text;

private:
    QTimer timer_;
};

class DragTest : public ::testing::Test {
protected:
    void SetUp() override { LogoClipboard().Clear(); }
    void TearDown() override
    {
        CloseEveryEditor();
        LogoClipboard().Clear();
        gui::DestroyLogoClipViewer();
        // Messages shown after a drop go with their editor.
        QApplication::processEvents();
    }

    gui::TfmFontEditor* NewEditor(std::unique_ptr<TMachineFont> font)
    {
        gui::TfmFontEditor* e = gui::CreateEditor(std::move(font));
        e->Document()->SetUntitledFormat(gui::ffInfinit);
        e->show();
        QApplication::processEvents();
        return e;
    }

    TempDir dir_;
};

} // namespace gs::test
