/*
 * Pairs a long-lived response stream with the separate POSTs that carry the client's side. open()
 * wraps the socket in a channel, issues a token for it and sends that token down the stream;
 * post() finds the channel by the token, checks the body and hands it over. The token table holds
 * plain channel pointers, so open() ties an entry's removal to the end of its channel.
 */
#include "sse/event_stream_endpoint.h"

#include "ws/utf8_check.h"

#include <QTcpSocket>

namespace vorka::server {

namespace {

HttpResponse unknownToken()
{
    // RFC 6750: the client learns that its token is no good, not why.
    HttpResponse response = HttpResponse::error(401, QStringLiteral("unknown_token"));
    response.extraHeaders.append(qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Bearer")));
    return response;
}

QByteArrayView bearerToken(const HttpRequestHead& head)
{
    const QByteArray& value = head.header("authorization");
    const QByteArrayView view(value);
    constexpr QByteArrayView scheme = "bearer ";
    // An authorization value of seven characters or fewer has no room for a token after the
    // scheme; the empty view returned then fails the length check in find().
    if (view.size() <= scheme.size() || view.first(scheme.size()).compare(scheme, Qt::CaseInsensitive) != 0)
        return {};
    return view.sliced(scheme.size()).trimmed();
}

}  // namespace

EventStreamEndpoint::EventStreamEndpoint(EventStreamLimits limits, ChannelHandler onChannel, QObject* parent)
    : QObject(parent)
    , limits_(limits)
    , onChannel_(std::move(onChannel))
{
}

void EventStreamEndpoint::open(QTcpSocket* socket, const QHostAddress& client)
{
    auto* channel = new EventStreamChannel(socket, client, limits_);
    const QByteArray token = tokens_.issue(channel);
    // A token lives exactly as long as its stream: posts with it after that are refused.
    connect(channel, &RelayChannel::disconnected, this, [this, channel] { tokens_.revoke(channel); });
    // Covers a channel deleted without having signalled disconnected; after an earlier revoke this
    // one finds nothing and returns.
    connect(channel, &QObject::destroyed, this, [this, channel] { tokens_.revoke(channel); });
    channel->start(token);
    onChannel_(channel);
}

HttpResponse EventStreamEndpoint::post(const HttpRequest& request)
{
    if (request.head.method != "POST") {
        HttpResponse response = HttpResponse::error(405, QStringLiteral("messages are posted"));
        response.extraHeaders.append(qMakePair(QByteArray("Allow"), QByteArray("POST")));
        return response;
    }
    EventStreamChannel* channel = tokens_.find(bearerToken(request.head));
    // deliver() drops messages on a closing channel, so without this check the client would get a
    // 202 for a lost message.
    if (!channel || channel->isClosing())
        return unknownToken();
    if (!isWellFormedUtf8(request.body))
        return HttpResponse::error(400, QStringLiteral("the message is not UTF-8"));
    channel->deliver(request.body);
    HttpResponse response;
    response.status = 202;
    response.body = "{}";
    return response;
}

}  // namespace vorka::server
