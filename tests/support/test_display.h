#pragma once

#include "support/child_process.h"

#include <QString>

namespace vorka::test {

// An Xvfb server on a display number it picks itself, for tests that record or show a real
// X11 screen. Stopped with the object.
class TestDisplay {
public:
    explicit TestDisplay(const QString& screenSize);

    // Starts Xvfb and waits until it has named its display; false if it did not.
    bool start(int timeoutMs = 15000);
    // ":N" once started.
    QString name() const { return name_; }
    // What Xvfb printed while starting, for a failure message.
    QString output() const { return output_; }

private:
    ChildProcess process_;
    QString name_;
    QString output_;
};

}  // namespace vorka::test
