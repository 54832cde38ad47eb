// Two copies of the program share one config folder: a copy that never touched the Lyric
// settings leaves what the other one saved, and a copy that changed one value writes that value
// only. Each copy is a process of its own (this test program, started again as a copy), driven
// through Tools -> Edit Lyric Settings and ended by closing its last editor.
#include "../GuiFixtures.h"
#include "editor/FontEditor.h"
#include "editor/FontEditors.h"
#include "features/lyric/LyricSettingsDialog.h"
#include "glyphsmith/Main.h"
#include "lyric/LyricSettings.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <string>

using namespace gs;
using namespace gs::gui;

// The copy's side: "ready" once the first editor is open, then one command a line from standard
// input: "format N" and "quality N" set that value in the Lyric Settings dialog and press Ok,
// "quit" closes the editor, which ends the run as a user's close does.
int RunLyricSettingsCopy(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    AddEditorFeatures();
    TfmMain main;
    main.TimerTimer();
    QTimer::singleShot(0, &main, [] {
        std::puts("ready");
        std::fflush(stdout);
        std::string line;
        while (std::getline(std::cin, line)) {
            TfmFontEditor* editor = TFontEditors::Instance().Items(0);
            if (!editor)
                return;
            if (line == "quit") {
                editor->close();
                return;
            }
            const bool format = line.rfind("format ", 0) == 0;
            const int value = std::stoi(line.substr(line.find(' ') + 1));
            test::WhenModal([format, value](QWidget* modal) {
                auto* dialog = qobject_cast<TfmLyricSettings*>(modal);
                if (!dialog)
                    return;
                if (format)
                    dialog->cbFormat->setCurrentIndex(dialog->cbFormat->findData(value));
                else
                    dialog->edQuality->setText(QString::number(value));
                for (QPushButton* b : dialog->findChildren<QPushButton*>())
                    if (b->text() == "Ok")
                        b->click();
            });
            editor->Action("cm_EditLyricSettings")->trigger();
            std::puts("done");
            std::fflush(stdout);
        }
    });
    return QApplication::exec();
}

namespace {

class TCopy {
public:
    explicit TCopy(const std::filesystem::path& config)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("GLYPHSMITH_CONFIG_DIR", QString::fromStdString(config.string()));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.start(QCoreApplication::applicationFilePath(), {"--lyric-settings-copy"});
        EXPECT_TRUE(process_.waitForStarted(10000));
        WaitForLine("ready");
    }

    void Send(const std::string& command)
    {
        process_.write((command + "\n").c_str());
        if (command != "quit")
            WaitForLine("done");
    }

    // Ends the copy as a user would and waits for the end of its run.
    void Quit()
    {
        Send("quit");
        ASSERT_TRUE(process_.waitForFinished(30000)) << "the copy did not end";
        EXPECT_EQ(process_.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process_.exitCode(), 0) << process_.readAllStandardError().toStdString();
    }

private:
    void WaitForLine(const QByteArray& line)
    {
        while (!process_.canReadLine())
            ASSERT_TRUE(process_.waitForReadyRead(30000)) << "no \"" << line.toStdString() << "\" from the copy";
        EXPECT_EQ(process_.readLine().trimmed(), line);
    }

    QProcess process_;
};

TLyricSettings SettingsOnDisk(const std::filesystem::path& config)
{
    TLyricSettings s;
    s.LoadFromFile(config / "default.lfs");
    return s;
}

TEST(LyricSettingsCopies, ACopyKeepsWhatAnotherCopySavedAndWritesOnlyWhatItChanged)
{
    test::TempDir config;
    const int defaultFormat = DefaultLyricSettings().Pictures_FileFormat();
    ASSERT_NE(defaultFormat, 3);
    {
        TCopy first(config.path()), second(config.path());
        first.Send("format 3"); // JPEG
        first.Quit();
        EXPECT_EQ(SettingsOnDisk(config.path()).Pictures_FileFormat(), 3);
        const auto saved = test::ReadFile(config.path() / "default.lfs");
        second.Quit(); // never touched the Lyric settings
        EXPECT_EQ(test::ReadFile(config.path() / "default.lfs"), saved);
        EXPECT_EQ(SettingsOnDisk(config.path()).Pictures_FileFormat(), 3);
    }
    {
        // Each copy changes another value: both changes stay, whichever copy ends last.
        TCopy first(config.path()), second(config.path());
        first.Send("quality 40");
        second.Send("format 2");
        second.Quit();
        first.Quit();
        const TLyricSettings s = SettingsOnDisk(config.path());
        EXPECT_EQ(s.Pictures_FileFormat(), 2);
        EXPECT_EQ(s.Pictures_Compression(), 40);
    }
}

} // namespace
