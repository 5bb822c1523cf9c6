// Windows: each hotkey is registered with RegisterHotKey for the UI thread (no window),
// so WM_HOTKEY arrives as a thread message, which Qt's event dispatcher hands to native
// event filters before anything else. MOD_NOREPEAT keeps a held key to one press. A key
// that another program has registered fails with ERROR_HOTKEY_ALREADY_REGISTERED.
#include "platform/global_hotkeys.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <windows.h>

#include <set>

namespace vorka {

namespace {

// The app's hotkey numbers start here (applications use 0x0000 to 0xBFFF).
constexpr int kFirstHotkeyId = 0x5600;

// The virtual-key code of a key isHotkeyKey() accepts; 0 for any other.
UINT virtualKeyOf(Qt::Key key)
{
    if (isFunctionKey(key))
        return VK_F1 + UINT(key - Qt::Key_F1);
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 'A' + UINT(key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return '0' + UINT(key - Qt::Key_0);
    switch (key) {
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Pause:
        return VK_PAUSE;
    case Qt::Key_Print:
        return VK_SNAPSHOT;
    case Qt::Key_ScrollLock:
        return VK_SCROLL;
    default:
        return 0;
    }
}

UINT modifiersOf(Qt::KeyboardModifiers modifiers)
{
    UINT flags = MOD_NOREPEAT;
    if (modifiers & Qt::ShiftModifier)
        flags |= MOD_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MOD_CONTROL;
    if (modifiers & Qt::AltModifier)
        flags |= MOD_ALT;
    if (modifiers & Qt::MetaModifier)
        flags |= MOD_WIN;
    return flags;
}

class WindowsHotkeys : public GlobalHotkeys, public QAbstractNativeEventFilter {
public:
    WindowsHotkeys() { QCoreApplication::instance()->installNativeEventFilter(this); }

    ~WindowsHotkeys() override
    {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        for (int id : held_)
            UnregisterHotKey(nullptr, kFirstHotkeyId + id);
    }

    bool available() const override { return true; }

    void grab(int id, QKeyCombination keys) override
    {
        release(id);
        const UINT virtualKey = virtualKeyOf(keys.key());
        HotkeyGrab result = HotkeyGrab::unsupported;
        if (virtualKey != 0) {
            if (RegisterHotKey(nullptr, kFirstHotkeyId + id, modifiersOf(keys.keyboardModifiers()), virtualKey)) {
                held_.insert(id);
                result = HotkeyGrab::active;
            } else if (GetLastError() == ERROR_HOTKEY_ALREADY_REGISTERED) {
                result = HotkeyGrab::taken;
            }
        }
        // Answered later, as the X11 form does.
        QMetaObject::invokeMethod(
            this, [this, id, keys, result] { emit grabResult(id, keys, result); }, Qt::QueuedConnection);
    }

    void release(int id) override
    {
        if (held_.erase(id) > 0)
            UnregisterHotKey(nullptr, kFirstHotkeyId + id);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "windows_generic_MSG")
            return false;
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->message != WM_HOTKEY || msg->hwnd != nullptr)
            return false;
        const int id = int(msg->wParam) - kFirstHotkeyId;
        if (!held_.contains(id))
            return false;
        emit activated(id);
        return true;
    }

private:
    std::set<int> held_;
};

}  // namespace

std::unique_ptr<GlobalHotkeys> makeSystemHotkeys()
{
    return std::make_unique<WindowsHotkeys>();
}

}  // namespace vorka
