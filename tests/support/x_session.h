#pragma once

#include <QApplication>
#include <QString>
#include <QTest>

#include <sys/types.h>

namespace vorka::test {

// An X display with a window manager (Xvfb and openbox), for tests of real top-level
// windows: started before the application connects (it sets DISPLAY), stopped by pid.
class XSession {
public:
    ~XSession() { stop(); }

    // False when a tool is missing or the display did not come up.
    bool start();
    void stop();
    QString display() const { return display_; }

    // Runs a command line and gives its standard output (the X tools the tests use).
    static QString command(const char* line);

private:
    bool tryStart();
    static pid_t spawn(const QStringList& arguments, int keepFd);

    pid_t xvfbPid_ = -1;
    pid_t openboxPid_ = -1;
    QString display_;
};

// Whether the session of runUnderXSession() came up; the tests skip without it.
bool xSessionUp();
void setXSessionUp(bool up);

// Runs the tests of a Qt Test object under an X session of their own: Xvfb and openbox
// started first, the application on the xcb platform (offscreen when the session could not
// start), and the session stopped after the last test.
template <typename TestObject> int runUnderXSession(int argc, char** argv)
{
    XSession session;
    setXSessionUp(session.start());
    qputenv("QT_QPA_PLATFORM", xSessionUp() ? "xcb" : "offscreen");
    int result = 0;
    {
        QApplication app(argc, argv);
        TestObject test;
        result = QTest::qExec(&test, argc, argv);
    }
    session.stop();
    return result;
}

}  // namespace vorka::test
