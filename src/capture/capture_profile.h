#pragma once

#include "core/encoder_arguments.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace vorka {

// How this platform's desktop, audio inputs and encoders are named on the encoder's
// command line. Called on the UI thread; pure apart from reading the environment.
class CaptureProfile {
public:
    virtual ~CaptureProfile() = default;

    // Video encoders to try, best first; the recorder uses the first that works here.
    virtual QStringList videoEncoderCandidates() const = 0;
    // The command line of a recording or live job. Throws RecorderError (platform) when
    // the desktop cannot be named, e.g. no X display.
    virtual QStringList encoderArguments(const EncoderJob& job) const = 0;
    virtual QStringList audioListArguments() const = 0;
    virtual QStringList parseAudioList(const QString& standardOutput, const QString& standardError) const = 0;
};

// The profile of the platform this program was built for.
std::unique_ptr<CaptureProfile> createCaptureProfile();

}  // namespace vorka
