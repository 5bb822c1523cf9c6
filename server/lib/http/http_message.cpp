/*
 * Converts between raw HTTP/1.x bytes and the request and response types. parseRequestHead()
 * checks the request line and splits the headers, storing names in lower case, and the lookups on
 * HttpRequestHead rely on that. In the other direction, error() wraps a reason in a small JSON
 * body and serialize() writes a response with its length and a close notice. No state is kept
 * between calls.
 */
#include "http/http_message.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace vorka::server {

namespace {

// Accepts only visible ASCII without the listed separators. The cast makes bytes from 128 up
// compare as such even where char is signed.
bool isToken(const QByteArray& text)
{
    if (text.isEmpty())
        return false;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 32 || u >= 127 || c == ':' || c == '"' || c == '(' || c == ')' || c == ',' || c == '/' || c == ';'
            || c == '<' || c == '=' || c == '>' || c == '?' || c == '@' || c == '[' || c == '\\' || c == ']' || c == '{'
            || c == '}')
            return false;
    }
    return true;
}

// Only the list items are lowered, so token must be given in lower case. "keep-alive, Upgrade"
// contains upgrade.
bool listContainsToken(const QByteArray& list, const QByteArray& token)
{
    for (const QByteArray& item : list.split(','))
        if (item.trimmed().toLower() == token)
            return true;
    return false;
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 202:
        return "Accepted";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 411:
        return "Length Required";
    case 413:
        return "Content Too Large";
    case 415:
        return "Unsupported Media Type";
    case 426:
        return "Upgrade Required";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    default:
        // Keeps the status line well formed for a code not listed above.
        return "Status";
    }
}

}  // namespace

// Returns the first match. An absent header and an empty one both give an empty value; where that
// matters, ask hasHeader().
QByteArray HttpRequestHead::header(const QByteArray& lowerName) const
{
    for (const auto& [name, value] : headers)
        if (name == lowerName)
            return value;
    return {};
}

bool HttpRequestHead::hasHeader(const QByteArray& lowerName) const
{
    for (const auto& entry : headers)
        if (entry.first == lowerName)
            return true;
    return false;
}

bool HttpRequestHead::isWebSocketUpgrade() const
{
    // Connection is often a list, as in "keep-alive, Upgrade", so both headers are searched by
    // item and not compared whole.
    return method == "GET" && listContainsToken(header("upgrade"), "websocket")
        && listContainsToken(header("connection"), "upgrade");
}

HttpResponse HttpResponse::error(int status, const QString& reason)
{
    HttpResponse response;
    response.status = status;
    // Building the body through QJsonDocument escapes quotes and line breaks in the reason.
    response.body = QJsonDocument(QJsonObject {{QStringLiteral("error"), reason}}).toJson(QJsonDocument::Compact);
    return response;
}

QByteArray HttpResponse::serialize() const
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    out += "Content-Type: " + contentType + "\r\n";
    // The size is in bytes of the encoded body, which is what the client counts.
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    // Each connection carries one answer, so the client is told not to reuse it.
    out += "Connection: close\r\n";
    for (const auto& [name, value] : extraHeaders)
        out += name + ": " + value + "\r\n";
    out += "\r\n";
    out += body;
    return out;
}

std::optional<HttpRequestHead> parseRequestHead(const QByteArray& head)
{
    const QList<QByteArray> lines = head.split('\n');
    if (lines.isEmpty())
        return std::nullopt;
    auto stripCr = [](QByteArray line) {
        if (line.endsWith('\r'))
            line.chop(1);
        return line;
    };

    const QList<QByteArray> requestLine = stripCr(lines.first()).split(' ');
    // Exactly two single spaces are required: a doubled space yields an empty fourth part and the
    // request is refused.
    if (requestLine.size() != 3)
        return std::nullopt;
    HttpRequestHead parsed;
    parsed.method = requestLine[0];
    parsed.target = requestLine[1];
    parsed.version = requestLine[2];
    // The target must be a path, so a full URL or "*" is refused.
    if (!isToken(parsed.method) || !parsed.target.startsWith('/')
        || (parsed.version != "HTTP/1.1" && parsed.version != "HTTP/1.0"))
        return std::nullopt;
    const qsizetype query = parsed.target.indexOf('?');
    // Routes compare path, so "/ws?x=1" matches "/ws", while target keeps the query.
    parsed.path = query < 0 ? parsed.target : parsed.target.left(query);

    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = stripCr(lines[i]);
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(':');
        // Folded continuation lines are obsolete and a classic smuggling vector: refuse them.
        if (colon <= 0 || line.startsWith(' ') || line.startsWith('\t'))
            return std::nullopt;
        // Lower case here lets header() and hasHeader() compare by plain equality. The token check
        // below also refuses a space before the colon, as in "Host : x".
        const QByteArray name = line.left(colon).toLower();
        if (!isToken(name))
            return std::nullopt;
        // Only the first colon separates, so a value such as "localhost:8080" stays whole.
        // Repeated headers are all kept in order, which lets the body reader notice conflicting
        // lengths.
        parsed.headers.append({name, line.mid(colon + 1).trimmed()});
    }
    return parsed;
}

}  // namespace vorka::server
