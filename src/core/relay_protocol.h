#pragma once

#include <QLatin1String>

// The signalling protocol between the relay, the host and the phone page, as all three
// spell it (docs/protocol.md): one list, used by the app and by vorka-server.
namespace vorka::protocol {

// The "type" of each message.
namespace type {
inline constexpr QLatin1String hostCreate {"host_create"};
inline constexpr QLatin1String hosted {"hosted"};
inline constexpr QLatin1String join {"join"};
inline constexpr QLatin1String joined {"joined"};
inline constexpr QLatin1String peerJoined {"peer_joined"};
inline constexpr QLatin1String peerLeft {"peer_left"};
inline constexpr QLatin1String offer {"offer"};
inline constexpr QLatin1String answer {"answer"};
inline constexpr QLatin1String ice {"ice"};
inline constexpr QLatin1String bye {"bye"};
inline constexpr QLatin1String pause {"pause"};
inline constexpr QLatin1String resume {"resume"};
inline constexpr QLatin1String error {"error"};
}  // namespace type

// The fields messages carry.
namespace field {
inline constexpr QLatin1String type {"type"};
inline constexpr QLatin1String code {"code"};
inline constexpr QLatin1String secret {"secret"};
inline constexpr QLatin1String sdp {"sdp"};
inline constexpr QLatin1String candidate {"candidate"};
inline constexpr QLatin1String reason {"reason"};
}  // namespace field

// The relay's error reasons the host acts on.
namespace reason {
inline constexpr QLatin1String unknownType {"unknown_type"};
}  // namespace reason

}  // namespace vorka::protocol
