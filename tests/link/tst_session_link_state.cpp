// The session controller with the real answerer on the fake engine, driven through a
// scripted relay: what the user sees of the link after each way a session ends, and what
// the values the server sends turn into on the screen.
#include "host/host_shell_state.h"
#include "link/rtc/fake_engine.h"
#include "link/webrtc_host.h"
#include "support/relay_stub.h"

#include <QTest>

#include <cmath>

using namespace vorka;
using vorka::test::RelayStub;

namespace {

const QString kLive = QStringLiteral("Canli");

struct Harness {
    RelayStub relay;
    std::shared_ptr<rtc::FakeEngine> engine = std::make_shared<rtc::FakeEngine>();
    std::unique_ptr<HostShellState> state;  // last: disposed first

    Harness()
    {
        relay.listen();
        HostShellState::Options options;
        options.signalingUrl = relay.url();
        options.retryDelayMs = 300;
        options.reconnectDelayMs = 200;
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

    // Waits for the controller's next "host_create" and answers it with this (new) code.
    bool host(const QJsonValue& code)
    {
        const int before = received("host_create");
        if (!QTest::qWaitFor([&] { return received("host_create") > before; }, 5000))
            return false;
        const QString shown = state->code();
        relay.sendJson({{"type", "hosted"}, {"code", code}});
        return QTest::qWaitFor([&] { return state->code() != shown; }, 5000);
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
    QTest::newRow("reconnection") << "reconnection"
                                  << "Hazir. Kodu telefona gir."
                                  << "Ready. Enter code on phone.";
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

    if (ending == QLatin1String("reconnection")) {
        h.relay.dropClients();
        QVERIFY(h.host("551177"));
    } else {
        h.relay.sendJson({{"type", ending}});
    }
    QTRY_COMPARE(h.state->status(), status);
    QVERIFY(h.engine->latest()->isClosed());
    QCOMPARE(h.state->rtcState(), PeerConnectionState::closed);
    QVERIFY(!h.state->peerConnected());  // the dot is drawn from it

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
    h.state->setLanguage(Language::en);
    QCOMPARE(h.state->status(),
        text.isEmpty() ? QStringLiteral("Error: the server sent an empty pairing code")
                       : QStringLiteral("Ready. Enter code on phone."));

    h.relay.sendJson({{"type", "error"}, {"reason", value}});
    QTRY_COMPARE(h.state->status(), QStringLiteral("Error: ") + text);
}

QTEST_GUILESS_MAIN(TestSessionLinkState)
#include "tst_session_link_state.moc"
