#include "../GuiFixtures.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    gs::test::TempDir config;
    qputenv("GLYPHSMITH_CONFIG_DIR", QByteArray::fromStdString(config.path().string()));
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName("Glyphsmith");
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}
