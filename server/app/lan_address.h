#pragma once

#include <QHostAddress>

namespace vorka::server {

// The machine's address on its local network, where phones on the same Wi-Fi reach it: the
// first IPv4 address of an interface that is up and not a loopback one, private ranges first.
// Null when there is none.
QHostAddress lanAddress();

}  // namespace vorka::server
