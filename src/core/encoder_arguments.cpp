#include "core/encoder_arguments.h"

#include "core/publish_url.h"

namespace vorka {

namespace {

constexpr int kRecordingFragmentUs = 500000;

bool isNvenc(const QString& encoder)
{
    return encoder == QLatin1String("h264_nvenc");
}

bool isX264(const QString& encoder)
{
    return encoder == QLatin1String("libx264");
}

QStringList commonHead()
{
    return {"-hide_banner", "-loglevel", "warning"};
}

QStringList videoOptions(const EncoderJob& job)
{
    const bool live = job.kind == EncoderJob::Kind::live;
    QStringList args {"-c:v", job.videoEncoder};
    args << (live ? encoderTuningForLive(job.videoEncoder) : encoderTuning(job.videoEncoder));
    args << QStringList {"-pix_fmt", "yuv420p", "-g", "120"};
    if (live)
        args << QStringList {"-keyint_min", "120", "-sc_threshold", "0"};
    return args;
}

QStringList audioOptions(const EncoderJob& job)
{
    const bool live = job.kind == EncoderJob::Kind::live;
    if (!job.audioDevice)
        return live ? QStringList {"-an"} : QStringList {};
    if (live)
        return {"-c:a", "aac", "-b:a", "160k", "-ar", "48000", "-ac", "2"};
    return {"-c:a", "aac", "-b:a", "192k", "-ac", "2"};
}

QStringList containerAndOutput(const EncoderJob& job)
{
    if (job.kind == EncoderJob::Kind::live) {
        QStringList args {"-f", "flv", "-flvflags", "no_duration_filesize"};
        args << tlsVerificationArguments(job.output, job.tlsCaFile);
        args << job.output;
        return args;
    }
    // A fragment is cut at every keyframe and at least every half second, so an encoder
    // killed at any moment leaves a file that plays up to less than a second before.
    return {"-frag_duration", QString::number(kRecordingFragmentUs), "-movflags",
        "+frag_keyframe+empty_moov+default_base_moof", "-y", job.output};
}

}  // namespace

QStringList encoderTuning(const QString& videoEncoder)
{
    if (isNvenc(videoEncoder))
        return {"-preset", "p5", "-tune", "hq", "-rc", "vbr", "-cq", "19", "-b:v", "0", "-maxrate", "30000k",
            "-bufsize", "60000k"};
    // The fastest x264 preset is what holds 60 frames per second of a full-HD desktop on a
    // small CPU; the constant quality keeps the file sharp.
    if (isX264(videoEncoder))
        return {"-preset", "ultrafast", "-crf", "20", "-maxrate", "30000k", "-bufsize", "60000k"};
    return {"-b:v", "20000k", "-maxrate", "30000k", "-bufsize", "60000k"};
}

QStringList encoderTuningForLive(const QString& videoEncoder)
{
    if (isNvenc(videoEncoder))
        return {"-preset", "p5", "-tune", "ll", "-rc", "cbr_hq", "-b:v", "8000k", "-maxrate", "8000k", "-bufsize",
            "16000k"};
    if (isX264(videoEncoder))
        return {
            "-preset", "superfast", "-tune", "zerolatency", "-b:v", "8000k", "-maxrate", "8000k", "-bufsize", "16000k"};
    return {"-b:v", "8000k", "-maxrate", "8000k", "-bufsize", "16000k"};
}

QStringList tlsVerificationArguments(const QString& publishUrl, const QString& caFile)
{
    if (!isTlsPublishUrl(publishUrl))
        return {};
    // Without these the encoder accepts any certificate, and the stream key in the URL
    // goes to whoever answers.
    QStringList args {"-tls_verify", "1"};
    if (!caFile.isEmpty())
        args << QStringList {"-ca_file", caFile};
    return args;
}

QStringList windowsEncoderArguments(const EncoderJob& job)
{
    QStringList args = commonHead();
    args << QStringList {"-f", "gdigrab", "-framerate", "60", "-draw_mouse", "1", "-i", "desktop"};
    if (job.audioDevice)
        args << QStringList {"-f", "dshow", "-rtbufsize", "256M", "-i", QStringLiteral("audio=") + *job.audioDevice};
    args << videoOptions(job);
    args << audioOptions(job);
    args << containerAndOutput(job);
    return args;
}

QStringList windowsAudioListArguments()
{
    return {"-hide_banner", "-list_devices", "true", "-f", "dshow", "-i", "dummy"};
}

QStringList linuxEncoderArguments(const EncoderJob& job, const QString& x11Display)
{
    QStringList args = commonHead();
    const bool withAudio = job.audioDevice.has_value();
    if (withAudio)
        args << QStringList {"-f", "pulse", "-thread_queue_size", "1024", "-i", *job.audioDevice};
    args << QStringList {
        "-f", "x11grab", "-thread_queue_size", "1024", "-framerate", "60", "-draw_mouse", "1", "-i", x11Display};
    if (withAudio)
        args << QStringList {"-map", "1:v:0", "-map", "0:a:0"};
    // H.264 in 4:2:0 needs even dimensions; an odd-sized screen loses its last row/column.
    args << QStringList {"-vf", "crop=trunc(iw/2)*2:trunc(ih/2)*2"};
    args << videoOptions(job);
    args << audioOptions(job);
    if (job.kind == EncoderJob::Kind::recording) {
        // Each fragment reaches the disk as soon as it is muxed, so a killed encoder
        // leaves a playable file.
        args << QStringList {"-flush_packets", "1"};
    }
    args << containerAndOutput(job);
    return args;
}

QStringList linuxAudioListArguments()
{
    return {"-hide_banner", "-sources", "pulse"};
}

QStringList encoderProbeArguments(const QString& videoEncoder)
{
    return {"-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i", "color=c=black:s=256x144:r=30", "-frames:v", "1",
        "-c:v", videoEncoder, "-pix_fmt", "yuv420p", "-f", "null", "-"};
}

}  // namespace vorka
