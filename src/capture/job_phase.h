#pragma once

#include "core/encoder_arguments.h"

namespace vorka {

// The two jobs of the recorder, each with its own encoder: the desktop recording and the
// live stream.
using CaptureJob = EncoderJob::Kind;

// Where a job stands. Starting and stopping are the passing phases: the encoder is being
// launched, or is finishing its file after "q" (up to the 6-second stop protocol).
enum class JobPhase { idle, starting, running, stopping };

}  // namespace vorka
