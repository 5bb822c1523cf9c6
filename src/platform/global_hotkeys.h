#pragma once

#include <QKeyCombination>
#include <QObject>

#include <memory>

namespace vorka {

// What became of a hotkey: waiting for the window system's answer, held by this app,
// held by another program, or a key this platform cannot grab.
enum class HotkeyGrab { pending, active, taken, unsupported };

// Key combinations that reach the app while another program has the keyboard (a game in
// full screen). Each is grabbed under a number of the caller's choosing; the window
// system's answer arrives later by grabResult, a press by activated. A held key repeating
// is one press. Everything runs on the UI thread and nothing waits for the window system.
//
// X11 grabs the keys on the root window; Windows registers them with RegisterHotKey. A
// Wayland compositor lets no client grab keys: there the X11 form works through XWayland
// only while an X11 window (most games under Wine or Proton) has the keyboard.
class GlobalHotkeys : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // False when this session offers no way to grab keys (no X display, for one).
    virtual bool available() const = 0;
    // Grabs the keys under `id`, replacing what `id` held; grabResult follows.
    virtual void grab(int id, QKeyCombination keys) = 0;
    // Lets go of what `id` holds, if anything.
    virtual void release(int id) = 0;

signals:
    void activated(int id);
    // The answer for the keys `id` was given (an answer for keys it no longer holds may
    // still arrive after a new grab).
    void grabResult(int id, QKeyCombination keys, vorka::HotkeyGrab result);
};

// The platform's form (global_hotkeys_linux.cpp, global_hotkeys_windows.cpp).
std::unique_ptr<GlobalHotkeys> makeSystemHotkeys();

// Keys a hotkey may use on every platform: F1 to F24 (alone or with modifiers), and with
// Ctrl, Alt or the Windows key also letters, digits, Space and the navigation keys. A
// letter alone would take it from every program's typing.
bool isHotkeyKey(Qt::Key key);
bool isFunctionKey(Qt::Key key);
bool isAcceptableHotkey(QKeyCombination keys);

}  // namespace vorka
