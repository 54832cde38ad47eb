// Every enabled command of the editor, run on a loaded font and on a blank one, with every dialog
// it opens answered with Cancel (or Escape): the program lives on, and a command whose dialog was
// cancelled has left the font as it was.
#include "../GuiFixtures.h"
#include "core/fonts/FontBuilder.h"
#include "editor/FontEditor.h"
#include "editor/FontEditors.h"
#include "fonts/MachineFont.h"
#include "clipboard/LogoClipboard.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <gtest/gtest.h>

#include <cstdio>

using namespace gs;
using namespace gs::gui;

namespace {

// The window's commands and every entry of the character menu, in a fixed order.
std::vector<QAction*> AllCommands(TfmFontEditor* e)
{
    std::vector<QAction*> all;
    for (QAction* a : e->actions())
        all.push_back(a);
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                continue;
            if (a->menu())
                walk(a->menu());
            else
                all.push_back(a);
        }
    };
    walk(e->LetterMenu());
    return all;
}

struct FontSnapshot {
    std::vector<uint8_t> bytes;
    std::array<std::string, kFontCodes> names;
    bool modified;
    bool operator==(const FontSnapshot&) const = default;
};

FontSnapshot Snapshot(TfmFontEditor* e) { return {test::SavedBytes(*e->Font()), e->Font()->FileNames, e->Document()->IsModified()}; }

// Closes whatever modal window or pop-up menu appears, as a user pressing Cancel or Escape would.
class TDismisser : public QObject {
public:
    TDismisser()
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                names << QString::fromLatin1(dialog->metaObject()->className());
                dialog->reject(); // a message box answers with its Escape button: Cancel, No or OK
            }
        });
        timer_.start();
    }
    QStringList names;

private:
    QTimer timer_;
};

class MenuGuard : public ::testing::TestWithParam<bool> {
protected:
    void TearDown() override { CloseAll(); }
    static void CloseAll()
    {
        test::CloseEveryEditor();
    }

    // A loaded, saved Infinit font with every kind of character, or a new blank font; the system
    // and the logo clipboard both hold a picture so that the paste commands are on too.
    TfmFontEditor* Prepare(bool loaded)
    {
        TfmFontEditor* e = nullptr;
        if (loaded) {
            const auto path = dir_.path() / "rich.fnt";
            test::WriteFile(path, test::RichFont().Build());
            e = TFontEditors::Instance().OpenInfinit(nullptr, QString::fromStdString(path.string()), true);
            e->Font()->FileNames[81] = "/p/081.tga";
            e->Grid()->GoToChar(81);
            e->Grid()->SetMarked(80, true);
        } else {
            e = CreateEditor();
            e->show();
        }
        auto picture = test::MakePicture(4, 3, 5);
        LogoClipboard().Clear();
        LogoClipboard().Add(picture->Info(), picture->Pixels(), "/p/logo.tga", "logo");
        QImage image(3, 3, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QApplication::clipboard()->setImage(image);
        e->UpdateActions();
        e->PrepareLetterMenu();
        e->PreparePictureMenus();
        return e;
    }

    test::TempDir dir_;
};

TEST_P(MenuGuard, EveryEnabledCommandRunsAndCancelledOnesChangeNothing)
{
    const bool loaded = GetParam();
    const size_t count = AllCommands(Prepare(loaded)).size();
    CloseAll();
    int ran = 0;
    int cancelled = 0;
    for (size_t i = 0; i < count; ++i) {
        TfmFontEditor* e = Prepare(loaded);
        QAction* command = AllCommands(e)[i];
        const QString name = command->objectName().isEmpty() ? command->text() : command->objectName();
        SCOPED_TRACE(name.toStdString());
        if (!command->isEnabled() || !command->isVisible()) {
            CloseAll();
            continue;
        }
        const FontSnapshot before = Snapshot(e);
        QPointer<TfmFontEditor> editor(e);
        {
            TDismisser dismisser;
            command->trigger();
            test::WaitFor([] { return !QApplication::activeModalWidget(); }, 5000);
            QApplication::processEvents();
            if (!dismisser.names.isEmpty())
                ++cancelled;
            if (editor && !dismisser.names.isEmpty()) {
                EXPECT_EQ(Snapshot(editor), before) << "after " << dismisser.names.join(", ").toStdString();
            }
        }
        ++ran;
        CloseAll();
    }
    // (How many are on depends a little on what earlier tests left on the clipboards.)
    EXPECT_GE(ran, loaded ? 55 : 35);
    EXPECT_GE(cancelled, 10);
    std::printf("%d commands run, %d of them with a cancelled dialog\n", ran, cancelled);
}

INSTANTIATE_TEST_SUITE_P(LoadedAndBlank, MenuGuard, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Loaded" : "Blank"; });

} // namespace
