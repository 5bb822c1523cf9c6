#pragma once

#include "link/message_sink.h"

namespace vorka {

// Asks the phone to stop sending video while nobody sees the window ({"type":"pause"}) and
// to send again once someone does ({"type":"resume"}), through the relay. A phone that does
// not know these requests keeps sending, and the host skips its frames as before. UI thread.
class PhonePause {
public:
    explicit PhonePause(MessageSink& relay)
        : relay_(relay)
    {
    }

    // Whether anyone sees the window now.
    void setWindowSeen(bool seen);
    // A phone joined the relay session, or came back to it: it may have missed a request
    // while it was away, so it hears again what the host wants.
    void phoneJoined();
    // The phone left the relay session: requests would go nowhere.
    void phoneLeft();

    bool windowSeen() const { return seen_; }

private:
    void tellPhone();

    MessageSink& relay_;
    bool seen_ = true;
    bool phoneHere_ = false;
    // What the phone was last asked: false means it sends (as every phone starts).
    bool phoneAskedToPause_ = false;
    // Once asked to pause, a phone that comes back to the relay may have missed the resume.
    bool everPaused_ = false;
};

}  // namespace vorka
