#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QUrl>

namespace vorka {

// Sends one feedback request: POST of a JSON body to the feedback URL with its own HTTP
// client. Completes when the answer's head carries a 2xx status; otherwise throws with
// "HTTP <code>", the client's own error text, or a time-out once `headLimitMs` pass
// after the request was sent without an answer's head. The client is closed with force
// (any open connection dropped) before the task completes either way.
QCoro::Task<> postFeedback(QUrl url, QByteArray body, int headLimitMs);

inline constexpr int kFeedbackHeadLimitMs = 8000;

}  // namespace vorka
