/*
 * Brings up Xvfb and openbox as child processes and points DISPLAY at them. start() runs
 * tryStart() up to three times and clears up with stop() after a failure; tryStart() learns the
 * display number through a pipe and then polls until the window manager answers. The two pids are
 * the state these share, with -1 meaning that nothing runs.
 */
#include "support/x_session.h"

#include <QStandardPaths>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace vorka::test {

namespace {
bool gSessionUp = false;
}  // namespace

bool xSessionUp()
{
    return gSessionUp;
}

void setXSessionUp(bool up)
{
    gSessionUp = up;
}

bool XSession::start()
{
    for (const char* tool : {"Xvfb", "openbox", "xprop", "xwininfo", "xdotool"}) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return false;
    }
    // Other programs start displays at the same moment: a lost race is tried again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (tryStart())
            return true;
        stop();
    }
    return false;
}

bool XSession::tryStart()
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    xvfbPid_ = spawn({QStandardPaths::findExecutable("Xvfb"), "-displayfd", QString::number(fds[1]), "-screen", "0",
                         "1920x1080x24", "-nolisten", "tcp"},
        fds[1]);
    // The parent gives up its write end, so that read() returns 0 when Xvfb exits without a
    // number; otherwise it would block for good.
    close(fds[1]);
    char buffer[32] = {};
    const ssize_t got = read(fds[0], buffer, sizeof(buffer) - 1);
    close(fds[0]);
    if (got <= 0)
        return false;
    // Xvfb writes the bare number and a newline: "99\n" becomes ":99". DISPLAY has to be set
    // before openbox and xprop start, since they inherit it.
    display_ = ":" + QString::fromLatin1(buffer).trimmed();
    qputenv("DISPLAY", display_.toLocal8Bit());
    openboxPid_ = spawn({QStandardPaths::findExecutable("openbox"), "--sm-disable"}, -1);
    // The manager is ready once it has put up its check window (slow on a busy machine).
    for (int i = 0; i < 300; ++i) {
        // 300 tries with 100 ms between them: about 30 seconds, plus the time xprop itself takes.
        if (command("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").contains("window id"))
            return true;
        usleep(100 * 1000);
    }
    return false;
}

void XSession::stop()
{
    // The window manager goes before its display. The check matters because kill() with -1 would
    // signal every process the user may signal; waitpid() then collects the child so that no
    // zombie is left.
    for (pid_t pid : {openboxPid_, xvfbPid_}) {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    // Makes a second stop() harmless: runUnderXSession() calls it, and the destructor calls it
    // again.
    openboxPid_ = xvfbPid_ = -1;
}

pid_t XSession::spawn(const QStringList& arguments, int keepFd)
{
    const pid_t pid = fork();
    if (pid == 0) {
        // Gone with the test, even when it dies: its output pipe must not stay open.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // Closes inherited descriptors from 3 to 255, among them the pipe's read end. A keepFd of
        // -1 matches none, so nothing is spared.
        for (int fd = 3; fd < 256; ++fd) {
            if (fd != keepFd)
                close(fd);
        }
        // Owns the bytes that argv points to, and so has to live until execv() replaces the
        // process.
        std::vector<QByteArray> storage;
        std::vector<char*> argv;
        for (const QString& a : arguments)
            storage.push_back(a.toLocal8Bit());
        for (QByteArray& a : storage)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // Does not search PATH, so the first argument must be a full path. It returns only on
        // failure; _exit() then leaves without running the exit handlers copied from the parent.
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

QString XSession::command(const char* line)
{
    QString out;
    if (FILE* f = popen(line, "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof(buffer), f))
            out += QString::fromLocal8Bit(buffer);
        pclose(f);
    }
    return out;
}

}  // namespace vorka::test
