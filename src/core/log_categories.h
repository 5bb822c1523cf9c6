#pragma once

#include <QLoggingCategory>

namespace vorka {

// Diagnostics by subsystem. Debug and info lines are off unless VORKA_LOG=debug or
// QT_LOGGING_RULES turns them on (see core/logging.h); warnings always pass.
Q_DECLARE_LOGGING_CATEGORY(lcLink)     // vorka.link: signalling, session and WebRTC
Q_DECLARE_LOGGING_CATEGORY(lcCapture)  // vorka.capture: encoder processes, recording, live
Q_DECLARE_LOGGING_CATEGORY(lcServer)   // vorka.server: the relay and feedback collector
Q_DECLARE_LOGGING_CATEGORY(lcUi)       // vorka.ui: screens, status line, window

}  // namespace vorka
