#pragma once

#include <QByteArrayView>

namespace vorka::server::relay_path {

// The relay over WebSocket.
inline constexpr QByteArrayView webSocket = "/ws";
// The relay without WebSocket: the client's event stream (GET) and its messages (POST).
inline constexpr QByteArrayView events = "/relay/events";
inline constexpr QByteArrayView send = "/relay/send";

}  // namespace vorka::server::relay_path
