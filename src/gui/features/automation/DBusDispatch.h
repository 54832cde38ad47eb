#pragma once
// The plumbing under every automation object: interfaces described once as tables (the
// introspection data and the argument checks both come from them), one incoming call that is
// answered exactly once (now, or later for members that open dialogs), and the routing of a
// message to a property or a method of an object.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace gs::gui::automation {

class TAutomationServer;

struct TArgDef {
    QString name;
    QString type; // a single complete D-Bus type: "i", "b", "s", "o"
};

struct TMethodDef {
    QString name;
    std::vector<TArgDef> in;
    std::vector<TArgDef> out;
    QString InSignature() const;
};

struct TPropertyDef {
    QString name;
    QString type;
    bool writable = false;
};

struct TInterfaceDef {
    QString name;
    std::vector<TPropertyDef> properties;
    std::vector<TMethodDef> methods;
    QStringList signalNames;

    const TPropertyDef* Property(const QString& propertyName) const;
    const TMethodDef* Method(const QString& methodName) const;
    // The <interface> element of the introspection data.
    QString IntrospectionXml() const;
};

// One method call from a client. Answer it once; an unanswered call gets an error when it is
// dropped, so a client never waits for a reply that cannot come.
class TDBusCall {
public:
    TDBusCall(QDBusMessage message, QDBusConnection connection);
    ~TDBusCall();
    TDBusCall(const TDBusCall&) = delete;
    TDBusCall& operator=(const TDBusCall&) = delete;

    const QDBusMessage& Message() const { return message_; }
    QString Sender() const { return message_.service(); }
    bool Answered() const { return answered_; }

    void Reply(const QVariantList& values = {});
    // The program's error: org.glyphsmith.QLM.Error with the failure's message.
    void Fail(const QString& message);
    // A standard D-Bus error (unknown method, wrong arguments...).
    void FailWith(const QString& errorName, const QString& message);

    // The handler keeps the call and answers later (the member runs a dialog first).
    void Delay() { delayed_ = true; }
    bool Delayed() const { return delayed_; }

private:
    QDBusMessage message_;
    QDBusConnection connection_;
    bool answered_ = false;
    bool delayed_ = false;
};
using TCallPtr = std::shared_ptr<TDBusCall>;

// Runs work for the call and turns an exception into the call's error answer.
void AnswerOrFail(const TCallPtr& call, const std::function<void()>& work);

// What an object on the bus offers. Getters and handlers raise gs::Exception (or any
// std::exception) for failures; the dispatcher answers with the program's error.
class TAutomationObject {
public:
    virtual ~TAutomationObject() = default;
    virtual const TInterfaceDef& Interface() const = 0;
    virtual QVariant GetProperty(const QString& name) = 0;
    // The dispatcher answers with an empty reply unless the handler answered or delayed.
    virtual void SetProperty(const QString& name, const QVariant& value, const TCallPtr& call);
    // Answers the call, or delays it.
    virtual void CallMethod(const QString& name, const QVariantList& args, const TCallPtr& call) = 0;
};

// A place on the bus served by the program: finds the object for a path (null: no such object)
// and hands it the message. Introspection itself is built by Qt around IntrospectionXml().
class TObjectNode : public QDBusVirtualObject {
public:
    explicit TObjectNode(TAutomationServer& server);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

protected:
    virtual TAutomationObject* Target(const QString& path) const = 0;
    // <node name="..."/> elements below path.
    virtual QString ChildNodesXml(const QString& path) const;
    // Called before the target handles a call from sender.
    virtual void Touched(TAutomationObject* target, const QString& sender);

    TAutomationServer& server_;
};

// The D-Bus signature of a value as it would travel ("i" for int, "s" for QString...).
QString SignatureOf(const QVariant& value);

} // namespace gs::gui::automation
