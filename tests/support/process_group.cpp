/*
 * Finds programs and stops them together with their helpers. killProcessGroup() relies on
 * startInOwnGroup() having been called before the process was started.
 */
#include "support/process_group.h"

#include <QStandardPaths>

#include <csignal>
#include <unistd.h>

namespace vorka::test {

QString findSystemProgram(const QStringList& names)
{
    for (const QString& name : names) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

void startInOwnGroup(QProcess& process)
{
    // Runs in the child before the program: setsid makes it leader of a new group whose id is its
    // own pid.
    process.setChildProcessModifier([] { ::setsid(); });
}

void killProcessGroup(QProcess* process)
{
    if (!process || process->state() == QProcess::NotRunning)
        return;
    // Kept because processId() is 0 once the process has ended, and kill with 0 would hit the
    // test's own group.
    const auto group = pid_t(process->processId());
    ::kill(-group, SIGKILL);
    process->waitForFinished(5000);
    ::kill(-group, SIGKILL);
}

}  // namespace vorka::test
