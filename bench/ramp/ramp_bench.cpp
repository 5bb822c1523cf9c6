// vorka-ramp-bench: how long the phone page takes, once its call is live ("Canli"), until its
// encoder sends 1280x720, on loopback with Chromium as the phone (fake 1280x720 camera).
// The receiver is either the desktop host (its session controller with the webrtcbin
// answerer, in this process) or a browser tab (bench/whole_app/reference_host.html in
// headless Chromium): the same phone page, the same relay, the same machine.
//   vorka-ramp-bench [--receiver host|tab|both] [--runs N] [--limit SECONDS]
// Prints one line per run and the median per receiver.
#include "host/host_shell_state.h"
#include "link/gst/gst_engine.h"
#include "support/child_process.h"
#include "support/free_port.h"
#include "support/headless_chromium.h"
#include "support/test_paths.h"
#include "tls/self_signed_certificate.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

using namespace vorka;
using namespace vorka::test;

namespace {

// Owns the relay process and holds what the two sides need to reach it. Receivers connect to port
// over plain ws, the phone page loads over https from tlsPort, and pin makes Chromium accept the
// relay's certificate. main keeps it until the last call has ended.
struct Relay {
    std::unique_ptr<ChildProcess> process;
    int port = 0;
    int tlsPort = 0;
    QByteArray pin;
};

// Gives nullopt when the process does not start, never prints its certificate line, or leaves no
// readable certificate. The relay's files go under dir, so dir has to outlive the result.
std::optional<Relay> startRelay(const QTemporaryDir& dir)
{
    Relay relay;
    relay.port = freeTcpPort();
    relay.tlsPort = freeTcpPort();
    // XDG_DATA_HOME moves the relay's data into the temporary directory; the certificate path
    // opened below depends on it.
    relay.process = std::make_unique<ChildProcess>(builtProgram("vorka-server"),
        QStringList {"--port", QString::number(relay.port), "--feedback-file", dir.filePath("feedback.jsonl"), "--lan",
            "--tls-host", "127.0.0.1", "--tls-port", QString::number(relay.tlsPort)},
        QStringList {"XDG_DATA_HOME=" + dir.filePath("data")});
    QString output;
    // The certificate is opened only after this line has appeared in the relay's output.
    if (!relay.process->start() || !relay.process->waitForOutput("vorka-server certificate SHA-256", output))
        return std::nullopt;
    QFile certificate(dir.filePath("data/VORKA/vorka-server/tls/phone-link-cert.pem"));
    if (!certificate.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The pin covers the public key, not the whole certificate, because Chromium's SPKI list
    // compares key hashes.
    relay.pin = server::publicKeyPinSha256(certificate.readAll());
    return relay;
}

// A result without width or height reads as 0x0, so a page that is not sending yet needs no
// special case.
QSize sentSize(HeadlessChromium& page)
{
    const QJsonValue size = page.evaluate(QStringLiteral("window.vorkaPhone?.sentSize()"));
    return QSize(size[QStringLiteral("width")].toInt(), size[QStringLiteral("height")].toInt());
}

// One call: the phone page joins `code`; returns the milliseconds from "live" to 1280x720
// (negative when the limit passed first).
qint64 measureRamp(const Relay& relay, const QString& code, int limitSeconds)
{
    HeadlessChromium phone(QStringLiteral("https://127.0.0.1:%1/phone?code=%2").arg(relay.tlsPort).arg(code),
        {"--use-fake-device-for-media-stream", "--use-fake-ui-for-media-stream",
            "--ignore-certificate-errors-spki-list=" + QString::fromLatin1(relay.pin), "--lang=tr"});
    // A browser that fails to start, or a page not live within 30 s, also gives -1, so main
    // reports it as not reached.
    if (!phone.start())
        return -1;
    // qWaitFor keeps Qt's event loop turning. In a host run the receiver lives in this same
    // process and needs those events to answer the call.
    if (!QTest::qWaitFor([&] { return phone.evaluate("window.vorkaPhone?.state()").toString() == "live"; }, 30000))
        return -1;
    QElapsedTimer sinceLive;
    sinceLive.start();
    // A default QSize is -1x-1, so the first sample differs from it and is printed, even when it
    // is 0x0.
    QSize last;
    // The limit runs from the moment the call is live; browser start and connection setup do not
    // use it up.
    while (sinceLive.elapsed() < limitSeconds * 1000) {
        const QSize size = sentSize(phone);
        if (size != last) {
            const QJsonValue limits = phone.evaluate(QStringLiteral("window.vorkaPhone?.sendLimits()"));
            std::printf("    %6lld ms  %dx%d  estimate %.0f kbit/s, target %.0f kbit/s, limited by %s\n",
                sinceLive.elapsed(), size.width(), size.height(),
                limits[QStringLiteral("availableOutgoingBitrate")].toDouble() / 1000,
                limits[QStringLiteral("targetBitrate")].toDouble() / 1000,
                qPrintable(limits[QStringLiteral("qualityLimitationReason")].toString()));
            std::fflush(stdout);
            last = size;
        }
        // Only this exact size ends the run. Samples are about 200 ms apart plus the time the page
        // takes to reply, so the result can be late by roughly that much.
        if (size == QSize(1280, 720))
            return sinceLive.elapsed();
        // Waits with events processed, where a plain sleep would stall the host receiver between
        // samples.
        QTest::qWait(200);
    }
    return -1;
}

// Each call gets a new session, which stays alive on this stack until measureRamp has returned.
qint64 rampWithHost(const Relay& relay, int limitSeconds)
{
    HostShellState state(Language::tr,
        {QStringLiteral("ws://127.0.0.1:%1/ws").arg(relay.port),
            gst::makeGstAnswererFactory(Settings::fromEnvironment())});
    state.start();
    // The session's code is usable only once it is six digits, so anything else counts as not
    // ready.
    if (!QTest::qWaitFor([&] { return QRegularExpression("^\\d{6}$").match(state.code()).hasMatch(); }, 10000))
        return -1;
    return measureRamp(relay, state.code(), limitSeconds);
}

qint64 rampWithTab(const Relay& relay, int limitSeconds)
{
    // VORKA_REFERENCE_HOST must be a string literal, as it is joined to its neighbours at compile
    // time. Logging to stderr is what brings the page's "hosted" line into tab.output().
    HeadlessChromium tab(QStringLiteral("file://" VORKA_REFERENCE_HOST "?relay=ws://127.0.0.1:%1/ws").arg(relay.port),
        {"--autoplay-policy=no-user-gesture-required", "--enable-logging=stderr", "--v=0",
            "--allow-loopback-in-peer-connection", "--disable-features=WebRtcHideLocalIpsWithMdns"});
    if (!tab.start())
        return -1;
    static const QRegularExpression hosted(QStringLiteral("vorka-ref hosted (\\d{6})"));
    QString log;
    QString code;
    if (!QTest::qWaitFor(
            [&] {
                // Text is gathered across polls, so a line arriving in two pieces still matches.
                log += tab.output();
                code = hosted.match(log).captured(1);
                return !code.isEmpty();
            },
            20000))
        return -1;
    return measureRamp(relay, code, limitSeconds);
}

// Takes a copy because it sorts. With an even count it returns the upper middle value: 900, 1200,
// 1500, 2000 gives index 2, so 1500. No values give -1.
qint64 median(std::vector<qint64> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Time from a live call to 1280x720 sent, by receiver."));
    parser.addHelpOption();
    const QCommandLineOption receiverOption("receiver", "host, tab or both (default).", "receiver", "both");
    const QCommandLineOption runsOption("runs", "Calls per receiver (default 3).", "n", "3");
    const QCommandLineOption limitOption("limit", "Give a call up after this long (default 90 s).", "seconds", "90");
    parser.addOptions({receiverOption, runsOption, limitOption});
    parser.process(app);
    if (HeadlessChromium::program().isEmpty()) {
        std::fprintf(stderr, "vorka-ramp-bench: chromium is not installed\n");
        return 2;
    }
    // Set before the relay starts and before rampWithHost builds its Settings from the
    // environment.
    qputenv("VORKA_SERVER_HOST", "127.0.0.1");
    qputenv("VORKA_STUN_HOST", "127.0.0.1");
    qunsetenv("VORKA_TURN_CREDENTIAL");
    // Declared before relay, so it is destroyed after it and the directory outlasts the process
    // using it.
    QTemporaryDir dir;
    const auto relay = startRelay(dir);
    if (!relay) {
        std::fprintf(stderr, "vorka-ramp-bench: vorka-server did not start\n");
        return 2;
    }
    const QString receiver = parser.value(receiverOption);
    // Text that is no number parses as 0 and is raised to the minimum: "--runs abc" makes 1 call,
    // "--limit 2" waits 5 s.
    const int runs = std::max(1, parser.value(runsOption).toInt());
    const int limit = std::max(5, parser.value(limitOption).toInt());
    for (const QString& kind : {QStringLiteral("host"), QStringLiteral("tab")}) {
        if (receiver != QLatin1String("both") && receiver != kind)
            continue;
        std::vector<qint64> times;
        for (int run = 1; run <= runs; ++run) {
            std::printf("%s, call %d:\n", qPrintable(kind), run);
            std::fflush(stdout);
            const qint64 ms = kind == QLatin1String("host") ? rampWithHost(*relay, limit) : rampWithTab(*relay, limit);
            std::printf("  live -> 1280x720: %s\n", ms < 0 ? "not reached" : qPrintable(QString::number(ms) + " ms"));
            std::fflush(stdout);
            // Failed calls stay out of the median but show in the count: 4000, -1 and 6000 print a
            // median of 6000 over 2 of 3 calls.
            if (ms >= 0)
                times.push_back(ms);
        }
        std::printf("%s: median %lld ms over %zu of %d calls\n", qPrintable(kind), median(times), times.size(), runs);
        std::fflush(stdout);
    }
    return 0;
}
