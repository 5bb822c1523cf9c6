#pragma once

#include <QString>

namespace vorka {

// Sets up diagnostics for this process; call once, after the application's name is set.
// - Every message, Qt's own included, passes through redactSecrets() before it is written.
// - VORKA_LOG=debug turns on every vorka.* category; QT_LOGGING_RULES works as usual and
//   wins over it.
// - With VORKA_LOG=debug, or QT_LOGGING_RULES naming a vorka category, messages also go to
//   <fileBaseName>.log in the application's data folder, rotated at 1 MB, three old files kept.
// Returns the log file's path, or an empty string when no file is written.
QString installLogging(const QString& fileBaseName);

}  // namespace vorka
