#pragma once

#include <memory>

namespace vorka {

class DesktopRecorder;

// Keeps a recorder whose encoders were just asked to stop alive until they have ended
// (or the 6-second stop protocol has killed them), then deletes it. Without this the
// encoders would be killed at once and the last fragment of a recording lost.
void retireRecorder(std::unique_ptr<DesktopRecorder> recorder);

// Recorders still finishing; the app waits for none before it quits.
int recordersStillStopping();

}  // namespace vorka
