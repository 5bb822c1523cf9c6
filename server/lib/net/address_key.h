#pragma once

#include <QHostAddress>
#include <QString>

namespace vorka::server {

// The key under which limits count a client: an IPv4 address as itself (also when it reaches
// us through a dual-stack socket as ::ffff:a.b.c.d), an IPv6 address by its /64 prefix, since
// one subscriber usually holds a whole /64 and could otherwise change address at will.
QString addressKey(const QHostAddress& address);

}  // namespace vorka::server
