/*
 * Keeps the books on accepted sockets and closes some when a limit is reached. admit() enters a
 * socket, setSettled() and forClient() later change its entry, and release() removes it when the
 * object is destroyed. The ordered map holds the entries that are neither settled nor evicted, so
 * its first element is the next to go. An evicted socket no longer counts towards the overall cap,
 * but it counts for its client until it is destroyed.
 */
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
    if (perAddress_.value(key) >= limits_.maxConnectionsPerAddress && !proxies_.contains(socket->peerAddress())) {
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

int ConnectionGate::setMaxConnections(int maxConnections)
{
    limits_.maxConnections = maxConnections;
    int evicted = 0;
    // Each eviction lowers openConnections(), so the loop ends. With 10 open, 3 of them unsettled,
    // a new cap of 5 closes those 3 and then the 2 oldest settled ones.
    while (openConnections() > maxConnections && (evictOldest() || evictOldestSettled()))
        ++evicted;
    return evicted;
}

bool ConnectionGate::evictOldest()
{
    if (unsettled_.empty())
        return false;
    QTcpSocket* oldest = unsettled_.begin()->second;
    unsettled_.erase(unsettled_.begin());
    evict(oldest);
    return true;
}

bool ConnectionGate::evictOldestSettled()
{
    QObject* oldest = nullptr;
    quint64 oldestSerial = 0;
    for (auto it = open_.cbegin(); it != open_.cend(); ++it) {
        if (it->settled && !it->evicted && (!oldest || it->serial < oldestSerial)) {
            oldest = it.key();
            oldestSerial = it->serial;
        }
    }
    if (!oldest)
        return false;
    evict(static_cast<QTcpSocket*>(oldest));
    return true;
}

void ConnectionGate::evict(QTcpSocket* socket)
{
    // Closing frees its descriptor now; its entry goes when the object is destroyed.
    open_[socket].evicted = true;
    ++evicted_;
    // Comes last because abort() can emit signals at once, and a slot that runs then must find the
    // books in order.
    socket->abort();
}

bool ConnectionGate::forClient(QTcpSocket* socket, const QHostAddress& client)
{
    const auto it = open_.find(socket);
    const QString key = addressKey(client);
    if (it == open_.end() || it->key == key)
        return true;
    // Checked before any count changes, so a refusal leaves the socket under its former key.
    if (perAddress_.value(key) >= limits_.maxConnectionsPerAddress)
        return false;
    if (--perAddress_[it->key] <= 0)
        perAddress_.remove(it->key);
    ++perAddress_[key];
    it->key = key;
    return true;
}

void ConnectionGate::setSettled(QTcpSocket* socket, bool settled)
{
    const auto it = open_.find(socket);
    // An evicted entry must not return to the map, or it could be evicted and counted a second
    // time.
    if (it == open_.end() || it->evicted || it->settled == settled)
        return;
    it->settled = settled;
    if (settled)
        unsettled_.erase(it->serial);
    else
        unsettled_.emplace(it->serial, socket);
}

// Runs from destroyed(), when the QTcpSocket part is already gone, so the pointer serves only as a
// key.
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
