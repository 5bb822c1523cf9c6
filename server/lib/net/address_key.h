#pragma once

#include <QHostAddress>
#include <QString>

namespace vorka::server {

// The key under which limits count a client: an IPv4 address as itself (also when it reaches
// us through a dual-stack socket as ::ffff:a.b.c.d), an IPv6 address by its /64 prefix, since
// one subscriber usually holds a whole /64 and could otherwise change address at will.
QString addressKey(const QHostAddress& address);

// The wider network a client belongs to: an IPv4 /24 or an IPv6 /48, roughly what one
// hosting customer or one site can hand out to itself. Limits fall back on it when many
// clients misbehave at once, so that renting addresses one by one buys little.
QString networkKey(const QHostAddress& address);

}  // namespace vorka::server
