// The session controller with the real answerer on the fake engine, driven through a
// scripted relay: what the user sees of the link after each way a session ends, and what
// the values the server sends turn into on the screen.
#include "host/host_shell_state.h"
#include "link/webrtc_host.h"
#include "support/fake_engine.h"
#include "support/interface_language.h"
#include "support/relay_stub.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cmath>

using namespace vorka;
using vorka::test::RelayStub;

namespace {

const QString kLive = QStringLiteral("Canli");

struct Harness {
    RelayStub relay;
    std::shared_ptr<rtc::FakeEngine> engine = std::make_shared<rtc::FakeEngine>();
    std::unique_ptr<HostShellState> state;  // last: disposed first

    // A long silence by default: the fake engine's calls carry no frames.
    explicit Harness(int mediaSilenceMs = 60000)
    {
        relay.listen();
        HostShellState::Options options;
        options.signalingUrl = relay.url();
        options.retryDelayMs = 300;
        options.reconnectDelayMs = 200;
        options.peerRejoinGraceMs = 300;
        options.mediaSilenceMs = mediaSilenceMs;
        options.answererFactory = [engine = engine](MessageSink& sink) {
            return std::make_unique<WebRtcHost>(sink, engine, rtc::RtcConfiguration {});
        };
        state = std::make_unique<HostShellState>(Language::tr, options);
    }

    int received(const QString& type) const
    {
        return int(std::count_if(relay.received.begin(), relay.received.end(),
            [&](const QJsonObject& message) { return message.value("type").toString() == type; }));
    }

    // Waits for the controller's next "host_create" and answers it with this code (and secret).
    bool host(const QJsonValue& code, const QString& secret = {})
    {
        const int before = received("host_create");
        if (!QTest::qWaitFor([&] { return received("host_create") > before; }, 5000))
            return false;
        QJsonObject hosted {{"type", "hosted"}, {"code", code}};
        if (!secret.isEmpty())
            hosted.insert("secret", secret);
        // The same code coming back changes nothing that is announced: the status, if
        // anything, tells that it arrived.
        const QString shown = state->code();
        const bool sameCode = code.isString() && code.toString() == shown;
        QSignalSpy codeChanged(state.get(), &HostShellState::codeChanged);
        QSignalSpy statusChanged(state.get(), &HostShellState::statusChanged);
        relay.sendJson(hosted);
        if (sameCode) {
            QTest::qWaitFor([&] { return !statusChanged.isEmpty(); }, 300);
            return codeChanged.isEmpty() && state->code() == shown;
        }
        return QTest::qWaitFor([&] { return codeChanged.size() == 1 && state->code() != shown; }, 5000);
    }

    QJsonObject lastOfType(const QString& type) const
    {
        for (auto it = relay.received.crbegin(); it != relay.received.crend(); ++it)
            if (it->value("type").toString() == type)
                return *it;
        return {};
    }

    // A phone joins, its offer is answered and the engine reports the connection up.
    bool goLive()
    {
        relay.sendJson({{"type", "peer_joined"}});
        relay.sendJson({{"type", "offer"}, {"sdp", "v=0 phone"}});
        if (!QTest::qWaitFor([&] { return received("answer") == 1; }, 5000))
            return false;
        engine->latest()->raiseState(PeerConnectionState::connecting);
        engine->latest()->raiseState(PeerConnectionState::connected);
        return state->status() == kLive && state->peerConnected();
    }
};

}  // namespace

class TestSessionLinkState : public QObject {
    Q_OBJECT
private slots:
    void linkFollowsTheConnectionWhenTheSessionEnds_data();
    void linkFollowsTheConnectionWhenTheSessionEnds();
    void valuesFromTheServerAreShownSafely_data();
    void valuesFromTheServerAreShownSafely();
    void aLiveCallOutlivesTheRelay_data();
    void aLiveCallOutlivesTheRelay();
    void aCallStillNegotiatingEndsWithTheRelay();
    void aLiveCallWaitsForItsPhoneToRejoinTheRelay();
    void aFailedCallEndsThePicture();
    void aCallWhosePhoneVanishedWhileTheRelayWasAwayEnds();
};

void TestSessionLinkState::linkFollowsTheConnectionWhenTheSessionEnds_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("statusInEnglish");  // re-derived on the language switch
    QTest::newRow("peer_left") << "peer_left"
                               << "Telefon ayrildi. Bekleniyor..."
                               << "Ready. Enter code on phone.";
    // After "bye" the phone is still joined to the session and may offer again.
    QTest::newRow("bye") << "bye"
                         << "Oturum kapatildi"
                         << "Phone paired, negotiating...";
}

void TestSessionLinkState::linkFollowsTheConnectionWhenTheSessionEnds()
{
    QFETCH(QString, ending);
    QFETCH(QString, status);
    QFETCH(QString, statusInEnglish);
    Harness h;
    h.state->start();
    QVERIFY(h.host("482913"));
    QVERIFY(h.goLive());

    h.relay.sendJson({{"type", ending}});
    QTRY_COMPARE(h.state->status(), status);
    QVERIFY(h.engine->latest()->isClosed());
    QCOMPARE(h.state->rtcState(), PeerConnectionState::closed);
    QVERIFY(!h.state->peerConnected());  // the dot is drawn from it

    const test::InterfaceLanguage english(Language::en);
    h.state->setLanguage(Language::en);
    QCOMPARE(h.state->status(), statusInEnglish);
}

void TestSessionLinkState::valuesFromTheServerAreShownSafely_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hostedStatus");
    const QString ready = QStringLiteral("Hazir. Kodu telefona gir.");
    QTest::newRow("digits") << QJsonValue(482913) << "482913" << ready;
    QTest::newRow("negative whole") << QJsonValue(-42) << "-42" << ready;
    QTest::newRow("smallest qint64") << QJsonValue(-std::ldexp(1.0, 63)) << "-9223372036854775808" << ready;
    QTest::newRow("just past qint64") << QJsonValue(std::ldexp(1.0, 63)) << "9223372036854776000" << ready;
    QTest::newRow("1e300") << QJsonValue(1e300) << "1e+300" << ready;
    QTest::newRow("-1e300") << QJsonValue(-1e300) << "-1e+300" << ready;
    QTest::newRow("fraction") << QJsonValue(0.1) << "0.1" << ready;
    QTest::newRow("text") << QJsonValue("004211") << "004211" << ready;
    // An empty code cannot be typed on a phone: the host is not ready.
    QTest::newRow("empty") << QJsonValue("") << ""
                           << "Hata: sunucu bos bir eslesme kodu gonderdi";
}

void TestSessionLinkState::valuesFromTheServerAreShownSafely()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, text);
    QFETCH(QString, hostedStatus);
    Harness h;
    h.state->start();
    QVERIFY(h.host(value));
    QCOMPARE(h.state->code(), text);
    QTRY_COMPARE(h.state->status(), hostedStatus);
    // The derived status says the same in the other language.
    const test::InterfaceLanguage english(Language::en);
    h.state->setLanguage(Language::en);
    QCOMPARE(h.state->status(),
        text.isEmpty() ? QStringLiteral("Error: the server sent an empty pairing code")
                       : QStringLiteral("Ready. Enter code on phone."));

    h.relay.sendJson({{"type", "error"}, {"reason", value}});
    QTRY_COMPARE(h.state->status(), QStringLiteral("Error: ") + text);
}

void TestSessionLinkState::aLiveCallOutlivesTheRelay_data()
{
    QTest::addColumn<QString>("codeAfter");
    // The relay gives the code back (it kept it, or restarted and nobody else took it)...
    QTest::newRow("same code") << "482913";
    // ... or, not knowing the claim, a new one: shown for the next phone.
    QTest::newRow("new code") << "551177";
}

void TestSessionLinkState::aLiveCallOutlivesTheRelay()
{
    QFETCH(QString, codeAfter);
    Harness h;
    h.state->start();
    QVERIFY(h.host("482913", "secret-one"));
    QVERIFY(h.goLive());
    rtc::FakePeerConnection* call = h.engine->latest();
    auto stream = std::make_shared<rtc::MediaStream>("phone");
    call->raiseStream(stream);
    const auto shown = h.state->renderer()->source();
    QVERIFY(shown);
    QStringList statuses;
    QObject::connect(h.state.get(), &HostShellState::statusChanged, [&] { statuses << h.state->status(); });

    h.relay.dropClients();
    QVERIFY(h.host(codeAfter, "secret-two"));
    QCOMPARE(h.lastOfType("host_create"),
        QJsonObject({{"type", "host_create"}, {"code", "482913"}, {"secret", "secret-one"}}));
    QCOMPARE(h.state->code(), codeAfter);
    // Nothing on the stage changed: the same call, the same picture, live all along.
    QVERIFY(!call->isClosed());
    QCOMPARE(h.engine->connections.size(), size_t(1));
    QCOMPARE(h.state->renderer()->source(), shown);
    QVERIFY(h.state->peerConnected());
    QVERIFY2(statuses.isEmpty(), qPrintable(statuses.join(" | ")));
    QCOMPARE(h.state->status(), kLive);

    // The call speaks through the new connection (the old one is gone).
    const int candidates = h.received("ice");
    call->raiseIceCandidate({QStringLiteral("candidate:9 1 UDP 1 127.0.0.1 5000 typ host"), QStringLiteral("0"), 0});
    QTRY_COMPARE(h.received("ice"), candidates + 1);
    QCOMPARE(h.relay.clientCount(), 1);

    // A phone that joins now (ours after its own reconnection, or the next one) leaves the
    // picture alone until it offers; its offer replaces the call.
    h.relay.sendJson({{"type", "peer_joined"}});
    QTRY_VERIFY(h.state->phonePaired());
    QVERIFY(!call->isClosed());
    QCOMPARE(h.state->status(), kLive);
    h.relay.sendJson({{"type", "offer"}, {"sdp", "v=0 next phone"}});
    QTRY_COMPARE(h.received("answer"), 2);
    QVERIFY(call->isClosed());
    QCOMPARE(h.engine->connections.size(), size_t(2));
    QCOMPARE(h.engine->latest()->remoteSdp(), "v=0 next phone");
}

void TestSessionLinkState::aCallStillNegotiatingEndsWithTheRelay()
{
    Harness h;
    h.state->start();
    QVERIFY(h.host("482913", "secret-one"));
    h.relay.sendJson({{"type", "peer_joined"}});
    h.relay.sendJson({{"type", "offer"}, {"sdp", "v=0 phone"}});
    QTRY_COMPARE(h.received("answer"), 1);
    h.engine->latest()->raiseState(PeerConnectionState::connecting);

    h.relay.dropClients();
    QTRY_COMPARE(h.state->status(), QStringLiteral("Baglanti kesildi. Yeniden baglaniyor..."));
    QTRY_VERIFY(h.engine->latest()->isClosed());
    QVERIFY(!h.state->phonePaired());
    QVERIFY(h.host("482913", "secret-two"));
    QCOMPARE(h.lastOfType("host_create").value("secret").toString(), "secret-one");
    QTRY_COMPARE(h.state->status(), QStringLiteral("Hazir. Kodu telefona gir."));
}

void TestSessionLinkState::aLiveCallWaitsForItsPhoneToRejoinTheRelay()
{
    Harness h;
    h.state->start();
    QVERIFY(h.host("482913"));
    QVERIFY(h.goLive());
    rtc::FakePeerConnection* call = h.engine->latest();

    // The phone's own connection to the relay dropped and came back.
    h.relay.sendJson({{"type", "peer_left"}});
    QTRY_VERIFY(!h.state->phonePaired());
    QCOMPARE(h.state->status(), kLive);
    h.relay.sendJson({{"type", "peer_joined"}});
    QTRY_VERIFY(h.state->phonePaired());
    QTest::qWait(600);  // twice the grace
    QVERIFY(!call->isClosed());
    QCOMPARE(h.state->status(), kLive);

    // Gone for good: after the grace the call ends (the table above shows the texts).
    h.relay.sendJson({{"type", "peer_left"}});
    QTRY_VERIFY(call->isClosed());
    QCOMPARE(h.state->status(), QStringLiteral("Telefon ayrildi. Bekleniyor..."));
    QCOMPARE(h.state->renderer()->source(), nullptr);
}

void TestSessionLinkState::aFailedCallEndsThePicture()
{
    Harness h;
    h.state->start();
    QVERIFY(h.host("482913"));
    QVERIFY(h.goLive());
    rtc::FakePeerConnection* call = h.engine->latest();
    call->raiseStream(std::make_shared<rtc::MediaStream>("phone"));
    QVERIFY(h.state->renderer()->source());
    call->raiseState(PeerConnectionState::disconnected);  // may still come back
    QVERIFY(!call->isClosed());
    QVERIFY(h.state->renderer()->source());
    call->raiseState(PeerConnectionState::failed);
    QCOMPARE(h.state->status(), QStringLiteral("Baglanti koptu"));
    QTRY_VERIFY(call->isClosed());
    QCOMPARE(h.state->renderer()->source(), nullptr);
}

void TestSessionLinkState::aCallWhosePhoneVanishedWhileTheRelayWasAwayEnds()
{
    Harness h(400);
    h.state->start();
    QVERIFY(h.host("482913", "secret-one"));
    QVERIFY(h.goLive());
    rtc::FakePeerConnection* call = h.engine->latest();
    auto stream = std::make_shared<rtc::MediaStream>("phone");
    auto track = rtc::FakeEngine::makeTrack("camera", "video");
    stream->addTrack(track);
    call->raiseStream(stream);
    QTimer camera;
    QObject::connect(&camera, &QTimer::timeout, [&] {
        QImage frame(16, 16, QImage::Format_RGB32);
        frame.fill(Qt::green);
        track->pushFrame(frame);
    });
    camera.start(40);

    // While frames come, a phone away from the relay is still there.
    h.relay.dropClients();
    QVERIFY(h.host("482913", "secret-two"));
    QVERIFY(!h.state->phonePaired());
    QTest::qWait(1200);
    QVERIFY(!call->isClosed());
    QCOMPARE(h.state->status(), kLive);

    // The phone died with the relay away, and the engine does not tell.
    camera.stop();
    QTRY_VERIFY(call->isClosed());
    QCOMPARE(h.state->status(), QStringLiteral("Baglanti koptu"));
    QCOMPARE(h.state->renderer()->source(), nullptr);
}

QTEST_GUILESS_MAIN(TestSessionLinkState)
#include "tst_session_link_state.moc"
