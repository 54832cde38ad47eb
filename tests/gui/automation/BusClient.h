#pragma once
// A QtDBus client of the automation service, as another program would be one: its own
// connection to the session bus (so its own unique name), calls by name, and leaving the bus.
// The tests run on a private bus: the programs re-run themselves under dbus-run-session when
// started without one, so they never touch the desktop's own session bus.
#include "../GuiFixtures.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QVariantMap>

#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace gs::test {

// Spelled out here, not taken from the program: these tests pin the names clients rely on.
inline const QString kBus = QStringLiteral("org.glyphsmith.QLM");
inline const QString kAppIface = QStringLiteral("org.glyphsmith.QLM.IApplication");
inline const QString kFontsIface = QStringLiteral("org.glyphsmith.QLM.IChyronRasterFonts");
inline const QString kFontIface = QStringLiteral("org.glyphsmith.QLM.IChyronRasterFont");
inline const QString kSettingsIface = QStringLiteral("org.glyphsmith.QLM.ILyricSettings");
inline const QString kQlmError = QStringLiteral("org.glyphsmith.QLM.Error");

// Re-runs the program on a private session bus unless it already runs on one (ctest starts it
// so); listing the tests needs no bus.
inline void EnsurePrivateBus(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet("GLYPHSMITH_PRIVATE_BUS"))
        return;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0)
            return;
    std::vector<const char*> args{"dbus-run-session", "--", "env", "GLYPHSMITH_PRIVATE_BUS=1"};
    for (int i = 0; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    execvp(args[0], const_cast<char* const*>(args.data()));
    std::perror("dbus-run-session");
    _exit(127);
}

// The value at index of an answer; invalid for errors.
inline QVariant Value(const QDBusMessage& reply, int index = 0)
{
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() > index ? reply.arguments()[index]
                                                                                            : QVariant();
}

class TBusClient {
public:
    explicit TBusClient(const QString& connectionName)
        : name_(connectionName), bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName))
    {
    }
    ~TBusClient() { Leave(); }
    TBusClient(const TBusClient&) = delete;
    TBusClient& operator=(const TBusClient&) = delete;

    QDBusConnection& Bus() { return bus_; }
    QString UniqueName() const { return bus_.baseService(); }
    // Leaves the bus, as a client program does when it ends.
    void Leave()
    {
        if (left_)
            return;
        left_ = true;
        bus_ = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(name_);
    }

    QDBusPendingCall Start(const QString& path, const QString& iface, const QString& member,
                           const QVariantList& args = {}, int timeoutMs = 120000)
    {
        QDBusMessage m = QDBusMessage::createMethodCall(kBus, path, iface, member);
        m.setArguments(args);
        return bus_.asyncCall(m, timeoutMs);
    }

    // Waits for the answer while the event loop runs (the service may live in this process).
    static QDBusMessage Await(QDBusPendingCall pending)
    {
        WaitFor([&] { return pending.isFinished(); }, 130000);
        return pending.reply();
    }

    QDBusMessage Call(const QString& path, const QString& iface, const QString& member, const QVariantList& args = {})
    {
        return Await(Start(path, iface, member, args));
    }

    QDBusMessage GetMessage(const QString& path, const QString& iface, const QString& property)
    {
        return Call(path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"), {iface, property});
    }

    // The property's value; an invalid QVariant when the call failed.
    QVariant Get(const QString& path, const QString& iface, const QString& property)
    {
        const QDBusMessage reply = GetMessage(path, iface, property);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
            return {};
        return qvariant_cast<QDBusVariant>(reply.arguments()[0]).variant();
    }

    QDBusMessage Set(const QString& path, const QString& iface, const QString& property, const QVariant& value)
    {
        return Call(path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
                    {iface, property, QVariant::fromValue(QDBusVariant(value))});
    }

    QVariantMap GetAll(const QString& path, const QString& iface)
    {
        const QDBusMessage reply =
            Call(path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"), {iface});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
            return {};
        return qdbus_cast<QVariantMap>(reply.arguments()[0]);
    }

    // The object path a collection member returned; empty when it failed.
    static QString PathOf(const QDBusMessage& reply)
    {
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
            return {};
        return qvariant_cast<QDBusObjectPath>(reply.arguments()[0]).path();
    }

private:
    QString name_;
    QDBusConnection bus_;
    bool left_ = false;
};

} // namespace gs::test
