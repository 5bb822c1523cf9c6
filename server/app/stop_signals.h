#pragma once

class QCoreApplication;

namespace vorka::server {

// Makes the usual "please stop" requests of the platform (SIGTERM/SIGINT, console Ctrl+C or
// close) quit the application's event loop, so the server shuts down cleanly.
void quitOnStopRequests(QCoreApplication& app);

}  // namespace vorka::server
