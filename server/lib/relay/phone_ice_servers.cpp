/*
 * Checks the configured ICE servers and builds the JSON list a joining phone receives. The check
 * is static and separate from construction, so the options have to pass through problemWith before
 * they are used. Each list is built anew, because its TURN entry carries an expiry time counted
 * from the moment of the call.
 */
#include "relay/phone_ice_servers.h"

#include "core/turn_credential.h"

#include <QDateTime>
#include <QJsonObject>
#include <QRegularExpression>

namespace vorka::server {

namespace {

bool isServerUrl(const QString& url, const QString& scheme)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(stuns?|turns?):(\[[0-9A-Fa-f:.]+\]|[A-Za-z0-9.-]+)(:\d{1,5})?(\?transport=(udp|tcp))?$)"));
    const auto match = pattern.match(url);
    // The prefix test lets "stun" also accept "stuns", and "turn" accept "turns". Only TURN may
    // name a transport, so "stun:host:3478?transport=udp" is refused.
    return match.hasMatch() && match.captured(1).startsWith(scheme)
        && (scheme == QLatin1String("turn") || match.captured(4).isEmpty());
}

}  // namespace

PhoneIceServers::PhoneIceServers(PhoneIceServerOptions options)
    : options_(std::move(options))
{
    if (!options_.nowSecs)
        options_.nowSecs = [] { return QDateTime::currentSecsSinceEpoch(); };
}

QJsonArray PhoneIceServers::forNewPhone() const
{
    QJsonArray servers;
    if (!options_.stunUrls.isEmpty())
        servers.append(QJsonObject {{QStringLiteral("urls"), QJsonArray::fromStringList(options_.stunUrls)}});
    if (!options_.turnUrls.isEmpty()) {
        // The expiry is a point in time, not a duration: at 1000 with a lifetime of 86400 it is
        // 87400. One credential serves all TURN addresses in the entry.
        const TurnCredential turn = turnCredentialFor(options_.turnSecret, uniqueTurnTag(QStringLiteral("phone")),
            options_.nowSecs() + options_.turnLifetimeSecs);
        servers.append(QJsonObject {{QStringLiteral("urls"), QJsonArray::fromStringList(options_.turnUrls)},
            {QStringLiteral("username"), turn.username}, {QStringLiteral("credential"), turn.credential}});
    }
    return servers;
}

QString PhoneIceServers::problemWith(const PhoneIceServerOptions& options)
{
    for (const QString& url : options.stunUrls)
        if (!isServerUrl(url, QStringLiteral("stun")))
            return QStringLiteral("%1 is not a STUN address (stun:HOST:PORT)").arg(url);
    for (const QString& url : options.turnUrls)
        if (!isServerUrl(url, QStringLiteral("turn")))
            return QStringLiteral("%1 is not a TURN address (turn:HOST:PORT?transport=udp|tcp)").arg(url);
    if (!options.turnUrls.isEmpty() && options.turnSecret.isEmpty())
        return QStringLiteral("TURN addresses need the TURN server's shared secret");
    // Both ends are allowed, and this is checked even when no TURN address is set.
    if (options.turnLifetimeSecs < kMinLifetimeSecs || options.turnLifetimeSecs > kMaxLifetimeSecs)
        return QStringLiteral("the TURN credential lifetime must be %1 to %2 seconds")
            .arg(kMinLifetimeSecs)
            .arg(kMaxLifetimeSecs);
    return {};
}

}  // namespace vorka::server
