#pragma once

// The program's life around the event loop: module initialisation, start-up, the loop itself
// and module teardown. main() runs them in that order.
namespace Program {
void initialize();
// Runs start-up and the event loop; returns the loop's exit code.
int Main();
void Startup();
void InitFileTypes();
void NewAppInstance();
void ApplicationAddMenuHandlers();
// The program was launched again in the session: the running copy comes forward, as the status
// menu brings it forward.
void LaunchedAgain();
void finalize();
}  // namespace Program
