/*
 * Builds the ICE server list from the settings, swaps its TURN secrets for expiring pairs and
 * writes the result out as maps. The order matters: withTimeLimitedTurn() has to come before
 * toMap(), which copies user names and credentials as they stand.
 */
#include "link/rtc/rtc_types.h"

#include "core/settings.h"
#include "core/turn_credential.h"

#include <QHash>

namespace vorka::rtc {

RtcConfiguration RtcConfiguration::fromSettings(const Settings& settings)
{
    const QString& server = settings.serverHost;
    const int port = settings.turnPort;
    RtcConfiguration config;
    config.iceServers = {
        {QStringLiteral("stun:%1:19302").arg(settings.publicStunHost), {}, {}},
        {QStringLiteral("stun:%1:%2").arg(server).arg(port), {}, {}},
        {QStringLiteral("turn:%1:%2?transport=udp").arg(server).arg(port), settings.turnUser, settings.turnCredential},
        {QStringLiteral("turn:%1:%2?transport=tcp").arg(server).arg(port), settings.turnUser, settings.turnCredential},
    };
    return config;
}

RtcConfiguration RtcConfiguration::withTimeLimitedTurn(qint64 expiresAtSecs) const
{
    // Works on a copy: the original keeps the configured secret, so each new connection can derive
    // a fresh pair from it.
    RtcConfiguration limited = *this;
    // One tag per user for this connection: the TURN server counts allocations per tag, so
    // one desktop's calls are told apart from another's that has the same user name.
    QHash<QString, QString> tags;
    for (IceServer& server : limited.iceServers) {
        // The prefix also matches "turns:" but not "stun:". A TURN entry without a user name or
        // credential stays as it is, since there is nothing to derive from.
        if (!server.urls.startsWith(QLatin1String("turn")) || server.username.isEmpty() || server.credential.isEmpty())
            continue;
        // The UDP and TCP entries of fromSettings() have the same user name, so the second reuses
        // the tag made for the first.
        if (!tags.contains(server.username))
            tags.insert(server.username, uniqueTurnTag(server.username));
        const TurnCredential turn
            = turnCredentialFor(server.credential.toUtf8(), tags.value(server.username), expiresAtSecs);
        // Overwritten last, because the tag lookup and the derivation need the configured values.
        server.username = turn.username;
        server.credential = turn.credential;
    }
    return limited;
}

QVariantMap RtcConfiguration::toMap() const
{
    QVariantList servers;
    for (const IceServer& server : iceServers) {
        QVariantMap entry {{QStringLiteral("urls"), server.urls}};
        // STUN entries get no credential keys at all, rather than empty ones.
        if (server.urls.startsWith(QLatin1String("turn"))) {
            entry.insert(QStringLiteral("username"), server.username);
            entry.insert(QStringLiteral("credential"), server.credential);
        }
        servers.append(entry);
    }
    return {
        {QStringLiteral("iceServers"), servers},
        {QStringLiteral("sdpSemantics"), sdpSemantics},
        {QStringLiteral("iceTransportPolicy"), iceTransportPolicy},
    };
}

RtcConstraints RtcConstraints::standard()
{
    return {{}, {QVariantMap {{QStringLiteral("DtlsSrtpKeyAgreement"), true}}}};
}

QVariantMap RtcConstraints::toMap() const
{
    return {{QStringLiteral("mandatory"), mandatory}, {QStringLiteral("optional"), optional}};
}

}  // namespace vorka::rtc
