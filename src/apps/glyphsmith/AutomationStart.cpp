/*
 * Ties a run to the D-Bus session bus: one entry point writes or removes the service registration
 * and turns exceptions into an exit status, the other starts a live server that the caller owns.
 */
#include "glyphsmith/AutomationStart.h"

#include "features/automation/AutomationServer.h"
#include "features/automation/ServiceRegistration.h"
#include "glyphsmith/Main.h"

#include <QDBusConnection>
#include <cstdio>
#include <filesystem>

namespace gs::gui {

namespace {

using automation::TAutomationServer;

// This program's absolute path, as the bus must start it.
QString ProgramPath()
{
    std::error_code ec;
    // With ec passed, a failed read gives an empty string here instead of an exception;
    // RunServerRegistration turns that into its own error.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? QString() : QString::fromStdString(self.string());
}

} // namespace

int RunServerRegistration(bool unregister)
{
    try {
        if (unregister) {
            automation::UnregisterServer();
        } else {
            const QString program = ProgramPath();
            if (program.isEmpty())
                throw std::runtime_error("Cannot find the program's own path");
            automation::RegisterServer(program);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "glyphsmith: %s\n", e.what());
        return 1;
    }
    return 0;
}

std::unique_ptr<TAutomationServer> StartAutomation(bool startedByAutomation)
{
    auto server = std::make_unique<TAutomationServer>(QDBusConnection::sessionBus(), startedByAutomation);
    QString error;
    if (!server->Start(error)) {
        if (startedByAutomation)
            std::fprintf(stderr, "glyphsmith: %s\n", qPrintable(error));
        return nullptr;
    }
    // Reached only after a successful Start, so a failed one leaves the hooks unset. The lambdas
    // ask Instance() on each call instead of capturing the server, giving false and 0 when there
    // is none.
    TfmMain::SetAutomationState(
        [] { return TAutomationServer::Instance() && TAutomationServer::Instance()->StartedByAutomation(); },
        [] { return TAutomationServer::Instance() ? TAutomationServer::Instance()->ClientCount() : 0; });
    return server;
}

} // namespace gs::gui
