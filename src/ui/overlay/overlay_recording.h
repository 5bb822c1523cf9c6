#pragma once

#include <chrono>

namespace vorka {

class HostShellState;

// The recording values the overlay shows and its record action: the one place that
// reads the record command.
struct OverlayRecording {
    bool recording = false;
    std::chrono::seconds elapsed {0};
};
OverlayRecording overlayRecording(const HostShellState& state);
void toggleOverlayRecording(HostShellState& state);

}  // namespace vorka
