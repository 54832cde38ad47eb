// The editor as the bus sees it: started with --automation or by bus activation from the service
// file --RegServer writes, ending when its clients are gone, and a user-started editor that
// serves automation beside its windows.
#include "../BusClient.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <filesystem>

using namespace gs;
using namespace gs::test;

namespace {

const QString kProgram = QStringLiteral(GLYPHSMITH_APP_PATH);

class ProcessTest : public ::testing::Test {
protected:
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("GLYPHSMITH_CONFIG_DIR", QString::fromStdString((dir / "config").string()));
        return env;
    }

    // Starts the editor with the arguments; it must come up.
    void StartEditor(QProcess& process, const QStringList& arguments)
    {
        process.setProcessEnvironment(Environment());
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(kProgram, arguments);
        ASSERT_TRUE(process.waitForStarted(30000));
    }

    static bool NameOwned(QDBusConnection bus)
    {
        const auto reply = bus.interface()->isServiceRegistered(kBus);
        return reply.isValid() && reply.value();
    }

    // Until the editor owns the bus name (it publishes its objects first).
    static bool WaitForName(QDBusConnection bus, bool owned = true, int ms = 60000)
    {
        return WaitFor([&] { return NameOwned(bus) == owned; }, ms);
    }

    static bool Ended(QProcess& process, int ms = 60000)
    {
        return process.state() == QProcess::NotRunning || process.waitForFinished(ms);
    }

    static QString Add(TBusClient& c, bool visible)
    {
        return TBusClient::PathOf(c.Call("/Fonts", kFontsIface, "Add", {visible}));
    }

    TempDir dir;
};

TEST_F(ProcessTest, AnAutomationRunOpensNoEditorAndEndsWhenItsClientsHaveLeft)
{
    QProcess editor;
    StartEditor(editor, {"--automation"});
    ASSERT_TRUE(WaitForName(QDBusConnection::sessionBus()));

    auto first = std::make_unique<TBusClient>("first");
    EXPECT_EQ(first->Get("/Fonts", kFontsIface, "Count"), 0);
    EXPECT_EQ(Add(*first, true), "/Fonts/1");
    first->Leave();
    // A script chaining calls: the next call comes well within the grace time.
    auto second = std::make_unique<TBusClient>("second");
    EXPECT_EQ(second->Get("/Fonts", kFontsIface, "Count"), 1);
    EXPECT_EQ(editor.state(), QProcess::Running);
    second->Leave();

    // It ends by itself, with its editor still open.
    ASSERT_TRUE(Ended(editor));
    EXPECT_EQ(editor.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(editor.exitCode(), 0);
    EXPECT_FALSE(NameOwned(QDBusConnection::sessionBus()));
}

TEST_F(ProcessTest, AnAutomationRunNobodyCallsEnds)
{
    // The COM spelling, in another letter case.
    QProcess editor;
    StartEditor(editor, {"/EMBEDDING"});
    ASSERT_TRUE(WaitForName(QDBusConnection::sessionBus()));
    ASSERT_TRUE(Ended(editor, 120000));
    EXPECT_EQ(editor.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(editor.exitCode(), 0);
}

TEST_F(ProcessTest, AUserStartedEditorServesAutomationAndEndsWithItsLastEditor)
{
    QProcess editor;
    StartEditor(editor, {});
    ASSERT_TRUE(WaitForName(QDBusConnection::sessionBus()));

    // A second program started by the bus cannot serve: the name is taken.
    QProcess second;
    second.setProcessEnvironment(Environment());
    second.start(kProgram, {"-Automation"});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_TRUE(second.readAllStandardError().contains("Another program owns the bus name org.glyphsmith.QLM"));

    auto client = std::make_unique<TBusClient>("client");
    // The start-up editor is there.
    EXPECT_EQ(client->Get("/Fonts", kFontsIface, "Count"), 1);
    const QString font = TBusClient::PathOf(client->Call("/Fonts", kFontsIface, "Items", {0}));
    EXPECT_EQ(client->Get(font, kFontIface, "Visible"), true);
    client->Call(font, kFontIface, "Close", {0});
    EXPECT_EQ(client->Get("/Fonts", kFontsIface, "Count"), 0);
    // The client still holds references: the run goes on.
    WaitFor([] { return false; }, 500);
    EXPECT_EQ(editor.state(), QProcess::Running);
    client->Leave();
    ASSERT_TRUE(Ended(editor));
    EXPECT_EQ(editor.exitCode(), 0);
}

TEST_F(ProcessTest, RegServerLetsTheBusStartTheEditor)
{
    const auto data = dir / "data";
    const auto serviceFile = data / "dbus-1" / "services" / "org.glyphsmith.QLM.service";
    QProcessEnvironment env = Environment();
    env.insert("XDG_DATA_HOME", QString::fromStdString(data.string()));
    // Registering opens no window: it needs no display at all.
    QProcessEnvironment noDisplay = env;
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        noDisplay.remove(name);

    // run({PROGRAM, ARGUMENTS...})
    auto run = [&](const QStringList& command) {
        QProcess p;
        p.setProcessEnvironment(noDisplay);
        p.start(command[0], command.mid(1));
        EXPECT_TRUE(p.waitForFinished(60000));
        return p.exitCode();
    };
    ASSERT_EQ(run({kProgram, "--RegServer"}), 0);
    const std::string program = std::filesystem::canonical(kProgram.toStdString()).string();
    const auto text = ReadFile(serviceFile);
    EXPECT_EQ(std::string(text.begin(), text.end()),
              "[D-BUS Service]\nName=org.glyphsmith.QLM\nExec=" + program + " --automation\n");

    // The bus must find the program wherever it was installed: a copy in a folder whose name
    // needs quoting registers itself, and the bus starts that copy.
    const auto odd = dir / "it's a \"copy\" \\ $HOME";
    std::filesystem::create_directory(odd);
    std::filesystem::copy_file(program, odd / "glyphsmith");
    ASSERT_EQ(run({QString::fromStdString((odd / "glyphsmith").string()), "--RegServer"}), 0);
    const auto oddText = ReadFile(serviceFile);
    ASSERT_NE(std::string(oddText.begin(), oddText.end()).find("copy"), std::string::npos);

    // A bus of its own, which looks for service files under that XDG_DATA_HOME.
    QProcess daemon;
    daemon.setProcessEnvironment(env);
    daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    ASSERT_TRUE(daemon.waitForStarted(30000));
    ASSERT_TRUE(WaitFor([&] { return daemon.canReadLine(); }, 30000));
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    {
        QDBusConnection bus = QDBusConnection::connectToBus(address, "activation");
        ASSERT_TRUE(bus.isConnected());
        EXPECT_FALSE(NameOwned(bus));
        QDBusMessage add = QDBusMessage::createMethodCall(kBus, "/Fonts", kFontsIface, "Add");
        add.setArguments({false});
        const QDBusMessage reply = TBusClient::Await(bus.asyncCall(add, 120000));
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        EXPECT_EQ(TBusClient::PathOf(reply), "/Fonts/1");
        // Started with --automation: no editor of its own.
        QDBusMessage count = QDBusMessage::createMethodCall(kBus, "/Fonts", "org.freedesktop.DBus.Properties", "Get");
        count.setArguments({kFontsIface, "Count"});
        EXPECT_EQ(qvariant_cast<QDBusVariant>(Value(bus.call(count))).variant(), 1);
    }
    {
        // Seen from another connection, the started editor goes once the caller has left.
        QDBusConnection::disconnectFromBus("activation");
        QDBusConnection watcher = QDBusConnection::connectToBus(address, "activation-watcher");
        EXPECT_TRUE(WaitForName(watcher, false));
    }
    QDBusConnection::disconnectFromBus("activation-watcher");
    daemon.terminate();
    daemon.waitForFinished(10000);

    EXPECT_EQ(run({kProgram, "--UnregServer"}), 0);
    EXPECT_FALSE(std::filesystem::exists(serviceFile));
    EXPECT_EQ(run({kProgram, "-unregserver"}), 0); // nothing to remove is no failure
}

} // namespace

int main(int argc, char** argv)
{
    EnsurePrivateBus(argc, argv);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
