#pragma once

#include "core/hotkey_texts.h"
#include "platform/global_hotkeys.h"

#include <QKeyCombination>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <array>
#include <memory>
#include <optional>

namespace vorka {

class HostShellState;

// The global hotkeys of the host screen: the key of each command (stored with the
// preferences), its grab by the platform, and the command each press runs, through the
// same public commands as the buttons. Keys that other programs hold are reported once
// (keysTaken); the others keep working. UI thread.
class HotkeyBindings : public QObject {
    Q_OBJECT
public:
    HotkeyBindings(HostShellState& state, std::unique_ptr<GlobalHotkeys> platform, QObject* parent = nullptr);
    ~HotkeyBindings() override;

    // The key of a command; none when the user switched it off.
    std::optional<QKeyCombination> keys(HotkeyAction action) const { return slot(action).keys; }
    HotkeyGrab grabState(HotkeyAction action) const { return slot(action).grab; }
    bool available() const { return platform_->available(); }
    // The key as this platform writes it ("Ctrl+Shift+F9"); empty when none.
    QString keysText(HotkeyAction action) const;
    static QString keysText(QKeyCombination keys);

    // Why a key cannot be given to a command (it needs a modifier, another command has
    // it); empty when it can.
    QString refusal(HotkeyAction action, QKeyCombination keys) const;
    // Gives a command a new key (none switches it off), grabs and stores it. False, with
    // nothing changed, when refusal() names a reason.
    bool setKeys(HotkeyAction action, std::optional<QKeyCombination> keys);
    void restoreDefaults();
    // While the user types a new key nothing is grabbed: the key must reach the field,
    // not the command.
    void setSuspended(bool suspended);
    bool suspended() const { return suspended_; }

    // Runs a command as its hotkey does (the tray's entries too).
    void run(HotkeyAction action);

signals:
    void changed();
    // Keys other programs hold, each reported once.
    void keysTaken(const QStringList& keys);

private:
    struct Slot {
        std::optional<QKeyCombination> keys;
        HotkeyGrab grab = HotkeyGrab::pending;
    };
    Slot& slot(HotkeyAction action) { return slots_[size_t(action)]; }
    const Slot& slot(HotkeyAction action) const { return slots_[size_t(action)]; }
    void load();
    void grab(HotkeyAction action);
    void onGrabResult(int id, QKeyCombination keys, HotkeyGrab result);
    void store(HotkeyAction action);

    HostShellState& state_;
    std::unique_ptr<GlobalHotkeys> platform_;
    std::array<Slot, kHotkeyActions.size()> slots_;
    bool suspended_ = false;
    QList<QKeyCombination> reported_;
    QStringList toReport_;
    QTimer reportTimer_;
};

// A portable key text ("Ctrl+Shift+F9") as a key; none when it is empty or not one key.
std::optional<QKeyCombination> parseHotkey(const QString& portableText);
QString portableHotkeyText(std::optional<QKeyCombination> keys);

}  // namespace vorka
