#pragma once
// The automation service on the session bus: it publishes /Application, /Fonts (with one object
// per editor below it) and /LyricSettings under the name org.glyphsmith.QLM, keeps track of the
// clients that hold references, and decides when a run started by the bus is over.
//
// One instance of the program owns the name and serves every client; a client holds its
// references from its first call until it leaves the bus.
#include <QDBusConnection>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

#include "features/automation/DBusDispatch.h"

namespace gs::gui::automation {

class TChyronRasterFonts;
class TApplicationNode;
class TLyricSettingsObject;

class TAutomationServer : public QObject {
    Q_OBJECT
public:
    // How long a run started by the bus waits for a new call once its last client has left, and
    // for the first call after its start.
    static constexpr int kIdleMilliseconds = 5000;
    static constexpr int kFirstCallMilliseconds = 30000;

    TAutomationServer(QDBusConnection connection, bool startedByAutomation);
    ~TAutomationServer() override;

    // Publishes the objects, then takes the bus name. False, with the reason, when the bus cannot
    // be reached or another program owns the name; nothing stays published then.
    bool Start(QString& error);
    static TAutomationServer* Instance();

    bool StartedByAutomation() const { return startedByAutomation_; }
    // Clients that hold references: every peer that has called since it joined the bus.
    int ClientCount() const { return int(clients_.size()); }
    QDBusConnection Connection() const { return connection_; }
    TChyronRasterFonts& Fonts() { return *fonts_; }

    // Every call passes here first.
    void NoteCall(const QString& sender);

    // Members that may open a dialog or destroy an editor run one at a time, and never while
    // another dialog or menu of the program is open (its window could be gone when it returns).
    // The work answers the call; an exception it raises becomes the call's error.
    void RunExclusive(const TCallPtr& call, std::function<void()> work);

    void EmitSignal(const QString& path, const QString& interfaceName, const QString& signalName);

    // What ending the run means; quitting the application unless a test says otherwise.
    void SetEndHandler(std::function<void()> handler) { endHandler_ = std::move(handler); }
    // Whether the run is waiting to end (tests look at it).
    bool EndPending() const { return idleTimer_.isActive(); }

signals:
    // A client left the bus: its references are gone.
    void clientLeft(const QString& name);

private slots:
    void NameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

private:
    // Takes back what Start published.
    void Withdraw();
    void ClientGone(const QString& name);
    void CheckIdle();
    void IdleTimeout();
    void RunQueue();
    void End();

    QDBusConnection connection_;
    bool startedByAutomation_;
    bool published_ = false;
    bool ownsName_ = false;
    bool watchingDepartures_ = false;
    bool called_ = false;
    QSet<QString> clients_;
    QTimer idleTimer_;
    QTimer firstCallTimer_;
    QTimer queueTimer_;
    std::deque<std::function<void()>> queue_;
    bool running_ = false;
    std::function<void()> endHandler_;

    std::unique_ptr<TChyronRasterFonts> fonts_;
    std::unique_ptr<TApplicationNode> application_;
    std::unique_ptr<TLyricSettingsObject> lyricSettings_;
};

} // namespace gs::gui::automation
