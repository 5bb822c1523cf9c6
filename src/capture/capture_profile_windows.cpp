#include "capture/capture_profile.h"

#include "core/audio_device_list.h"

namespace vorka {

namespace {

// The whole Windows desktop by GDI grabbing, DirectShow audio inputs.
class WindowsCaptureProfile final : public CaptureProfile {
public:
    // NVENC first; the others cover machines without an NVIDIA GPU.
    QStringList videoEncoderCandidates() const override
    {
        return {QStringLiteral("h264_nvenc"), QStringLiteral("h264_qsv"), QStringLiteral("h264_amf"),
            QStringLiteral("h264_mf"), QStringLiteral("libx264")};
    }

    QStringList encoderArguments(const EncoderJob& job) const override { return windowsEncoderArguments(job); }

    QStringList audioListArguments() const override { return windowsAudioListArguments(); }

    QStringList parseAudioList(const QString&, const QString& standardError) const override
    {
        return parseDshowAudioDevices(standardError);
    }
};

}  // namespace

std::unique_ptr<CaptureProfile> createCaptureProfile()
{
    return std::make_unique<WindowsCaptureProfile>();
}

}  // namespace vorka
