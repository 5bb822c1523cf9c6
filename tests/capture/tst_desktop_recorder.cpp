#include "capture/recorder.h"
#include "capture/recorder_error.h"
#include "support/test_paths.h"

#include <qcoro/qcorotask.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace vorka;

namespace {

const char* const kFakeVariables[]
    = {"LOG", "STDERR", "STDERR_FILE", "STDOUT_FILE", "EXIT_AFTER_MS", "EXIT_CODE", "IGNORE_Q", "BROKEN_ENCODERS",
        "LIVE_STDERR", "LIVE_STDERR_FILE", "LIVE_EXIT_AFTER_MS", "LIVE_EXIT_CODE", "QUIT_DELAY_MS"};

void setFake(const char* name, const QByteArray& value)
{
    qputenv((QByteArray("FAKE_ENCODER_") + name).constData(), value);
}

// Runs a recorder operation to its end in a nested event loop. The outcome carries the
// failure's description, so that a failure never escapes into the test's event loop.
template <typename T> struct Outcome {
    std::optional<T> value;
    QString failure;
};
template <> struct Outcome<void> {
    QString failure;
};

template <typename T> QCoro::Task<Outcome<T>> catching(QCoro::Task<T> task)
{
    Outcome<T> outcome;
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            outcome.value = co_await std::move(task);
    } catch (const RecorderError& error) {
        outcome.failure = error.description();
    } catch (const std::exception& error) {
        outcome.failure = QString::fromUtf8(error.what());
    }
    co_return outcome;
}

template <typename T> QString failureOf(QCoro::Task<T> task)
{
    return QCoro::waitFor(catching(std::move(task))).failure;
}

// Runs an operation that must succeed.
template <typename T> T finish(QCoro::Task<T> task)
{
    auto outcome = QCoro::waitFor(catching(std::move(task)));
    if (!outcome.failure.isEmpty())
        qFatal("operation failed: %s", qPrintable(outcome.failure));
    if constexpr (!std::is_void_v<T>)
        return *outcome.value;
}

// The phases a spy on phaseChanged has seen for one job, in order.
QList<JobPhase> phasesOf(const QSignalSpy& spy, CaptureJob job)
{
    QList<JobPhase> phases;
    for (const QList<QVariant>& arguments : spy) {
        if (arguments.at(0).value<CaptureJob>() == job)
            phases << arguments.at(1).value<JobPhase>();
    }
    return phases;
}

}  // namespace

class TestDesktopRecorder : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    QString logPath_;

    // Every encoder run so far, as argument lists; probes included unless filtered.
    QList<QStringList> runs(bool withProbes = false) const
    {
        QList<QStringList> result;
        QFile file(logPath_);
        if (!file.open(QIODevice::ReadOnly))
            return result;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.isEmpty())
                continue;
            QStringList args;
            for (const auto& value : QJsonDocument::fromJson(line).array())
                args << value.toString();
            if (withProbes || !args.contains("lavfi"))
                result << args;
        }
        return result;
    }

    std::unique_ptr<DesktopRecorder> makeRecorder()
    {
        auto recorder = std::make_unique<DesktopRecorder>();
        recorder->setFfmpegPath(test::builtProgram("vorka-fake-encoder"));
        recorder->setTlsCaFile({});
        recorder->setRecordingsFolder(dir_.filePath("Documents/VORKA/Recordings"));
        return recorder;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(dir_.isValid());
        QVERIFY(QFileInfo::exists(test::builtProgram("vorka-fake-encoder")));
    }

    void init()
    {
        for (const char* name : kFakeVariables)
            qunsetenv((QByteArray("FAKE_ENCODER_") + name).constData());
        logPath_ = dir_.filePath(QStringLiteral("log_%1.jsonl").arg(QTest::currentTestFunction()));
        QFile::remove(logPath_);
        setFake("LOG", logPath_.toLocal8Bit());
        qputenv("DISPLAY", ":424");
    }

    void recordsToTimestampedFileAndStopsWithQ()
    {
        auto recorder = makeRecorder();
        const QString folder = dir_.filePath("Documents/VORKA/Recordings");
        QDir(folder).removeRecursively();  // a missing folder is created again

        const QString path = finish(recorder->start(std::nullopt));
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(folder).absoluteFilePath());
        QVERIFY(QFileInfo(path).fileName().contains(QRegularExpression(R"(^vorka_\d{8}_\d{6}\.mp4$)")));
        QVERIFY(recorder->isRecording());
        QCOMPARE(recorder->lastOutputPath(), std::optional<QString>(path));

        QTRY_COMPARE(runs().size(), 1);  // the encoder writes its log line once it runs
        const QStringList args = runs().value(0);
        QCOMPARE(args.last(), path);
        QVERIFY(args.contains("x11grab"));
        QVERIFY(!args.contains("pulse"));

        QCOMPARE(failureOf(recorder->start(std::nullopt)), QStringLiteral("Bad state: Already recording"));
        QCOMPARE(runs().size(), 1);

        QElapsedTimer clock;
        clock.start();
        finish(recorder->stop());
        QVERIFY(clock.elapsed() < 3000);
        QVERIFY(!recorder->isRecording());
        QCOMPARE(recorder->lastOutputPath(), std::optional<QString>(path));
        finish(recorder->stop());  // nothing held: returns at once
    }

    // Each job's phase is announced once per change, the passing phases included: a stop
    // stays "stopping" while the encoder finishes its file, and a failed start goes back.
    void announcesEveryPhase()
    {
        setFake("QUIT_DELAY_MS", "600");
        auto recorder = makeRecorder();
        QSignalSpy phases(recorder.get(), &DesktopRecorder::phaseChanged);
        auto starting = recorder->start(std::nullopt);
        QCOMPARE(recorder->phase(CaptureJob::recording), JobPhase::starting);
        QVERIFY(!recorder->isRecording());
        finish(std::move(starting));
        QCOMPARE(recorder->phase(CaptureJob::recording), JobPhase::running);

        auto stopping = recorder->stop();
        QCOMPARE(recorder->phase(CaptureJob::recording), JobPhase::stopping);
        QVERIFY(recorder->isRecording());  // still finishing the file
        QCOMPARE(failureOf(recorder->start(std::nullopt)), QStringLiteral("Bad state: Already recording"));
        finish(std::move(stopping));
        QCOMPARE(recorder->phase(CaptureJob::recording), JobPhase::idle);
        QCOMPARE(phasesOf(phases, CaptureJob::recording),
            (QList<JobPhase> {JobPhase::starting, JobPhase::running, JobPhase::stopping, JobPhase::idle}));
        QVERIFY(phasesOf(phases, CaptureJob::live).isEmpty());
        QVERIFY(!recorder->lastRecordingError());  // asked to stop: no error

        phases.clear();
        recorder->setFfmpegPath(dir_.filePath("no-such-encoder"));
        QVERIFY(!failureOf(recorder->startLive(std::nullopt, "rtmp://h/app", "k")).isEmpty());
        QCOMPARE(phasesOf(phases, CaptureJob::live), (QList<JobPhase> {JobPhase::starting, JobPhase::idle}));
    }

    void secondStartWhileStartingIsRefused()
    {
        auto recorder = makeRecorder();
        auto first = recorder->start(QStringLiteral("Mic \"A\", 2"));
        QCOMPARE(failureOf(recorder->start(std::nullopt)), QStringLiteral("Bad state: Already recording"));
        finish(std::move(first));
        QTRY_COMPARE(runs().size(), 1);
        QVERIFY(runs().value(0).contains(QStringLiteral("Mic \"A\", 2")));
        finish(recorder->stop());
    }

    void fallsBackFromBrokenEncoderFoundOnce()
    {
        setFake("BROKEN_ENCODERS", "h264_nvenc");
        auto recorder = makeRecorder();
        for (int job = 0; job < 3; ++job) {  // the chosen encoder serves every later job
            finish(recorder->start(std::nullopt));
            finish(recorder->stop());
        }
        QTRY_COMPARE(runs().size(), 3);
        const QList<QStringList> recordings = runs();
        for (const QStringList& args : recordings)
            QCOMPARE(args.at(args.indexOf("-c:v") + 1), QStringLiteral("libx264"));
        QCOMPARE(runs(true).size() - recordings.size(), 2);  // nvenc failed, x264 passed: once
    }

    void killsEncoderThatIgnoresQ()
    {
        setFake("IGNORE_Q", "1");
        auto recorder = makeRecorder();
        finish(recorder->start(std::nullopt));
        QElapsedTimer clock;
        clock.start();
        finish(recorder->stop());
        QVERIFY2(clock.elapsed() >= 5500, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!recorder->isRecording());
    }

    void reportsRecordingThatEndsByItself_data()
    {
        QTest::addColumn<QByteArray>("stderrText");
        QTest::addColumn<QString>("reason");
        QTest::newRow("error line") << QByteArray("frame=1\\r[x11grab @ 0x1] Cannot open display :9, error 1.\\n")
                                    << "[x11grab @ 0x1] Cannot open display :9, error 1.";
        QTest::newRow("exit code only") << QByteArray() << "Recording process exited with code 1";
    }
    void reportsRecordingThatEndsByItself()
    {
        QFETCH(QByteArray, stderrText);
        QFETCH(QString, reason);
        setFake("STDERR", stderrText);
        setFake("EXIT_AFTER_MS", "300");
        setFake("EXIT_CODE", "1");
        auto recorder = makeRecorder();
        QSignalSpy phases(recorder.get(), &DesktopRecorder::phaseChanged);
        const QString path = finish(recorder->start(std::nullopt));
        QTRY_COMPARE_WITH_TIMEOUT(recorder->phase(CaptureJob::recording), JobPhase::idle, 10000);
        // Running straight to idle: ended by itself, not asked to.
        QCOMPARE(phasesOf(phases, CaptureJob::recording),
            (QList<JobPhase> {JobPhase::starting, JobPhase::running, JobPhase::idle}));
        QCOMPARE(recorder->lastRecordingError(), std::optional<QString>(reason));
        QVERIFY(!recorder->isRecording());
        QCOMPARE(recorder->lastOutputPath(), std::optional<QString>(path));
        finish(recorder->start(std::nullopt));  // a new start is allowed
        finish(recorder->stop());
    }

    void missingEncoderFailsWithPlatformError()
    {
        auto recorder = makeRecorder();
        recorder->setFfmpegPath(dir_.filePath("no-such-encoder"));
        QVERIFY(!failureOf(recorder->start(std::nullopt)).isEmpty());
        QVERIFY(!recorder->isRecording());
        QCOMPARE(recorder->lastOutputPath(), std::optional<QString>());
        QVERIFY(!failureOf(recorder->startLive(std::nullopt, "rtmp://h/app", "k")).isEmpty());
        QVERIFY(!recorder->lastLiveError());
        QVERIFY(!failureOf(recorder->listAudioDevices()).isEmpty());
    }

    void defaultFolderIsBelowDocuments()
    {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (QFileInfo::exists(documents + "/VORKA/Recordings")) {
            QCOMPARE(QDir::fromNativeSeparators(DesktopRecorder::defaultOutputDir()),
                QDir::cleanPath(documents + "/VORKA/Recordings"));
        }
        // Creating the real folder is left to the program; here only the temp folder is made.
        const QString nested = dir_.filePath("a/b/c");
        QCOMPARE(QDir::fromNativeSeparators(DesktopRecorder::ensureFolder(nested)), QDir::cleanPath(nested));
        QVERIFY(QFileInfo(nested).isDir());
    }

    void missingDisplayIsReported()
    {
        qunsetenv("DISPLAY");
        auto recorder = makeRecorder();
        QCOMPARE(
            failureOf(recorder->start(std::nullopt)), QStringLiteral("No X11 display to capture (DISPLAY is not set)"));
        QVERIFY(!recorder->isRecording());
    }

    void publishesLiveAndStops()
    {
        auto recorder = makeRecorder();
        finish(recorder->startLive(QStringLiteral("mon"), "  rtmps://h/app/ ", " /key "));
        QVERIFY(recorder->isLive());
        QTRY_COMPARE(runs().size(), 1);
        const QStringList args = runs().value(0);
        QCOMPARE(args.last(), QStringLiteral("rtmps://h/app/key"));
        QVERIFY(args.contains("-tls_verify"));
        QCOMPARE(failureOf(recorder->startLive(std::nullopt, "rtmp://h/app", "k")),
            QStringLiteral("Bad state: Already streaming"));

        // Recording runs beside the live stream.
        finish(recorder->start(std::nullopt));
        QVERIFY(recorder->isRecording() && recorder->isLive());
        finish(recorder->stopLive());
        QVERIFY(!recorder->isLive() && recorder->isRecording());
        finish(recorder->stop());
        QTRY_COMPARE(runs().size(), 2);
    }

    void refusesUnusableUrlKeepingLastError()
    {
        setFake("LIVE_STDERR", "Connection failed\\n");
        setFake("LIVE_EXIT_AFTER_MS", "100");
        setFake("LIVE_EXIT_CODE", "1");
        auto recorder = makeRecorder();
        finish(recorder->startLive(std::nullopt, "rtmp://h/app", ""));
        QTRY_COMPARE_WITH_TIMEOUT(recorder->phase(CaptureJob::live), JobPhase::idle, 10000);
        QCOMPARE(failureOf(recorder->startLive(std::nullopt, "RTMP://h/app", "k")),
            QStringLiteral("Invalid argument(s): Invalid RTMP URL / Stream Key"));
        QCOMPARE(failureOf(recorder->startLive(std::nullopt, "   ", "k")),
            QStringLiteral("Invalid argument(s): Invalid RTMP URL / Stream Key"));
        QCOMPARE(recorder->lastLiveError(), std::optional<QString>("Connection failed"));
        QCOMPARE(runs().size(), 1);
    }

    void liveEndReason_data()
    {
        QTest::addColumn<QString>("stderrFile");
        QTest::addColumn<QByteArray>("stderrText");
        QTest::addColumn<QByteArray>("exitCode");
        QTest::addColumn<QString>("reason");
        QTest::newRow("refused port") << "ffmpeg-stderr/live_refused_rtmp.err" << QByteArray() << QByteArray("1")
                                      << "[tcp @ 0x561f5f113300] Connection to tcp://127.0.0.1:19399?tcp_nodelay=0 "
                                         "failed: Connection refused";
        QTest::newRow("failed line beats exit message")
            << QString() << QByteArray("  something failed  \\n") << QByteArray("1") << "something failed";
        QTest::newRow("exit code only") << QString() << QByteArray("all fine\\n") << QByteArray("1")
                                        << "Live process exited with code 1";
        QTest::newRow("clean exit") << QString() << QByteArray() << QByteArray("0") << QString();
        // The encoder writes UTF-8 on every platform.
        QTest::newRow("utf-8 text") << QString()
                                    << QByteArray("[dshow @ 01] Could not find audio device with name "
                                                  "[Mikrofon (Ses Ayg\xc4\xb1t\xc4\xb1)] failed\\n")
                                    << QByteArray("1")
                                    << QString::fromUtf8("[dshow @ 01] Could not find audio device with name "
                                                         "[Mikrofon (Ses Ayg\xc4\xb1t\xc4\xb1)] failed");
    }
    void liveEndReason()
    {
        QFETCH(QString, stderrFile);
        QFETCH(QByteArray, stderrText);
        QFETCH(QByteArray, exitCode);
        QFETCH(QString, reason);
        if (!stderrFile.isEmpty())
            setFake("STDERR_FILE", test::testData(stderrFile).toLocal8Bit());
        setFake("STDERR", stderrText);
        setFake("EXIT_AFTER_MS", "200");
        setFake("EXIT_CODE", exitCode);
        auto recorder = makeRecorder();
        finish(recorder->startLive(std::nullopt, "rtmp://127.0.0.1:1/live", "key"));
        QTRY_COMPARE_WITH_TIMEOUT(recorder->phase(CaptureJob::live), JobPhase::idle, 10000);
        QVERIFY(!recorder->isLive());
        QCOMPARE(recorder->lastLiveError().value_or(QString()), reason);
    }

    void liveErrorNeverShowsTheStreamKey()
    {
        setFake("STDERR", "Error writing trailer of rtmp://h/app/sk_live_0123456789: Broken pipe\\n");
        setFake("EXIT_AFTER_MS", "100");
        setFake("EXIT_CODE", "1");
        auto recorder = makeRecorder();
        finish(recorder->startLive(std::nullopt, "rtmp://h/app", "sk_live_0123456789"));
        QTRY_COMPARE_WITH_TIMEOUT(recorder->phase(CaptureJob::live), JobPhase::idle, 10000);
        QCOMPARE(recorder->lastLiveError(),
            std::optional<QString>("Error writing trailer of rtmp://h/app/****: Broken pipe"));
    }

    void listsAudioDevices()
    {
        setFake("STDOUT_FILE", test::testData("pulse/ffmpeg_sources_pulse.stdout").toLocal8Bit());
        auto recorder = makeRecorder();
        QCOMPARE(finish(recorder->listAudioDevices()), (QStringList {"vorka_null.monitor", "vorka_sine"}));
        QCOMPARE(runs().value(0), (QStringList {"-hide_banner", "-sources", "pulse"}));
    }
};

QTEST_GUILESS_MAIN(TestDesktopRecorder)
#include "tst_desktop_recorder.moc"
