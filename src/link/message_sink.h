#pragma once

#include <QJsonObject>

namespace vorka {

// Where the answerer's outgoing signalling messages go ("answer", "ice", "bye").
// Signaling implements it; tests use a recording fake.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    // UI thread. Sends one message; dropped silently when no connection is open.
    virtual void send(const QJsonObject& message) = 0;
};

}  // namespace vorka
