#pragma once

#include "support/child_process.h"

#include <QHostAddress>
#include <QString>

#include <memory>

namespace vorka::test {

// coturn's turnserver on this machine for one test, with the packaged configuration
// (packaging/linux/coturn) but loopback peers allowed (the phone and the host are both on this
// machine), no TLS, and everything it writes kept in a folder of the test's. Stopped by pid
// with the object.
class TestTurnServer {
public:
    struct Options {
        int port = 0;
        QByteArray secret;  // the shared secret of its time-limited credentials
        bool udp = true;    // false: TCP only, as behind a firewall that drops UDP
    };

    // The address calls reach it on: this machine's own IPv4 address, or loopback when it has
    // none. libnice leaves loopback out of a host's candidates, and its UDP sockets on the
    // machine's address get no answers from a server on loopback, so a TURN server there
    // would carry calls over TCP only. It listens on loopback as well.
    static QHostAddress callAddress();

    TestTurnServer(Options options, QString folder);

    // turnserver's path, or empty when coturn is not installed.
    static QString program();
    // Started and listening on every transport it serves, or false (see log()).
    bool start();
    // All it logged so far.
    QString log();
    // How many log lines match pattern.
    int count(const QString& pattern);
    // How many sessions logged a line that matches pattern: a request the client sent again
    // (a retransmission, on a slow machine) is logged twice but is one session's.
    int sessions(const QString& pattern);

private:
    Options options_;
    QString folder_;
    std::unique_ptr<ChildProcess> process_;
    QString log_;
};

}  // namespace vorka::test
