#pragma once
// Machine fonts built in code for the editor tests, helpers that answer modal dialogs, and the
// main() of a GUI test program.
#include "base/ByteOrder.h"
#include "base/Stream.h"
#include "editor/FontEditor.h"
#include "editor/FontEditors.h"
#include "fonts/MachineFont.h"
#include "glyphsmith/EditorFeatureSet.h"
#include "pictures/LogoTypes.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMessageBox>
#include <QString>
#include <ostream>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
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

// Answers the next file dialog with path, typed into its name field as a user would (selectFile
// leaves a focused name field alone), or cancels it when path is empty. inspect sees the dialog
// first, whatever the answer; before runs just before a file is chosen.
inline void AnswerFileDialog(const std::filesystem::path& path, std::function<void()> before = nullptr,
                             std::function<void(QFileDialog&)> inspect = nullptr)
{
    WhenModal([path, before, inspect](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog)
            return;
        if (inspect)
            inspect(*dialog);
        if (path.empty()) {
            dialog->reject();
            return;
        }
        if (before)
            before();
        const QFileInfo info(QString::fromStdString(path.string()));
        dialog->setDirectory(info.absolutePath());
        dialog->selectFile(info.fileName()); // drops an earlier selection, which would win
        if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            edit->setText(info.fileName());
        static_cast<QDialog*>(dialog)->accept();
    });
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

// The bytes the font saves to (empty for an empty font).
inline std::vector<uint8_t> SavedBytes(TMachineFont& font)
{
    TMemoryStream ms;
    if (!font.SaveToStream(ms))
        return {};
    std::vector<uint8_t> bytes(size_t(ms.Size()));
    ms.SetPosition(0);
    ms.Read(bytes.data(), int64_t(bytes.size()));
    return bytes;
}

// The pixels of a character in the font's own palette (empty without a picture).
inline std::vector<uint32_t> CharPixels(const TMachineFont& font, int code)
{
    const std::unique_ptr<TLogoLetter> letter = font.CreateLetter(code, nullptr);
    return letter && !letter->IsEmpty() ? std::vector<uint32_t>(letter->Pixels(), letter->Pixels() + letter->Info().PixelCount())
                                        : std::vector<uint32_t>();
}

// The pixels of a normalised copy of the picture, for comparing with what a character holds.
inline std::vector<uint32_t> Normalized(const TLogo& logo)
{
    TLogo copy;
    copy.Assign(logo);
    copy.Normalize();
    return {copy.Pixels(), copy.Pixels() + copy.Info().PixelCount()};
}

// A picture whose pixels differ from pixel to pixel (associated alpha, all valid).
inline std::unique_ptr<TLogo> MakePicture(int width, int height, uint32_t seed, uint8_t alpha = 255)
{
    TLogoInfo info = NewLogoInfo(width, height);
    PixelBuffer pixels = AllocPixels(info.PixelCount());
    for (size_t i = 0; i < info.PixelCount(); ++i) {
        const uint8_t r = uint8_t((i * 37 + seed) % (alpha + 1u));
        const uint8_t g = uint8_t((i * 11 + seed * 3) % (alpha + 1u));
        const uint8_t b = uint8_t((seed * 7 + i) % (alpha + 1u));
        pixels[i] = MakePel(alpha, r, g, b);
    }
    auto logo = std::make_unique<TLogo>();
    logo->ExchangeImage(info, pixels);
    return logo;
}

// Enter, move and drop at pos on target, as the drag machinery would send them, with the keys
// held and the actions the source offers; the action the target took, or Qt::IgnoreAction when
// it refused at any step (it then gets a leave). Without drop, the drag leaves after the move
// and the move's answer comes back.
inline Qt::DropAction DeliverDrag(const QMimeData* data, QWidget* target, const QPoint& pos,
                                  Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                                  Qt::DropActions offered = Qt::CopyAction, bool drop = true)
{
    const Qt::DropAction proposed = (offered & Qt::CopyAction) ? Qt::CopyAction
                                    : (offered & Qt::MoveAction) ? Qt::MoveAction
                                                                 : Qt::LinkAction;
    QDragEnterEvent enter(pos, offered, data, Qt::LeftButton, modifiers);
    enter.ignore();
    QApplication::sendEvent(target, &enter);
    bool accepted = enter.isAccepted();
    Qt::DropAction answer = Qt::IgnoreAction;
    if (accepted) {
        QDragMoveEvent move(pos, offered, data, Qt::LeftButton, modifiers);
        move.setDropAction(proposed);
        move.ignore();
        QApplication::sendEvent(target, &move);
        accepted = move.isAccepted();
        answer = accepted ? move.dropAction() : Qt::IgnoreAction;
    }
    if (!accepted || !drop) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
        return answer;
    }
    QDropEvent dropEvent(QPointF(pos), offered, data, Qt::LeftButton, modifiers);
    dropEvent.setDropAction(proposed);
    dropEvent.ignore();
    QApplication::sendEvent(target, &dropEvent);
    return dropEvent.isAccepted() ? dropEvent.dropAction() : Qt::IgnoreAction;
}

// Answers the next message box with its default button and hands back its text.
inline void CaptureMessage(QString& text)
{
    WhenModal([&text](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            text = box->text();
            box->accept();
        }
    });
}

// Closes every open editor without asking and lets Qt delete them.
inline void CloseEveryEditor()
{
    for (gui::TfmFontEditor* e : std::vector<gui::TfmFontEditor*>(gui::TFontEditors::Instance().List()))
        e->CloseWithMode(0);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The main of a GUI test program: the Qt platform ("offscreen" unless the tests need a real X
// server), a private config folder (configReady sees it first), the application object, setUp,
// the tests.
inline int RunGuiTests(int argc, char** argv, const char* platform = "offscreen",
                       const std::function<void(const std::filesystem::path&)>& configReady = nullptr,
                       const std::function<void()>& setUp = nullptr)
{
    qputenv("QT_QPA_PLATFORM", platform);
    TempDir config;
    qputenv("GLYPHSMITH_CONFIG_DIR", QByteArray::fromStdString(config.path().string()));
    if (configReady)
        configReady(config.path());
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName("Glyphsmith");
    QApplication::setQuitOnLastWindowClosed(false);
    gui::AddEditorFeatures();
    if (setUp)
        setUp();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace gs::test
