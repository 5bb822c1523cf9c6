#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

#include <optional>

namespace vorka::server {

// The parsed head of one HTTP/1.x request. Header names are kept in lower case.
struct HttpRequestHead {
    QByteArray method;
    QByteArray target;  // as sent, query included
    QByteArray path;    // target without the query
    QByteArray version;
    QList<QPair<QByteArray, QByteArray>> headers;

    // Value of the first header with that (lower-case) name; empty when absent.
    QByteArray header(const QByteArray& lowerName) const;
    bool hasHeader(const QByteArray& lowerName) const;
    bool isWebSocketUpgrade() const;
};

struct HttpRequest {
    HttpRequestHead head;
    QByteArray body;
};

struct HttpResponse {
    int status = 200;
    QByteArray body;  // JSON text unless contentType says otherwise
    QByteArray contentType = "application/json; charset=utf-8";
    QList<QPair<QByteArray, QByteArray>> extraHeaders;

    // A small JSON body {"error": reason} with the given status.
    static HttpResponse error(int status, const QString& reason);
    QByteArray serialize() const;
};

// Parses the bytes before the blank line (request line and header lines, CRLF separated).
std::optional<HttpRequestHead> parseRequestHead(const QByteArray& head);

}  // namespace vorka::server
