#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace vorka {

// The three commands a global hotkey runs, in the order they are listed.
enum class HotkeyAction { record, live, overlay };
inline constexpr std::array<HotkeyAction, 3> kHotkeyActions {
    HotkeyAction::record, HotkeyAction::live, HotkeyAction::overlay};

// The built-in key of each command, in Qt's portable key text: Ctrl+Shift with F9, F10
// and F11, which games rarely bind.
QString defaultHotkey(HotkeyAction action);

// What the command does, as the hotkey settings list it: "Kaydi baslat / durdur".
QString hotkeyActionLabel(HotkeyAction action);

// What a press of the command does now: "Kaydi baslat" / "Start recording" while idle,
// "Kaydi durdur" / "Stop recording" while its job runs (for overlay: in overlay mode).
QString commandLabel(HotkeyAction action, bool running);

// Reported once when other programs already hold some of the keys; the others work.
QString hotkeysTakenMessage(const QStringList& keys);
// The session lets no program grab keys for the whole desktop.
QString hotkeysUnavailableMessage();
// The key of a command is held by another program (shown beside it in the settings).
QString hotkeyTakenNote();
// A key the settings refuse: one without Ctrl, Alt or the Windows key (a function key
// needs none), or one that another command already uses.
QString hotkeyNeedsModifierNote();
QString hotkeyInUseNote(HotkeyAction owner);
// A key no hotkey can use (a symbol, a modifier alone), or one the platform cannot grab.
QString hotkeyUnusableKeyNote();

}  // namespace vorka
