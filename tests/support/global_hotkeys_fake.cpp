/*
 * Keeps hotkeys in a map from id to keys, which grab() fills and press() searches.
 */
#include "support/global_hotkeys_fake.h"

namespace vorka {

void FakeGlobalHotkeys::grab(int id, QKeyCombination keys)
{
    // Comes first, so a refused grab leaves the id holding nothing.
    release(id);
    ++grabCount_;
    HotkeyGrab result = HotkeyGrab::unsupported;
    if (available_ && isHotkeyKey(keys.key())) {
        result = taken.contains(keys) ? HotkeyGrab::taken : HotkeyGrab::active;
        if (result == HotkeyGrab::active)
            held_[id] = keys;
    }
    // Queued, so the result arrives only after grab() has returned.
    QMetaObject::invokeMethod(
        this, [this, id, keys, result] { emit grabResult(id, keys, result); }, Qt::QueuedConnection);
}

void FakeGlobalHotkeys::release(int id)
{
    held_.erase(id);
}

bool FakeGlobalHotkeys::press(QKeyCombination keys)
{
    for (const auto& [id, held] : held_) {
        if (held == keys) {
            emit activated(id);
            return true;
        }
    }
    return false;
}

}  // namespace vorka
