/*
 * Turns an address into the text under which clients are counted together, at two widths. Both
 * functions try IPv4 first: a mapped ::ffff:a.b.c.d address begins with eight zero bytes and would
 * otherwise share one /64 key with every other mapped client.
 */
#include "net/address_key.h"

namespace vorka::server {

namespace {

QString ipv6Prefix(const QHostAddress& address, int prefixBytes)
{
    Q_IPV6ADDR prefix = address.toIPv6Address();
    // With prefixBytes 8, 2001:db8:1:2:3:4:5:6 becomes 2001:db8:1:2::/64; with 6 it becomes
    // 2001:db8:1::/48.
    for (int i = prefixBytes; i < 16; ++i)
        prefix[i] = 0;
    return QHostAddress(prefix).toString() + QLatin1Char('/') + QString::number(prefixBytes * 8);
}

}  // namespace

QString addressKey(const QHostAddress& address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (isV4)
        return QHostAddress(v4).toString();
    if (address.protocol() != QAbstractSocket::IPv6Protocol)
        return address.toString();
    return ipv6Prefix(address, 8);
}

QString networkKey(const QHostAddress& address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (isV4)
        return QHostAddress(v4 & 0xFFFFFF00u).toString() + QLatin1String("/24");
    if (address.protocol() != QAbstractSocket::IPv6Protocol)
        return address.toString();
    return ipv6Prefix(address, 6);
}

}  // namespace vorka::server
