/*
 * Turns configured ICE server URLs into the strings webrtcbin takes, without doing any network
 * work itself. The caller resolves the listed host names first, may then test the UDP endpoints,
 * and passes both results to the final mapping. The three steps share one parser and one way of
 * writing endpoints, so the keys of the caller's tables must be the exact strings returned here.
 */
#include "link/gst/ice_servers.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace vorka::gst {

namespace {

struct ServerUrl {
    QString scheme;  // stun, stuns, turn, turns
    QString host;
    int port = 3478;
    QString transport;  // udp, tcp or empty
};

// The whole text must match, with a lower-case scheme, and an IPv6 host needs brackets.
// "turns:relay?transport=tcp" gives port 5349, and "turn:relay" gives 3478 with an empty
// transport.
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
    // Stored without brackets so that QHostAddress can read it; addressForUrl puts them back.
    if (parsed.host.startsWith(QLatin1Char('[')))
        parsed.host = parsed.host.mid(1, parsed.host.size() - 2);
    if (!match.captured(3).isEmpty())
        parsed.port = match.captured(3).toInt();
    else if (parsed.scheme.endsWith(QLatin1Char('s')))
        parsed.port = 5349;
    parsed.transport = match.captured(4);
    // The pattern lets through one to five digits, so 0 and 65536 to 99999 are refused here.
    if (parsed.port <= 0 || parsed.port > 65535)
        return std::nullopt;
    return parsed;
}

// Brackets keep the colons of an IPv6 address apart from the one before the port.
QString addressForUrl(const QString& address)
{
    QHostAddress ip(address);
    return ip.protocol() == QAbstractSocket::IPv6Protocol ? QStringLiteral("[%1]").arg(address) : address;
}

// A numeric address passes through; a name missing from the table gives an empty string, which
// callers take as unresolved.
QString resolved(const QString& host, const QHash<QString, QString>& addresses)
{
    if (!QHostAddress(host).isNull())
        return host;
    return addresses.value(host);
}

// Keeps separators inside a user name or credential from splitting the URI: "a:b@c" becomes
// "a%3Ab%40c".
QString encoded(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString hostPort(const QString& address, int port)
{
    return QStringLiteral("%1:%2").arg(addressForUrl(address)).arg(port);
}

// TURN (not TURN over TLS) without a transport, or with UDP named, reaches its server over UDP.
bool isUdpTurn(const ServerUrl& url)
{
    return url.scheme == QLatin1String("turn") && url.transport != QLatin1String("tcp");
}

}  // namespace

QStringList iceServerHosts(const rtc::RtcConfiguration& configuration)
{
    QStringList hosts;
    for (const rtc::IceServer& server : configuration.iceServers) {
        const auto url = parseServerUrl(server.urls);
        // Numeric hosts need no lookup, and a host used by several URLs is listed once. Unreadable
        // URLs are skipped here and reported by mapIceServers.
        if (url && QHostAddress(url->host).isNull() && !hosts.contains(url->host))
            hosts.append(url->host);
    }
    return hosts;
}

QStringList udpTurnEndpoints(const rtc::RtcConfiguration& configuration, const QHash<QString, QString>& addresses)
{
    QStringList endpoints;
    for (const rtc::IceServer& server : configuration.iceServers) {
        const auto url = parseServerUrl(server.urls);
        // Leaves out what mapIceServers would drop anyway for want of a user name or credential.
        if (!url || !isUdpTurn(*url) || server.username.isEmpty() || server.credential.isEmpty())
            continue;
        const QString address = resolved(url->host, addresses);
        const QString endpoint = address.isEmpty() ? QString() : hostPort(address, url->port);
        if (!endpoint.isEmpty() && !endpoints.contains(endpoint))
            endpoints.append(endpoint);
    }
    return endpoints;
}

// Works in two passes, since choosing between UDP and TCP needs the full list of TURN entries.
// Order is kept, and each server left out gets a reason in dropped.
WebRtcBinIceServers mapIceServers(
    const rtc::RtcConfiguration& configuration, const QHash<QString, QString>& addresses, const UdpAnswers& udpAnswers)
{
    WebRtcBinIceServers mapped;
    struct Turn {
        QString uri;
        QString endpoint;
        bool udp = false;
        QString url;
    };
    QList<Turn> turns;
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
        const QString endpoint = hostPort(address, url->port);
        if (url->scheme.startsWith(QLatin1String("stun"))) {
            // The first STUN server that resolves wins; one that failed above does not take the
            // place.
            if (!mapped.stunServer.isEmpty()) {
                mapped.dropped.append(server.urls + QStringLiteral(": webrtcbin takes a single STUN server"));
                continue;
            }
            mapped.stunServer = url->scheme + QStringLiteral("://") + endpoint;
            continue;
        }
        if (server.username.isEmpty() || server.credential.isEmpty()) {
            mapped.dropped.append(server.urls + QStringLiteral(": no TURN user name or credential configured"));
            continue;
        }
        QString turn = url->scheme + QStringLiteral("://") + encoded(server.username) + QLatin1Char(':')
            + encoded(server.credential) + QLatin1Char('@') + endpoint;
        if (!url->transport.isEmpty())
            turn += QStringLiteral("?transport=") + url->transport;
        turns.append({turn, endpoint, isUdpTurn(*url), server.urls});
    }
    // Compares address and port, so the same host on 3478 and 5349 counts as two servers.
    const auto offeredOver = [&turns](const QString& endpoint, bool udp) {
        return std::any_of(
            turns.begin(), turns.end(), [&](const Turn& turn) { return turn.endpoint == endpoint && turn.udp == udp; });
    };
    // For an endpoint listed over both, an answer of true drops the TCP entry, false drops the UDP
    // one, and no answer yet keeps both. An entry without a counterpart stays whatever the answer
    // was, so no endpoint loses its last entry.
    for (const Turn& turn : turns) {
        const auto answered = udpAnswers.constFind(turn.endpoint);
        const bool known = answered != udpAnswers.constEnd();
        if (known && *answered && !turn.udp && offeredOver(turn.endpoint, true)) {
            mapped.dropped.append(turn.url + QStringLiteral(": the server answers over UDP, which is used instead"));
            continue;
        }
        if (known && !*answered && turn.udp && offeredOver(turn.endpoint, false)) {
            mapped.dropped.append(turn.url + QStringLiteral(": no answer over UDP, TCP is used instead"));
            continue;
        }
        mapped.turnServers.append(turn.uri);
    }
    return mapped;
}

}  // namespace vorka::gst
