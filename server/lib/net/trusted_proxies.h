#pragma once

#include "http/http_message.h"

#include <QHostAddress>
#include <QList>
#include <QPair>

namespace vorka::server {

// Who a request comes from. Behind a reverse proxy every connection comes from the proxy,
// which names the client in X-Forwarded-For. Anybody can send that header, naming any address,
// and so dodge every per-client limit: it is believed only from the proxies the operator listed.
class TrustedProxies {
public:
    // Adds an address ("192.0.2.1", "2001:db8::1") or a network ("10.0.0.0/8"); false when the
    // text is neither.
    bool add(const QString& text);
    bool isEmpty() const { return networks_.isEmpty(); }
    bool contains(const QHostAddress& address) const;

    // The client behind a connection from peer: peer itself, unless peer is a trusted proxy.
    // Then X-Forwarded-For is read from its end (each proxy appends the address it was reached
    // from), skipping trusted proxies: the first address that is not one is the client. A
    // missing or unreadable entry ends the walk at the last trusted hop, which then counts
    // as the client.
    QHostAddress clientAddress(const QHostAddress& peer, const HttpRequestHead& head) const;

private:
    QList<QPair<QHostAddress, int>> networks_;
};

}  // namespace vorka::server
