#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace vorka::test {

// The first of these programs found on PATH, or empty.
QString findSystemProgram(const QStringList& names);

// Starts the process as the leader of a process group of its own (for browsers, whose helper
// processes must go with them).
void startInOwnGroup(QProcess& process);

// SIGKILL to the process's whole group, then once more for helpers that outlived the leader.
void killProcessGroup(QProcess* process);

}  // namespace vorka::test
