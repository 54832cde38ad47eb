#pragma once
// Helpers of the palette designer tests: answering a modal window of a given kind, delivering a
// drag to a target with real drag events, and recording the colour drags the designer starts.
#include "../GuiFixtures.h"
#include "features/palette/ColorDrag.h"
#include "features/palette/PaletteMgr.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace gs::test {

inline uint32_t Rgb(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }

// Runs answer on the next modal window of kind T (modal windows of other kinds are passed over).
template <class T>
void WhenModalOf(std::function<void(T*)> answer)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (T* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            answer(modal);
        }
    });
    timer->start();
}

// Takes over the colour drags while it lives: records each, with what the program showed while
// it was going on, and drops it on a target when one is set.
struct TDragRecorder {
    struct Drag {
        uint32_t color = 0;
        QString name;
        bool activeDuring = false;
        QString labelDuring;
        Qt::DropAction result = Qt::IgnoreAction;
    };
    std::vector<Drag> drags;
    QWidget* target = nullptr;
    QPoint targetPos;
    gui::TfmPaletteMgr* window = nullptr; // whose drag label is read during the drag

    TDragRecorder()
    {
        gui::SetColorDragRunner([this](QDrag& drag) {
            Drag d;
            const auto* data = gui::ColorDragData(drag.mimeData());
            EXPECT_NE(data, nullptr);
            if (data) {
                d.color = data->Color();
                d.name = data->Name();
            }
            d.activeDuring = gui::ColorDragActive();
            if (window)
                d.labelDuring = window->DragLabel()->text();
            if (target)
                d.result = DeliverDrag(drag.mimeData(), target, targetPos);
            drags.push_back(d);
            return d.result;
        });
    }
    ~TDragRecorder() { gui::SetColorDragRunner({}); }
};

} // namespace gs::test
