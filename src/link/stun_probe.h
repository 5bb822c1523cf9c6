#pragma once

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <QUdpSocket>

#include <functional>

namespace vorka {

// Asks a STUN server for a binding over UDP, to learn whether UDP reaches it at all (a
// firewall that lets only TCP out drops it). Any STUN response to our request counts as an
// answer. The request is sent again while no answer comes; the socket is closed at the end.
// UI thread.
class StunProbe : public QObject {
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 1500;

    StunProbe(QHostAddress address, quint16 port, QObject* parent = nullptr);
    void start(int timeoutMs = kTimeoutMs);

signals:
    void finished(bool answered);

private:
    void send();
    void read();
    void finish(bool answered);

    QHostAddress address_;
    quint16 port_;
    QByteArray request_;
    QUdpSocket socket_;
    QTimer resend_;
    QTimer deadline_;
    bool done_ = false;
};

// Probes every "IP:PORT" at once and calls done once, with each endpoint's answer, when all
// have finished. Endpoints that are not an address and port count as not answering.
void probeStunOverUdp(const QStringList& endpoints, std::function<void(QHash<QString, bool>)> done,
    int timeoutMs = StunProbe::kTimeoutMs);

}  // namespace vorka
