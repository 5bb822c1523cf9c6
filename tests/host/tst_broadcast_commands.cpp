/*
 * Drives recording and live streaming through BroadcastCommands, with a real DesktopRecorder that
 * runs a fake encoder program in place of ffmpeg. FAKE_ENCODER_ environment variables tell that
 * program when to exit, with what code and what to print, so they have to be set before a job
 * starts. Results are read back from three places: the status lines collected by the fake host,
 * the state of the commands, and the log in which the encoder notes its arguments. init() builds a
 * fresh recorder, host and commands for each test, and cleanup() waits for the jobs to end before
 * it takes them down. The tests of announcements and of the app's end use a HostShellState with
 * its own recorder instead.
 */
#include "capture/recorder.h"
#include "core/settings.h"
#include "host/broadcast_commands.h"
#include "host/host_shell_state.h"
#include "support/fake_broadcast_host.h"
#include "support/interface_language.h"
#include "support/test_paths.h"

#include <qcoro/qcorotask.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace vorka;
using namespace std::chrono_literals;

namespace {

using FakeHost = vorka::test::FakeBroadcastHost;

// Names without their FAKE_ENCODER_ prefix. init() clears exactly these, so a variable that a test
// sets but that is missing here would leak into the tests after it.
const char* const kFakeVariables[]
    = {"LOG", "STDERR", "STDERR_FILE", "STDOUT_FILE", "EXIT_AFTER_MS", "EXIT_CODE", "IGNORE_Q", "BROKEN_ENCODERS",
        "LIVE_STDERR", "LIVE_STDERR_FILE", "LIVE_EXIT_AFTER_MS", "LIVE_EXIT_CODE", "QUIT_DELAY_MS"};

// Changes this process's own environment, which an encoder inherits when it is started. A run
// already under way does not notice.
void setFake(const char* name, const QByteArray& value)
{
    qputenv((QByteArray("FAKE_ENCODER_") + name).constData(), value);
}

}  // namespace

class TestBroadcastCommands : public QObject {
    Q_OBJECT
private:
    // commands_ refers to *recorder_ and *host_ and is declared after them, so it is destroyed
    // first even when cleanup() did not get that far.
    QTemporaryDir dir_;
    QString logPath_;
    std::unique_ptr<DesktopRecorder> recorder_;
    std::unique_ptr<FakeHost> host_;
    std::unique_ptr<BroadcastCommands> commands_;

    // Encoder runs of jobs (test encodes left out).
    QList<QStringList> jobRuns() const
    {
        // Each log line is a JSON array with the arguments of one run. The empty piece after the
        // last line break parses to no arguments and is dropped, and a log that does not exist yet
        // counts as no runs. The argument "lavfi" marks a test encode.
        QList<QStringList> result;
        QFile file(logPath_);
        if (!file.open(QIODevice::ReadOnly))
            return result;
        for (const QByteArray& line : file.readAll().split('\n')) {
            QStringList args;
            for (const auto& value : QJsonDocument::fromJson(line).array())
                args << value.toString();
            if (!args.isEmpty() && !args.contains("lavfi"))
                result << args;
        }
        return result;
    }

    // With no statuses the index is -1, for which value() gives an empty string rather than
    // failing.
    QString lastStatus() const { return host_->statuses.value(host_->statuses.size() - 1); }

    // Also serves as the recorder factory of the HostShellState tests, so their encoders are the
    // fake one too and their files stay in the temporary directory.
    std::unique_ptr<DesktopRecorder> makeRecorder() const
    {
        auto recorder = std::make_unique<DesktopRecorder>();
        recorder->setFfmpegPath(test::builtProgram("vorka-fake-encoder"));
        recorder->setRecordingsFolder(dir_.filePath("Recordings"));
        return recorder;
    }

private slots:
    void initTestCase()
    {
        // Keeps standard paths away from the user's own settings and files.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(dir_.isValid());
    }

    void init()
    {
        for (const char* name : kFakeVariables)
            qunsetenv((QByteArray("FAKE_ENCODER_") + name).constData());
        // The log is named after the test function, not the data row. The rows of
        // jobEndsArriveBySignal share one file, so it is removed before each run to keep the
        // counts right.
        logPath_ = dir_.filePath(QStringLiteral("log_%1.jsonl").arg(QTest::currentTestFunction()));
        QFile::remove(logPath_);
        setFake("LOG", logPath_.toLocal8Bit());
        qputenv("DISPLAY", ":424");
        recorder_ = makeRecorder();
        host_ = std::make_unique<FakeHost>();
        commands_ = std::make_unique<BroadcastCommands>(*recorder_, *host_);
    }

    void cleanup()
    {
        // shutdown() only asks the jobs to stop. The wait lets the encoders end before the
        // recorder that runs them is destroyed, and the commands go before the recorder they refer
        // to.
        commands_->shutdown();
        QTRY_VERIFY(!recorder_->isRecording() && !recorder_->isLive());
        commands_.reset();
        recorder_.reset();
    }

    void recordsAndStops()
    {
        // Twitch is the platform chosen at the start, so its ingest address is already filled in.
        QCOMPARE(commands_->liveUrl(), defaultIngestUrl(StreamPlatformPreset::twitch, Settings::defaults()));
        commands_->toggleRecord();
        commands_->toggleRecord();  // pressed again while starting: ignored
        QTRY_VERIFY(commands_->recording());
        QCOMPARE(lastStatus(), QStringLiteral("Masaustu kaydi..."));
        QVERIFY(commands_->lastFile());
        QVERIFY(commands_->lastFile()->endsWith(".mp4"));
        QTRY_VERIFY_WITH_TIMEOUT(commands_->recordElapsed() >= 1s, 5000);
        // One run in the log proves that the second press neither started another encoder nor
        // stopped the first.
        QTRY_COMPARE(jobRuns().size(), 1);

        const QString file = *commands_->lastFile();
        // The language changes in mid-recording: the start was reported in Turkish and the stop
        // must come in English.
        const test::InterfaceLanguage english(Language::en);
        commands_->toggleRecord();
        QTRY_VERIFY(!commands_->recording());
        QCOMPARE(lastStatus(), QStringLiteral("Recording stopped"));
        QCOMPARE(commands_->lastFile(), std::optional<QString>(file));
        const auto elapsed = commands_->recordElapsed();
        QVERIFY(elapsed >= 1s);
        // Longer than one clock second, so a clock still running would show a different value.
        QTest::qWait(1200);
        QCOMPARE(commands_->recordElapsed(), elapsed);  // kept after the stop, clock stopped
    }

    void recordingInOverlayModeSaysSo()
    {
        host_->overlay = true;
        {
            // The guard lives only in this block. The check after it expects Turkish again from
            // the static recordingStatus().
            const test::InterfaceLanguage english(Language::en);
            commands_->toggleRecord();
            QTRY_VERIFY(commands_->recording());
            QCOMPARE(lastStatus(), QStringLiteral("Recording with camera overlay..."));
        }
        QCOMPARE(BroadcastCommands::recordingStatus(true), QStringLiteral("Overlay ile kayit..."));
    }

    void recorderThatCannotStartIsReported()
    {
        recorder_->setFfmpegPath(dir_.filePath("no-such-encoder"));
        commands_->toggleRecord();
        QTRY_VERIFY(lastStatus().startsWith(QStringLiteral("Kayit hatasi: ")));
        // The prefix alone is not enough; a reason has to follow it.
        QVERIFY(lastStatus().size() > QStringLiteral("Kayit hatasi: ").size());
        QVERIFY(!commands_->recording());
        // A recording that never started must not offer a file.
        QVERIFY(!commands_->lastFile());
    }

    void encoderEndingByItselfEndsTheRecording()
    {
        setFake("STDERR", "[x11grab @ 0x1] Cannot open display :424, error 1.\\n");
        // The delay leaves time to see the recording running before the encoder fails.
        setFake("EXIT_AFTER_MS", "1500");
        setFake("EXIT_CODE", "1");
        const test::InterfaceLanguage english(Language::en);
        QSignalSpy changed(commands_.get(), &BroadcastCommands::jobChanged);
        commands_->toggleRecord();
        QTRY_VERIFY(commands_->recording());
        const QString file = *commands_->lastFile();
        QTRY_VERIFY_WITH_TIMEOUT(!commands_->recording(), 10000);
        QCOMPARE(lastStatus(), QStringLiteral("Recorder error: [x11grab @ 0x1] Cannot open display :424, error 1."));
        // The file name is kept after a failure as it is after a normal stop.
        QCOMPARE(commands_->lastFile(), std::optional<QString>(file));
        const auto elapsed = commands_->recordElapsed();
        QTest::qWait(1200);
        QCOMPARE(commands_->recordElapsed(), elapsed);

        // The next press starts a new recording rather than stopping a dead one.
        qunsetenv("FAKE_ENCODER_EXIT_AFTER_MS");
        // The error text and exit code are still set, but without the exit delay this encoder runs
        // on until cleanup() stops it.
        commands_->toggleRecord();
        QTRY_VERIFY(commands_->recording());
        QTRY_COMPARE(jobRuns().size(), 2);
    }

    // While the encoder finishes its file the job is "stopping": presses wait for the end
    // rather than starting a second encoder or stopping twice.
    void pressesWhileStoppingAreIgnored()
    {
        // Holds the job in its stopping phase long enough for the presses below to fall into it.
        setFake("QUIT_DELAY_MS", "1500");
        commands_->toggleRecord();
        QTRY_COMPARE(commands_->recordPhase(), JobPhase::running);
        commands_->toggleRecord();
        // Checked without waiting: the phase changes within the press itself, which is what lets
        // the next press be recognised as one to ignore.
        QCOMPARE(commands_->recordPhase(), JobPhase::stopping);
        // A job that is stopping still counts as recording, because its file is not finished.
        QVERIFY(commands_->recording());
        commands_->toggleRecord();
        commands_->toggleRecord();
        QCOMPARE(commands_->recordPhase(), JobPhase::stopping);
        QTRY_COMPARE_WITH_TIMEOUT(commands_->recordPhase(), JobPhase::idle, 10000);
        QCOMPARE(lastStatus(), QStringLiteral("Kayit durduruldu"));
        QCOMPARE(jobRuns().size(), 1);
    }

    // The end of either job is taken from the recorder's phase signal itself, not found
    // later by a clock: by the time anyone else hears of it the commands have reported it.
    void jobEndsArriveBySignal_data()
    {
        QTest::addColumn<bool>("liveJob");
        QTest::addColumn<QString>("status");
        QTest::newRow("recording") << false << "Kayit hatasi: Recording process exited with code 3";
        // The live status line says only that the stream ended; the reason goes to liveError().
        QTest::newRow("live") << true << "Canli yayin sona erdi";
    }
    void jobEndsArriveBySignal()
    {
        QFETCH(bool, liveJob);
        QFETCH(QString, status);
        // The variables without LIVE_ apply to a live run as well, and the second row depends on
        // that.
        setFake("EXIT_AFTER_MS", "300");
        setFake("EXIT_CODE", "3");
        const CaptureJob job = liveJob ? CaptureJob::live : CaptureJob::recording;
        std::optional<QString> statusAtEnd;
        std::optional<bool> runningAtEnd;
        // Qt calls slots in the order they were connected. The commands connected in their
        // constructor, before this lambda, so they have dealt with the end by the time it reads
        // their state. If they noticed it later, the values captured here would still be the old
        // ones.
        connect(recorder_.get(), &DesktopRecorder::phaseChanged, this, [&](CaptureJob changed, JobPhase phase) {
            if (changed == job && phase == JobPhase::idle) {
                statusAtEnd = lastStatus();
                runningAtEnd = liveJob ? commands_->live() : commands_->recording();
            }
        });
        // Only the live row needs a key, since the default platform does not stream without one.
        commands_->setStreamKey("k");
        liveJob ? commands_->toggleLive() : commands_->toggleRecord();
        QTRY_VERIFY_WITH_TIMEOUT(statusAtEnd.has_value(), 10000);
        QCOMPARE(*statusAtEnd, status);
        QCOMPARE(runningAtEnd, std::optional<bool>(false));
        if (liveJob)
            QCOMPARE(commands_->liveError(), std::optional<QString>("Live process exited with code 3"));
    }

    // Each change is announced once, by the signal of what changed: the status line by the
    // host screen's, the job's phase by the commands', each clock second by its tick.
    void eachChangeIsAnnouncedOnce()
    {
        setFake("QUIT_DELAY_MS", "300");
        HostShellState::Options options;
        options.recorderFactory = [this] { return makeRecorder(); };
        // This session has commands and a recorder of its own; the ones from init() stay idle
        // throughout.
        HostShellState state(Language::tr, options);
        QStringList statuses;
        QList<JobPhase> phases;
        QList<qint64> ticks;
        connect(&state, &HostShellState::statusChanged, this, [&] { statuses << state.status(); });
        connect(&state.broadcast(), &BroadcastCommands::jobChanged, this, [&](CaptureJob job) {
            // No live job runs here. A signal for one would add a stray idle to the list and so
            // fail the comparison below.
            phases << (job == CaptureJob::recording ? state.broadcast().recordPhase() : JobPhase::idle);
        });
        connect(&state.broadcast(), &BroadcastCommands::clockTicked, this,
            [&] { ticks << state.broadcast().recordElapsed().count(); });
        state.broadcast().toggleRecord();
        QTRY_COMPARE(state.broadcast().recordPhase(), JobPhase::running);
        QTRY_VERIFY_WITH_TIMEOUT(!ticks.isEmpty(), 3000);
        state.broadcast().toggleRecord();
        QTRY_COMPARE_WITH_TIMEOUT(state.broadcast().recordPhase(), JobPhase::idle, 10000);

        // Four phases in order, each once: a phase announced twice or left out changes the list.
        QCOMPARE(phases, (QList<JobPhase> {JobPhase::starting, JobPhase::running, JobPhase::stopping, JobPhase::idle}));
        QCOMPARE(statuses, (QStringList {"Masaustu kaydi...", "Kayit durduruldu"}));
        // The clock must tick 1, 2, 3 and so on. A second announced twice gives 1, 1 and fails at
        // index 1, where 2 is expected; a skipped one gives 1, 3 and fails there too.
        for (qsizetype i = 0; i < ticks.size(); ++i)
            QCOMPARE(ticks[i], i + 1);
    }

    // At the app's end the session stays until its encoders have finished their files, and
    // the app hears it by signal; a session with nothing running finishes at once.
    void shutDownWaitsForTheEncodersToFinish()
    {
        HostShellState::Options options;
        options.recorderFactory = [this] { return makeRecorder(); };
        {
            HostShellState idle(Language::tr, options);
            QSignalSpy complete(&idle, &HostShellState::shutDownComplete);
            idle.shutDown();
            // No event loop runs in between, so the signal has to come from within shutDown()
            // itself.
            QCOMPARE(complete.count(), 1);
            QVERIFY(idle.isShutDownComplete());
        }

        setFake("QUIT_DELAY_MS", "1000");
        HostShellState state(Language::tr, options);
        QSignalSpy complete(&state, &HostShellState::shutDownComplete);
        state.broadcast().toggleRecord();
        QTRY_COMPARE(state.broadcast().recordPhase(), JobPhase::running);
        const QString statusBefore = state.status();
        state.shutDown();
        QCOMPARE(state.broadcast().recordPhase(), JobPhase::stopping);
        // 300 ms of the encoder's 1000 ms delay, so the session must still be waiting.
        QTest::qWait(300);
        QCOMPARE(complete.count(), 0);  // the encoder is still writing its last fragment
        QTRY_COMPARE_WITH_TIMEOUT(complete.count(), 1, 5000);
        QCOMPARE(state.broadcast().recordPhase(), JobPhase::idle);
        QCOMPARE(state.status(), statusBefore);  // nothing shown once shutting down
        // Shutting down again after the end must not announce it a second time.
        state.shutDown();
        QCOMPARE(complete.count(), 1);
    }

    // A start still in progress when the app quits is stopped as soon as it runs.
    void shutDownStopsAStartInProgress()
    {
        HostShellState::Options options;
        options.recorderFactory = [this] { return makeRecorder(); };
        HostShellState state(Language::tr, options);
        QSignalSpy complete(&state, &HostShellState::shutDownComplete);
        state.broadcast().toggleRecord();
        // The start has not finished yet, so shutDown() below finds no running encoder to stop and
        // has to remember the request.
        QCOMPARE(state.broadcast().recordPhase(), JobPhase::starting);
        state.shutDown();
        QTRY_COMPARE_WITH_TIMEOUT(complete.count(), 1, 8000);
        QCOMPARE(state.broadcast().recordPhase(), JobPhase::idle);
    }

    void liveHintsNeedUrlAndKey()
    {
        const test::InterfaceLanguage english(Language::en);
        // Blanks count as no address, so the hint about the URL comes before the one about the
        // key.
        commands_->setLiveUrl("   ");
        commands_->toggleLive();
        QCOMPARE(commands_->liveError(), std::optional<QString>("Enter RTMP ingest URL first"));
        commands_->setLiveUrl(" rtmp://127.0.0.1:1/app ");
        commands_->toggleLive();
        QCOMPARE(commands_->liveError(), std::optional<QString>("Enter stream key for selected platform"));
        // Hints appear only in liveError(); the host's status line is for jobs that were really
        // tried.
        QVERIFY(host_->statuses.isEmpty());
        QVERIFY(!commands_->live());
        QCOMPARE(jobRuns().size(), 0);
    }

    void customPlatformStreamsWithoutKey()
    {
        commands_->setStreamPlatform(StreamPlatformPreset::custom);
        // The blanks around the address are trimmed. With the custom platform it goes to the
        // encoder as its last argument with no key added.
        commands_->setLiveUrl("  rtmp://127.0.0.1:1/app/mine ");
        commands_->toggleLive();
        QTRY_VERIFY(commands_->live());
        QCOMPARE(lastStatus(), QStringLiteral("Canli yayin basladi"));
        QVERIFY(!commands_->liveError());
        QTRY_COMPARE(jobRuns().size(), 1);
        QCOMPARE(jobRuns().value(0).last(), QStringLiteral("rtmp://127.0.0.1:1/app/mine"));
        QTRY_VERIFY_WITH_TIMEOUT(commands_->liveElapsed() >= 1s, 5000);
        commands_->toggleLive();
        QTRY_VERIFY(!commands_->live());
        QCOMPARE(lastStatus(), QStringLiteral("Canli yayin durduruldu"));
    }

    void liveThatFailsAtOnceEndsWithErrorLine()
    {
        setFake("LIVE_STDERR_FILE", test::testData("ffmpeg-stderr/live_refused_rtmp.err").toLocal8Bit());
        // The stream has to be seen running before it fails, so the encoder stays up for a moment
        // instead of exiting at once.
        setFake("LIVE_EXIT_AFTER_MS", "100");
        setFake("LIVE_EXIT_CODE", "1");
        commands_->setStreamKey(" key ");
        commands_->toggleLive();
        QTRY_VERIFY(commands_->live());
        QCOMPARE(lastStatus(), QStringLiteral("Canli yayin basladi"));
        QTRY_VERIFY_WITH_TIMEOUT(!commands_->live(), 5000);
        QCOMPARE(lastStatus(), QStringLiteral("Canli yayin sona erdi"));
        // Out of the encoder's whole output, the line that names the cause is the one shown.
        QCOMPARE(commands_->liveError(),
            std::optional<QString>("[tcp @ 0x561f5f113300] Connection to tcp://127.0.0.1:19399?tcp_nodelay=0 "
                                   "failed: Connection refused"));
    }

    void unusableUrlShowsTheArgumentError()
    {
        const test::InterfaceLanguage english(Language::en);
        commands_->setStreamPlatform(StreamPlatformPreset::custom);
        // The address is not empty and the custom platform needs no key, so both hints are passed
        // and it is the check of the arguments that refuses the http scheme.
        commands_->setLiveUrl("http://example/app");
        commands_->toggleLive();
        QTRY_COMPARE(lastStatus(), QStringLiteral("Live stream failed"));
        QCOMPARE(commands_->liveError(), std::optional<QString>("Invalid argument(s): Invalid RTMP URL / Stream Key"));
        QVERIFY(!commands_->live());
    }

    void platformPresetsFillTheUrl()
    {
        QSignalSpy changed(commands_.get(), &BroadcastCommands::settingsChanged);
        commands_->setLiveUrl("rtmp://mine/app");
        commands_->setStreamKey("k");
        commands_->setStreamPlatform(StreamPlatformPreset::dlive);
        QCOMPARE(commands_->liveUrl(), defaultIngestUrl(StreamPlatformPreset::dlive, Settings::defaults()));
        commands_->setStreamPlatform(StreamPlatformPreset::custom);
        // Choosing custom keeps the address that was there, as a start for editing, while a named
        // platform replaces even one typed by hand.
        QCOMPARE(commands_->liveUrl(), defaultIngestUrl(StreamPlatformPreset::dlive, Settings::defaults()));
        QCOMPARE(commands_->streamPlatform(), StreamPlatformPreset::custom);
        QCOMPARE(commands_->streamKey(), QStringLiteral("k"));
        // Two setters and two platform changes, each announced at least once. One change may send
        // more than one signal, so the count is a lower limit.
        QVERIFY(changed.size() >= 4);

        // The ingest hosts are the settings the commands were given.
        Settings ingest = Settings::defaults();
        ingest.tiktokIngestHost = QStringLiteral("tt.example");
        // Shares the recorder and host with commands_, which is harmless because no job is
        // started; only the address it derives is checked.
        BroadcastCommands own(*recorder_, *host_, ingest);
        own.setStreamPlatform(StreamPlatformPreset::tiktok);
        QCOMPARE(own.liveUrl(), QStringLiteral("rtmp://tt.example/live"));
    }

    void discoversAudioInputs()
    {
        setFake("STDOUT_FILE", test::testData("pulse/ffmpeg_sources_pulse.stdout").toLocal8Bit());
        commands_->startAudioDiscovery();
        QTRY_COMPARE(commands_->audioDevices(), (QStringList {"vorka_null.monitor", "vorka_sine"}));
        // The first device found is selected without being asked for.
        QCOMPARE(commands_->selectedAudioDevice(), std::optional<QString>("vorka_null.monitor"));
        // Having no device is a valid choice, and it must not fall back to the first one.
        commands_->setSelectedAudioDevice(std::nullopt);
        QVERIFY(!commands_->selectedAudioDevice());
    }

    void failedDiscoveryLeavesNoDevices()
    {
        recorder_->setFfmpegPath(dir_.filePath("no-such-encoder"));
        commands_->startAudioDiscovery();
        // A failed discovery leaves nothing to wait for, so a fixed pause gives it time to go
        // wrong.
        QTest::qWait(300);
        QVERIFY(commands_->audioDevices().isEmpty());
        QVERIFY(!commands_->selectedAudioDevice());
    }

    void shutdownStopsBothJobsQuietly()
    {
        commands_->setStreamKey("k");
        commands_->toggleRecord();
        commands_->toggleLive();
        QTRY_VERIFY(commands_->recording() && commands_->live());
        // Taken while both jobs run; from here on the shutdown may not add a single status line.
        const int statuses = host_->statuses.size();
        commands_->shutdown();
        QTRY_VERIFY(!recorder_->isRecording() && !recorder_->isLive());
        QTest::qWait(1200);
        QCOMPARE(host_->statuses.size(), statuses);
        commands_->toggleRecord();  // ignored after shutdown
        QTest::qWait(200);
        // The two runs are the recording and the live stream from before. A third would mean that
        // the press after shutdown() had started an encoder.
        QCOMPARE(jobRuns().size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestBroadcastCommands)
#include "tst_broadcast_commands.moc"
