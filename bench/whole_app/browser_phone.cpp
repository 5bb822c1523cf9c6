// vorka-browser-phone: the real phone page in headless Chromium with a fake camera, as the
// phone of the end-to-end benches. The page joins the newest session of a relay started with
// --dev-auto-join (its join goes out with the code "auto", as the simulated phone's does) and
// offers the chosen codec first, as a phone whose browser prefers it. Prints
// "vorka-browser-phone live <codec>" once its encoder sends and "vorka-browser-phone sending
// 1280x720" once it sends the camera's full size, then runs until SIGTERM or SIGINT, which stop
// the browser with it.
//   vorka-browser-phone --page http://127.0.0.1:PORT/phone --codec vp8|h264 [--camera FILE.y4m]
#include "support/headless_chromium.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>

using namespace vorka::test;

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int)
{
    stopRequested = 1;
}

// Runs before the page's own scripts. The page takes only six-digit codes, so its join is
// rewritten on the way out; the codec order is what a browser preferring that codec offers.
QString pageScript(const QString& mimeType)
{
    return QStringLiteral(R"((() => {
    const send = WebSocket.prototype.send;
    WebSocket.prototype.send = function (data) {
        if (typeof data === "string" && data.includes('"type":"join"'))
            data = data.replace(/"code":"\d{6}"/, '"code":"auto"');
        return send.call(this, data);
    };
    const addTransceiver = RTCPeerConnection.prototype.addTransceiver;
    RTCPeerConnection.prototype.addTransceiver = function (...args) {
        const transceiver = addTransceiver.apply(this, args);
        window.vorkaBenchPeer = this;
        const codecs = RTCRtpReceiver.getCapabilities("video").codecs;
        const first = codecs.filter((c) => c.mimeType.toLowerCase() === "%1".toLowerCase());
        if (first.length > 0)
            transceiver.setCodecPreferences(first.concat(codecs.filter((c) => !first.includes(c))));
        return transceiver;
    };
})();)")
        .arg(mimeType);
}

// The codec the page's encoder sends with, once it sends ("" before).
const char* kSentCodec = R"((async () => {
    const peer = window.vorkaBenchPeer;
    const stats = peer ? await peer.getStats() : new Map();
    for (const report of stats.values())
        if (report.type === "outbound-rtp" && report.kind === "video" && report.codecId && report.framesEncoded > 0)
            return stats.get(report.codecId)?.mimeType || "";
    return "";
})())";

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The phone page in headless Chromium with a fake camera."));
    parser.addHelpOption();
    const QCommandLineOption pageOption("page", "The phone page's address (http on loopback).", "url");
    const QCommandLineOption codecOption("codec", "vp8 or h264 (default vp8).", "codec", "vp8");
    const QCommandLineOption cameraOption("camera", "A y4m file the fake camera plays in a loop.", "file");
    parser.addOptions({pageOption, codecOption, cameraOption});
    parser.process(app);
    if (!parser.isSet(pageOption) || HeadlessChromium::program().isEmpty()) {
        std::fprintf(stderr, "vorka-browser-phone: needs --page and chromium\n");
        return 2;
    }
    const QString codec = parser.value(codecOption).toLower();
    const QString mimeType
        = codec == QLatin1String("h264") ? QStringLiteral("video/H264") : QStringLiteral("video/VP8");
    QStringList arguments {"--use-fake-device-for-media-stream", "--use-fake-ui-for-media-stream",
        "--allow-loopback-in-peer-connection", "--disable-features=WebRtcHideLocalIpsWithMdns", "--lang=en"};
    if (parser.isSet(cameraOption))
        arguments << "--use-file-for-fake-video-capture=" + parser.value(cameraOption);

    std::signal(SIGTERM, requestStop);
    std::signal(SIGINT, requestStop);
    HeadlessChromium phone(QStringLiteral("about:blank"), arguments);
    if (!phone.start() || !phone.addScriptOnNewDocument(pageScript(mimeType))
        || !phone.navigate(parser.value(pageOption) + QStringLiteral("?code=000000"))) {
        std::fprintf(stderr, "vorka-browser-phone: chromium did not start\n%s\n", qPrintable(phone.output()));
        return 1;
    }
    QString sent;
    const bool live = QTest::qWaitFor(
        [&] {
            sent = phone.evaluate(QString::fromLatin1(kSentCodec)).toString();
            return !sent.isEmpty() || stopRequested;
        },
        60000);
    if (!live || sent.isEmpty()) {
        std::fprintf(stderr, "vorka-browser-phone: the page did not go live (%s)\n",
            qPrintable(phone.evaluate(QStringLiteral("window.vorkaPhone?.text()")).toString()));
        return 1;
    }
    std::printf("vorka-browser-phone live %s\n", qPrintable(sent));
    std::fflush(stdout);
    // The encoder starts small and steps up to the camera's size over some 20 s; the benches
    // wait for this line to measure with the full picture.
    if (QTest::qWaitFor(
            [&] {
                const QJsonValue size = phone.evaluate(QStringLiteral("window.vorkaPhone?.sentSize()"));
                return size[QStringLiteral("width")].toInt() >= 1280 || stopRequested;
            },
            90000)
        && !stopRequested) {
        std::printf("vorka-browser-phone sending 1280x720\n");
        std::fflush(stdout);
    }
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (stopRequested || !phone.isRunning())
            app.quit();
    });
    poll.start(100);
    app.exec();
    return 0;  // the browser's whole process group goes with `phone`
}
