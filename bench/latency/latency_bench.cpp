// vorka-latency-bench: measures the phone link on this machine with vorka-phone-sim as
// the phone and a minimal in-process relay (so only the WebRTC path is measured).
//   offer-to-first-frame: the offer reaching the answerer -> first frame in the renderer
//   glass-to-glass: capture stamp drawn by the phone -> frame delivered to the renderer
//   host CPU: user+system time of this process (answerer, decoder, conversion) per second
#include "core/settings.h"
#include "link/frame_stamp.h"
#include "link/gst/gst_engine.h"
#include "link/video_renderer.h"
#include "link/webrtc_host.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QProcess>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace vorka;

namespace {

// One phone connection; "join" answered locally, everything else goes to the answerer.
class BenchRelay : public QObject, public MessageSink {
public:
    // Empty until Call's constructor sets it; a message other than "join" that arrives before then
    // is dropped.
    std::function<void(const QJsonObject&)> toHost;

    BenchRelay()
    {
        // Port 0 lets the system pick a free port, so parallel runs do not collide; url() reads
        // the chosen port back and is valid only after this call.
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QWebSocketServer::newConnection, this, [this] {
            // A new connection replaces the previous socket and deletes it, so the relay serves
            // one phone at a time.
            phone_.reset(server_.nextPendingConnection());
            connect(phone_.get(), &QWebSocket::textMessageReceived, this, [this](const QString& text) {
                const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
                if (message.value("type") == QLatin1String("join"))
                    send({{"type", "joined"}});
                else if (toHost)
                    toHost(message);
            });
        });
    }
    QString url() const { return QStringLiteral("ws://127.0.0.1:%1/ws").arg(server_.serverPort()); }
    void send(const QJsonObject& message) override
    {
        if (message.value("type") == QLatin1String("answer"))
            answered = true;
        // Without a connected phone the message is dropped, not queued.
        if (phone_)
            phone_->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    }
    bool answered = false;

private:
    // Declared before phone_ so that it is destroyed after it: the socket is a child of the
    // server, and in the reverse order both the server and the unique_ptr would delete it.
    QWebSocketServer server_ {QStringLiteral("bench"), QWebSocketServer::NonSecureMode};
    std::unique_ptr<QWebSocket> phone_;
};

// RUSAGE_SELF sums all threads of this process and leaves out the simulator, which is a child
// process. The total counts from process start, so callers subtract two readings.
double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[index];
}

// Returns nothing on a timeout, so callers check their condition again. A predicate that is
// constantly false turns it into a fixed wait during which events still run.
void waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// One complete call: the constructor starts the simulator and the destructor ends it. The host
// keeps using the relay, so the relay is declared first and destroyed last. The connected lambdas
// hold `this`, so a Call must stay where it was built.
struct Call {
    BenchRelay relay;
    std::unique_ptr<WebRtcHost> host;
    VideoRenderer renderer;
    QProcess phone;
    QElapsedTimer clock;
    // Milliseconds on `clock`; -1 means that the event has not happened yet.
    qint64 offerAtMs = -1;
    qint64 answerAtMs = -1;
    qint64 firstFrameAtMs = -1;
    qint64 connectedAtMs = -1;

    Call(std::shared_ptr<gst::Engine> engine, const QStringList& phoneArguments)
    {
        Settings settings = Settings::defaults();
        settings.serverHost = settings.publicStunHost = QStringLiteral("127.0.0.1");
        host = std::make_unique<WebRtcHost>(relay, engine, rtc::RtcConfiguration::fromSettings(settings));
        QObject::connect(host.get(), &Answerer::remoteStreamChanged, &renderer, &VideoRenderer::setSource);
        // Only the first connection counts; a later reconnect leaves the time as it is.
        QObject::connect(host.get(), &Answerer::stateChanged, &renderer, [this](PeerConnectionState state) {
            if (state == PeerConnectionState::connected && connectedAtMs < 0)
                connectedAtMs = clock.elapsed();
        });
        QObject::connect(&renderer, &VideoRenderer::frameChanged, &renderer, [this] {
            if (firstFrameAtMs < 0 && renderer.hasFrame())
                firstFrameAtMs = clock.elapsed();
        });
        relay.toHost = [this](const QJsonObject& message) {
            const QString type = message.value("type").toString();
            if (type == QLatin1String("offer")) {
                // All reported intervals start here, which keeps the simulator's launch and its
                // join out of them. A further offer would overwrite the time.
                offerAtMs = clock.elapsed();
                // The lambda captures nothing and takes its data as parameters: the closure is
                // gone after this statement, while parameters are copied into the coroutine's
                // frame and survive its suspensions. The Call itself is passed as a pointer and
                // has to outlive the coroutine.
                [](Call* call, QString sdp) -> QCoro::Task<> {
                    try {
                        auto handling = call->host->handleOffer(sdp);
                        co_await handling;
                        // Taken when handleOffer completes, not when the relay sends the answer;
                        // after an exception it stays -1.
                        call->answerAtMs = call->clock.elapsed();
                    } catch (const std::exception& e) {
                        std::fprintf(stderr, "offer failed: %s\n", e.what());
                    }
                }(this, message.value("sdp").toString());
            } else if (type == QLatin1String("ice")) {
                // Runs on its own without waiting for the offer's coroutine. A candidate that
                // fails is ignored and the call goes on with the others.
                [](WebRtcHost* target, QJsonObject candidate) -> QCoro::Task<> {
                    try {
                        auto adding = target->handleIce(candidate);
                        co_await adding;
                    } catch (const std::exception&) {
                    }
                }(host.get(), message.value("candidate").toObject());
            }
        };
        // The handlers above read this clock, so it has to run before the phone can send anything.
        clock.start();
        phone.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The simulator is expected beside this executable. The relay answers a join without
        // looking at the code, so its value does not matter here.
        phone.start(QCoreApplication::applicationDirPath() + QStringLiteral("/vorka-phone-sim"),
            QStringList {"--server", relay.url(), "--code", "123456"} + phoneArguments);
    }
    ~Call()
    {
        // The host closes while relay and renderer still exist. The simulator then gets three
        // seconds to exit by itself before it is killed, so it does not run on into the next call.
        host->dispose();
        phone.terminate();
        if (!phone.waitForFinished(3000))
            phone.kill();
    }
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption seconds("seconds", "Glass-to-glass window (default 30).", "s", "30");
    const QCommandLineOption size("size", "Frame size (default 1280x720).", "WxH", "1280x720");
    const QCommandLineOption fps("fps", "Frame rate (default 30).", "n", "30");
    const QCommandLineOption codec("codec", "vp8 or h264 (default vp8).", "codec", "vp8");
    const QCommandLineOption latency("latency", "Jitter-buffer latency in ms (default: the product's).", "ms",
        QString::number(gst::kDefaultJitterLatencyMs));
    const QCommandLineOption runs("first-frame-runs", "Calls timed for the first frame (default 5).", "n", "5");
    parser.addOptions({seconds, size, fps, codec, latency, runs});
    parser.process(app);

    gst::initialise();
    auto engine = std::make_shared<gst::Engine>(parser.value(latency).toUInt());
    const QStringList media {"--size", parser.value(size), "--fps", parser.value(fps), "--codec", parser.value(codec)};
    // Let the start-up work (DTLS certificate) finish, as it would in the app.
    waitUntil([] { return false; }, 1500);

    std::vector<double> firstFrame, toAnswer, toConnected;
    // Each run builds a new host, renderer and simulator process and shares only the engine. The
    // Call is destroyed at the end of the loop body, also on `continue`, so runs never overlap.
    for (int run = 0; run < parser.value(runs).toInt(); ++run) {
        Call call(engine, media);
        waitUntil([&] { return call.firstFrameAtMs >= 0; }, 15000);
        // A failed run adds to none of the three lists, so they stay equally long and the one call
        // count in the report fits them all.
        if (call.firstFrameAtMs < 0 || call.offerAtMs < 0) {
            std::fprintf(stderr, "run %d: no frame\n", run);
            continue;
        }
        firstFrame.push_back(double(call.firstFrameAtMs - call.offerAtMs));
        toAnswer.push_back(double(call.answerAtMs - call.offerAtMs));
        toConnected.push_back(double(call.connectedAtMs - call.offerAtMs));
        std::printf("run %d: offer-to-answer %lld ms, offer-to-connected %lld ms, offer-to-first-frame %lld ms\n", run,
            call.answerAtMs - call.offerAtMs, call.connectedAtMs - call.offerAtMs,
            call.firstFrameAtMs - call.offerAtMs);
    }

    // A separate call for the glass-to-glass figures; only here is the phone asked for timestamps,
    // so the timed runs above go without them.
    Call call(engine, media + QStringList {"--timestamp"});
    waitUntil([&] { return call.firstFrameAtMs >= 0; }, 15000);
    waitUntil([] { return false; }, 2000);  // past the start-up bitrate ramp
    std::vector<double> ages;
    // The renderer's counters already include the start-up frames; these baselines are subtracted
    // later so that only the window counts.
    const quint64 framesAtStart = call.renderer.frameCount();
    const quint64 droppedAtStart = call.renderer.framesDropped();
    int unreadable = 0;
    QObject::connect(&call.renderer, &VideoRenderer::frameChanged, &call.renderer, [&] {
        const auto stamp = frame_stamp::read(call.renderer.currentFrame());
        if (!stamp) {
            ++unreadable;
            return;
        }
        // The age compares a stamp from the phone's process with this process's time, which works
        // because both run on one machine. 83400 microseconds become 83.4 ms.
        ages.push_back(double(frame_stamp::ageMicroseconds(*stamp, frame_stamp::nowMicroseconds())) / 1000.0);
    });
    const double cpuStart = cpuSeconds();
    QElapsedTimer window;
    window.start();
    waitUntil([] { return false; }, parser.value(seconds).toInt() * 1000);
    // The measured length, not the requested one, is the divisor below, since the last round of
    // event processing can overrun the limit.
    const double wall = double(window.elapsed()) / 1000.0;
    const double cpu = cpuSeconds() - cpuStart;
    const quint64 shown = call.renderer.frameCount() - framesAtStart;
    const quint64 dropped = call.renderer.framesDropped() - droppedAtStart;

    std::printf("\nphone: %s %s@%sfps, jitter latency %s ms\n", qPrintable(parser.value(codec)),
        qPrintable(parser.value(size)), qPrintable(parser.value(fps)), qPrintable(parser.value(latency)));
    std::printf("offer-to-answer        median %.0f ms (%zu calls)\n", percentile(toAnswer, 0.5), toAnswer.size());
    std::printf("offer-to-connected     median %.0f ms\n", percentile(toConnected, 0.5));
    std::printf("offer-to-first-frame   median %.0f ms, max %.0f ms\n", percentile(firstFrame, 0.5),
        percentile(firstFrame, 1.0));
    // With 900 ages, p95 is index 0.95 * 899 + 0.5 = 854 after truncation. Unreadable frames are
    // counted apart and do not enter the percentiles.
    std::printf("glass-to-glass         median %.1f ms, p95 %.1f ms, over %zu frames (%d unreadable)\n",
        percentile(ages, 0.5), percentile(ages, 0.95), ages.size(), unreadable);
    std::printf("frames shown           %.1f per second, %llu dropped as stale in the mailbox\n", double(shown) / wall,
        static_cast<unsigned long long>(dropped));
    std::printf("host CPU               %.1f %% of one core\n", 100.0 * cpu / wall);
    // The exit code fails only when no stamp was read in the window; failed first-frame runs show
    // up on stderr alone.
    return ages.empty() ? 1 : 0;
}
