// The recorder and the live commands with the real encoder: an Xvfb desktop recorded to a
// file, published to nginx-rtmp (plain and through a stunnel TLS front), a refused port,
// and a PulseAudio null sink as the audio input. Every server runs on loopback on a free
// port and is stopped by pid.
#include "capture/recorder.h"
#include "capture/recorder_error.h"
#include "host/broadcast_commands.h"
#include "support/child_process.h"
#include "support/fake_broadcast_host.h"
#include "support/free_port.h"
#include "support/test_display.h"

#include <qcoro/qcorotask.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <memory>

using namespace vorka;
using test::ChildProcess;
using test::TestDisplay;

namespace {

// The exit code stays -1 for a tool that did not start, crashed or was killed on timeout, so
// comparing it with 0 is enough to tell success.
struct ToolRun {
    int exitCode = -1;
    QString output;
    QString error;
};

// Blocks until the tool ends, without running the test's event loop. A tool that does not start
// within five seconds gives back the untouched default result, with no output.
ToolRun runTool(const QString& program, const QStringList& arguments, int timeoutMs = 30000)
{
    QProcess process;
    process.start(program, arguments);
    ToolRun run;
    if (!process.waitForStarted(5000))
        return run;
    // A tool that reads its standard input sees the end of it at once and does not hang until the
    // timeout.
    process.closeWriteChannel();
    // After a timeout the tool is killed and waited for, so the code below reads a finished
    // process: the exit code becomes -1, and what it printed until then is kept.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    run.error = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Servers such as nginx are often installed in the sbin folders, which an ordinary user's PATH may
// leave out, so those are searched as well.
bool hasProgram(const QString& name)
{
    return !QStandardPaths::findExecutable(name).isEmpty()
        || !QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin"}).isEmpty();
}

// Searches in the same order as hasProgram() and gives an empty string when neither place has the
// program; the TLS test relies on that to skip.
QString programPath(const QString& name)
{
    const QString found = QStandardPaths::findExecutable(name);
    return found.isEmpty() ? QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin"}) : found;
}

// Runs a recorder operation in a nested event loop; gives the failure's description.
template <typename T> QCoro::Task<QString> failureTask(QCoro::Task<T> task, std::optional<T>* out)
{
    // The failure leaves the coroutine as text, not as an exception: an empty string means
    // success, and only then has *out been filled.
    try {
        *out = co_await std::move(task);
    } catch (const std::exception& error) {
        // The handler catches std::exception to cover everything the operation may derive from it;
        // a RecorderError is picked out because its message comes from description() and not from
        // what().
        if (const auto* e = dynamic_cast<const RecorderError*>(&error))
            co_return e->description();
        co_return QString::fromUtf8(error.what());
    }
    co_return QString();
}
// The same conversion for operations without a result; a separate function because
// std::optional<void> does not exist.
QCoro::Task<QString> failureTaskVoid(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
    } catch (const std::exception& error) {
        if (const auto* e = dynamic_cast<const RecorderError*>(&error))
            co_return e->description();
        co_return QString::fromUtf8(error.what());
    }
    co_return QString();
}
// Turns an asynchronous recorder call into a plain one. waitFor() spins an event loop until the
// task is done, so process and timer events still arrive; the local `value` therefore outlives the
// coroutine that writes to it through a pointer.
template <typename T> T mustSucceed(QCoro::Task<T> task)
{
    std::optional<T> value;
    const QString failure = QCoro::waitFor(failureTask(std::move(task), &value));
    if (!failure.isEmpty())
        qFatal("operation failed: %s", qPrintable(failure));
    // Reached only on success: qFatal() above ends the whole test program, not just the current
    // test function, so the optional holds a value here.
    return *value;
}
void mustSucceed(QCoro::Task<> task)
{
    const QString failure = QCoro::waitFor(failureTaskVoid(std::move(task)));
    if (!failure.isEmpty())
        qFatal("operation failed: %s", qPrintable(failure));
}

// The encoders this test process has started that capture the desktop (not test encodes).
QList<qint64> desktopEncoderPids()
{
    QList<qint64> pids;
    // Linux lists children per thread: each task's "children" file names only the processes which
    // that thread started. All threads have to be read, since the encoder need not come from the
    // main one.
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(QCoreApplication::applicationPid()));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task + "/children"));
        // A thread may have ended since the folder was listed; its file then cannot be opened and
        // is passed over.
        if (!children.open(QIODevice::ReadOnly))
            continue;
        // The pids are separated by blanks with one at the end, so "812 845 " splits into "812",
        // "845" and an empty piece, which is skipped below.
        for (const QByteArray& pid : children.readAll().split(' ')) {
            if (pid.trimmed().isEmpty())
                continue;
            // The arguments in cmdline are separated by zero bytes; the search runs over the raw
            // byte array, which does not stop at them. The x11grab input is what marks an encoder
            // as one that reads the desktop.
            QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(QString::fromLatin1(pid.trimmed())));
            if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains("x11grab"))
                pids << pid.trimmed().toLongLong();
        }
    }
    return pids;
}

using FakeHost = vorka::test::FakeBroadcastHost;

// Here ok means that ffprobe exited with 0 and reported at least one stream; a file with a header
// but no streams does not count.
struct Probe {
    QJsonArray streams;
    double duration = 0;
    bool ok = false;
};

// With -count_frames ffprobe decodes the whole file, so nb_read_frames is the number of frames
// that can really be read and not a figure taken from the header.
Probe probeFile(const QString& path)
{
    const ToolRun run = runTool("ffprobe",
        {"-v", "error", "-count_frames", "-show_entries",
            "stream=codec_type,codec_name,pix_fmt,nb_read_frames:format=duration", "-of", "json", path});
    Probe probe;
    const QJsonObject root = QJsonDocument::fromJson(run.output.toUtf8()).object();
    probe.streams = root.value("streams").toArray();
    // ffprobe writes the duration as a JSON string, such as "2.966667", hence the step through
    // toString(); a missing value ends up as 0. The frame counts read by the tests need the same
    // step.
    probe.duration = root.value("format").toObject().value("duration").toString().toDouble();
    probe.ok = run.exitCode == 0 && !probe.streams.isEmpty();
    return probe;
}

// The time of the last video frame in the file, in seconds from its first.
double lastVideoTime(const QString& path)
{
    const ToolRun run = runTool("ffprobe",
        {"-v", "error", "-select_streams", "v:0", "-show_entries", "packet=pts_time", "-of", "csv=p=0", path});
    // The -1 remains when the file has no video packets, which fails the caller's comparison. The
    // maximum is taken because packets may be stored in an order other than that of their display
    // times.
    double last = -1;
    for (const QString& line : run.output.split('\n', Qt::SkipEmptyParts))
        last = std::max(last, line.trimmed().toDouble());
    return last;
}

// Gives the first stream of that type. Without one the result is an empty object, which a test can
// check with isEmpty(), and whose values read as empty strings.
QJsonObject streamOfType(const Probe& probe, const QString& type)
{
    for (const auto& stream : probe.streams) {
        if (stream.toObject().value("codec_type").toString() == type)
            return stream.toObject();
    }
    return {};
}

}  // namespace

// The test functions share one virtual display and one temporary folder, while each makes its own
// recorders and servers. The encoders learn about the display and the sound server through
// environment variables of this process, which have to be set before an encoder starts.
class TestCaptureE2e : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    std::unique_ptr<TestDisplay> xvfb_;

    // A new recorder for each use, so that the phase or last error of one test cannot show up in
    // another. It starts with no CA file; the TLS test sets one only on the recorder that is meant
    // to get through.
    std::unique_ptr<DesktopRecorder> makeRecorder()
    {
        auto recorder = std::make_unique<DesktopRecorder>();
        recorder->setFfmpegPath(programPath("ffmpeg"));
        recorder->setTlsCaFile({});
        recorder->setRecordingsFolder(dir_.filePath("Recordings"));
        return recorder;
    }

    // nginx with the RTMP module serving application "live" on 127.0.0.1:port.
    std::unique_ptr<ChildProcess> startNginx(int port)
    {
        const QString module = "/usr/lib/nginx/modules/ngx_rtmp_module.so";
        // The port in the folder name gives each server its own configuration, logs and pid file.
        const QString prefix = dir_.filePath(QStringLiteral("nginx_%1").arg(port));
        QDir().mkpath(prefix + "/logs");
        QFile conf(prefix + "/nginx.conf");
        if (!conf.open(QIODevice::WriteOnly))
            return {};
        // With daemon and master_process off nginx stays one foreground process, so the
        // ChildProcess pid is the server itself. The two-argument arg() fills %1 and %2 together,
        // which leaves %3 for the port.
        conf.write(QStringLiteral("load_module %1;\n"
                                  "daemon off;\nmaster_process off;\nworker_processes 1;\n"
                                  "error_log %2/logs/error.log;\npid %2/logs/nginx.pid;\n"
                                  "events { worker_connections 64; }\n"
                                  "rtmp { server { listen 127.0.0.1:%3; "
                                  "application live { live on; record off; } } }\n")
                       .arg(module, prefix)
                       .arg(port)
                       .toUtf8());
        // Closing flushes the text to disk before nginx reads the file.
        conf.close();
        auto nginx
            = std::make_unique<ChildProcess>(programPath("nginx"), QStringList {"-p", prefix, "-c", conf.fileName()});
        // The server is handed out only once its port answers, so a caller may publish at once; a
        // null pointer stands for failure at any step.
        if (!nginx->start() || !test::waitForTcpPort(port))
            return {};
        return nginx;
    }

    // Reads a live stream back from the server: the codec of its video.
    QString readBackVideoCodec(const QString& url)
    {
        // ffprobe counts these times in microseconds: it gives up on a silent connection after 10
        // s, before runTool() would kill it at 20 s, and analyses at most 1 s of the stream. Any
        // failure shows as an empty or wrong codec name in the caller's comparison.
        const ToolRun run = runTool("ffprobe",
            {"-v", "error", "-rw_timeout", "10000000", "-analyzeduration", "1000000", "-probesize", "1000000",
                "-select_streams", "v:0", "-show_entries", "stream=codec_name", "-of", "csv=p=0", url},
            20000);
        return run.output.trimmed();
    }

private slots:
    void initTestCase()
    {
        // Moves the standard writable locations to test folders, away from the user's own data.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(dir_.isValid());
        // A skip inside initTestCase() skips every test function, so the tests need not check for
        // these three tools again.
        for (const char* tool : {"Xvfb", "ffmpeg", "ffprobe"}) {
            if (!hasProgram(tool))
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(tool)));
        }
        xvfb_ = std::make_unique<TestDisplay>(QStringLiteral("640x360x24"));
        QVERIFY2(xvfb_->start(), qPrintable(xvfb_->output()));
        // The encoder records this display.
        qputenv("DISPLAY", xvfb_->name().toLocal8Bit());
        qputenv("PULSE_SERVER", "unix:/nonexistent");  // no sound server unless a test starts one
    }

    // The recorders are local to the test functions and gone by now, so the display is not taken
    // from under a running one. After a skipped start the pointer is null and the reset does
    // nothing.
    void cleanupTestCase() { xvfb_.reset(); }

    void recordsDesktopToFragmentedH264()
    {
        auto recorder = makeRecorder();
        // No audio device is passed, which is why the file must turn out to have no audio stream
        // below.
        const QString path = mustSucceed(recorder->start(std::nullopt));
        QTest::qWait(3000);
        mustSucceed(recorder->stop());
        QVERIFY(!recorder->isRecording());

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // "moof" is the box that opens each fragment of a fragmented MP4; an ordinary MP4 keeps
        // its index in a single "moov" box and has none.
        QVERIFY2(file.readAll().contains("moof"), "the file is not fragmented");
        const Probe probe = probeFile(path);
        QVERIFY(probe.ok);
        const QJsonObject video = streamOfType(probe, "video");
        QCOMPARE(video.value("codec_name").toString(), QStringLiteral("h264"));
        QCOMPARE(video.value("pix_fmt").toString(), QStringLiteral("yuv420p"));
        QVERIFY(streamOfType(probe, "audio").isEmpty());
        const double frames = video.value("nb_read_frames").toString().toDouble();
        // The limit is half of the three seconds waited, which leaves room for a slow encoder
        // start. It also keeps a zero duration out of the division that follows.
        QVERIFY2(probe.duration > 1.5, qPrintable(QString::number(probe.duration)));
        // For example, 87 frames in 2.9 s give 30 frames per second, inside the bounds.
        const double fps = frames / probe.duration;
        // Loose bounds: shared CI machines are noisy.
        QVERIFY2(fps > 20 && fps < 70, qPrintable(QStringLiteral("%1 frames in %2 s").arg(frames).arg(probe.duration)));
    }

    // A crash of the encoder at any moment from the first second on leaves a file that
    // plays up to less than a second before the crash: fragments are cut every half
    // second, not only at the 2-second keyframes.
    void killedEncoderLosesUnderASecond()
    {
        constexpr int kKills = 10;
        // One recorder serves all ten rounds, so each round also shows that it can start again
        // after its encoder was killed.
        auto recorder = makeRecorder();
        QRandomGenerator random(QRandomGenerator::global()->generate());
        for (int kill = 0; kill < kKills; ++kill) {
            const QString path = mustSucceed(recorder->start(std::nullopt));
            // The file's header is written when the first frame has been captured: the
            // recording's time zero.
            QElapsedTimer clock;
            clock.start();
            // The wait keeps the event loop running, so an encoder failure can still reach the
            // recorder. A file that does not exist yet has size 0 too, and a new QFileInfo each
            // time avoids a cached size.
            while (QFileInfo(path).size() == 0 && clock.elapsed() < 15000)
                QTest::qWait(5);
            QVERIFY2(QFileInfo(path).size() > 0,
                qPrintable(recorder->lastRecordingError().value_or(
                    QStringLiteral("no header after %1 ms, still running").arg(clock.elapsed()))));
            // Restarted at the header, so that the kill time and the video times in the file count
            // from about the same moment.
            clock.restart();
            // The kill falls between 1.000 and 2.999 s, on either side of the keyframe at 2 s.
            QTest::qWait(1000 + int(random.bounded(2000)));
            const QList<qint64> pids = desktopEncoderPids();
            // Exactly one match is needed before the kill: none would leave nothing to kill, and
            // several would make the first one a guess.
            QCOMPARE(pids.size(), 1);
            ::kill(pid_t(pids.first()), SIGKILL);
            const double killedAtS = clock.elapsed() / 1000.0;
            // The recorder learns of the death through the event loop; the file is examined, and
            // the next round started, only after it is idle again.
            QTRY_COMPARE_WITH_TIMEOUT(recorder->phase(CaptureJob::recording), JobPhase::idle, 10000);
            QCOMPARE(recorder->lastRecordingError(), std::optional<QString>("Recording process exited with code -1"));

            const Probe probe = probeFile(path);
            QVERIFY2(probe.ok, qPrintable(path));
            QVERIFY(streamOfType(probe, "video").value("nb_read_frames").toString().toInt() > 0);
            const double lastFrameS = lastVideoTime(path);
            qInfo("kill %d at %.2f s: video up to %.2f s", kill, killedAtS, lastFrameS);
            // Killed at 1.90 s, the video must reach past 0.90 s. Half-second fragments leave it
            // ending near 1.5 s, whereas cuts only at the 2-second keyframes would have left no
            // fragment at all.
            QVERIFY2(lastFrameS > killedAtS - 1.0,
                qPrintable(QStringLiteral("killed at %1 s, video ends at %2 s").arg(killedAtS).arg(lastFrameS)));
        }
    }

    void publishesLiveToNginx()
    {
        if (!hasProgram("nginx") || !QFileInfo::exists("/usr/lib/nginx/modules/ngx_rtmp_module.so"))
            QSKIP("nginx with the RTMP module is not installed");
        const int port = test::freeTcpPort();
        auto nginx = startNginx(port);
        QVERIFY(nginx);
        auto recorder = makeRecorder();
        FakeHost host;
        BroadcastCommands commands(*recorder, host);
        commands.setStreamPlatform(StreamPlatformPreset::custom);
        // The address has a blank at each end, while the read-back below asks for it without them
        // and with the key as a further path segment, so the test also covers input with stray
        // blanks.
        commands.setLiveUrl(QStringLiteral(" rtmp://127.0.0.1:%1/live ").arg(port));
        commands.setStreamKey("e2e-key");
        commands.toggleLive();
        QTRY_VERIFY_WITH_TIMEOUT(commands.live(), 10000);
        // Reading the stream back from the server shows that it was really published under this
        // key, which the live() flag alone does not.
        QCOMPARE(
            readBackVideoCodec(QStringLiteral("rtmp://127.0.0.1:%1/live/e2e-key").arg(port)), QStringLiteral("h264"));
        QVERIFY(commands.live());
        commands.toggleLive();
        QTRY_VERIFY_WITH_TIMEOUT(!commands.live(), 10000);
        // A stop on request has its own message, unlike the one the refused-port test expects for
        // a stream that ended by itself.
        QCOMPARE(host.statuses.last(), QStringLiteral("Canli yayin durduruldu"));
    }

    void publishesThroughTlsOnlyToTrustedServer()
    {
        if (!hasProgram("nginx") || !QFileInfo::exists("/usr/lib/nginx/modules/ngx_rtmp_module.so"))
            QSKIP("nginx with the RTMP module is not installed");
        const QString stunnel = hasProgram("stunnel4") ? programPath("stunnel4") : programPath("stunnel");
        if (stunnel.isEmpty() || !hasProgram("openssl"))
            QSKIP("stunnel or openssl is not installed");
        const int rtmpPort = test::freeTcpPort();
        auto nginx = startNginx(rtmpPort);
        QVERIFY(nginx);

        const QString cert = dir_.filePath("cert.pem");
        const QString key = dir_.filePath("key.pem");
        // The self-signed certificate can serve as its own CA file later on. Its subjectAltName
        // carries the IP address because the stream URLs name the server by 127.0.0.1.
        QCOMPARE(runTool("openssl",
                     {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert, "-days", "2",
                         "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"})
                     .exitCode,
            0);
        const int tlsPort = test::freeTcpPort();
        QFile conf(dir_.filePath("stunnel.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        // stunnel takes TLS on one port and passes the decrypted stream to nginx on the other. It
        // stays in the foreground, as a child that can be stopped by pid, and the empty pid entry
        // keeps it from writing a pid file.
        conf.write(QStringLiteral("foreground = yes\npid =\n[rtmps]\naccept = 127.0.0.1:%1\n"
                                  "connect = 127.0.0.1:%2\ncert = %3\nkey = %4\n")
                       .arg(tlsPort)
                       .arg(rtmpPort)
                       .arg(cert, key)
                       .toUtf8());
        conf.close();
        ChildProcess tunnel(stunnel, {conf.fileName()});
        QVERIFY(tunnel.start());
        QVERIFY(test::waitForTcpPort(tlsPort));

        // A self-signed certificate that nobody trusts: the stream key is never sent.
        auto untrusting = makeRecorder();
        // Starting succeeds even here: the refusal comes later from the encoder, so it has to be
        // looked for in the phase and in lastLiveError().
        mustSucceed(untrusting->startLive(
            std::nullopt, QStringLiteral("rtmps://127.0.0.1:%1/live").arg(tlsPort), "secret-key"));
        QTRY_COMPARE_WITH_TIMEOUT(untrusting->phase(CaptureJob::live), JobPhase::idle, 15000);
        QVERIFY(untrusting->lastLiveError());
        QVERIFY2(untrusting->lastLiveError()->contains("Input/output error"), qPrintable(*untrusting->lastLiveError()));

        // Trusted through the CA file setting: published and served back.
        auto recorder = makeRecorder();
        recorder->setTlsCaFile(cert);
        mustSucceed(
            recorder->startLive(std::nullopt, QStringLiteral("rtmps://127.0.0.1:%1/live").arg(tlsPort), "tls-key"));
        // The read-back goes to nginx directly on the plain port, so ffprobe needs no certificate,
        // and a result proves that the stream came through the tunnel.
        QCOMPARE(readBackVideoCodec(QStringLiteral("rtmp://127.0.0.1:%1/live/tls-key").arg(rtmpPort)),
            QStringLiteral("h264"));
        QVERIFY(recorder->isLive());
        mustSucceed(recorder->stopLive());
    }

    void refusedPortEndsTheStreamWithErrorLine()
    {
        const int port = test::freeTcpPort();  // nobody listens there
        auto recorder = makeRecorder();
        FakeHost host;
        BroadcastCommands commands(*recorder, host);
        commands.setLiveUrl(QStringLiteral("rtmp://127.0.0.1:%1/live").arg(port));
        commands.setStreamKey("key");
        commands.toggleLive();
        // The toggle itself reports no failure; the end of the stream arrives as a status text
        // once the encoder has given up. The whole list is searched, so later messages do not
        // matter.
        QTRY_VERIFY_WITH_TIMEOUT(host.statuses.contains("Canli yayin sona erdi"), 15000);
        QVERIFY(!commands.live());
        QVERIFY(commands.liveError());
        QVERIFY2(commands.liveError()->contains("Connection refused") && commands.liveError()->contains("failed"),
            qPrintable(*commands.liveError()));
    }

    void recordsPulseMonitorAsAacTrack()
    {
        if (!hasProgram("pulseaudio"))
            QSKIP("pulseaudio is not installed");
        const QString home = dir_.filePath("pulse");
        QDir().mkpath(home);
        const QString socket = home + "/native";
        // With -n PulseAudio loads no default script, only the two modules named here: a sink
        // without hardware and a socket in the test's folder. The changed HOME and XDG folders
        // keep it apart from a sound server of the user, and the idle time of -1 keeps it running
        // without clients.
        ChildProcess pulse(programPath("pulseaudio"),
            {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--disallow-exit", "-L",
                "module-null-sink sink_name=vorka_null", "-L",
                "module-native-protocol-unix auth-anonymous=1 socket=" + socket},
            {"HOME=" + home, "XDG_RUNTIME_DIR=" + home, "XDG_CONFIG_HOME=" + home});
        QVERIFY(pulse.start());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), 10000);
        // Encoders inherit this when they start, so it has to be set before the recorder lists
        // devices or records.
        qputenv("PULSE_SERVER", ("unix:" + socket).toLocal8Bit());
        qputenv("PULSE_COOKIE", (home + "/cookie").toLocal8Bit());  // the encoder's client keeps out of $HOME

        auto recorder = makeRecorder();
        QStringList devices;
        // The comma expression asks for the device list anew on each try and then tests it, since
        // the sink may appear a moment after the socket.
        QTRY_VERIFY_WITH_TIMEOUT(
            (devices = mustSucceed(recorder->listAudioDevices()), devices.contains("vorka_null.monitor")), 10000);
        // A sink's monitor gives back whatever is played to it. Nothing plays here, but the
        // monitor still delivers silence, which is enough for an audio track.
        const QString path = mustSucceed(recorder->start(QStringLiteral("vorka_null.monitor")));
        QTest::qWait(3000);
        mustSucceed(recorder->stop());
        qputenv("PULSE_SERVER", "unix:/nonexistent");

        const Probe probe = probeFile(path);
        QVERIFY(probe.ok);
        QCOMPARE(streamOfType(probe, "audio").value("codec_name").toString(), QStringLiteral("aac"));
        const QJsonObject video = streamOfType(probe, "video");
        QCOMPARE(video.value("codec_name").toString(), QStringLiteral("h264"));
        const double fps = video.value("nb_read_frames").toString().toDouble() / probe.duration;
        QVERIFY2(fps > 20, qPrintable(QString::number(fps)));  // audio first keeps the video rate
    }
};

// The test runs without a GUI application, so this process needs no display of its own; Xvfb
// serves only the encoders. The application object still provides the event loop that the waits
// depend on.
QTEST_GUILESS_MAIN(TestCaptureE2e)
#include "tst_capture_e2e.moc"
