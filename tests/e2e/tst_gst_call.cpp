// A real call: vorka-phone-sim offers its camera, WebRtcHost answers on the webrtcbin
// engine, frames reach a VideoRenderer. A minimal relay in the test stands in for the
// signalling server, so the answerer alone is under test here.
#include "core/settings.h"
#include "link/frame_stamp.h"
#include "link/gst/gst_engine.h"
#include "link/webrtc_host.h"
#include "support/child_process.h"
#include "support/free_port.h"
#include "support/test_paths.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>

#include <memory>

using namespace vorka;

namespace {

// Accepts one phone, answers its "join" and passes its messages to the answerer; what
// the answerer sends goes back to the phone.
class TestRelay : public QObject, public MessageSink {
public:
    // The callback is handed over before the answerer exists, because WebRtcHost needs the relay
    // as its message sink. It is not called until a phone has connected and sent something other
    // than "join".
    explicit TestRelay(std::function<void(const QJsonObject&)> toHost)
        : toHost_(std::move(toHost))
    {
        server_.listen(QHostAddress::LocalHost, quint16(test::freeTcpPort()));
        connect(&server_, &QWebSocketServer::newConnection, this, [this] {
            // The relay takes ownership of the socket, and a later connection replaces the earlier
            // phone. As phone_ is declared after server_, it is destroyed first, before the server
            // deletes its remaining child sockets.
            phone_.reset(server_.nextPendingConnection());
            connect(phone_.get(), &QWebSocket::textMessageReceived, this, &TestRelay::fromPhone);
            connect(phone_.get(), &QWebSocket::disconnected, this, [this] { phoneLeft = true; });
        });
    }
    QString url() const { return QStringLiteral("ws://127.0.0.1:%1/ws").arg(server_.serverPort()); }
    // Each message is recorded even when no phone is connected; in that case it is not delivered
    // or kept for later.
    void send(const QJsonObject& message) override
    {
        sent.append(message);
        if (phone_)
            phone_->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    }

    QList<QJsonObject> received;
    // Holds the relay's own "joined" as well as the answerer's messages, so the tests count by
    // type and not by size.
    QList<QJsonObject> sent;
    bool phoneLeft = false;

private:
    // "join" is answered here and never reaches the answerer. Text that is not a JSON object turns
    // into an empty object, which the tests' callbacks ignore because it has no known type.
    void fromPhone(const QString& text)
    {
        const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
        received.append(message);
        if (message.value("type") == QLatin1String("join"))
            send({{"type", "joined"}});
        else
            toHost_(message);
    }

    QWebSocketServer server_ {QStringLiteral("relay"), QWebSocketServer::NonSecureMode};
    std::unique_ptr<QWebSocket> phone_;
    std::function<void(const QJsonObject&)> toHost_;
};

int count(const QList<QJsonObject>& messages, const QString& type)
{
    return int(std::count_if(
        messages.begin(), messages.end(), [&](const QJsonObject& m) { return m.value("type").toString() == type; }));
}

// Both host names point at this machine, so the call does not look for its signalling or STUN host
// on the network.
rtc::RtcConfiguration loopbackConfiguration()
{
    Settings settings = Settings::defaults();
    settings.serverHost = QStringLiteral("127.0.0.1");
    settings.publicStunHost = QStringLiteral("127.0.0.1");
    return rtc::RtcConfiguration::fromSettings(settings);
}

}  // namespace

class TestGstCall : public QObject {
    Q_OBJECT
private slots:
    // GStreamer has to be initialised before the tests create their engines.
    void initTestCase() { gst::initialise(); }
    void phoneCameraReachesTheRenderer_data();
    void phoneCameraReachesTheRenderer();
    void nothingArrivesWhileHiddenAndTheStreamResumes_data();
    void nothingArrivesWhileHiddenAndTheStreamResumes();
};

void TestGstCall::phoneCameraReachesTheRenderer_data()
{
    // The size column is used twice: as the phone's --size argument and as the size the renderer
    // must report. A scaled or cropped picture would therefore fail.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QSize>("size");
    QTest::newRow("vp8") << QStringList {"--codec", "vp8"} << QSize(640, 360);
    QTest::newRow("h264") << QStringList {"--codec", "h264"} << QSize(640, 360);
    QTest::newRow("h264 small") << QStringList {"--codec", "h264"} << QSize(320, 240);
    QTest::newRow("vp8 with audio, 720p") << QStringList {"--codec", "vp8", "--audio"} << QSize(1280, 720);
    // The phone sends its offer again, yet the test still expects exactly one answer.
    QTest::newRow("same offer twice") << QStringList {"--repeat-offer"} << QSize(320, 240);
}

void TestGstCall::phoneCameraReachesTheRenderer()
{
    QFETCH(QStringList, arguments);
    QFETCH(QSize, size);

    auto engine = std::make_shared<gst::Engine>();
    // Declared before the relay because the callback captures it by reference, and filled in below
    // once the relay exists. The phone must not start before that, or an offer would meet a null
    // host.
    std::unique_ptr<WebRtcHost> host;
    QString failure;
    TestRelay relay([&](const QJsonObject& message) {
        const QString type = message.value("type").toString();
        auto run = [&failure](QCoro::Task<> task) -> QCoro::Task<> {
            try {
                co_await std::move(task);
            } catch (const std::exception& e) {
                failure = QString::fromUtf8(e.what());
            }
        };
        if (type == QLatin1String("offer"))
            run(host->handleOffer(message.value("sdp").toString()));
        else if (type == QLatin1String("ice"))
            run(host->handleIce(message.value("candidate").toObject()));
    });
    host = std::make_unique<WebRtcHost>(relay, engine, loopbackConfiguration());
    VideoRenderer renderer;
    // Connected before the phone starts, like the spy below, so that neither the first stream nor
    // an early state change is missed.
    connect(host.get(), &Answerer::remoteStreamChanged, &renderer, &VideoRenderer::setSource);
    QSignalSpy states(host.get(), &Answerer::stateChanged);

    // The 20 s duration outlasts the 15 s wait for frames, so a slow start does not run into the
    // phone's own end. The row's arguments are appended last.
    test::ChildProcess phone(test::builtProgram("vorka-phone-sim"),
        QStringList {"--server", relay.url(), "--code", "123456", "--size",
            QStringLiteral("%1x%2").arg(size.width()).arg(size.height()), "--timestamp", "--duration", "20"}
            + arguments);
    QVERIFY(phone.start());
    QTRY_VERIFY_WITH_TIMEOUT(renderer.frameCount() >= 10, 15000);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(renderer.frameSize(), size);
    // Searches the whole history of states, because the connection may already have moved on from
    // connected when this line runs.
    QVERIFY(std::any_of(states.begin(), states.end(), [](const QList<QVariant>& args) {
        return args[0].value<PeerConnectionState>() == PeerConnectionState::connected;
    }));
    QCOMPARE(count(relay.sent, "answer"), 1);
    QVERIFY(count(relay.sent, "ice") >= 1);
    const auto stamp = frame_stamp::read(renderer.currentFrame());
    QVERIFY(stamp.has_value());
    const auto age = frame_stamp::ageMicroseconds(*stamp, frame_stamp::nowMicroseconds());
    // The limits are in microseconds: a frame may seem up to 5 ms early and must be less than 2 s
    // old. A frame 40 ms old gives 40000 and passes.
    QVERIFY2(age >= -5000 && age < 2'000'000, qPrintable(QString::number(age)));

    // Disposing the host must both end the phone process and make the renderer drop its last
    // frame.
    host->dispose();
    QTRY_VERIFY_WITH_TIMEOUT(!phone.isRunning(), 10000);
    QVERIFY(!renderer.hasFrame());
}

void TestGstCall::nothingArrivesWhileHiddenAndTheStreamResumes_data()
{
    QTest::addColumn<QString>("codec");
    QTest::newRow("vp8") << QStringLiteral("vp8");
    QTest::newRow("h264") << QStringLiteral("h264");
}

// A minimised window: no frame is depayloaded, decoded or delivered; shown again, the
// stream resumes from a keyframe the host asks for (as the decoder's planes, at the
// phone's size: the views scale them).
void TestGstCall::nothingArrivesWhileHiddenAndTheStreamResumes()
{
    QFETCH(QString, codec);

    auto engine = std::make_shared<gst::Engine>();
    std::unique_ptr<WebRtcHost> host;
    TestRelay relay([&](const QJsonObject& message) {
        const QString type = message.value("type").toString();
        if (type == QLatin1String("offer"))
            host->handleOffer(message.value("sdp").toString());
        else if (type == QLatin1String("ice"))
            host->handleIce(message.value("candidate").toObject());
    });
    host = std::make_unique<WebRtcHost>(relay, engine, loopbackConfiguration());
    VideoRenderer renderer;
    connect(host.get(), &Answerer::remoteStreamChanged, &renderer, &VideoRenderer::setSource);
    // A plain QObject is enough to identify a view to the renderer, so no window is needed. The
    // same object is passed each time, so the later calls change this view's box instead of adding
    // another.
    QObject view;
    renderer.setViewBox(&view, QSize(640, 360));

    // Keyframes only every 10 s, so the resumed stream depends on the host's request.
    test::ChildProcess phone(test::builtProgram("vorka-phone-sim"),
        QStringList {"--server", relay.url(), "--code", "123456", "--size", "640x360", "--codec", codec,
            "--keyframe-interval", "300", "--duration", "30"});
    QVERIFY(phone.start());
    QTRY_VERIFY_WITH_TIMEOUT(renderer.frameCount() >= 10, 15000);

    // An empty box stands for a hidden view, and as this is the only one, nobody needs frames any
    // more.
    renderer.setViewBox(&view, QSize(0, 0));
    QTest::qWait(500);  // frames already past the depayloader still arrive
    const auto whileHidden = renderer.frameCount();
    QTest::qWait(1500);
    // 300 frames in 10 s are 30 per second, so about 45 more would have been counted in these 1.5
    // s if the stream had gone on.
    QCOMPARE(renderer.frameCount(), whileHidden);

    renderer.setViewBox(&view, QSize(320, 180));
    // The counter goes on from its old value, so ten frames beyond it are new ones. The 5 s wait
    // is half the keyframe interval, which leaves little room for a resume without a request.
    QTRY_VERIFY_WITH_TIMEOUT(renderer.frameCount() >= whileHidden + 10, 5000);
    QVERIFY(renderer.currentFrame().isPlanar());
    // The view now asks for 320x180, but the frame must keep the phone's 640x360.
    QCOMPARE(renderer.frameSize(), QSize(640, 360));
    host->dispose();
}

// Runs with a QCoreApplication only, so the test needs no display.
QTEST_GUILESS_MAIN(TestGstCall)
#include "tst_gst_call.moc"
