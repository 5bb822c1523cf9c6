#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QSslConfiguration>
#include <QUrl>

#include <optional>

namespace vorka {

// Sends one feedback request: POST of a JSON body to the feedback URL with its own HTTP
// client. Completes when the answer's head carries a 2xx status; otherwise throws with
// "HTTP <code>", the client's own error text, or a time-out: once `connectLimitMs` pass
// before the request could be sent (a server that never takes the connection), or
// `headLimitMs` after it was sent without an answer's head. The client is closed with force
// (any open connection dropped) before the task completes either way. An https:// server's
// certificate is checked with tls (Qt's default configuration when empty); when it fails, the
// task throws CertificateRejected.
QCoro::Task<> postFeedback(QUrl url, QByteArray body, int headLimitMs, int connectLimitMs,
    std::optional<QSslConfiguration> tls = std::nullopt);

inline constexpr int kFeedbackHeadLimitMs = 8000;
inline constexpr int kFeedbackConnectLimitMs = 10000;

}  // namespace vorka
