// Offer to answer on the real answerer (WebRtcHost on webrtcbin) for offers captured from a
// browser engine: the offer message is handed over as the session controller does, the
// phone's trickled candidates follow it at once, and the clock stops when the answer is
// sent. Each iteration is a fresh answerer, as for a phone that joins. Started as the app
// is (GStreamer initialised, its start-up work finished) before the first offer.
//
//   bench_answer --benchmark_filter=first_chromium_vp8    the process's first offer only
//   bench_answer --benchmark_filter=next                  later offers
#include "core/settings.h"
#include "link/gst/gst_engine.h"
#include "link/webrtc_host.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThreadPool>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace vorka;

namespace {

// The "offer" message and the "ice" candidates that followed it, in arrival order.
struct CapturedOffer {
    QString sdp;
    QList<QJsonObject> candidates;
};

CapturedOffer readCapture(const QString& name)
{
    QFile file(QStringLiteral(VORKA_TEST_DATA_DIR "/webrtc/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing %s", qPrintable(file.fileName()));
    CapturedOffer capture;
    for (const QJsonValue& value : QJsonDocument::fromJson(file.readAll()).array()) {
        const QJsonObject message = value.toObject();
        if (message.value("type") == QLatin1String("offer"))
            capture.sdp = message.value("sdp").toString();
        else if (message.value("type") == QLatin1String("ice"))
            capture.candidates.append(message.value("candidate").toObject());
    }
    return capture;
}

class AnswerSink : public MessageSink {
public:
    void send(const QJsonObject& message) override
    {
        if (message.value("type") == QLatin1String("answer"))
            answered = true;
    }
    bool answered = false;
};

rtc::RtcConfiguration loopbackConfiguration()
{
    Settings settings = Settings::defaults();
    settings.serverHost = QStringLiteral("127.0.0.1");
    settings.publicStunHost = QStringLiteral("127.0.0.1");
    return rtc::RtcConfiguration::fromSettings(settings);
}

// Runs the event loop until `done` holds or ten seconds have passed.
bool spinUntil(const std::function<bool()>& done)
{
    QElapsedTimer limit;
    limit.start();
    while (!done() && limit.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return done();
}

void answerCapture(benchmark::State& state, const char* name)
{
    const CapturedOffer capture = readCapture(QString::fromLatin1(name));
    const auto engine = std::make_shared<gst::Engine>();
    for (auto _ : state) {
        AnswerSink sink;
        auto host = std::make_unique<WebRtcHost>(sink, engine, loopbackConfiguration());
        QElapsedTimer clock;
        clock.start();
        bool handled = false;
        QString error;
        // The session controller hands the messages over one after another, in order.
        [](WebRtcHost& answerer, CapturedOffer offer, bool& finished, QString& failure) -> QCoro::Task<> {
            try {
                co_await answerer.handleOffer(offer.sdp);
                for (const QJsonObject& candidate : offer.candidates)
                    co_await answerer.handleIce(candidate);
            } catch (const std::exception& e) {
                failure = QString::fromUtf8(e.what());
            }
            finished = true;
        }(*host, capture, handled, error);
        if (!spinUntil([&] { return sink.answered || !error.isEmpty(); }) || !error.isEmpty()) {
            state.SkipWithError(error.isEmpty() ? "no answer within 10 s" : qPrintable(error));
            break;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        spinUntil([&] { return handled; });
        host->dispose();
        host.reset();
        // The closed pipelines stop on pool threads; let them, outside the timed part.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
}

}  // namespace

// The phone's first offer after the app started: one iteration, and only when it runs first.
BENCHMARK_CAPTURE(answerCapture, first_chromium_vp8_720p30, "chromium-vp8-720p30.json")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(answerCapture, first_chromium_h264_audio, "chromium-h264-audio.json")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(answerCapture, next_chromium_vp8_720p30, "chromium-vp8-720p30.json")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(answerCapture, next_chromium_h264_audio, "chromium-h264-audio.json")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    gst::initialise();
    // What the app does at start-up in the background is done before a phone can join.
    QThreadPool::globalInstance()->waitForDone();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
