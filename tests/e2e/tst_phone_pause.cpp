// A host that nobody sees asks the phone to stop sending, through the real relay to the
// simulated phone: vorka-server, vorka-phone-sim and the session controller with the
// webrtcbin answerer, without a window.
#include "e2e/phone_link_support.h"
#include "support/free_port.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace vorka;
using namespace vorka::test;

namespace {

// Long enough for the frames already on their way when the phone stopped to arrive.
constexpr int kSettleMs = 1500;

}  // namespace

class TestPhonePause : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        qputenv("VORKA_SERVER_HOST", "127.0.0.1");
        qputenv("VORKA_STUN_HOST", "127.0.0.1");
        qunsetenv("VORKA_TURN_CREDENTIAL");
        QVERIFY(dir_.isValid());
    }

    void theHiddenHostPausesThePhoneAndTheShownHostGetsFramesAgain_data()
    {
        QTest::addColumn<QString>("codec");
        QTest::newRow("vp8") << "vp8";
        QTest::newRow("h264") << "h264";
    }
    void theHiddenHostPausesThePhoneAndTheShownHostGetsFramesAgain()
    {
        QFETCH(QString, codec);
        Call call(dir_, {"--codec", codec});
        QVERIFY(call.live());
        VideoRenderer& renderer = *call.session->state.renderer();

        call.session->state.setWindowSeen(false);
        QTRY_COMPARE_WITH_TIMEOUT(call.phone->count("paused"), 1, 10000);
        QTest::qWait(kSettleMs);
        const quint64 whilePaused = renderer.framesReceived();
        QTest::qWait(kSettleMs);
        QCOMPARE(renderer.framesReceived(), whilePaused);

        const quint64 shown = renderer.frameCount();
        QElapsedTimer sinceShown;
        sinceShown.start();
        call.session->state.setWindowSeen(true);
        QTRY_COMPARE_WITH_TIMEOUT(call.phone->count("resumed"), 1, 10000);
        // The decoder starts again from a keyframe: frames are shown, not just received.
        QTRY_VERIFY_WITH_TIMEOUT(renderer.frameCount() > shown, 10000);
        qInfo("the picture was back %lld ms after the window was seen again", sinceShown.elapsed());
        QTRY_VERIFY_WITH_TIMEOUT(renderer.frameCount() >= shown + 10, 10000);
        QCOMPARE(call.session->state.status(), kLive);
        QVERIFY(!call.session->statuses.mid(call.session->statuses.lastIndexOf(kLive)).contains("Baglanti koptu"));
    }

    // A phone from before these requests keeps sending; the call goes on as before.
    void aPhoneThatDoesNotKnowThePauseKeepsSending()
    {
        Call call(dir_, {"--ignore-pause"});
        QVERIFY(call.live());
        VideoRenderer& renderer = *call.session->state.renderer();
        call.session->state.setWindowSeen(false);
        QTRY_COMPARE_WITH_TIMEOUT(call.phone->count("ignored pause"), 1, 10000);
        const quint64 received = renderer.framesReceived();
        QTRY_VERIFY_WITH_TIMEOUT(renderer.framesReceived() >= received + 10, 10000);
        call.session->state.setWindowSeen(true);
        QTRY_COMPARE_WITH_TIMEOUT(call.phone->count("ignored resume"), 1, 10000);
        QCOMPARE(call.session->state.status(), kLive);
        QVERIFY(call.phone->running());
    }

private:
    // The relay, the host and a phone streaming 320 x 240 to it.
    struct Call {
        Call(const QTemporaryDir& dir, const QStringList& phoneArguments)
            : port(freeTcpPort())
            , server(startRelay(port, dir))
        {
            if (!server)
                return;
            session = std::make_unique<Session>(relayUrl(port));
            if (!QTest::qWaitFor(
                    [&] { return QRegularExpression("^\\d{6}$").match(session->state.code()).hasMatch(); }, 10000))
                return;
            phone = std::make_unique<Phone>(relayUrl(port), session->state.code(),
                QStringList {"--size", "320x240", "--duration", "60"} + phoneArguments);
            phone->start();
        }
        bool live()
        {
            return phone && QTest::qWaitFor([&] { return session->state.status() == kLive; }, 15000)
                && QTest::qWaitFor([&] { return session->state.renderer()->frameCount() >= 10; }, 10000);
        }

        int port;
        std::unique_ptr<ChildProcess> server;
        std::unique_ptr<Session> session;
        std::unique_ptr<Phone> phone;
    };

    QTemporaryDir dir_;
};

QTEST_GUILESS_MAIN(TestPhonePause)
#include "tst_phone_pause.moc"
