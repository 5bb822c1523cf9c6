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

// Forwards to the signalling channel of the moment, so that the answerer and its call outlive
// the channel it started on. Messages sent while there is no channel are dropped, as a
// closed channel drops them. UI thread only.
class ForwardingSink : public MessageSink {
public:
    void setTarget(MessageSink* target) { target_ = target; }
    MessageSink* target() const { return target_; }
    void send(const QJsonObject& message) override
    {
        if (target_)
            target_->send(message);
    }

private:
    MessageSink* target_ = nullptr;
};

}  // namespace vorka
