/*
 * Turns a D-Bus method call into a property access or a method call on an automation object and
 * sends the answer back. handleMessage registers the sender with the server, finds the target by
 * path and routes the message under AnswerOrFail, so that exceptions become error replies. Names
 * and signatures are checked against the object's interface table before the object sees the call,
 * which lets handlers index their arguments directly. The shared TDBusCall carries the answer: its
 * first reply wins, and a handler that delays must keep the pointer until it answers.
 */
#include "features/automation/DBusDispatch.h"

#include "base/Exceptions.h"
#include "features/automation/AutomationNames.h"
#include "features/automation/AutomationServer.h"

#include <QDBusMetaType>
#include <QDBusVariant>
#include <QVariantMap>

namespace gs::gui::automation {

namespace {

const QString kIntrospectable = QStringLiteral("org.freedesktop.DBus.Introspectable");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kPeer = QStringLiteral("org.freedesktop.DBus.Peer");

// Errors found while dispatching use these standard names; a failure raised by an object goes out
// under kErrorName through Fail, so a client can tell the two apart.
const QString kUnknownObject = QStringLiteral("org.freedesktop.DBus.Error.UnknownObject");
const QString kUnknownInterface = QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface");
const QString kUnknownMethod = QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");
const QString kUnknownProperty = QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty");
const QString kReadOnly = QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly");
const QString kInvalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
const QString kFailed = QStringLiteral("org.freedesktop.DBus.Error.Failed");

QString XmlArg(const TArgDef& arg, const char* direction)
{
    return QStringLiteral("      <arg name=\"%1\" type=\"%2\" direction=\"%3\"/>\n")
        .arg(arg.name, arg.type, QLatin1String(direction));
}

// An interface name of a Properties call: empty means "whichever has it".
bool InterfaceMatches(const QString& asked, const TInterfaceDef& def) { return asked.isEmpty() || asked == def.name; }

void UnknownInterface(const TCallPtr& call, const QString& name)
{
    call->FailWith(kUnknownInterface, QStringLiteral("No such interface '%1' at object path '%2'")
                                          .arg(name, call->Message().path()));
}

// Serves Get, Set and GetAll from the target's property table. The signature is compared before
// args is indexed, so args[0] to args[2] exist wherever they are read; GetAll with a wrong
// signature falls through to the unknown-method answer.
void HandleProperties(TAutomationObject& target, const TCallPtr& call)
{
    const QDBusMessage& message = call->Message();
    const QString member = message.member();
    const QString signature = message.signature();
    const QVariantList args = message.arguments();
    const TInterfaceDef& def = target.Interface();

    if (member == QLatin1String("GetAll") && signature == QLatin1String("s")) {
        const QString asked = args[0].toString();
        QVariantMap all;
        if (InterfaceMatches(asked, def)) {
            // The reply is sent only after the loop, so one getter that throws turns the whole
            // GetAll into an error instead of a partial map.
            for (const TPropertyDef& p : def.properties)
                all.insert(p.name, target.GetProperty(p.name));
        } else if (asked != kIntrospectable && asked != kProperties && asked != kPeer) {
            // The standard interfaces skip this branch and get an empty map, because they have no
            // properties here; other foreign names are an error.
            UnknownInterface(call, asked);
            return;
        }
        call->Reply({QVariant::fromValue(all)});
        return;
    }
    const bool get = member == QLatin1String("Get") && signature == QLatin1String("ss");
    const bool set = member == QLatin1String("Set") && signature == QLatin1String("ssv");
    if (!get && !set) {
        call->FailWith(kUnknownMethod, QStringLiteral("No such method '%1' with signature '%2' in interface '%3'")
                                           .arg(member, signature, kProperties));
        return;
    }
    const QString asked = args[0].toString();
    if (!InterfaceMatches(asked, def)) {
        UnknownInterface(call, asked);
        return;
    }
    const QString name = args[1].toString();
    const TPropertyDef* property = def.Property(name);
    if (!property) {
        call->FailWith(kUnknownProperty, QStringLiteral("No such property '%1' in interface '%2'").arg(name, def.name));
        return;
    }
    if (get) {
        call->Reply({QVariant::fromValue(QDBusVariant(target.GetProperty(name)))});
        return;
    }
    if (!property->writable) {
        call->FailWith(kReadOnly, QStringLiteral("Property '%1' is read-only").arg(name));
        return;
    }
    // The value arrives wrapped in a D-Bus variant and is compared by its inner type. Nothing is
    // converted: for a property of type "i", a value sent as "s" is refused before SetProperty
    // runs.
    const QVariant value = qvariant_cast<QDBusVariant>(args[2]).variant();
    const QString type = SignatureOf(value);
    if (type != property->type) {
        call->FailWith(kInvalidArgs, QStringLiteral("Property '%1' has type '%2', not '%3'")
                                         .arg(name, property->type, type));
        return;
    }
    // A setter may simply return, which counts as success and gets an empty reply. One that delays
    // is left alone, since its answer comes later.
    target.SetProperty(name, value, call);
    if (!call->Answered() && !call->Delayed())
        call->Reply();
}

// Checks the arguments as one signature string, then lets the object answer. Unlike a property
// setter, a method that returns without answering or delaying is reported as failed, so even a
// method with no results must call Reply.
void HandleMethod(TAutomationObject& target, const TMethodDef& method, const TCallPtr& call)
{
    const QDBusMessage& message = call->Message();
    if (message.signature() != method.InSignature()) {
        call->FailWith(kInvalidArgs, QStringLiteral("Arguments '%1' do not fit %2, which takes '%3'")
                                         .arg(message.signature(), method.name, method.InSignature()));
        return;
    }
    target.CallMethod(method.name, message.arguments(), call);
    if (!call->Answered() && !call->Delayed())
        call->FailWith(kFailed, QStringLiteral("%1 gave no answer").arg(method.name));
}

} // namespace

// Joins the argument types in order, the form in which a message states its signature: arguments
// of types "s" and "i" give "si", and no arguments give an empty string.
QString TMethodDef::InSignature() const
{
    QString signature;
    for (const TArgDef& arg : in)
        signature += arg.type;
    return signature;
}

const TPropertyDef* TInterfaceDef::Property(const QString& propertyName) const
{
    for (const TPropertyDef& p : properties)
        if (p.name == propertyName)
            return &p;
    return nullptr;
}

const TMethodDef* TInterfaceDef::Method(const QString& methodName) const
{
    for (const TMethodDef& m : methods)
        if (m.name == methodName)
            return &m;
    return nullptr;
}

// Builds only the interface element, not a whole document. Names are inserted without XML
// escaping, so the tables must hold plain identifiers. Signals are listed without arguments.
QString TInterfaceDef::IntrospectionXml() const
{
    QString xml = QStringLiteral("  <interface name=\"%1\">\n").arg(name);
    for (const TPropertyDef& p : properties)
        xml += QStringLiteral("    <property name=\"%1\" type=\"%2\" access=\"%3\"/>\n")
                   .arg(p.name, p.type, p.writable ? QStringLiteral("readwrite") : QStringLiteral("read"));
    for (const TMethodDef& m : methods) {
        xml += QStringLiteral("    <method name=\"%1\">\n").arg(m.name);
        for (const TArgDef& a : m.in)
            xml += XmlArg(a, "in");
        for (const TArgDef& a : m.out)
            xml += XmlArg(a, "out");
        xml += QStringLiteral("    </method>\n");
    }
    for (const QString& s : signalNames)
        xml += QStringLiteral("    <signal name=\"%1\"/>\n").arg(s);
    xml += QStringLiteral("  </interface>\n");
    return xml;
}

TDBusCall::TDBusCall(QDBusMessage message, QDBusConnection connection)
    : message_(std::move(message)), connection_(std::move(connection))
{
}

// Runs when the last holder lets go of the call, for instance when queued work is discarded unrun.
TDBusCall::~TDBusCall()
{
    if (!answered_)
        FailWith(kFailed, QStringLiteral("The call was dropped before it could be answered"));
}

void TDBusCall::Reply(const QVariantList& values)
{
    // A later answer is dropped silently. If a handler replies and then throws, the client keeps
    // the reply and the error is lost.
    if (answered_)
        return;
    answered_ = true;
    connection_.send(message_.createReply(values));
}

void TDBusCall::Fail(const QString& message) { FailWith(kErrorName, message); }

void TDBusCall::FailWith(const QString& errorName, const QString& message)
{
    if (answered_)
        return;
    answered_ = true;
    connection_.send(message_.createErrorReply(errorName, message));
}

// Runs the work at once on the caller's stack. Both immediate dispatch and the server's queue go
// through here, and the final catch-all keeps exceptions from escaping into Qt's event handling.
void AnswerOrFail(const TCallPtr& call, const std::function<void()>& work)
{
    try {
        work();
    } catch (const EAbort&) {
        call->Fail(QStringLiteral("Operation aborted"));
    } catch (const std::exception& e) {
        call->Fail(QString::fromStdString(e.what()));
    } catch (...) {
        call->Fail(QStringLiteral("Unknown failure"));
    }
}

// Reached when a table marks a property writable but its class has no override; the exception then
// becomes the call's error.
void TAutomationObject::SetProperty(const QString& name, const QVariant&, const TCallPtr&)
{
    throw Exception("Property '" + name.toStdString() + "' is read-only");
}

TObjectNode::TObjectNode(TAutomationServer& server) : server_(server) {}

// A path without an object still yields its child nodes, so a client can browse through it.
QString TObjectNode::introspect(const QString& path) const
{
    const TAutomationObject* target = Target(path);
    return (target ? target->Interface().IntrospectionXml() : QString()) + ChildNodesXml(path);
}

QString TObjectNode::ChildNodesXml(const QString&) const { return {}; }

void TObjectNode::Touched(TAutomationObject*, const QString&) {}

bool TObjectNode::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    // Done before the path is looked up, so introspection and calls to unknown paths also register
    // the sender and stop the idle timer.
    server_.NoteCall(message.service());
    const QString iface = message.interface();
    const QString member = message.member();
    TAutomationObject* target = Target(message.path());
    if (target && (iface.isEmpty() || iface == kIntrospectable) && member == QLatin1String("Introspect"))
        return false; // Qt adds the standard interfaces and the child nodes around introspect()

    // Shared because a delaying handler keeps the call after this function has returned.
    auto call = std::make_shared<TDBusCall>(message, connection);
    if (!target) {
        call->FailWith(kUnknownObject, QStringLiteral("No such object path '%1'").arg(message.path()));
        return true;
    }
    // Introspection and unknown paths have already returned, so neither reaches this hook.
    Touched(target, message.service());
    AnswerOrFail(call, [&] {
        // The object's own methods come first: when the message names no interface, a method
        // called Get in the table would win over the standard property call.
        const TMethodDef* method = (iface.isEmpty() || iface == target->Interface().name)
                                       ? target->Interface().Method(member)
                                       : nullptr;
        if (method)
            HandleMethod(*target, *method, call);
        else if (iface == kProperties || (iface.isEmpty() && (member == QLatin1String("Get") ||
                                                               member == QLatin1String("Set") ||
                                                               member == QLatin1String("GetAll"))))
            HandleProperties(*target, call);
        else if (iface.isEmpty() || iface == target->Interface().name)
            call->FailWith(kUnknownMethod, QStringLiteral("No such method '%1' in interface '%2'")
                                               .arg(member, target->Interface().name));
        else
            UnknownInterface(call, iface);
    });
    // Tells Qt the message is taken, also when the answer was an error or is still to come.
    return true;
}

// A type with no D-Bus signature gives an empty string, which the type check in HandleProperties
// then refuses.
QString SignatureOf(const QVariant& value)
{
    const char* signature = QDBusMetaType::typeToSignature(value.metaType());
    return signature ? QString::fromLatin1(signature) : QString();
}

} // namespace gs::gui::automation
