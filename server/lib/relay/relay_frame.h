#pragma once

#include <QJsonObject>
#include <QString>

namespace vorka::server {

// Reasons the relay sends in {"type":"error","reason":...}.
namespace relay_error {
inline constexpr auto binaryFrame = "binary_frame";
inline constexpr auto messageTooLarge = "message_too_large";
inline constexpr auto invalidJson = "invalid_json";
inline constexpr auto notAnObject = "not_an_object";
inline constexpr auto missingType = "missing_type";
inline constexpr auto unknownType = "unknown_type";
inline constexpr auto outOfPlace = "out_of_place";
inline constexpr auto unknownCode = "unknown_code";
inline constexpr auto sessionFull = "session_full";
inline constexpr auto rateLimited = "rate_limited";
inline constexpr auto serverBusy = "server_busy";
}  // namespace relay_error

// A text message checked for shape: either a message with its "type", or an error reason.
struct RelayFrame {
    QJsonObject message;
    QString type;
    QString error;  // empty when the frame is a usable message

    bool isValid() const { return error.isEmpty(); }
};

// Reads one text message (UTF-8, already checked for size by the WebSocket layer).
RelayFrame parseRelayFrame(const QByteArray& utf8);

}  // namespace vorka::server
