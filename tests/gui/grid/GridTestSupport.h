#pragma once
// A shown character grid on a small machine font, with thumbnails made by the test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <map>
#include <memory>

#include "base/Stream.h"
#include "core/fonts/FontBuilder.h"
#include "editor/CharGrid.h"
#include "fonts/MachineFont.h"
#include "pictures/LogoTypes.h"

namespace gs::test {

inline QApplication& App()
{
    static int argc = 1;
    static char name[] = "test-gui-grid";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

// Opaque picture of one colour (premultiplied A, B, G, R pixels), its left half fully transparent
// when halfClear is set.
inline std::unique_ptr<TLogo> SolidLogo(int w, int h, uint8_t r, uint8_t g, uint8_t b, bool halfClear = false)
{
    auto logo = std::make_unique<TLogo>();
    logo->SetInfo(NewLogoInfo(w, h));
    PixelBuffer px = AllocPixels(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[size_t(y) * w + x] = (halfClear && x < w / 2)
                                        ? 0u
                                        : (uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | 0xFFu);
    logo->SetPixels(std::move(px));
    return logo;
}

// Font: pictures at 65 (A), 66 (B, mix mode disabled), 70 and 100; code 120 has only a target file.
inline std::vector<uint8_t> SmallFontBytes()
{
    FontBuilder b;
    b.AddExt(65, 20, 10);
    b.AddExt(66, 12, 12, true);
    b.AddExt(70, 30, 20);
    b.AddExt(100, 8, 30);
    return b.Build();
}

struct GridHarness {
    TMachineFont font;
    std::map<int, std::unique_ptr<TLogo>> thumbs;
    int sample = -1;
    std::unique_ptr<TCharGrid> grid;

    explicit GridHarness(int viewportWidth = 482, int height = 400)
    {
        App();
        TMemoryStream in(SmallFontBytes());
        EXPECT_TRUE(font.LoadFromStream(in));
        font.FileNames[120] = "/pictures/120.tga";
        thumbs[65] = SolidLogo(20, 10, 255, 0, 0, true);
        thumbs[66] = SolidLogo(12, 12, 0, 0, 255);
        thumbs[70] = SolidLogo(30, 20, 0, 160, 0);
        thumbs[100] = SolidLogo(8, 30, 200, 100, 0);
        grid = std::make_unique<TCharGrid>();
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        grid->SetFont(&font);
        grid->SetThumbnailProvider([this](int code) -> const TLogo* {
            auto it = thumbs.find(code);
            return it == thumbs.end() ? nullptr : it->second.get();
        });
        grid->SetSampleCharProvider([this] { return sample; });
        grid->resize(viewportWidth + 40, height);
        grid->show();
        grid->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
        SetViewportWidth(viewportWidth);
        grid->RebuildGrid();
    }

    void SetViewportWidth(int width)
    {
        grid->resize(grid->width() + width - grid->viewport()->width(), grid->height());
        QApplication::processEvents();
    }

    QWidget* Canvas() const { return grid->widget(); }
    // The centre of a cell in the canvas' coordinates, where mouse events go.
    QPoint CellCentre(int code) const { return grid->CellRect(code).center() - Canvas()->pos(); }

    void Click(int code, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseClick(Canvas(), button, mods, CellCentre(code));
    }

    std::vector<int> SelectedCodes() const
    {
        std::vector<int> codes;
        for (int c = 0; c < kGridCodes; ++c)
            if (grid->IsSelected(c))
                codes.push_back(c);
        return codes;
    }

    // The grid as shown on screen, and one pixel of a cell in it.
    QImage Shot() const { return grid->viewport()->grab().toImage(); }
    QRgb CellPixel(const QImage& shot, int code, int x, int y) const
    {
        const QPoint at = grid->CellRect(code).topLeft() + QPoint(x, y);
        return shot.pixel(at) & 0xFFFFFF;
    }
};

inline QRgb Rgb(int r, int g, int b) { return QRgb((r << 16) | (g << 8) | b); }
inline QRgb Rgb(const QColor& c) { return c.rgb() & 0xFFFFFF; }

} // namespace gs::test
