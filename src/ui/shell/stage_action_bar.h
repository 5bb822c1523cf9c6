#pragma once

#include "ui/shell/action_chip.h"
#include "ui/theme/glass_card.h"
#include "ui/widgets/phase_gate.h"

#include <optional>

namespace vorka {

class HostShellState;
class HotkeyBindings;

// The row under the stage that keeps the main actions in reach whatever the sidebar
// shows: open the overlay, start or stop the recording, start or stop the live stream
// (each with its hotkey beside it), and the hotkey settings. It mirrors the sidebar's
// buttons and calls the same commands; it keeps no state of its own.
class StageActionBar : public GlassCard {
    Q_OBJECT
public:
    static constexpr int kHeightPx = 56;

    StageActionBar(HostShellState& state, HotkeyBindings& hotkeys, QWidget* parent = nullptr);

    ActionChip* overlayButton() const { return overlay_; }
    ActionChip* recordButton() const { return record_; }
    ActionChip* liveButton() const { return live_; }
    QPushButton* hotkeysButton() const { return settings_; }

signals:
    void hotkeysRequested();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void refreshKeys();
    void fitToWidth();

    HostShellState& state_;
    HotkeyBindings& hotkeys_;
    ActionChip* overlay_;
    ActionChip* record_;
    ActionChip* live_;
    ActionChip* settings_;
    PhaseGate recordGate_;
    PhaseGate liveGate_;
    // The labels, tool tips and keycaps are to be made again: at first, in a new language,
    // with new keys.
    bool relabel_ = true;
    std::optional<JobPhase> shownRecordPhase_;
    std::optional<JobPhase> shownLivePhase_;
};

}  // namespace vorka
