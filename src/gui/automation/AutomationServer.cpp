/*
 * Publishes the automation objects on a D-Bus connection, keeps track of the clients that call
 * them, runs queued work one piece at a time and decides when the run ends. NoteCall adds a sender
 * and stops both timers; ClientGone removes it, informs the objects and lets CheckIdle start the
 * idle timer. RunExclusive only queues work, and RunQueue later runs it from the event loop. Start
 * must succeed before Instance returns the server or EmitSignal sends anything.
 */
#include "automation/AutomationServer.h"

#include "automation/ApplicationObject.h"
#include "automation/AutomationNames.h"
#include "automation/FontsCollection.h"
#include "automation/LyricSettingsObject.h"
#include "editor/FontEditors.h"

#include <QApplication>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>

namespace gs::gui::automation {

namespace {

// Set only at the end of a successful Start, and cleared by the destructor of that same server.
TAutomationServer* g_instance = nullptr;

} // namespace

TAutomationServer::TAutomationServer(QDBusConnection connection, bool startedByAutomation)
    : connection_(std::move(connection)), startedByAutomation_(startedByAutomation)
{
    idleTimer_.setSingleShot(true);
    idleTimer_.setInterval(kIdleMilliseconds);
    connect(&idleTimer_, &QTimer::timeout, this, &TAutomationServer::IdleTimeout);
    firstCallTimer_.setSingleShot(true);
    firstCallTimer_.setInterval(kFirstCallMilliseconds);
    // Start arms this timer only for a run begun by automation; it ends the run when no call has
    // arrived in time.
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

    watcher_ = new QDBusServiceWatcher(this);
    watcher_->setConnection(connection_);
    watcher_->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(watcher_, &QDBusServiceWatcher::serviceUnregistered, this, &TAutomationServer::ClientGone);
}

TAutomationServer::~TAutomationServer()
{
    // A server whose Start failed must not clear another one's registration. The hold test
    // captures this server, so it has to go before the server does.
    if (g_instance == this) {
        g_instance = nullptr;
        SetAutomationHoldTest({});
    }
    // The name is given up before the objects, the reverse of Start, so no caller finds the name
    // without its objects.
    if (ownsName_)
        connection_.unregisterService(kBusName);
    if (published_) {
        connection_.unregisterObject(kApplicationPath);
        connection_.unregisterObject(kFontsPath, QDBusConnection::UnregisterTree);
        connection_.unregisterObject(kLyricSettingsPath);
    }
    // Calls still waiting for their turn get an error answer as they go.
    queue_.clear();
}

bool TAutomationServer::Start(QString& error)
{
    if (!connection_.isConnected()) {
        error = QStringLiteral("Cannot reach the session bus: %1").arg(connection_.lastError().message());
        return false;
    }
    // The objects first: a call that starts the program arrives as soon as the name is taken.
    published_ = connection_.registerVirtualObject(kApplicationPath, application_.get()) &&
                 connection_.registerVirtualObject(kFontsPath, fonts_.get(), QDBusConnection::SubPath) &&
                 connection_.registerVirtualObject(kLyricSettingsPath, lyricSettings_.get());
    if (!published_) {
        // The && chain stops at the first failure, so the lyric settings, registered last, cannot
        // be published when this point is reached.
        connection_.unregisterObject(kApplicationPath);
        connection_.unregisterObject(kFontsPath, QDBusConnection::UnregisterTree);
        error = QStringLiteral("Cannot publish the automation objects on the session bus");
        return false;
    }
    if (!connection_.registerService(kBusName)) {
        connection_.unregisterObject(kApplicationPath);
        connection_.unregisterObject(kFontsPath, QDBusConnection::UnregisterTree);
        connection_.unregisterObject(kLyricSettingsPath);
        published_ = false;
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
    // An empty sender has no bus name to watch, so it stops the timers but is not counted as a
    // client.
    if (sender.isEmpty() || clients_.contains(sender))
        return;
    clients_.insert(sender);
    watcher_->addWatchedService(sender);
    // The client may have left between sending the call and now: then no signal comes.
    const auto registered = connection_.interface()->isServiceRegistered(sender);
    // Deferred to the event loop, so the client is not dropped in the middle of its own call.
    // Should the signal arrive as well, the second ClientGone finds the name already removed and
    // returns.
    if (registered.isValid() && !registered.value())
        QTimer::singleShot(0, this, [this, sender] { ClientGone(sender); });
}

void TAutomationServer::ClientGone(const QString& name)
{
    if (!clients_.remove(name))
        return;
    watcher_->removeWatchedService(name);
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
    // Checked again because things may have changed while the timer ran: RunExclusive, for one,
    // fills the queue without stopping it.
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
    // The queued function holds the call as well as the work, which keeps the call alive until its
    // turn comes or the queue is cleared.
    queue_.push_back([call, work = std::move(work)] { AnswerOrFail(call, work); });
    // An active timer may be in its 50 ms wait for a dialog to close; restarting it would cut that
    // wait short.
    if (!queueTimer_.isActive())
        queueTimer_.start(0);
}

void TAutomationServer::RunQueue()
{
    // Work that runs an event loop of its own can let the timer fire inside it. The flag keeps a
    // second piece from starting within the first; the restart below picks it up afterwards.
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
