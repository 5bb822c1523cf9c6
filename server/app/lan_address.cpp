/*
 * Walks the network interfaces once and returns the first private IPv4 address, keeping the first
 * other usable one in case no private one turns up.
 */
#include "lan_address.h"

#include <QNetworkInterface>

namespace vorka::server {

namespace {

bool isPrivateIPv4(const QHostAddress& address)
{
    return address.isInSubnet(QHostAddress(QStringLiteral("10.0.0.0")), 8)
        || address.isInSubnet(QHostAddress(QStringLiteral("172.16.0.0")), 12)
        || address.isInSubnet(QHostAddress(QStringLiteral("192.168.0.0")), 16);
}

}  // namespace

QHostAddress lanAddress()
{
    // Stays null until a usable address outside the private ranges is seen; later ones do not
    // replace it.
    QHostAddress fallback;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning)
            || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            const QHostAddress address = entry.ip();
            if (address.protocol() != QAbstractSocket::IPv4Protocol || address.isLoopback() || address.isLinkLocal())
                continue;
            if (isPrivateIPv4(address))
                return address;
            if (fallback.isNull())
                fallback = address;
        }
    }
    return fallback;
}

}  // namespace vorka::server
