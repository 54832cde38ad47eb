#include "features/automation/AutomationServer.h"

#include "editor/FontEditors.h"
#include "features/automation/ApplicationObject.h"
#include "features/automation/AutomationNames.h"
#include "features/automation/FontsCollection.h"
#include "features/automation/LyricSettingsObject.h"

#include <QApplication>

namespace gs::gui::automation {

namespace {

TAutomationServer* g_instance = nullptr;

const QString kBusDaemon = QStringLiteral("org.freedesktop.DBus");
const QString kBusDaemonPath = QStringLiteral("/org/freedesktop/DBus");

} // namespace

TAutomationServer::TAutomationServer(QDBusConnection connection, bool startedByAutomation)
    : connection_(std::move(connection)), startedByAutomation_(startedByAutomation)
{
    idleTimer_.setSingleShot(true);
    idleTimer_.setInterval(kIdleMilliseconds);
    connect(&idleTimer_, &QTimer::timeout, this, &TAutomationServer::IdleTimeout);
    firstCallTimer_.setSingleShot(true);
    firstCallTimer_.setInterval(kFirstCallMilliseconds);
    connect(&firstCallTimer_, &QTimer::timeout, this, [this] {
        if (!called_)
            End();
    });
    queueTimer_.setSingleShot(true);
    connect(&queueTimer_, &QTimer::timeout, this, &TAutomationServer::RunQueue);
    endHandler_ = [] { QCoreApplication::quit(); };

    fonts_ = std::make_unique<TChyronRasterFonts>(*this);
    application_ = std::make_unique<TApplicationNode>(*this);
    lyricSettings_ = std::make_unique<TLyricSettingsObject>(*this);
}

TAutomationServer::~TAutomationServer()
{
    if (g_instance == this) {
        g_instance = nullptr;
        SetAutomationHoldTest({});
    }
    if (ownsName_)
        connection_.unregisterService(kBusName);
    Withdraw();
    // Calls still waiting for their turn get an error answer as they go.
    queue_.clear();
}

void TAutomationServer::Withdraw()
{
    if (published_) {
        connection_.unregisterObject(kApplicationPath);
        connection_.unregisterObject(kFontsPath, QDBusConnection::UnregisterTree);
        connection_.unregisterObject(kLyricSettingsPath);
        published_ = false;
    }
    if (watchingDepartures_) {
        connection_.disconnect(kBusDaemon, kBusDaemonPath, kBusDaemon, QStringLiteral("NameOwnerChanged"), this,
                               SLOT(NameOwnerChanged(QString, QString, QString)));
        watchingDepartures_ = false;
    }
}

bool TAutomationServer::Start(QString& error)
{
    if (!connection_.isConnected()) {
        error = QStringLiteral("Cannot reach the session bus: %1").arg(connection_.lastError().message());
        return false;
    }
    // Every departure from the bus, watched before any client can call: a client that leaves
    // right after its first call is never missed.
    watchingDepartures_ = connection_.connect(kBusDaemon, kBusDaemonPath, kBusDaemon, QStringLiteral("NameOwnerChanged"),
                                              this, SLOT(NameOwnerChanged(QString, QString, QString)));
    // The objects first: a call that starts the program arrives as soon as the name is taken.
    // (Each registration is undone by Withdraw, also one that failed half-way.)
    published_ = true;
    const bool ok = watchingDepartures_ && connection_.registerVirtualObject(kApplicationPath, application_.get()) &&
                    connection_.registerVirtualObject(kFontsPath, fonts_.get(), QDBusConnection::SubPath) &&
                    connection_.registerVirtualObject(kLyricSettingsPath, lyricSettings_.get());
    if (!ok) {
        Withdraw();
        error = QStringLiteral("Cannot publish the automation objects on the session bus");
        return false;
    }
    if (!connection_.registerService(kBusName)) {
        Withdraw();
        error = QStringLiteral("Another program owns the bus name %1").arg(kBusName);
        return false;
    }
    ownsName_ = true;
    g_instance = this;
    SetAutomationHoldTest([this](const TfmFontEditor* editor) { return fonts_->Held(editor); });
    if (startedByAutomation_)
        firstCallTimer_.start();
    return true;
}

TAutomationServer* TAutomationServer::Instance() { return g_instance; }

void TAutomationServer::NoteCall(const QString& sender)
{
    called_ = true;
    firstCallTimer_.stop();
    idleTimer_.stop();
    if (!sender.isEmpty())
        clients_.insert(sender);
}

void TAutomationServer::NameOwnerChanged(const QString& name, const QString&, const QString& newOwner)
{
    if (newOwner.isEmpty())
        ClientGone(name);
}

void TAutomationServer::ClientGone(const QString& name)
{
    if (!clients_.remove(name))
        return;
    fonts_->ClientLeft(name);
    lyricSettings_->ClientLeft(name);
    emit clientLeft(name);
    CheckIdle();
}

void TAutomationServer::CheckIdle()
{
    if (!clients_.isEmpty() || running_ || !queue_.empty())
        return;
    // A run the bus started waits a little for the next call (a script chaining calls), then
    // ends, editors or not. A run the user started ends here only when no editor is left: its
    // last editor closed while a client still held it.
    if (startedByAutomation_ || TFontEditors::Instance().Count() == 0)
        idleTimer_.start();
}

void TAutomationServer::IdleTimeout()
{
    if (!clients_.isEmpty() || running_ || !queue_.empty())
        return;
    if (startedByAutomation_ || TFontEditors::Instance().Count() == 0)
        End();
}

void TAutomationServer::End()
{
    if (endHandler_)
        endHandler_();
}

void TAutomationServer::RunExclusive(const TCallPtr& call, std::function<void()> work)
{
    call->Delay();
    queue_.push_back([call, work = std::move(work)] { AnswerOrFail(call, work); });
    if (!queueTimer_.isActive())
        queueTimer_.start(0);
}

void TAutomationServer::RunQueue()
{
    if (running_ || queue_.empty())
        return;
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        // Another dialog is open: try again once it may have closed.
        queueTimer_.start(50);
        return;
    }
    std::function<void()> work = std::move(queue_.front());
    queue_.pop_front();
    running_ = true;
    work();
    running_ = false;
    if (!queue_.empty())
        queueTimer_.start(0);
    CheckIdle();
}

void TAutomationServer::EmitSignal(const QString& path, const QString& interfaceName, const QString& signalName)
{
    if (published_)
        connection_.send(QDBusMessage::createSignal(path, interfaceName, signalName));
}

} // namespace gs::gui::automation
