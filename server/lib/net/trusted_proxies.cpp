#include "net/trusted_proxies.h"

namespace vorka::server {

namespace {

// An IPv4 address reached over a dual-stack socket (::ffff:a.b.c.d) is that IPv4 address.
QHostAddress plain(const QHostAddress& address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4) : address;
}

// One X-Forwarded-For entry: an address, an IPv6 address in brackets, either with a port.
QHostAddress parseForwarded(QByteArray entry)
{
    entry = entry.trimmed();
    if (entry.startsWith('[')) {
        const qsizetype close = entry.indexOf(']');
        if (close < 0)
            return {};
        entry = entry.mid(1, close - 1);
    } else if (entry.count(':') == 1) {
        entry = entry.left(entry.indexOf(':'));  // a.b.c.d:port
    }
    QHostAddress address;
    if (entry.isEmpty() || !address.setAddress(QString::fromLatin1(entry)))
        return {};
    // A zone (fe80::1%eth0) names an interface of the proxy, nothing of the client's.
    address.setScopeId({});
    return plain(address);
}

}  // namespace

bool TrustedProxies::add(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.contains(QLatin1Char('/'))) {
        QHostAddress address;
        if (!address.setAddress(trimmed))
            return false;
        address = plain(address);
        networks_.append({address, address.protocol() == QAbstractSocket::IPv4Protocol ? 32 : 128});
        return true;
    }
    auto network = QHostAddress::parseSubnet(trimmed);
    if (network.first.isNull())
        return false;
    networks_.append(network);
    return true;
}

bool TrustedProxies::contains(const QHostAddress& address) const
{
    const QHostAddress candidate = plain(address);
    for (const auto& [network, prefix] : networks_) {
        if (candidate.isInSubnet(network, prefix))
            return true;
    }
    return false;
}

QHostAddress TrustedProxies::clientAddress(const QHostAddress& peer, const HttpRequestHead& head) const
{
    if (!contains(peer))
        return peer;
    // Several X-Forwarded-For lines make one list, in the order they came.
    QList<QByteArray> entries;
    for (const auto& [name, value] : head.headers) {
        if (name == "x-forwarded-for")
            entries += value.split(',');
    }
    QHostAddress client = peer;
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        const QHostAddress hop = parseForwarded(*it);
        if (hop.isNull())
            break;
        client = hop;
        if (!contains(hop))
            break;
    }
    return client;
}

}  // namespace vorka::server
