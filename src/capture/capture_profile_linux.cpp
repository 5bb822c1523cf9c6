/*
 * Supplies the Linux command lines and parses the list of audio sources, leaving the actual work
 * to shared helper functions.
 */
#include "capture/capture_profile.h"

#include "capture/recorder_error.h"
#include "core/audio_device_list.h"

namespace vorka {

namespace {

// The X11 desktop ($DISPLAY) with PulseAudio sources.
class LinuxCaptureProfile final : public CaptureProfile {
public:
    QStringList videoEncoderCandidates() const override
    {
        // The NVIDIA hardware encoder comes first; libx264 encodes on the CPU and needs no GPU.
        return {QStringLiteral("h264_nvenc"), QStringLiteral("libx264")};
    }

    QStringList encoderArguments(const EncoderJob& job) const override
    {
        // Read anew for every job; an unset and an empty variable are treated alike.
        const QString display = qEnvironmentVariable("DISPLAY");
        if (display.isEmpty())
            throw RecorderError::platform(QStringLiteral("No X11 display to capture (DISPLAY is not set)"));
        return linuxEncoderArguments(job, display);
    }

    QStringList audioListArguments() const override { return linuxAudioListArguments(); }

    // The list is taken from standard output, so the error text is ignored.
    QStringList parseAudioList(const QString& standardOutput, const QString&) const override
    {
        return parsePulseSources(standardOutput);
    }
};

}  // namespace

std::unique_ptr<CaptureProfile> createCaptureProfile()
{
    return std::make_unique<LinuxCaptureProfile>();
}

}  // namespace vorka
