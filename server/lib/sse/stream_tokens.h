#pragma once

#include <QByteArray>
#include <QHash>

namespace vorka::server {

class EventStreamChannel;

// The bearer tokens that bind posted messages to their event stream. A token is a public lookup
// part and a secret part (together 264 random bits from the system's secure generator, in
// base64url); the secret is compared in constant time, so answer times tell nothing about it.
// Tokens are secrets: they never reach a log.
class StreamTokens {
public:
    // A new token for the channel.
    QByteArray issue(EventStreamChannel* channel);
    // The channel a token belongs to, or nullptr for an unknown, revoked or malformed token.
    EventStreamChannel* find(QByteArrayView token) const;
    void revoke(EventStreamChannel* channel);
    qsizetype size() const { return entries_.size(); }

private:
    struct Entry {
        QByteArray secret;
        EventStreamChannel* channel = nullptr;
    };
    QHash<QByteArray, Entry> entries_;  // by lookup part
    QHash<EventStreamChannel*, QByteArray> lookupOf_;
};

}  // namespace vorka::server
