#pragma once
// The automation service running in the test program, and a client of it on its own connection.
// Running the service here lets the tests answer the dialogs it opens and look at the editors.
#include "BusClient.h"
#include "editor/FontEditor.h"
#include "editor/FontEditors.h"
#include "features/automation/AutomationNames.h"
#include "features/automation/AutomationServer.h"
#include "support/TestSupport.h"

#include <QDBusMessage>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace gs::test {

// Records the signals of the service's objects as a client receives them.
class TSignalRecorder : public QObject {
    Q_OBJECT
public:
    // Listens to every signal of iface that client receives.
    void Listen(TBusClient& client, const QString& iface)
    {
        client.Bus().connect(kBus, QString(), iface, QString(), this, SLOT(Got(QDBusMessage)));
    }
    int Count(const QString& path, const QString& member) const
    {
        int n = 0;
        for (const auto& [p, m] : received)
            n += p == path && m == member;
        return n;
    }
    std::vector<std::pair<QString, QString>> received;

public slots:
    void Got(const QDBusMessage& message) { received.emplace_back(message.path(), message.member()); }
};

// Answers every modal dialog that opens while it lives, and counts them; unlike a one-shot
// watcher it never outlives its test.
class TModalAnswer : public QObject {
public:
    explicit TModalAnswer(std::function<void(QWidget*)> answer) : answer_(std::move(answer))
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == last_)
                return;
            last_ = modal;
            ++count;
            answer_(modal);
        });
        timer_.start();
    }
    int count = 0;

private:
    std::function<void(QWidget*)> answer_;
    QPointer<QWidget> last_;
    QTimer timer_;
};

class AutomationTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new client on its own connection (a program of its own, as the bus sees it).
    std::unique_ptr<TBusClient> NewClient();
    // Lets signals sent before the client's last answer arrive: one more round trip.
    void Settle(TBusClient& c);

    // Font objects through /Fonts.
    QString Add(bool visible = false) { return TBusClient::PathOf(client->Call("/Fonts", kFontsIface, "Add", {visible})); }
    int Count() { return client->Get("/Fonts", kFontsIface, "Count").toInt(); }
    QVariant FontGet(const QString& path, const char* property) { return client->Get(path, kFontIface, property); }
    QDBusMessage FontCall(const QString& path, const char* member, const QVariantList& args = {})
    {
        return client->Call(path, kFontIface, member, args);
    }
    gui::TfmFontEditor* LastEditor() const
    {
        const auto& list = gui::TFontEditors::Instance().List();
        return list.empty() ? nullptr : list.back();
    }
    std::filesystem::path WriteFont(const std::string& name, int number = 1000);

    static void Click(QWidget* modal, QMessageBox::StandardButton button);

    TempDir dir;
    std::unique_ptr<gui::automation::TAutomationServer> server;
    std::unique_ptr<TBusClient> client;
    int endRequests = 0;
};

} // namespace gs::test
