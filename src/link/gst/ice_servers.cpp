#include "link/gst/ice_servers.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QUrl>

#include <optional>

namespace vorka::gst {

namespace {

struct ServerUrl {
    QString scheme;  // stun, stuns, turn, turns
    QString host;
    int port = 3478;
    QString transport;  // udp, tcp or empty
};

std::optional<ServerUrl> parseServerUrl(const QString& url)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(stuns?|turns?):(\[[^\]]+\]|[^:?/\[\]]+)(?::(\d{1,5}))?(?:\?transport=(udp|tcp))?$)"));
    const auto match = pattern.match(url.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    ServerUrl parsed;
    parsed.scheme = match.captured(1);
    parsed.host = match.captured(2);
    if (parsed.host.startsWith(QLatin1Char('[')))
        parsed.host = parsed.host.mid(1, parsed.host.size() - 2);
    if (!match.captured(3).isEmpty())
        parsed.port = match.captured(3).toInt();
    else if (parsed.scheme.endsWith(QLatin1Char('s')))
        parsed.port = 5349;
    parsed.transport = match.captured(4);
    if (parsed.port <= 0 || parsed.port > 65535)
        return std::nullopt;
    return parsed;
}

QString addressForUrl(const QString& address)
{
    QHostAddress ip(address);
    return ip.protocol() == QAbstractSocket::IPv6Protocol ? QStringLiteral("[%1]").arg(address) : address;
}

QString resolved(const QString& host, const QHash<QString, QString>& addresses)
{
    if (!QHostAddress(host).isNull())
        return host;
    return addresses.value(host);
}

QString encoded(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

}  // namespace

QStringList iceServerHosts(const rtc::RtcConfiguration& configuration)
{
    QStringList hosts;
    for (const rtc::IceServer& server : configuration.iceServers) {
        const auto url = parseServerUrl(server.urls);
        if (url && QHostAddress(url->host).isNull() && !hosts.contains(url->host))
            hosts.append(url->host);
    }
    return hosts;
}

WebRtcBinIceServers mapIceServers(const rtc::RtcConfiguration& configuration, const QHash<QString, QString>& addresses)
{
    WebRtcBinIceServers mapped;
    for (const rtc::IceServer& server : configuration.iceServers) {
        const auto url = parseServerUrl(server.urls);
        if (!url) {
            mapped.dropped.append(server.urls + QStringLiteral(": not a STUN or TURN address"));
            continue;
        }
        const QString address = resolved(url->host, addresses);
        if (address.isEmpty()) {
            mapped.dropped.append(server.urls + QStringLiteral(": host name did not resolve"));
            continue;
        }
        const QString hostPort = QStringLiteral("%1:%2").arg(addressForUrl(address)).arg(url->port);
        if (url->scheme.startsWith(QLatin1String("stun"))) {
            if (!mapped.stunServer.isEmpty()) {
                mapped.dropped.append(server.urls + QStringLiteral(": webrtcbin takes a single STUN server"));
                continue;
            }
            mapped.stunServer = url->scheme + QStringLiteral("://") + hostPort;
            continue;
        }
        if (server.username.isEmpty() || server.credential.isEmpty()) {
            mapped.dropped.append(server.urls + QStringLiteral(": no TURN user name or credential configured"));
            continue;
        }
        QString turn = url->scheme + QStringLiteral("://") + encoded(server.username) + QLatin1Char(':')
            + encoded(server.credential) + QLatin1Char('@') + hostPort;
        if (!url->transport.isEmpty())
            turn += QStringLiteral("?transport=") + url->transport;
        mapped.turnServers.append(turn);
    }
    return mapped;
}

}  // namespace vorka::gst
