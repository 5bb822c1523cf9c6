#include "net/connection_gate.h"

#include "net/address_key.h"

#include <QTcpSocket>

namespace vorka::server {

ConnectionGate::ConnectionGate(ConnectionLimits limits, QObject* parent)
    : QObject(parent)
    , limits_(limits)
{
}

bool ConnectionGate::admit(QTcpSocket* socket)
{
    const QString key = addressKey(socket->peerAddress());
    if (perAddress_.value(key) >= limits_.maxConnectionsPerAddress) {
        socket->abort();
        return false;
    }
    if (openConnections() >= limits_.maxConnections && !evictOldest()) {
        socket->abort();
        return false;
    }
    const quint64 serial = nextSerial_++;
    open_.insert(socket, Entry {key, serial, false});
    unsettled_.emplace(serial, socket);
    ++perAddress_[key];
    connect(socket, &QObject::destroyed, this, &ConnectionGate::release);
    return true;
}

int ConnectionGate::makeRoom(int count)
{
    int evicted = 0;
    while (evicted < count && evictOldest())
        ++evicted;
    return evicted;
}

bool ConnectionGate::evictOldest()
{
    if (unsettled_.empty())
        return false;
    // Closing frees its descriptor now; its entry goes when the object is destroyed.
    QTcpSocket* oldest = unsettled_.begin()->second;
    unsettled_.erase(unsettled_.begin());
    open_[oldest].evicted = true;
    ++evicted_;
    oldest->abort();
    return true;
}

void ConnectionGate::setSettled(QTcpSocket* socket, bool settled)
{
    const auto it = open_.find(socket);
    if (it == open_.end() || it->evicted || it->settled == settled)
        return;
    it->settled = settled;
    if (settled)
        unsettled_.erase(it->serial);
    else
        unsettled_.emplace(it->serial, socket);
}

void ConnectionGate::release(QObject* socket)
{
    const auto it = open_.find(socket);
    if (it == open_.end())
        return;
    if (it->evicted)
        --evicted_;
    else if (!it->settled)
        unsettled_.erase(it->serial);
    if (--perAddress_[it->key] <= 0)
        perAddress_.remove(it->key);
    open_.erase(it);
}

}  // namespace vorka::server
