#pragma once
// The automation side of a run: registering with the bus (--RegServer / --UnregServer) and
// taking the bus name at start.
#include <memory>

namespace gs::gui {

namespace automation {
class TAutomationServer;
}

// Writes (or, with unregister, removes) the bus's service file for this program; reports a
// failure on standard error. The exit status of the run.
int RunServerRegistration(bool unregister);

// Publishes the automation service and tells the main window about it. A run started by the bus
// gets null when the service cannot start (the reason is on standard error); a run started by
// the user goes on without automation when another program owns the name.
std::unique_ptr<automation::TAutomationServer> StartAutomation(bool startedByAutomation);

} // namespace gs::gui
