#include "core/settings.h"
#include "link/frame_stamp.h"
#include "link/gst/answer_plan.h"
#include "link/gst/gst_engine.h"
#include "link/gst/ice_servers.h"
#include "link/webrtc_host.h"
#include "support/coro_wait.h"
#include "support/mdns_responder_stub.h"
#include "support/test_paths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <vector>

using namespace vorka;

namespace {

QByteArray readData(const QString& name)
{
    QFile file(test::testData(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing test data %s", qPrintable(name));
    return file.readAll();
}

// Keeps the answers; the local candidates are not looked at here.
class RecordingSink : public MessageSink {
public:
    void send(const QJsonObject& message) override
    {
        if (message.value("type") != QLatin1String("ice"))
            sent.append(message);
    }
    QList<QJsonObject> sent;
};

QString finish(QCoro::Task<> task)
{
    return vorka::test::errorOf(std::move(task), 10000);
}

rtc::RtcConfiguration loopbackConfiguration()
{
    Settings settings = Settings::defaults();
    settings.serverHost = QStringLiteral("127.0.0.1");
    settings.publicStunHost = QStringLiteral("127.0.0.1");
    return rtc::RtcConfiguration::fromSettings(settings);
}

// The m-line of the given kind in an SDP text, up to the next m-line.
QString mediaSection(const QString& sdp, const QString& kind)
{
    const qsizetype start = sdp.indexOf(QStringLiteral("m=") + kind);
    if (start < 0)
        return {};
    const qsizetype end = sdp.indexOf(QStringLiteral("\nm="), start);
    return sdp.mid(start, end < 0 ? -1 : end - start);
}

// The encoding name of each payload type of an m-line section ("a=rtpmap:PT NAME/..."), upper case.
QHash<QString, QString> encodingsByPayload(const QString& section)
{
    QHash<QString, QString> encodings;
    static const QRegularExpression rtpmap(QStringLiteral(R"(a=rtpmap:(\d+) ([^/\r\n]+)/)"));
    for (auto it = rtpmap.globalMatch(section); it.hasNext();) {
        const auto match = it.next();
        encodings.insert(match.captured(1), match.captured(2).toUpper());
    }
    return encodings;
}

// The payload types listed on an m-line, e.g. "m=video 9 UDP/TLS/RTP/SAVPF 96 97".
QStringList payloadTypes(const QString& section)
{
    const QString mline = section.section(QLatin1Char('\n'), 0, 0).trimmed();
    return mline.split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(3);
}

// What a browser engine sent, as the relay delivered it: the offer, then the trickled candidates.
struct Capture {
    QString offer;
    QList<QJsonObject> candidates;
};

Capture readCapture(const QString& name)
{
    Capture capture;
    for (const QJsonValue& value : QJsonDocument::fromJson(readData(name)).array()) {
        const QJsonObject message = value.toObject();
        if (message.value("type") == QLatin1String("offer"))
            capture.offer = message.value("sdp").toString();
        else if (message.value("type") == QLatin1String("ice"))
            capture.candidates.append(message.value("candidate").toObject());
    }
    return capture;
}

}  // namespace

class TestGstEngine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { gst::initialise(); }
    void planKeepsDecodableCodecsInOfferOrder();
    void unusableOffers_data();
    void unusableOffers();
    void iceServersMapOntoWebRtcBin_data();
    void iceServersMapOntoWebRtcBin();
    void turnGoesOverUdpWhereUdpAnswers_data();
    void turnGoesOverUdpWhereUdpAnswers();
    void serverNamesLookedUpBeforeAreUsedAtOnce();
    void answersABrowserOffer();
    void answersCapturedEngineOffers_data();
    void answersCapturedEngineOffers();
    void unusableOfferIsReportedAndNextOneWorks();
    void candidatesThatCannotBeUsedAreHandled();
    void frameStampRoundTrip();
};

void TestGstEngine::planKeepsDecodableCodecsInOfferOrder()
{
    const auto plan = gst::planAnswer(readData("browser_offer.sdp"), {"VP8", "VP9", "H264"});
    QCOMPARE(plan.mids, (QStringList {"0", "1"}));
    QCOMPARE(plan.transceivers.size(), 2);
    const auto& audio = plan.transceivers[0];
    QCOMPARE(audio.kind, QStringLiteral("audio"));
    QCOMPARE(audio.codecs.first(), QStringLiteral("OPUS"));
    QVERIFY(!audio.codecs.contains("TELEPHONE-EVENT"));
    const auto& video = plan.transceivers[1];
    QCOMPARE(video.mline, 1);
    QCOMPARE(video.codecs, (QStringList {"VP8", "VP9", "H264"}));
    QVERIFY(!video.caps.contains("AV1"));
    QVERIFY(!video.caps.contains("rtx", Qt::CaseInsensitive));
    QVERIFY(video.caps.contains("extmap-3=(string)http://www.ietf.org/id/draft-holmer-rmcat-transport-wide-cc"));
    QVERIFY(video.caps.contains("rtcp-fb-nack-pli"));
    // Only codecs this machine decodes are kept.
    const auto vp9Only = gst::planAnswer(readData("browser_offer.sdp"), {"VP9"});
    QCOMPARE(vp9Only.transceivers[1].codecs, QStringList {"VP9"});
    QVERIFY(gst::decodableVideoCodecs().contains("VP8"));
}

void TestGstEngine::unusableOffers_data()
{
    QTest::addColumn<QByteArray>("sdp");
    QTest::addColumn<QString>("error");
    QTest::newRow("not SDP") << QByteArray("hello") << "The offer is not a valid SDP session description";
    QTest::newRow("empty") << QByteArray() << "The offer is not a valid SDP session description";
    QTest::newRow("no video") << QByteArray("v=0\r\no=- 1 1 IN IP4 0.0.0.0\r\ns=-\r\nt=0 0\r\n"
                                            "m=audio 9 UDP/TLS/RTP/SAVPF 111\r\na=rtpmap:111 opus/48000/2\r\n")
                              << "The offer carries no video";
    QTest::newRow("AV1 only") << readData("browser_offer_av1_only.sdp")
                              << "No video codec in the offer can be decoded here (offered: AV1)";
}

void TestGstEngine::unusableOffers()
{
    QFETCH(QByteArray, sdp);
    QFETCH(QString, error);
    try {
        gst::planAnswer(sdp, gst::decodableVideoCodecs());
        QFAIL("the offer was accepted");
    } catch (const std::invalid_argument& e) {
        QCOMPARE(QString::fromUtf8(e.what()), error);
    }
}

void TestGstEngine::iceServersMapOntoWebRtcBin_data()
{
    QTest::addColumn<QString>("credential");
    QTest::addColumn<bool>("resolves");
    QTest::addColumn<QString>("stun");
    QTest::addColumn<QStringList>("turn");
    QTest::addColumn<int>("dropped");

    const QString cred = "0123456789abcdef0123456789abcdef0123456789abcdef";
    QTest::newRow("all resolved") << cred << true << "stun://142.250.1.127:19302"
                                  << QStringList {"turn://vorka:" + cred + "@10.1.2.3:3478?transport=udp",
                                         "turn://vorka:" + cred + "@10.1.2.3:3478?transport=tcp"}
                                  << 1;
    QTest::newRow("no credential") << QString() << true << "stun://142.250.1.127:19302" << QStringList {} << 3;
    QTest::newRow("credential needing escapes")
        << "p@ss:w/rd" << true << "stun://142.250.1.127:19302"
        << QStringList {"turn://vorka:p%40ss%3Aw%2Frd@10.1.2.3:3478?transport=udp",
               "turn://vorka:p%40ss%3Aw%2Frd@10.1.2.3:3478?transport=tcp"}
        << 1;
    QTest::newRow("nothing resolves") << cred << false << QString() << QStringList {} << 4;
}

void TestGstEngine::iceServersMapOntoWebRtcBin()
{
    QFETCH(QString, credential);
    QFETCH(bool, resolves);
    QFETCH(QString, stun);
    QFETCH(QStringList, turn);
    QFETCH(int, dropped);

    Settings settings = Settings::defaults();
    settings.serverHost = "relay.example";
    settings.publicStunHost = "stun.example";
    settings.turnCredential = credential;
    const auto config = rtc::RtcConfiguration::fromSettings(settings);
    QCOMPARE(gst::iceServerHosts(config), (QStringList {"stun.example", "relay.example"}));
    QHash<QString, QString> addresses;
    if (resolves)
        addresses = {{"stun.example", "142.250.1.127"}, {"relay.example", "10.1.2.3"}};
    const auto mapped = gst::mapIceServers(config, addresses);
    QCOMPARE(mapped.stunServer, stun);
    QCOMPARE(mapped.turnServers, turn);
    QCOMPARE(mapped.dropped.size(), dropped);
    for (const QString& note : mapped.dropped)
        QVERIFY2(credential.isEmpty() || !note.contains(credential), "a credential leaked into a note");
}

void TestGstEngine::turnGoesOverUdpWhereUdpAnswers_data()
{
    QTest::addColumn<int>("udpAnswer");  // 1 answered, 0 did not, -1 not asked yet
    QTest::addColumn<QStringList>("transports");
    QTest::newRow("answers over UDP") << 1 << QStringList {"udp"};
    QTest::newRow("no answer over UDP") << 0 << QStringList {"tcp"};
    QTest::newRow("not known yet") << -1 << QStringList {"udp", "tcp"};
}

void TestGstEngine::turnGoesOverUdpWhereUdpAnswers()
{
    QFETCH(int, udpAnswer);
    QFETCH(QStringList, transports);
    Settings settings = Settings::defaults();
    settings.serverHost = "relay.example";
    settings.publicStunHost = "stun.example";
    settings.turnCredential = "0123456789abcdef0123456789abcdef0123456789abcdef";
    const auto config = rtc::RtcConfiguration::fromSettings(settings);
    const QHash<QString, QString> addresses {{"stun.example", "142.250.1.127"}, {"relay.example", "10.1.2.3"}};
    QCOMPARE(gst::udpTurnEndpoints(config, addresses), QStringList {"10.1.2.3:3478"});
    gst::UdpAnswers answers;
    if (udpAnswer >= 0)
        answers.insert("10.1.2.3:3478", udpAnswer == 1);
    // Answers about another server change nothing here.
    answers.insert("10.9.9.9:3478", false);
    const auto mapped = gst::mapIceServers(config, addresses, answers);
    QStringList used;
    for (const QString& turn : mapped.turnServers)
        used << turn.section("transport=", 1);
    QCOMPARE(used, transports);
    QCOMPARE(mapped.dropped.size(), 1 + 2 - transports.size());  // the second STUN server, a TURN transport
}

void TestGstEngine::serverNamesLookedUpBeforeAreUsedAtOnce()
{
    Settings settings = Settings::defaults();
    settings.serverHost = QStringLiteral("localhost");
    settings.publicStunHost = QStringLiteral("localhost");
    const auto config = rtc::RtcConfiguration::fromSettings(settings);
    gst::Engine engine;
    // The first connection waits for the resolver...
    auto first = engine.createPeerConnection(config, rtc::RtcConstraints::standard());
    QVERIFY(!first.isReady());
    QVERIFY(QTest::qWaitFor([&] { return first.isReady(); }, 5000));
    // ...the next one, made when a phone's offer arrives, takes the addresses found then.
    auto next = engine.createPeerConnection(config, rtc::RtcConstraints::standard());
    QVERIFY(next.isReady());
    for (auto* task : {&first, &next}) {
        const auto pc = QCoro::waitFor(std::move(*task));
        QVERIFY(pc);
        QCoro::waitFor(pc->close());
    }
}

void TestGstEngine::answersABrowserOffer()
{
    RecordingSink sink;
    WebRtcHost host(sink, std::make_shared<gst::Engine>(), loopbackConfiguration());
    QCOMPARE(finish(host.handleOffer(QString::fromUtf8(readData("browser_offer.sdp")))), QString());
    QCOMPARE(sink.sent.size(), 1);
    const QString answer = sink.sent[0].value("sdp").toString();
    QCOMPARE(sink.sent[0].value("sdpType").toString(), QStringLiteral("answer"));
    const QString video = mediaSection(answer, "video");
    // The first decodable codec in the phone's order, with transport-cc kept.
    QVERIFY2(video.startsWith("m=video 9 UDP/TLS/RTP/SAVPF 96"), qPrintable(video));
    QVERIFY(!video.contains("AV1"));
    QVERIFY2(video.contains("a=extmap:3 http://www.ietf.org/id/draft-holmer-rmcat-transport-wide-cc-extensions-01"),
        qPrintable(video));
    QVERIFY(video.contains("a=recvonly"));
    QVERIFY(video.contains("a=rtcp-fb:96 nack pli"));
    // The audio is accepted (an inactive line would stop the phone's audio altogether).
    const QString audio = mediaSection(answer, "audio");
    QVERIFY2(audio.contains("a=recvonly"), qPrintable(audio));
    QVERIFY(audio.contains("OPUS", Qt::CaseInsensitive));

    const auto h264 = QString::fromUtf8(readData("browser_offer_h264_first.sdp"));
    QCOMPARE(finish(host.handleOffer(h264)), QString());
    QCOMPARE(sink.sent.size(), 2);
    QVERIFY(mediaSection(sink.sent[1].value("sdp").toString(), "video").contains("H264/90000"));
    host.dispose();
}

void TestGstEngine::answersCapturedEngineOffers_data()
{
    QTest::addColumn<QString>("capture");
    QTest::addColumn<QStringList>("kinds");  // m-lines of the offer, in order
    QTest::addColumn<QString>("codec");      // the video codec the answer must pick
    QTest::newRow("VP8 first, video only") << "webrtc/chromium-vp8-720p30.json" << QStringList {"video"} << "VP8";
    QTest::newRow("audio first, H.264 only")
        << "webrtc/chromium-h264-audio.json" << QStringList {"audio", "video"} << "H264";
    // Other payload types, extmap ids and feedback lines, RTCP candidates, hidden addresses.
    QTest::newRow("Firefox, VP8 first, .local candidates")
        << "webrtc/firefox-vp8-720p30.json" << QStringList {"video"} << "VP8";
}

void TestGstEngine::answersCapturedEngineOffers()
{
    QFETCH(QString, capture);
    QFETCH(QStringList, kinds);
    QFETCH(QString, codec);
    const Capture captured = readCapture(capture);
    QVERIFY(!captured.offer.isEmpty());
    QVERIFY(!captured.candidates.isEmpty());

    // A phone that hides its addresses sends mDNS names: the host asks for them itself (here a
    // responder on loopback that knows one of them) and goes on without waiting.
    const QString hiddenName = QStringLiteral("0b6c8a5e-8d9a-4a52-9a1f-2f6f3c1d7e11.local");
    test::MdnsResponderStub phoneNames({{hiddenName, QHostAddress(QHostAddress::LocalHost)}});
    auto engine = std::make_shared<gst::Engine>();
    engine->setLocalNameQueries(phoneNames.options());

    RecordingSink sink;
    WebRtcHost host(sink, engine, loopbackConfiguration());
    QCOMPARE(finish(host.handleOffer(captured.offer)), QString());
    for (const QJsonObject& candidate : captured.candidates)
        QCOMPARE(finish(host.handleIce(candidate)), QString());
    for (const QString& name : {hiddenName, QStringLiteral("nobody-answers.local")})
        QCOMPARE(finish(host.handleIce({{"candidate",
                                            "candidate:9 1 udp 2122260223 " + name
                                                + " 50123 typ host generation 0 ufrag x network-cost 999"},
                     {"sdpMid", captured.candidates.first().value("sdpMid")}, {"sdpMLineIndex", 0}})),
            QString());
    QTRY_VERIFY(phoneNames.queries >= 2);
    QCOMPARE(sink.sent.size(), 1);
    QCOMPARE(sink.sent[0].value("sdpType").toString(), QStringLiteral("answer"));
    const QString answer = sink.sent[0].value("sdp").toString();

    // One m-line per offered one, in the same order, bundled as offered.
    const QStringList mlines = answer.split("\r\n").filter(QRegularExpression("^m="));
    QCOMPARE(mlines.size(), kinds.size());
    for (int i = 0; i < kinds.size(); ++i)
        QVERIFY2(mlines[i].startsWith("m=" + kinds[i]), qPrintable(mlines[i]));
    QVERIFY2(answer.contains(kinds.size() == 2 ? "a=group:BUNDLE 0 1" : "a=group:BUNDLE 0"), qPrintable(answer));
    QVERIFY(answer.contains("a=fingerprint:sha-256 "));
    QVERIFY(!answer.contains("a=setup:actpass"));

    // Video accepted, receive only, with payload types the offer gave those very codecs.
    const QString offeredVideo = mediaSection(captured.offer, "video");
    const QString video = mediaSection(answer, "video");
    QVERIFY2(!video.startsWith("m=video 0 "), qPrintable(video));
    QVERIFY(video.contains("a=recvonly"));
    const QHash<QString, QString> offered = encodingsByPayload(offeredVideo);
    const QHash<QString, QString> answered = encodingsByPayload(video);
    const QStringList pts = payloadTypes(video);
    QVERIFY(!pts.isEmpty());
    QCOMPARE(answered.value(pts.first()), codec);
    for (const QString& pt : pts) {
        QVERIFY2(offered.contains(pt), qPrintable("payload type not offered: " + pt));
        QCOMPARE(answered.value(pt), offered.value(pt));
        // What the host cannot decode is left out.
        QVERIFY(answered.value(pt) != QLatin1String("AV1"));
    }
    QVERIFY2(video.contains("a=rtcp-fb:" + pts.first() + " nack pli"), qPrintable(video));
    // The header extension ids and the mid are the offer's own (engines number them differently).
    static const QRegularExpression transportCc(QStringLiteral(
        R"(a=extmap:(\d+)\S* http://www.ietf.org/id/draft-holmer-rmcat-transport-wide-cc-extensions-01)"));
    QVERIFY2(transportCc.match(video).hasMatch(), qPrintable(video));
    QCOMPARE(transportCc.match(video).captured(1), transportCc.match(offeredVideo).captured(1));
    static const QRegularExpression mid(QStringLiteral(R"(a=mid:(\S+))"));
    QCOMPARE(mid.match(video).captured(1), mid.match(offeredVideo).captured(1));
    // The phone's sound is taken (never played): declining it would stop its audio track.
    if (kinds.contains("audio")) {
        const QString audio = mediaSection(answer, "audio");
        QVERIFY2(audio.contains("a=recvonly"), qPrintable(audio));
        QCOMPARE(encodingsByPayload(audio).value(payloadTypes(audio).value(0)), QStringLiteral("OPUS"));
    }
    host.dispose();
}

void TestGstEngine::unusableOfferIsReportedAndNextOneWorks()
{
    RecordingSink sink;
    WebRtcHost host(sink, std::make_shared<gst::Engine>(), loopbackConfiguration());
    QCOMPARE(finish(host.handleOffer(QString::fromUtf8(readData("browser_offer_av1_only.sdp")))),
        QStringLiteral("No video codec in the offer can be decoded here (offered: AV1)"));
    QCOMPARE(finish(host.handleOffer("garbage")), QStringLiteral("The offer is not a valid SDP session description"));
    QVERIFY(sink.sent.isEmpty());
    QCOMPARE(finish(host.handleOffer(QString::fromUtf8(readData("browser_offer.sdp")))), QString());
    QCOMPARE(sink.sent.size(), 1);
    host.dispose();
}

void TestGstEngine::candidatesThatCannotBeUsedAreHandled()
{
    test::MdnsResponderStub nobody({});
    auto engine = std::make_shared<gst::Engine>();
    engine->setLocalNameQueries(nobody.options());
    RecordingSink sink;
    WebRtcHost host(sink, engine, loopbackConfiguration());
    QCOMPARE(finish(host.handleOffer(QString::fromUtf8(readData("browser_offer.sdp")))), QString());
    // An mDNS host candidate that nobody answers for: accepted, and dropped once unanswered.
    const QJsonObject mdns {
        {"candidate", "candidate:1 1 udp 2122260223 4f3c5b2e-0000-4000-8000-000000000001.local 51000 typ host"},
        {"sdpMid", "0"}, {"sdpMLineIndex", 0}};
    QCOMPARE(finish(host.handleIce(mdns)), QString());
    // By mid only.
    QCOMPARE(finish(host.handleIce(
                 {{"candidate", "candidate:2 1 udp 2122260223 127.0.0.1 51001 typ host"}, {"sdpMid", "1"}})),
        QString());
    // End of candidates.
    QCOMPARE(finish(host.handleIce({{"candidate", ""}, {"sdpMid", "0"}, {"sdpMLineIndex", 0}})), QString());
    QCOMPARE(finish(host.handleIce({{"candidate", "candidate:3 1 udp 1 127.0.0.1 5 typ host"}, {"sdpMid", "9"}})),
        QStringLiteral("The ICE candidate names no media line of the offer"));
    QCOMPARE(finish(host.handleIce({{"candidate", "candidate:3 1 udp 1 127.0.0.1 5 typ host"}, {"sdpMLineIndex", 7}})),
        QStringLiteral("The ICE candidate names no media line of the offer"));
    host.dispose();
}

void TestGstEngine::frameStampRoundTrip()
{
    const int width = 640;
    const int height = 360;
    std::vector<std::uint8_t> y(width * height, 90), u(width * height / 4, 60), v(width * height / 4, 200);
    const std::uint64_t stamp = frame_stamp::nowMicroseconds();
    frame_stamp::drawI420(y.data(), width, u.data(), width / 2, v.data(), width / 2, width, height, stamp);
    QImage rgb(width, height, QImage::Format_RGB32);
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
            const int luma = y[row * width + col];
            rgb.setPixel(col, row, qRgb(luma, luma, luma));
        }
    const auto read = frame_stamp::read(rgb);
    QVERIFY(read.has_value());
    QCOMPARE(*read, stamp & frame_stamp::kDataMask);
    // Read from the decoder's planes as well (their luma).
    YuvPlanes planes;
    planes.width = width;
    planes.height = height;
    planes.y = y.data();
    planes.yStride = width;
    planes.u = u.data();
    planes.uStride = width / 2;
    planes.v = v.data();
    planes.vStride = width / 2;
    QCOMPARE(frame_stamp::read(VideoFrame(planes, std::make_shared<int>())), read);
    QCOMPARE(frame_stamp::ageMicroseconds(*read, stamp + 25'000), std::int64_t(25'000));
    QCOMPARE(frame_stamp::ageMicroseconds(*read, stamp - 1'000), std::int64_t(-1'000));
    // A frame without a stamp reads as nothing.
    QImage plain(width, height, QImage::Format_RGB32);
    plain.fill(Qt::darkGray);
    QVERIFY(!frame_stamp::read(plain).has_value());
}

QTEST_GUILESS_MAIN(TestGstEngine)
#include "tst_gst_engine.moc"
