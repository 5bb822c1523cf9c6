/*
 * Decides which key combinations may serve as hotkeys, by stateless checks: the key itself must be
 * on the list before its modifiers count.
 */
#include "platform/global_hotkeys.h"

namespace vorka {

bool isFunctionKey(Qt::Key key)
{
    return key >= Qt::Key_F1 && key <= Qt::Key_F24;
}

bool isHotkeyKey(Qt::Key key)
{
    if (isFunctionKey(key) || (key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return true;
    // A key added here also needs an entry in keysymOf and virtualKeyOf; without one they return 0
    // and its grab ends as unsupported.
    switch (key) {
    case Qt::Key_Space:
    case Qt::Key_Insert:
    case Qt::Key_Delete:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Pause:
    case Qt::Key_Print:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

bool isAcceptableHotkey(QKeyCombination keys)
{
    if (!isHotkeyKey(keys.key()))
        return false;
    // Shift is left out since it still types: Shift+A is refused, Ctrl+Shift+A passes.
    const Qt::KeyboardModifiers commanding = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    const bool standsAlone = isFunctionKey(keys.key()) || keys.key() == Qt::Key_Pause || keys.key() == Qt::Key_Print
        || keys.key() == Qt::Key_ScrollLock;
    return standsAlone || (keys.keyboardModifiers() & commanding);
}

}  // namespace vorka
