#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vorka {

// What one Encoder process is asked to do: record the desktop to a file, or publish it
// live to an RTMP(S) address.
struct EncoderJob {
    enum class Kind { recording, live };
    Kind kind = Kind::recording;
    std::optional<QString> audioDevice;  // none: no sound
    QString output;                      // file path (recording) or publish URL (live)
    QString videoEncoder = QStringLiteral("h264_nvenc");
    QString tlsCaFile;  // extra trust for rtmps:// (empty: the system's roots only)
};

// Rate control and speed options of a video encoder for a recording / a live stream.
QStringList encoderTuning(const QString& videoEncoder);
QStringList encoderTuningForLive(const QString& videoEncoder);

// Options that make the encoder check an rtmps:// server's certificate; none for rtmp://.
QStringList tlsVerificationArguments(const QString& publishUrl, const QString& caFile);

// The Windows command lines: GDI desktop grabbing and DirectShow audio.
QStringList windowsEncoderArguments(const EncoderJob& job);
QStringList windowsAudioListArguments();

// The Linux command lines: the X11 display and PulseAudio. The audio input comes first:
// with the screen grabber first, the encoder starves the video to a few frames per second.
QStringList linuxEncoderArguments(const EncoderJob& job, const QString& x11Display);
QStringList linuxAudioListArguments();

// A one-frame test encode that tells whether a video encoder works on this machine.
QStringList encoderProbeArguments(const QString& videoEncoder);

}  // namespace vorka
