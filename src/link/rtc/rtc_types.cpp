#include "link/rtc/rtc_types.h"

#include "core/settings.h"

namespace vorka::rtc {

RtcConfiguration RtcConfiguration::fromSettings(const Settings& settings)
{
    const QString& server = settings.serverHost;
    RtcConfiguration config;
    config.iceServers = {
        {QStringLiteral("stun:%1:19302").arg(settings.publicStunHost), {}, {}},
        {QStringLiteral("stun:%1:3478").arg(server), {}, {}},
        {QStringLiteral("turn:%1:3478?transport=udp").arg(server), settings.turnUser, settings.turnCredential},
        {QStringLiteral("turn:%1:3478?transport=tcp").arg(server), settings.turnUser, settings.turnCredential},
    };
    return config;
}

QVariantMap RtcConfiguration::toMap() const
{
    QVariantList servers;
    for (const IceServer& server : iceServers) {
        QVariantMap entry {{QStringLiteral("urls"), server.urls}};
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
