/*
 * Turns the window's visibility and the phone's presence into pause and resume requests; every
 * change goes through tellPhone(), which sends only what differs from the last request.
 */
#include "host/phone_pause.h"

#include "core/log_categories.h"
#include "core/relay_protocol.h"

#include <QJsonObject>

namespace vorka {

void PhonePause::setWindowSeen(bool seen)
{
    if (seen == seen_)
        return;
    seen_ = seen;
    tellPhone();
}

void PhonePause::phoneJoined()
{
    phoneHere_ = true;
    // Set to the opposite of what is wanted, so tellPhone() must send: with seen_ true, pause is
    // false against true, and a resume goes out.
    if (everPaused_) {
        // Whatever it was told last may not have reached it: say it again either way.
        phoneAskedToPause_ = seen_;
    }
    tellPhone();
}

void PhonePause::phoneLeft()
{
    phoneHere_ = false;
}

void PhonePause::tellPhone()
{
    const bool pause = !seen_;
    if (!phoneHere_ || pause == phoneAskedToPause_)
        return;
    phoneAskedToPause_ = pause;
    everPaused_ = everPaused_ || pause;
    qCDebug(lcLink) << (pause ? "nobody sees the window: the phone is asked to pause its video"
                              : "the window is seen again: the phone is asked to resume its video");
    relay_.send(QJsonObject {{protocol::field::type, pause ? protocol::type::pause : protocol::type::resume}});
}

}  // namespace vorka
