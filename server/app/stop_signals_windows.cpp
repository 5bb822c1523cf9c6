#include "stop_signals.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <windows.h>

namespace vorka::server {

namespace {

// Runs on a thread of its own that Windows creates; hand the request to the event loop.
BOOL WINAPI onConsoleEvent(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

void quitOnStopRequests(QCoreApplication&)
{
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

}  // namespace vorka::server
