// The phone camera end to end: vorka-server, vorka-phone-sim and the session controller
// with the webrtcbin answerer, all real, without a window.
#include "e2e/phone_link_support.h"
#include "host/host_shell_state.h"
#include "link/gst/gst_engine.h"
#include "support/free_port.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vorka;
using namespace vorka::test;

class TestPhoneLink : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cameraGoesLiveThenPhoneLeavesThenAnotherPhoneJoins();
    void sameOfferTwiceIsAnsweredOnce();
    void audioAndVideoOffer();
    void serverRestartedMidSession();

private:
    QTemporaryDir dir_;
};

void TestPhoneLink::initTestCase()
{
    // Every ICE server on this machine; no TURN credential, so no TURN server.
    qputenv("VORKA_SERVER_HOST", "127.0.0.1");
    qputenv("VORKA_STUN_HOST", "127.0.0.1");
    qunsetenv("VORKA_TURN_CREDENTIAL");
    QVERIFY(dir_.isValid());
}

void TestPhoneLink::cameraGoesLiveThenPhoneLeavesThenAnotherPhoneJoins()
{
    const int port = freeTcpPort();
    auto server = startRelay(port, dir_);
    QVERIFY(server);
    Session session(relayUrl(port));
    QTRY_VERIFY_WITH_TIMEOUT(QRegularExpression("^\\d{6}$").match(session.state.code()).hasMatch(), 10000);

    Phone phone(relayUrl(port), session.state.code(), {"--size", "640x360", "--quit-after-connected", "3"});
    QVERIFY(phone.start());
    QTRY_COMPARE_WITH_TIMEOUT(session.state.status(), kLive, 15000);
    QVERIFY(session.statuses.contains(kPaired));
    QVERIFY(session.statuses.indexOf(kPaired) < session.statuses.lastIndexOf(kLive));
    VideoRenderer* renderer = session.state.renderer();
    QTRY_VERIFY_WITH_TIMEOUT(renderer->frameCount() >= 10, 10000);
    QCOMPARE(renderer->frameSize(), QSize(640, 360));

    // The phone goes away: the view is emptied (after a moment in which it might have come back).
    QTRY_COMPARE_WITH_TIMEOUT(session.state.status(), kPhoneLeft, 20000);
    QVERIFY(!renderer->hasFrame());
    QVERIFY(renderer->source() == nullptr);

    // A second phone session on the same code.
    const quint64 before = renderer->frameCount();
    Phone second(relayUrl(port), session.state.code(), {"--size", "320x240", "--codec", "h264", "--duration", "20"});
    QVERIFY(second.start());
    QTRY_COMPARE_WITH_TIMEOUT(session.state.status(), kLive, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(renderer->frameCount() >= before + 10, 10000);
    QCOMPARE(renderer->frameSize(), QSize(320, 240));
}

void TestPhoneLink::sameOfferTwiceIsAnsweredOnce()
{
    const int port = freeTcpPort();
    auto server = startRelay(port, dir_);
    QVERIFY(server);
    Session session(relayUrl(port));
    QTRY_VERIFY_WITH_TIMEOUT(QRegularExpression("^\\d{6}$").match(session.state.code()).hasMatch(), 10000);
    Phone phone(relayUrl(port), session.state.code(), {"--size", "320x240", "--repeat-offer", "--duration", "20"});
    QVERIFY(phone.start());
    QTRY_COMPARE_WITH_TIMEOUT(phone.count("offer-sent"), 2, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(session.state.status(), kLive, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(session.state.renderer()->frameCount() >= 5, 10000);
    QTest::qWait(500);
    QCOMPARE(phone.count("answer-received"), 1);
}

void TestPhoneLink::audioAndVideoOffer()
{
    const int port = freeTcpPort();
    auto server = startRelay(port, dir_);
    QVERIFY(server);
    Session session(relayUrl(port));
    QTRY_VERIFY_WITH_TIMEOUT(QRegularExpression("^\\d{6}$").match(session.state.code()).hasMatch(), 10000);
    Phone phone(relayUrl(port), session.state.code(), {"--size", "320x240", "--audio", "--duration", "20"});
    QVERIFY(phone.start());
    QTRY_COMPARE_WITH_TIMEOUT(session.state.status(), kLive, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(session.state.renderer()->frameCount() >= 10, 10000);
    QCOMPARE(session.state.renderer()->frameSize(), QSize(320, 240));
}

void TestPhoneLink::serverRestartedMidSession()
{
    const int port = freeTcpPort();
    auto server = startRelay(port, dir_);
    QVERIFY(server);
    Session session(relayUrl(port));
    QTRY_VERIFY_WITH_TIMEOUT(QRegularExpression("^\\d{6}$").match(session.state.code()).hasMatch(), 10000);
    const QString code = session.state.code();
    // A phone that gives up when the relay goes: the call outlives the relay, not the phone.
    Phone phone(relayUrl(port), code, {"--size", "320x240", "--duration", "30"});
    QVERIFY(phone.start());
    QTRY_COMPARE_WITH_TIMEOUT(session.state.status(), kLive, 15000);

    server->stop();
    QTRY_VERIFY_WITH_TIMEOUT(!phone.running(), 10000);
    QVERIFY(phone.log().contains("disconnected"));
    server = startRelay(port, dir_);
    QVERIFY(server);
    // The call ends once its frames stop (the engine itself does not notice the phone gone),
    // and the host, its code back, waits for the next phone.
    const QString linkLost = QStringLiteral("Baglanti koptu");
    QTRY_VERIFY_WITH_TIMEOUT(session.statuses.contains(linkLost), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(session.state.status() == kReady || session.state.status() == linkLost, 15000);
    QVERIFY(!session.state.renderer()->hasFrame());
    QTRY_COMPARE_WITH_TIMEOUT(session.state.code(), code, 10000);

    const quint64 before = session.state.renderer()->frameCount();
    Phone again(relayUrl(port), code, {"--size", "320x240", "--duration", "20"});
    QVERIFY(again.start());
    QTRY_COMPARE_WITH_TIMEOUT(session.state.status(), kLive, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(session.state.renderer()->frameCount() >= before + 10, 10000);
}

QTEST_GUILESS_MAIN(TestPhoneLink)
#include "tst_phone_link.moc"
