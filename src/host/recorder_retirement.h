#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace vorka {

class DesktopRecorder;

// Keeps a recorder whose encoders were asked to stop alive until they have ended (at most
// the 6-second stop protocol), then deletes it. Without this the encoders would be killed
// at once and the last fragment of a recording lost. A start still in progress is stopped
// as soon as it runs.
void retireRecorder(std::unique_ptr<DesktopRecorder> recorder);

// Recorders still finishing their files.
int recordersStillStopping();

// Calls `then` once no retired recorder is left: at once when none is, otherwise when the
// last one has ended. Dropped when `context` goes away first.
void whenRecordersHaveStopped(QObject* context, std::function<void()> then);

}  // namespace vorka
