#pragma once
// Machine fonts built in code for the editor tests, helpers that answer modal dialogs, and the
// main() of a GUI test program.
#include "base/ByteOrder.h"
#include "base/Stream.h"
#include "fonts/MachineFont.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <ostream>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Readable QStrings in test failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace gs::test {

struct TCharSpec {
    int code;
    int width;
    int height;
    bool extended = false; // stored in an extended RGB record (has a mix-mode flag)
    bool mixDisabled = false;
};

// A blank font numbered `number` with RGBA characters of the given sizes.
inline std::vector<uint8_t> MakeFontBytes(const std::vector<TCharSpec>& chars, int number = 1000)
{
    TMachineFont font;
    font.NewFont(number);
    TMemoryStream ms;
    font.SaveToStream(ms);
    std::vector<uint8_t> bytes(size_t(ms.Size()));
    ms.SetPosition(0);
    ms.Read(bytes.data(), int64_t(bytes.size()));

    std::vector<uint8_t> encoded;
    std::vector<uint8_t> extended;
    for (const TCharSpec& c : chars) {
        uint8_t* dir = bytes.data() + 264 + 10 * c.code;
        if (c.extended) {
            dir[0] = 0xA2;
            storeU32BE(dir + 6, 0);
            const size_t block = size_t(c.width + 1) * size_t(c.height + 1) * 4;
            std::vector<uint8_t> rec(12 + block, 0);
            storeU32BE(rec.data(), uint32_t(12 + block));
            rec[4] = c.mixDisabled ? 0x80 : 0;
            storeU16BE(rec.data() + 8, uint16_t(c.width + 1));
            storeU16BE(rec.data() + 10, uint16_t(c.height + 1));
            for (size_t i = 0; i < size_t(c.width) * c.height; ++i) {
                rec[12 + i * 4 + 0] = 0xFF;
                rec[12 + i * 4 + 3] = 0xFF;
            }
            extended.insert(extended.end(), rec.begin(), rec.end());
        } else {
            dir[0] = 0x22;
            storeU32BE(dir + 6, uint32_t(encoded.size()));
            uint8_t head[8] = {0, 0, 0, 0, 0, 0, 0, 0};
            storeU16BE(head + 4, uint16_t(c.width + 1));
            storeU16BE(head + 6, uint16_t(c.height));
            encoded.insert(encoded.end(), head, head + 8);
            for (int i = 0; i < c.width * c.height; ++i) {
                const uint8_t px[4] = {0xFF, 0x40, 0x80, 0xFF};
                encoded.insert(encoded.end(), px, px + 4);
            }
        }
    }
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
    bytes.insert(bytes.end(), extended.begin(), extended.end());
    uint8_t* header = bytes.data() + 136;
    storeU32BE(header + 98, uint32_t(encoded.size()));
    storeU32BE(header + 94, uint32_t(bytes.size()));
    return bytes;
}

// A font read from the bytes of a font file.
inline std::unique_ptr<TMachineFont> LoadFont(const std::vector<uint8_t>& bytes)
{
    TMemoryStream ms;
    ms.Write(bytes.data(), int64_t(bytes.size()));
    ms.SetPosition(0);
    auto font = std::make_unique<TMachineFont>();
    font->LoadFromStream(ms);
    return font;
}

inline std::unique_ptr<TMachineFont> MakeFont(const std::vector<TCharSpec>& chars, int number = 1000)
{
    return LoadFont(MakeFontBytes(chars, number));
}

// The main of a GUI test program: offscreen, with a private config folder for the run.
inline int RunGuiTests(int argc, char** argv, const std::filesystem::path& configFolder)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("GLYPHSMITH_CONFIG_DIR", QByteArray::fromStdString(configFolder.string()));
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName("Glyphsmith");
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// Runs `answer` on the next modal dialog that opens (polling the event loop).
// Only from inside the dialog's own event loop: a dialog answered while exec() is still showing
// it (a loaded machine can run the timer then) hides before its loop starts, and the loop then
// waits forever. The tests' own code runs outside any event loop, so level 0 means "not yet".
inline void WhenModal(std::function<void(QWidget*)> answer)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && QThread::currentThread()->loopLevel() > 0) {
            timer->stop();
            timer->deleteLater();
            answer(modal);
        }
    });
    timer->start();
}

// Lets the event loop run until `done` holds or `ms` milliseconds have passed.
inline bool WaitFor(const std::function<bool()>& done, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}

// The main() of a GUI test program: an offscreen application, a private config folder, then
// setUp (when given) and the tests.
inline int RunGuiTests(int argc, char** argv, const std::function<void()>& setUp = {})
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TempDir config;
    qputenv("GLYPHSMITH_CONFIG_DIR", QByteArray::fromStdString(config.path().string()));
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName("Glyphsmith");
    QApplication::setQuitOnLastWindowClosed(false);
    if (setUp)
        setUp();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace gs::test
