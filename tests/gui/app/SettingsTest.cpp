// The settings file: a write that fails is reported to the user once per run, not lost silently.
#include "../GuiFixtures.h"
#include "shell/AppSettings.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>

using namespace gs;
using namespace gs::gui;

namespace {

TEST(SettingsFile, AFailedWriteIsReportedOnce)
{
    test::TempDir dir;
    // A folder where the file should be: no write can succeed, whoever runs the test.
    std::filesystem::create_directories(dir.path() / "glyphsmith.ini");
    const QByteArray before = qgetenv("GLYPHSMITH_CONFIG_DIR");
    qputenv("GLYPHSMITH_CONFIG_DIR", QByteArray::fromStdString(dir.path().string()));

    // Every message box that opens is answered and counted.
    QStringList shown;
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && box->isVisible() && QThread::currentThread()->loopLevel() > 0) {
            shown << box->text();
            box->accept();
        }
    });
    answer.start();
    {
        auto settings = OpenSettings();
        settings->setValue(QStringLiteral("Section/Key"), 1);
        EXPECT_FALSE(WriteSettings(*settings));
    }
    test::WaitFor([&shown] { return !shown.isEmpty(); }, 5000);
    // Later writes fail as well, and say nothing more.
    RememberFolder(TFolderKey{.Name = "Last_Test_Dir"}, QString::fromStdString(dir.path().string()));
    test::WaitFor([] { return false; }, 500);

    qputenv("GLYPHSMITH_CONFIG_DIR", before);
    ASSERT_EQ(shown.size(), 1);
    const QString path = QString::fromStdString((dir.path() / "glyphsmith.ini").string());
    EXPECT_EQ(shown[0], QStringLiteral("Settings could not be saved to %1: a folder of that name is in the way").arg(path));
}

} // namespace
