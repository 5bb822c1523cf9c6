#pragma once

#include "net/trusted_proxies.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <map>

class QTcpSocket;

namespace vorka::server {

struct ConnectionLimits {
    int maxConnections = 4096;          // lowered at start to what the descriptor limit leaves room for
    int maxConnectionsPerAddress = 32;  // per IPv4 address or IPv6 /64
};

// Counts the open connections, per client and in all, and decides whether a new one may stay.
// A client over its own limit is refused. At the overall limit the oldest connection that has
// not settled (not yet a relay host or phone: an unfinished HTTP request, a WebSocket without a
// role) makes room; only when every connection has settled is the newcomer refused. So idle
// and half-sent connections cannot crowd out a host and phone that pair.
class ConnectionGate : public QObject {
    Q_OBJECT
public:
    explicit ConnectionGate(ConnectionLimits limits, QObject* parent = nullptr);

    // Takes an accepted connection, or closes it at once and returns false.
    bool admit(QTcpSocket* socket);
    // Closes up to count of the oldest unsettled connections; returns how many went.
    int makeRoom(int count);
    // A settled connection is no longer the first to go when room is needed.
    void setSettled(QTcpSocket* socket, bool settled);
    // Changes the overall cap. When it falls below what is open, the oldest unsettled
    // connections close first, then the oldest settled ones; returns how many closed.
    int setMaxConnections(int maxConnections);
    int openConnections() const { return int(open_.size()) - evicted_; }
    // A reverse proxy brings many clients over its own address: the per-address limit does
    // not hold for the trusted ones (the overall cap does) until forClient() says whom a
    // connection serves.
    void setTrustedProxies(TrustedProxies proxies) { proxies_ = std::move(proxies); }
    // Counts an open connection for the client a trusted proxy named, no longer for the proxy;
    // false (and nothing changes) when that client already has its share.
    bool forClient(QTcpSocket* socket, const QHostAddress& client);
    const ConnectionLimits& limits() const { return limits_; }

private:
    struct Entry {
        QString key;
        quint64 serial = 0;
        bool settled = false;
        bool evicted = false;  // closed to make room, not yet destroyed
    };

    bool evictOldest();
    bool evictOldestSettled();
    void evict(QTcpSocket* socket);
    void release(QObject* socket);

    ConnectionLimits limits_;
    TrustedProxies proxies_;
    QHash<QObject*, Entry> open_;
    QHash<QString, int> perAddress_;
    std::map<quint64, QTcpSocket*> unsettled_;  // oldest first
    quint64 nextSerial_ = 0;
    int evicted_ = 0;
};

}  // namespace vorka::server
