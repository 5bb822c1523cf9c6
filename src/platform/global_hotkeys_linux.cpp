// X11: the keys are grabbed on the root window over a connection of our own, read through
// a socket notifier, so the hotkeys work whatever Qt's platform is (xcb, offscreen, or
// Wayland with XWayland beside it). Every request is sent without waiting: the keymap
// arrives as replies, a grab another client already holds comes back as a BadAccess
// error matched to its request by sequence number, and a cheap round trip after each
// batch of grabs tells that the grabs before it went through.
#include "platform/global_hotkeys.h"

#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QTimer>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vorka {

namespace {

Q_LOGGING_CATEGORY(lcHotkeys, "vorka.hotkeys", QtWarningMsg)

constexpr uint8_t kBadAccess = 10;
constexpr uint32_t kNumLockKeysym = 0xff7f;

// The X keysym of a key isHotkeyKey() accepts; 0 for any other.
uint32_t keysymOf(Qt::Key key)
{
    if (isFunctionKey(key))
        return 0xffbe + uint32_t(key - Qt::Key_F1);
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 'a' + uint32_t(key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return '0' + uint32_t(key - Qt::Key_0);
    switch (key) {
    case Qt::Key_Space:
        return 0x20;
    case Qt::Key_Insert:
        return 0xff63;
    case Qt::Key_Delete:
        return 0xffff;
    case Qt::Key_Home:
        return 0xff50;
    case Qt::Key_Left:
        return 0xff51;
    case Qt::Key_Up:
        return 0xff52;
    case Qt::Key_Right:
        return 0xff53;
    case Qt::Key_Down:
        return 0xff54;
    case Qt::Key_PageUp:
        return 0xff55;
    case Qt::Key_PageDown:
        return 0xff56;
    case Qt::Key_End:
        return 0xff57;
    case Qt::Key_Pause:
        return 0xff13;
    case Qt::Key_Print:
        return 0xff61;
    case Qt::Key_ScrollLock:
        return 0xff14;
    default:
        return 0;
    }
}

uint16_t modifierMaskOf(Qt::KeyboardModifiers modifiers)
{
    uint16_t mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & Qt::MetaModifier)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

template <typename T> using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

class X11Hotkeys : public GlobalHotkeys {
public:
    X11Hotkeys()
    {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_)) {
            qCInfo(lcHotkeys) << "no X display: global hotkeys are off";
            xcb_disconnect(connection_);
            connection_ = nullptr;
            return;
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_), QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, &X11Hotkeys::drain);
        requestKeymap();
    }

    ~X11Hotkeys() override
    {
        if (!connection_)
            return;
        notifier_.reset();
        // Closing the connection lets go of every grab it holds.
        xcb_disconnect(connection_);
    }

    bool available() const override { return connection_ != nullptr; }

    void grab(int id, QKeyCombination keys) override
    {
        release(id);
        Entry& entry = entries_[id];
        entry.keys = keys;
        if (!connection_) {
            announce(id, keys, HotkeyGrab::unsupported);
            return;
        }
        entry.state = HotkeyGrab::pending;
        if (keymapReady())
            sendGrab(id, entry);
    }

    void release(int id) override
    {
        const auto found = entries_.find(id);
        if (found == entries_.end())
            return;
        if (connection_ && found->second.keycode != 0)
            ungrab(found->second, numLockMask_);
        entries_.erase(found);
    }

private:
    struct Entry {
        QKeyCombination keys;
        HotkeyGrab state = HotkeyGrab::pending;
        xcb_keycode_t keycode = 0;
        uint16_t modifiers = 0;
        std::vector<unsigned int> grabRequests;
        unsigned int confirmRequest = 0;
        xcb_timestamp_t lastRelease = 0;
    };

    bool keymapReady() const { return !keymapRequest_ && !modmapRequest_ && !keysyms_.empty(); }

    // The same grab with Caps Lock and Num Lock in every state, so that neither stops
    // the hotkey.
    static std::vector<uint16_t> lockVariants(uint16_t numLockMask)
    {
        std::vector<uint16_t> variants {0, XCB_MOD_MASK_LOCK};
        if (numLockMask != 0) {
            variants.push_back(numLockMask);
            variants.push_back(uint16_t(numLockMask | XCB_MOD_MASK_LOCK));
        }
        return variants;
    }

    void requestKeymap()
    {
        // A newer change makes an answer still on its way stale.
        if (keymapRequest_)
            xcb_discard_reply(connection_, *keymapRequest_);
        if (modmapRequest_)
            xcb_discard_reply(connection_, *modmapRequest_);
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        minKeycode_ = setup->min_keycode;
        keymapRequest_
            = xcb_get_keyboard_mapping(connection_, minKeycode_, uint8_t(setup->max_keycode - minKeycode_ + 1))
                  .sequence;
        modmapRequest_ = xcb_get_modifier_mapping(connection_).sequence;
        flush();
    }

    xcb_keycode_t keycodeOf(uint32_t keysym) const
    {
        if (keysym == 0 || perKeycode_ == 0)
            return 0;
        for (size_t i = 0; i < keysyms_.size(); ++i) {
            if (keysyms_[i] == keysym)
                return xcb_keycode_t(minKeycode_ + i / perKeycode_);
        }
        return 0;
    }

    void sendGrab(int id, Entry& entry)
    {
        entry.keycode = keycodeOf(keysymOf(entry.keys.key()));
        if (entry.keycode == 0) {
            entry.state = HotkeyGrab::unsupported;
            announce(id, entry.keys, HotkeyGrab::unsupported);
            return;
        }
        entry.modifiers = modifierMaskOf(entry.keys.keyboardModifiers());
        qCDebug(lcHotkeys) << "grab" << entry.keys << "key code" << entry.keycode << "modifiers" << entry.modifiers
                           << "num lock" << numLockMask_;
        entry.grabRequests.clear();
        for (uint16_t extra : lockVariants(numLockMask_)) {
            entry.grabRequests.push_back(xcb_grab_key(
                connection_, 1, root_, entry.modifiers | extra, entry.keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)
                                             .sequence);
        }
        // Its reply comes after any error of the grabs before it.
        entry.confirmRequest = xcb_get_input_focus(connection_).sequence;
        flush();
    }

    void flush()
    {
        xcb_flush(connection_);
        // Writing may have read what the server sent meanwhile; the socket would not
        // tell again.
        QTimer::singleShot(0, this, &X11Hotkeys::drain);
    }

    void announce(int id, QKeyCombination keys, HotkeyGrab result)
    {
        QMetaObject::invokeMethod(
            this, [this, id, keys, result] { emit grabResult(id, keys, result); }, Qt::QueuedConnection);
    }

    void drain()
    {
        if (!connection_)
            return;
        bool progressed = true;
        while (progressed) {
            progressed = false;
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                handleEvent(event);
                std::free(event);
                progressed = true;
            }
            progressed = pollReplies() || progressed;
        }
        if (xcb_connection_has_error(connection_)) {
            qCWarning(lcHotkeys) << "the X connection broke: global hotkeys are off";
            notifier_->setEnabled(false);
        }
    }

    bool pollReplies()
    {
        bool progressed = false;
        if (keymapRequest_) {
            void* reply = nullptr;
            xcb_generic_error_t* error = nullptr;
            if (xcb_poll_for_reply(connection_, *keymapRequest_, &reply, &error)) {
                keymapRequest_.reset();
                std::free(error);
                XcbReply<xcb_get_keyboard_mapping_reply_t> mapping(
                    static_cast<xcb_get_keyboard_mapping_reply_t*>(reply), &std::free);
                if (mapping) {
                    perKeycode_ = mapping->keysyms_per_keycode;
                    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
                    keysyms_.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(mapping.get()));
                }
                progressed = true;
            }
        }
        if (modmapRequest_ && !keymapRequest_) {
            void* reply = nullptr;
            xcb_generic_error_t* error = nullptr;
            if (xcb_poll_for_reply(connection_, *modmapRequest_, &reply, &error)) {
                modmapRequest_.reset();
                std::free(error);
                XcbReply<xcb_get_modifier_mapping_reply_t> mapping(
                    static_cast<xcb_get_modifier_mapping_reply_t*>(reply), &std::free);
                const uint16_t numLockBefore = numLockMask_;
                if (mapping)
                    findNumLock(*mapping);
                progressed = true;
                grabAgain(numLockMask_ != numLockBefore);
            }
        }
        for (auto& [id, entry] : entries_) {
            if (entry.confirmRequest == 0)
                continue;
            void* reply = nullptr;
            xcb_generic_error_t* error = nullptr;
            if (!xcb_poll_for_reply(connection_, entry.confirmRequest, &reply, &error))
                continue;
            std::free(reply);
            std::free(error);
            entry.confirmRequest = 0;
            if (entry.state == HotkeyGrab::pending) {
                entry.state = HotkeyGrab::active;
                announce(id, entry.keys, HotkeyGrab::active);
            }
            progressed = true;
        }
        return progressed;
    }

    // Num Lock's modifier bit is whichever of the eight holds its key (usually Mod2).
    void findNumLock(const xcb_get_modifier_mapping_reply_t& mapping)
    {
        numLockMask_ = 0;
        const xcb_keycode_t numLock = keycodeOf(kNumLockKeysym);
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(&mapping);
        for (int modifier = 0; modifier < 8; ++modifier) {
            for (int i = 0; i < mapping.keycodes_per_modifier; ++i) {
                if (numLock != 0 && codes[modifier * mapping.keycodes_per_modifier + i] == numLock)
                    numLockMask_ = uint16_t(1u << modifier);
            }
        }
    }

    // With a new keymap: the grabs still waiting are made, and those whose key moved to
    // another key code (or whose Num Lock bit changed) are made again.
    void grabAgain(bool locksMoved)
    {
        for (auto& [id, entry] : entries_) {
            if (entry.keycode != 0) {
                const xcb_keycode_t now = keycodeOf(keysymOf(entry.keys.key()));
                if (now == entry.keycode && !locksMoved)
                    continue;
                ungrab(entry, numLockBefore_);
                entry.state = HotkeyGrab::pending;
                entry.confirmRequest = 0;
            }
            if (entry.state == HotkeyGrab::pending && entry.confirmRequest == 0)
                sendGrab(id, entry);
        }
        numLockBefore_ = numLockMask_;
    }

    void ungrab(Entry& entry, uint16_t numLockMask)
    {
        for (uint16_t extra : lockVariants(numLockMask))
            xcb_ungrab_key(connection_, entry.keycode, root_, entry.modifiers | extra);
        entry.keycode = 0;
        flush();
    }

    void handleEvent(xcb_generic_event_t* event)
    {
        switch (event->response_type & 0x7f) {
        case 0:
            onError(*reinterpret_cast<xcb_generic_error_t*>(event));
            break;
        case XCB_KEY_PRESS:
            onKey(*reinterpret_cast<xcb_key_press_event_t*>(event), true);
            break;
        case XCB_KEY_RELEASE:
            onKey(*reinterpret_cast<xcb_key_release_event_t*>(event), false);
            break;
        case XCB_MAPPING_NOTIFY:
            onMappingChanged(*reinterpret_cast<xcb_mapping_notify_event_t*>(event));
            break;
        default:
            break;
        }
    }

    void onError(const xcb_generic_error_t& error)
    {
        for (auto& [id, entry] : entries_) {
            for (unsigned int request : entry.grabRequests) {
                if (request != error.full_sequence)
                    continue;
                if (entry.state != HotkeyGrab::pending)
                    return;
                // Another client holds this key (in one of the lock variants at least):
                // ours go, so that the key is not half taken.
                entry.state = error.error_code == kBadAccess ? HotkeyGrab::taken : HotkeyGrab::unsupported;
                ungrab(entry, numLockMask_);
                announce(id, entry.keys, entry.state);
                return;
            }
        }
    }

    void onKey(const xcb_key_press_event_t& key, bool pressed)
    {
        qCDebug(lcHotkeys) << (pressed ? "press" : "release") << key.detail << "state" << key.state << "time"
                           << key.time;
        constexpr uint16_t kRelevant = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
        for (auto& [id, entry] : entries_) {
            if (entry.state != HotkeyGrab::active || entry.keycode != key.detail)
                continue;
            if (!pressed) {
                entry.lastRelease = key.time;
                continue;
            }
            // A held key repeats as release and press with one time stamp.
            const bool repeat = entry.lastRelease == key.time;
            if ((key.state & kRelevant) == entry.modifiers && !repeat)
                emit activated(id);
        }
    }

    void onMappingChanged(const xcb_mapping_notify_event_t& notify)
    {
        if (notify.request == XCB_MAPPING_POINTER)
            return;
        // The grabs stay as they are (a key pressed meanwhile still counts) until the new
        // keymap says whether they moved.
        requestKeymap();
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::optional<unsigned int> keymapRequest_;
    std::optional<unsigned int> modmapRequest_;
    xcb_keycode_t minKeycode_ = 0;
    uint8_t perKeycode_ = 0;
    std::vector<xcb_keysym_t> keysyms_;
    uint16_t numLockMask_ = 0;
    // The Num Lock bit the present grabs were made with.
    uint16_t numLockBefore_ = 0;
    std::map<int, Entry> entries_;
};

}  // namespace

std::unique_ptr<GlobalHotkeys> makeSystemHotkeys()
{
    return std::make_unique<X11Hotkeys>();
}

}  // namespace vorka
