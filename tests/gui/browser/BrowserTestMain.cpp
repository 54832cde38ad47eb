// The browser tests run offscreen with private config, cache and trash folders.
#include "BrowserTestSupport.h"
#include "glyphsmith/EditorFeatureSet.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace gs::test {

namespace {
TBrowserEnv g_env;
}

const TBrowserEnv& BrowserEnv() { return g_env; }

} // namespace gs::test

// The font configuration library keeps caches it never frees; they are not ours to report.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

int main(int argc, char** argv)
{
    using namespace gs::test;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TempDir root;
    g_env = {root.path() / "config", root.path() / "cache", root.path() / "data"};
    for (const auto& p : {g_env.config, g_env.cache, g_env.data})
        std::filesystem::create_directories(p);
    qputenv("GLYPHSMITH_CONFIG_DIR", QByteArray::fromStdString(g_env.config.string()));
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(g_env.cache.string()));
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(g_env.data.string()));
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName("Glyphsmith");
    QApplication::setQuitOnLastWindowClosed(false);
    gs::gui::AddEditorFeatures();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
