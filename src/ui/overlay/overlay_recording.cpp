/*
 * Reads the recording flag and clock from the state's broadcast commands, and forwards the toggle
 * to them.
 */
#include "ui/overlay/overlay_recording.h"

#include "host/host_shell_state.h"

namespace vorka {

OverlayRecording overlayRecording(const HostShellState& state)
{
    return {state.broadcast().recording(), state.broadcast().recordElapsed()};
}

void toggleOverlayRecording(HostShellState& state)
{
    state.broadcast().toggleRecord();
}

}  // namespace vorka
