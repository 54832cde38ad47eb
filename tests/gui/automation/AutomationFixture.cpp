/*
 * Runs the automation service inside the test process and reaches it through D-Bus clients. SetUp
 * starts the server before making the first client, and TearDown goes the other way, closing the
 * editors while the server still exists. main sets up the private bus before the tests run.
 */
#include "AutomationFixture.h"

#include "features/lyric/LyricEditorOps.h"

#include <QApplication>

namespace gs::test {

namespace {

QDBusConnection ServiceBus()
{
    static QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "service");
    return bus;
}

} // namespace

void AutomationTest::SetUp()
{
    server = std::make_unique<gui::automation::TAutomationServer>(ServiceBus(), true);
    server->SetEndHandler([this] { ++endRequests; });
    QString error;
    ASSERT_TRUE(server->Start(error)) << error.toStdString();
    client = NewClient();
}

void AutomationTest::TearDown()
{
    client.reset();
    test::CloseEveryEditor();
    server.reset();
}

std::unique_ptr<TBusClient> AutomationTest::NewClient()
{
    // Static, so the numbering goes on across tests and no two clients share a name.
    static int n = 0;
    return std::make_unique<TBusClient>(QStringLiteral("client%1").arg(++n));
}

void AutomationTest::Settle(TBusClient& c)
{
    // Only the round trip matters; the count is dropped.
    c.Get("/Fonts", kFontsIface, "Count");
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

std::filesystem::path AutomationTest::WriteFont(const std::string& name, int number)
{
    const auto path = dir.path() / name;
    WriteFile(path, MakeFontBytes({{65, 3, 2}}, number));
    return path;
}

void AutomationTest::Click(QWidget* modal, QMessageBox::StandardButton button)
{
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    box->button(button)->click();
}

} // namespace gs::test

int main(int argc, char** argv)
{
    gs::test::EnsurePrivateBus(argc, argv);
    return gs::test::RunGuiTests(argc, argv, "offscreen", nullptr, [] { gs::gui::InstallLyricSupport(); });
}
