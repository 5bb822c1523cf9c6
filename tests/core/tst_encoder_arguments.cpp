/*
 * Pins the argument lists built for the FFmpeg command line, word by word and in order. The
 * helpers make a recording or live EncoderJob, a test may change some of its fields, and the
 * Windows or Linux function turns it into a list that is compared as a whole or in part. Order is
 * part of the contract: FFmpeg applies options to the input or output that follows them, so a
 * moved option can change its meaning. The Linux function also takes the display to capture.
 */
#include "core/encoder_arguments.h"

#include <QTest>

using namespace vorka;

namespace {

// Splits on spaces, so an argument that contains one must be appended separately. Empty parts are
// skipped, which lets the joined literals end in a space without adding empty arguments.
QStringList words(const char* text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// An empty optional means a recording without sound. The output is a Windows path, so the Linux
// test sets its own.
EncoderJob recording(std::optional<QString> audio)
{
    EncoderJob job;
    job.kind = EncoderJob::Kind::recording;
    job.audioDevice = std::move(audio);
    job.output = "C:\\Users\\u\\Documents\\VORKA\\Recordings\\vorka_20250307_090503.mp4";
    return job;
}

EncoderJob live(std::optional<QString> audio, QString url = "rtmp://h/app/key")
{
    EncoderJob job;
    job.kind = EncoderJob::Kind::live;
    job.audioDevice = std::move(audio);
    job.output = std::move(url);
    return job;
}

}  // namespace

class TestEncoderArguments : public QObject {
    Q_OBJECT
private slots:
    void windowsRecordingWithAudio()
    {
        // The device name is one list element, although it holds spaces, quotes and a comma. It
        // follows "audio=" unchanged, because a process started from a list needs no shell
        // quoting.
        const QStringList expected
            = words("-hide_banner -loglevel warning -f gdigrab -framerate 60 -draw_mouse 1 -i desktop "
                    "-f dshow -rtbufsize 256M -i")
            << "audio=Microphone (USB \"Pro\" Audio), 2"
            << words("-c:v h264_nvenc -preset p5 -tune hq -rc vbr -cq 19 -b:v 0 -maxrate 30000k -bufsize 60000k "
                     "-pix_fmt yuv420p -g 120 -c:a aac -b:a 192k -ac 2 "
                     "-frag_duration 500000 -movflags +frag_keyframe+empty_moov+default_base_moof -y")
            << "C:\\Users\\u\\Documents\\VORKA\\Recordings\\vorka_20250307_090503.mp4";
        QCOMPARE(windowsEncoderArguments(recording(QStringLiteral("Microphone (USB \"Pro\" Audio), 2"))), expected);
    }

    void windowsRecordingWithoutAudio()
    {
        // Without a device, both the second input and the audio codec options must go. The file is
        // written in fragments of 500000 microseconds, half a second, so what was finished stays
        // playable if the encoder stops suddenly.
        const QStringList expected
            = words("-hide_banner -loglevel warning -f gdigrab -framerate 60 -draw_mouse 1 -i desktop "
                    "-c:v h264_nvenc -preset p5 -tune hq -rc vbr -cq 19 -b:v 0 -maxrate 30000k -bufsize 60000k "
                    "-pix_fmt yuv420p -g 120 -frag_duration 500000 -movflags "
                    "+frag_keyframe+empty_moov+default_base_moof -y")
            << "C:\\Users\\u\\Documents\\VORKA\\Recordings\\vorka_20250307_090503.mp4";
        QCOMPARE(windowsEncoderArguments(recording(std::nullopt)), expected);
    }

    void windowsLive()
    {
        // A live stream holds a constant 8000k with a buffer of twice that. At 60 frames a second,
        // "-g 120" with the same minimum puts a key frame every two seconds, and a scene threshold
        // of 0 keeps cuts from adding more.
        const QStringList withAudio
            = words("-hide_banner -loglevel warning -f gdigrab -framerate 60 -draw_mouse 1 -i desktop "
                    "-f dshow -rtbufsize 256M -i audio=Mic "
                    "-c:v h264_nvenc -preset p5 -tune ll -rc cbr_hq -b:v 8000k -maxrate 8000k -bufsize 16000k "
                    "-pix_fmt yuv420p -g 120 -keyint_min 120 -sc_threshold 0 "
                    "-c:a aac -b:a 160k -ar 48000 -ac 2 -f flv -flvflags no_duration_filesize rtmp://h/app/key");
        QCOMPARE(windowsEncoderArguments(live(QStringLiteral("Mic"))), withAudio);

        // A silent live stream says "-an" outright, where a silent recording just leaves the audio
        // options out.
        const QStringList silent
            = words("-hide_banner -loglevel warning -f gdigrab -framerate 60 -draw_mouse 1 -i desktop "
                    "-c:v h264_nvenc -preset p5 -tune ll -rc cbr_hq -b:v 8000k -maxrate 8000k -bufsize 16000k "
                    "-pix_fmt yuv420p -g 120 -keyint_min 120 -sc_threshold 0 "
                    "-an -f flv -flvflags no_duration_filesize rtmp://h/app/key");
        QCOMPARE(windowsEncoderArguments(live(std::nullopt)), silent);
    }

    void rtmpsVerifiesTheServerCertificate()
    {
        EncoderJob job = live(std::nullopt, "rtmps://h/app/key");
        QStringList args = windowsEncoderArguments(job);
        // FFmpeg reads these as options of the output, so they have to stand directly before the
        // address, which is the last argument.
        QCOMPARE(args.mid(args.size() - 3), (QStringList {"-tls_verify", "1", "rtmps://h/app/key"}));

        // With a certificate file set, its two arguments come between the check and the address,
        // so five arguments are compared instead of three.
        job.tlsCaFile = "/etc/vorka/ca.pem";
        args = linuxEncoderArguments(job, ":0");
        QCOMPARE(args.mid(args.size() - 5),
            (QStringList {"-tls_verify", "1", "-ca_file", "/etc/vorka/ca.pem", "rtmps://h/app/key"}));
        // A plain rtmp:// address gets no TLS options, even with a CA file set.
        job.output = "rtmp://h/app/key";
        QVERIFY(!linuxEncoderArguments(job, ":0").contains("-tls_verify"));
    }

    void linuxRecordingPutsAudioFirstAndMapsStreams()
    {
        EncoderJob job = recording(QStringLiteral("vorka_null.monitor"));
        job.videoEncoder = "libx264";
        job.output = "/home/u/Documents/VORKA/Recordings/vorka_x.mp4";
        // Sound is the first input here, so it is number 0 and the screen is number 1; the two
        // -map options depend on that order. The crop rounds each side down to an even number,
        // 1367 to 1366 for example, because yuv420p halves both sides for colour.
        const QStringList expected
            = words("-hide_banner -loglevel warning -f pulse -thread_queue_size 1024 -i vorka_null.monitor "
                    "-f x11grab -thread_queue_size 1024 -framerate 60 -draw_mouse 1 -i :1 "
                    "-map 1:v:0 -map 0:a:0 -vf crop=trunc(iw/2)*2:trunc(ih/2)*2 "
                    "-c:v libx264 -preset ultrafast -crf 20 -maxrate 30000k -bufsize 60000k "
                    "-pix_fmt yuv420p -g 120 -c:a aac -b:a 192k -ac 2 -flush_packets 1 "
                    "-frag_duration 500000 -movflags +frag_keyframe+empty_moov+default_base_moof -y "
                    "/home/u/Documents/VORKA/Recordings/vorka_x.mp4");
        QCOMPARE(linuxEncoderArguments(job, ":1"), expected);
    }

    void linuxLiveWithoutAudio()
    {
        EncoderJob job = live(std::nullopt);
        job.videoEncoder = "libx264";
        // With the screen as the sole input there is nothing to choose between, so the -map
        // options are gone. The crop is still needed.
        const QStringList expected
            = words("-hide_banner -loglevel warning -f x11grab -thread_queue_size 1024 -framerate 60 -draw_mouse 1 "
                    "-i :0 -vf crop=trunc(iw/2)*2:trunc(ih/2)*2 "
                    "-c:v libx264 -preset superfast -tune zerolatency -b:v 8000k -maxrate 8000k -bufsize 16000k "
                    "-pix_fmt yuv420p -g 120 -keyint_min 120 -sc_threshold 0 "
                    "-an -f flv -flvflags no_duration_filesize rtmp://h/app/key");
        QCOMPARE(linuxEncoderArguments(job, ":0"), expected);
    }

    void fallbackEncoderKeepsTheRestOfTheList()
    {
        EncoderJob job = recording(std::nullopt);
        job.videoEncoder = "h264_mf";
        const QStringList args = windowsEncoderArguments(job);
        // Ten arguments from "-c:v" on cover the encoder, its rate options and the pixel format.
        // This encoder gets a plain bit rate in place of the preset and quality options used for
        // h264_nvenc.
        QCOMPARE(args.mid(args.indexOf("-c:v"), 10),
            words("-c:v h264_mf -b:v 20000k -maxrate 30000k -bufsize 60000k -pix_fmt yuv420p"));
        QVERIFY(!args.contains("-preset"));
    }

    void listingAndProbeCommands()
    {
        QCOMPARE(windowsAudioListArguments(), words("-hide_banner -list_devices true -f dshow -i dummy"));
        QCOMPARE(linuxAudioListArguments(), words("-hide_banner -sources pulse"));
        // The probe must name the encoder it was asked about. Its picture comes from lavfi,
        // FFmpeg's generated source, so the result does not depend on a screen or a sound device.
        const QStringList probe = encoderProbeArguments("h264_nvenc");
        QCOMPARE(probe.at(probe.indexOf("-c:v") + 1), QStringLiteral("h264_nvenc"));
        QVERIFY(probe.contains("lavfi"));
    }
};

QTEST_GUILESS_MAIN(TestEncoderArguments)
#include "tst_encoder_arguments.moc"
