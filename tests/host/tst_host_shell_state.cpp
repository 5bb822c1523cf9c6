/*
 * Exercises HostShellState through its public interface, with a RelayStub at the far end of the
 * signaling channel and a FakeAnswerer in place of real call handling. Harness joins the three:
 * the factory in its options hands each new fake to the state and keeps a weak pointer, so tests
 * can read recorded calls and emit answerer signals. Relay messages arrive through the event loop
 * and need a wait, while emitted signals and setters are checked straight after the call. Most
 * tests first run startAndHost(), which takes the state to its ready text. Disposal order matters,
 * because a fake still uses the relay channel and a harness list while it is being disposed.
 */
#include "host/host_shell_state.h"
#include "support/interface_language.h"
#include "support/relay_stub.h"

#include <QSignalSpy>
#include <QTest>

using namespace vorka;
using vorka::test::RelayStub;

namespace {

// Records what the controller asks of the answerer; can be told to fail.
class FakeAnswerer : public Answerer {
public:
    // Both references are stored, not copied, so the sink and the list must outlive the fake.
    FakeAnswerer(MessageSink& sink, int number, QStringList& disposals)
        : sink_(sink)
        , number_(number)
        , disposals_(disposals)
    {
    }

    QCoro::Task<> handleOffer(QString sdp) override
    {
        // Recorded before the failure check, so a test sees the call even when failWith makes it
        // fail.
        calls << "offer:" + sdp;
        if (!failWith.isEmpty())
            throw std::runtime_error(failWith.toStdString());
        // co_return makes this body a coroutine, so the exception above is kept in the returned
        // task and rethrown where that task is awaited, not at the call itself.
        co_return;
    }
    QCoro::Task<> handleIce(QJsonObject candidate) override
    {
        calls << "ice:" + candidate.value("candidate").toString();
        if (!failWith.isEmpty())
            throw std::runtime_error(failWith.toStdString());
        co_return;
    }
    QCoro::Task<> resetSession() override
    {
        calls << "reset";
        co_return;
    }
    void dispose() override
    {
        // This entry goes when the fake is destroyed; the number added to disposals_ stays
        // readable afterwards.
        calls << "dispose";
        disposals_ << QString::number(number_);
        // The "bye" reaches the relay only if the channel is still open at this point, which is
        // how the disposal test proves that the answerer goes before the socket.
        sink_.send({{"type", "bye"}});
        emit remoteStreamChanged(nullptr);
    }

    QStringList calls;
    // Empty means succeed. Any other text becomes the message of the exception thrown by
    // handleOffer() and handleIce(); resetSession() ignores it.
    QString failWith;

private:
    MessageSink& sink_;
    int number_;
    QStringList& disposals_;
};

// Delivers no frames. It only holds the sink it was given, in a public field, so a test can check
// that the view really let go of it.
class StillSource : public VideoSource {
public:
    void attachVideoSink(std::shared_ptr<FrameSink> sink) override { sink_ = std::move(sink); }
    void detachVideoSink() override { sink_.reset(); }
    std::shared_ptr<FrameSink> sink_;
};

struct Harness {
    test::InterfaceLanguage shown;
    RelayStub relay;
    // QPointer turns null when a fake is deleted, so the list never owns a fake and never dangles.
    QList<QPointer<FakeAnswerer>> answerers;
    QStringList disposals;                  // numbers of the answerers disposed, in order
    // Members are destroyed in reverse order, and destroying the state makes the fake append to
    // disposals and send through the channel. Moving this above those members would let dispose()
    // write to a list that is already gone.
    std::unique_ptr<HostShellState> state;  // last: disposed first

    explicit Harness(Language language = Language::tr, int iceConnectTimeoutMs = 15000)
        : shown(language)
    {
        relay.listen();
        HostShellState::Options options;
        options.signalingUrl = relay.url();
        // Short delays keep the retry and reconnect tests well inside the 5 second default of the
        // QTRY macros.
        options.retryDelayMs = 300;
        options.reconnectDelayMs = 200;
        options.iceConnectTimeoutMs = iceConnectTimeoutMs;
        // The number is taken before the fake joins the list: with an empty list it is 0 + 1 = 1,
        // so disposals shows "1" for the first one. The lambda captures this, so a Harness must
        // stay where it was built.
        options.answererFactory = [this](MessageSink& sink) {
            auto answerer = std::make_unique<FakeAnswerer>(sink, int(answerers.size()) + 1, disposals);
            answerers << answerer.get();
            return answerer;
        };
        state = std::make_unique<HostShellState>(language, options);
    }

    // Starts the state, waits for its first message, answers with "hosted" and waits for the ready
    // text. It returns false on a timeout instead of asserting, so callers wrap it in QVERIFY. It
    // works once per harness, since it waits for exactly one received message.
    bool startAndHost(const QJsonValue& code = QStringLiteral("482913"))
    {
        state->start();
        if (!QTest::qWaitFor([&] { return relay.received.size() == 1; }, 5000))
            return false;
        QJsonObject hosted {{"type", "hosted"}};
        // An undefined value stands for a reply with no "code" key at all, while a null value is
        // sent as JSON null. The two are separate test rows.
        if (!code.isUndefined())
            hosted.insert("code", code);
        relay.sendJson(hosted);
        // Waiting for this text means that "hosted" has been handled, not merely sent. The text
        // must match the language the harness was built with.
        const QString ready = state->language() == Language::tr ? QStringLiteral("Hazir. Kodu telefona gir.")
                                                                : QStringLiteral("Ready. Enter code on phone.");
        return QTest::qWaitFor([&] { return state->status() == ready; }, 5000);
    }

    // Valid only once the factory has run and while the state is alive; before or after that there
    // is no fake to dereference.
    FakeAnswerer& answerer() { return *answerers.last(); }

    // Sends a message and waits until the controller has handled it (a marker behind it).
    void deliver(const QJsonObject& message)
    {
        // Messages arrive in order, so once the marker offer is recorded the message before it has
        // been processed. This also works for messages the state ignores, where there is no
        // visible change to wait for.
        relay.sendJson(message);
        relay.sendJson({{"type", "offer"}, {"sdp", "marker"}});
        (void)QTest::qWaitFor([&] { return answerer().calls.contains("offer:marker"); }, 5000);
        // Takes the marker out again so that tests can compare the whole call list. The offer
        // itself still took place: it leaves a call under negotiation with its connect deadline
        // running.
        answerer().calls.removeAll("offer:marker");
    }
};

}  // namespace

// Every test builds its own Harness, so no relay, answerer or status carries over from one to the
// next.
class TestHostShellState : public QObject {
    Q_OBJECT
private slots:
    void startsWithStartingAndSendsHostCreateOnce()
    {
        Harness h;
        // The status stays empty until start() is called.
        QCOMPARE(h.state->status(), QString());
        QVERIFY(h.startAndHost());
        QCOMPARE(h.state->code(), "482913");
        QCOMPARE(h.relay.received.size(), 1);
        QCOMPARE(h.relay.received.first(), QJsonObject({{"type", "host_create"}}));
        QCOMPARE(h.answerers.size(), 1);
    }

    void hostedCodeTextForms_data()
    {
        QTest::addColumn<QJsonValue>("code");
        QTest::addColumn<QString>("shown");
        // The leading zeros must survive, so a string code may not pass through a number on its
        // way to the screen.
        QTest::newRow("string") << QJsonValue("004211") << "004211";
        QTest::newRow("number") << QJsonValue(123456) << "123456";
        // Without a usable code the placeholder is shown, yet the status still reaches the ready
        // text, because startAndHost() waits for it in these rows too.
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "------";
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << "------";
    }
    void hostedCodeTextForms()
    {
        QFETCH(QJsonValue, code);
        QFETCH(QString, shown);
        Harness h;
        QVERIFY(h.startAndHost(code));
        QCOMPARE(h.state->code(), shown);
    }

    void messagesSetTheirStatusTexts_data()
    {
        QTest::addColumn<QJsonObject>("message");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("answererCalls");
        QTest::newRow("error with reason")
            << QJsonObject {{"type", "error"}, {"reason", "session_full"}} << "Hata: session_full" << QStringList();
        // A missing reason is printed as the word null, and a number as its digits, so an odd
        // error message still gives a readable status.
        QTest::newRow("error without reason") << QJsonObject {{"type", "error"}} << "Hata: null" << QStringList();
        QTest::newRow("error with number")
            << QJsonObject {{"type", "error"}, {"reason", 42}} << "Hata: 42" << QStringList();
        QTest::newRow("bye") << QJsonObject {{"type", "bye"}} << "Oturum kapatildi" << QStringList {"reset"};
        QTest::newRow("peer joined") << QJsonObject {{"type", "peer_joined"}}
                                     << "Telefon eslesti, baglanti kuruluyor..." << QStringList {"reset"};
        QTest::newRow("peer left") << QJsonObject {{"type", "peer_left"}} << "Telefon ayrildi. Bekleniyor..."
                                   << QStringList {"reset"};
        // This row and the next two expect the ready text from startAndHost() to remain and the
        // answerer to stay untouched: a message whose type is unknown, missing or not a string is
        // ignored.
        QTest::newRow("unknown type") << QJsonObject {{"type", "weather"}} << "Hazir. Kodu telefona gir."
                                      << QStringList();
        QTest::newRow("type missing") << QJsonObject {{"code", "1"}} << "Hazir. Kodu telefona gir." << QStringList();
        QTest::newRow("type not a string") << QJsonObject {{"type", 7}} << "Hazir. Kodu telefona gir." << QStringList();
        // The fields are checked before the answerer is involved, so the status names the bad
        // field and the call list stays empty.
        QTest::newRow("offer without sdp")
            << QJsonObject {{"type", "offer"}} << "Offer isleme hatasi: \"sdp\" must be a string" << QStringList();
        QTest::newRow("offer with bad sdpType") << QJsonObject {{"type", "offer"}, {"sdp", "v=0"}, {"sdpType", 1}}
                                                << "Offer isleme hatasi: \"sdpType\" must be a string" << QStringList();
        QTest::newRow("ice without object") << QJsonObject {{"type", "ice"}, {"candidate", "candidate:1"}}
                                            << "ICE isleme hatasi: \"candidate\" must be an object" << QStringList();
        QTest::newRow("good ice") << QJsonObject {{"type", "ice"}, {"candidate", QJsonObject {{"candidate", "c1"}}}}
                                  << "Hazir. Kodu telefona gir." << QStringList {"ice:c1"};
    }
    void messagesSetTheirStatusTexts()
    {
        QFETCH(QJsonObject, message);
        QFETCH(QString, status);
        QFETCH(QStringList, answererCalls);
        Harness h;
        QVERIFY(h.startAndHost());
        // The marker offer behind the message must not alter the status, or none of the expected
        // texts would still be there to compare.
        h.deliver(message);
        QCOMPARE(h.state->status(), status);
        QCOMPARE(h.answerer().calls, answererCalls);
    }

    void answererFailuresAreShownWithTheirTexts()
    {
        Harness h(Language::en);
        QVERIFY(h.startAndHost());
        h.answerer().failWith = "no decodable video codec";
        // Sent without deliver(), because the marker offer would fail as well and replace the ICE
        // text checked below with the offer text.
        h.relay.sendJson({{"type", "offer"}, {"sdp", "v=0"}});
        QTRY_COMPARE(h.state->status(), "Offer handling failed: no decodable video codec");
        h.relay.sendJson({{"type", "ice"}, {"candidate", QJsonObject {{"candidate", "x"}}}});
        QTRY_COMPARE(h.state->status(), "ICE handling failed: no decodable video codec");
    }

    void malformedFramesShowSignalErrorAndLanguageSwitchRederives()
    {
        Harness h;
        QVERIFY(h.startAndHost());
        // Well-formed JSON, but an array and not an object, so it counts as a signal error and not
        // as an ignored message.
        h.relay.sendText("[]");
        QTRY_VERIFY(h.state->status().startsWith("Sinyal hatasi: "));
        {
            const test::InterfaceLanguage english(Language::en);
            // A language switch builds the status anew from the current state and not from the
            // last text. The signal error is therefore gone and the ready text shows, since a code
            // is present.
            h.state->setLanguage(Language::en);
            QCOMPARE(h.state->status(), "Ready. Enter code on phone.");
        }
        h.state->setLanguage(Language::tr);
        QCOMPARE(h.state->status(), "Hazir. Kodu telefona gir.");
    }

    void withoutCodeTheDerivedStatusIsStarting()
    {
        Harness h;
        // The ready text appeared when "hosted" arrived, but the rebuilt status depends on having
        // a code. With none it falls back to the starting text.
        QVERIFY(h.startAndHost(QJsonValue(QJsonValue::Undefined)));
        const test::InterfaceLanguage english(Language::en);
        h.state->setLanguage(Language::en);
        QCOMPARE(h.state->status(), "Starting...");
    }

    void peerStatesDriveTheStatus()
    {
        Harness h(Language::en);
        QVERIFY(h.startAndHost());
        h.deliver({{"type", "peer_joined"}});
        QVERIFY(h.state->phonePaired());
        emit h.answerer().stateChanged(PeerConnectionState::connecting);
        QCOMPARE(h.state->status(), "Phone paired, negotiating...");
        QCOMPARE(h.state->rtcState(), PeerConnectionState::connecting);
        emit h.answerer().stateChanged(PeerConnectionState::connected);
        QCOMPARE(h.state->status(), "Live");
        QVERIFY(h.state->peerConnected());
        // A closed peer connection leaves the text alone, unlike disconnected and failed, which
        // both report a lost link.
        emit h.answerer().stateChanged(PeerConnectionState::closed);
        QCOMPARE(h.state->status(), "Live");
        emit h.answerer().stateChanged(PeerConnectionState::disconnected);
        QCOMPARE(h.state->status(), "Link lost");
        emit h.answerer().stateChanged(PeerConnectionState::failed);
        QCOMPARE(h.state->status(), "Link lost");
    }

    void aCallThatDoesNotConnectInTimeIsClosedWithAHint_data()
    {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("status");
        QTest::newRow("tr") << Language::tr
                            << "Telefona baglanilamadi. Telefon ile bilgisayar ayni Wi-Fi aginda mi? Bilgisayarin "
                               "guvenlik duvari baglantiya izin veriyor mu?";
        QTest::newRow("en") << Language::en
                            << "Could not connect to the phone. Are the phone and the PC on the same Wi-Fi? Does "
                               "the PC's firewall let the call in?";
    }
    void aCallThatDoesNotConnectInTimeIsClosedWithAHint()
    {
        QFETCH(Language, language);
        QFETCH(QString, status);
        // The 400 ms deadline replaces the default 15000 so that it expires during the test.
        Harness h(language, 400);
        QVERIFY(h.startAndHost());
        h.relay.sendJson({{"type", "peer_joined"}});
        h.relay.sendJson({{"type", "offer"}, {"sdp", "v=0 first"}});
        QTRY_VERIFY(h.answerer().calls.contains("offer:v=0 first"));
        // Reaching connecting does not stop the deadline; only connected does, as the second half
        // of the test shows.
        emit h.answerer().stateChanged(PeerConnectionState::connecting);
        QTRY_COMPARE_WITH_TIMEOUT(h.state->status(), status, 5000);
        // The first reset comes from peer_joined and the last from the expired deadline. The offer
        // itself causes none.
        QCOMPARE(h.answerer().calls, QStringList({"reset", "offer:v=0 first", "reset"}));
        QVERIFY(h.state->phonePaired());  // the phone is still there and may offer again

        // The phone's next offer gets a fresh call, and this one connects.
        h.relay.sendJson({{"type", "offer"}, {"sdp", "v=0 second"}});
        QTRY_VERIFY(h.answerer().calls.contains("offer:v=0 second"));
        emit h.answerer().stateChanged(PeerConnectionState::connected);
        const QString live = language == Language::tr ? QStringLiteral("Canli") : QStringLiteral("Live");
        QCOMPARE(h.state->status(), live);
        // Twice the 400 ms deadline, so a timer left running after connected would have fired and
        // added a third reset.
        QTest::qWait(800);
        QCOMPARE(h.state->status(), live);
        QCOMPARE(h.answerer().calls.count("reset"), 2);
    }

    void theConnectDeadlineEndsWithTheCall_data()
    {
        QTest::addColumn<QJsonObject>("ending");
        QTest::addColumn<QString>("status");
        QTest::newRow("peer left") << QJsonObject {{"type", "peer_left"}} << "Telefon ayrildi. Bekleniyor...";
        QTest::newRow("bye") << QJsonObject {{"type", "bye"}} << "Oturum kapatildi";
        // Arrives after a good offer, so the failing one has to end the deadline that the good one
        // started.
        QTest::newRow("failed offer") << QJsonObject {{"type", "offer"}}
                                      << "Offer isleme hatasi: \"sdp\" must be a string";
    }
    void theConnectDeadlineEndsWithTheCall()
    {
        QFETCH(QJsonObject, ending);
        QFETCH(QString, status);
        // No marker offers here: each would start a deadline of its own.
        Harness h(Language::tr, 400);
        QVERIFY(h.startAndHost());
        h.relay.sendJson({{"type", "peer_joined"}});
        h.relay.sendJson({{"type", "offer"}, {"sdp", "v=0"}});
        h.relay.sendJson(ending);
        QTRY_COMPARE(h.state->status(), status);
        // Counted once the ending has shown its text, so the check after the wait catches only
        // resets that a late deadline would add.
        const int resets = int(h.answerer().calls.count("reset"));
        QTest::qWait(800);
        QCOMPARE(h.state->status(), status);
        QCOMPARE(h.answerer().calls.count("reset"), resets);
    }

    void peerLeftEmptiesTheViewAndByeKeepsIt()
    {
        Harness h;
        QVERIFY(h.startAndHost());
        auto source = std::make_shared<StillSource>();
        // The fake's resetSession() emits no stream change, so whatever happens to the view below
        // is the state's own doing.
        emit h.answerer().remoteStreamChanged(source);
        QCOMPARE(h.state->renderer()->source(), source);
        h.deliver({{"type", "bye"}});
        QCOMPARE(h.state->renderer()->source(), source);
        h.deliver({{"type", "peer_left"}});
        QCOMPARE(h.state->renderer()->source(), nullptr);
        // Clearing the renderer's source must also detach its sink, or the old source would keep
        // hold of it.
        QVERIFY(!source->sink_);
    }

    void thePhoneIsAskedToPauseWhileNobodySeesTheWindow()
    {
        Harness h;
        QVERIFY(h.startAndHost());
        const auto sent = [&] {
            QStringList types;
            for (const QJsonObject& message : h.relay.received)
                types << message.value("type").toString();
            return types;
        };
        // No phone yet: nobody to ask.
        h.state->setWindowSeen(false);
        h.state->setWindowSeen(true);
        h.deliver({{"type", "peer_joined"}});
        QVERIFY(h.state->windowSeen());

        h.state->setWindowSeen(false);
        // Repeating the same value sends nothing: two calls, one "pause".
        h.state->setWindowSeen(false);
        QTRY_COMPARE(sent(), QStringList({"host_create", "pause"}));
        // Shown while the phone is away from the relay: it hears the resume when it is back.
        h.deliver({{"type", "peer_left"}});
        h.state->setWindowSeen(true);
        h.deliver({{"type", "peer_joined"}});
        QTRY_COMPARE(sent(), QStringList({"host_create", "pause", "resume"}));
        // Hidden again, and a phone joins meanwhile: it is asked at once.
        h.state->setWindowSeen(false);
        h.deliver({{"type", "peer_joined"}});
        // The first of the two closing pauses comes from setWindowSeen(false), as the phone was
        // still paired, and the second from the peer_joined after it.
        QTRY_COMPARE(sent(), QStringList({"host_create", "pause", "resume", "pause", "pause"}));

        // A relay from before these requests refuses them; that is no error for the user.
        const QString status = h.state->status();
        // Other reasons, such as session_full, do show up as an error status; this one must leave
        // the text as it was.
        h.deliver({{"type", "error"}, {"reason", "unknown_type"}});
        QCOMPARE(h.state->status(), status);
    }

    void reconnectsAfterTheServerEndsTheConnection()
    {
        Harness h;
        QVERIFY(h.startAndHost());
        h.deliver({{"type", "peer_joined"}});
        // Drops the reset caused by peer_joined, so the single reset expected below can only come
        // from the lost connection.
        h.answerer().calls.clear();
        h.relay.dropClients();
        QTRY_COMPARE(h.state->status(), "Baglanti kesildi. Yeniden baglaniyor...");
        QVERIFY(!h.state->phonePaired());
        QCOMPARE(h.state->code(), "482913");  // the old code stays until the next "hosted"
        QTRY_COMPARE(h.relay.received.size(), 2);
        // This relay sent no secret with the code, so there is nothing to claim it back with.
        QCOMPARE(h.relay.received.last(), QJsonObject({{"type", "host_create"}}));
        // The call being negotiated ended; the answerer stays for the next one.
        QCOMPARE(h.answerer().calls, QStringList {"reset"});
        QVERIFY(h.disposals.isEmpty());
        QCOMPARE(h.answerers.size(), 1);
        h.relay.sendJson({{"type", "hosted"}, {"code", "555111"}});
        QTRY_COMPARE(h.state->code(), "555111");
    }

    void asksForItsCodeBackWithTheSecretOfTheLastHosted()
    {
        Harness h;
        // startAndHost() is not used here, because the "hosted" it sends carries no secret.
        h.state->start();
        QTRY_COMPARE(h.relay.received.size(), 1);
        h.relay.sendJson({{"type", "hosted"}, {"code", "482913"}, {"secret", "first-secret"}});
        QTRY_COMPARE(h.state->code(), "482913");
        h.relay.sendJson({{"type", "hosted"}, {"code", "482913"}, {"secret", "second-secret"}});
        // Both "hosted" messages carry the same code, so the code cannot tell when the second has
        // arrived. An ignored message with its marker makes sure the new secret is stored before
        // the connection drops.
        h.deliver({{"type", "weather"}});
        h.relay.dropClients();
        QTRY_COMPARE(h.relay.received.size(), 2);
        QCOMPARE(h.relay.received.last(),
            QJsonObject({{"type", "host_create"}, {"code", "482913"}, {"secret", "second-secret"}}));
    }

    void retriesWhileTheServerIsDown()
    {
        Harness h;
        // The address was copied into the options when the harness was built, so the later
        // listen() has to bring the relay back at that same address for the state to find it.
        h.relay.stopListening();
        QStringList seen;
        QObject::connect(h.state.get(), &HostShellState::statusChanged, [&] {
            // Keeps only changes of text, so a repeated signal with the same status does not upset
            // the expected sequence.
            if (seen.isEmpty() || seen.last() != h.state->status())
                seen << h.state->status();
        });
        h.state->start();
        // Two failed attempts put at least five texts in the list, so the first four compared
        // below are complete.
        QTRY_VERIFY(seen.count("Sunucuya ulasilamadi. 3 sn sonra tekrar denenecek...") >= 2);
        QCOMPARE(seen.mid(0, 4),
            QStringList({"Baslatiliyor...", "Sunucuya baglaniyor...",
                "Sunucuya ulasilamadi. 3 sn sonra tekrar denenecek...", "Sunucuya baglaniyor..."}));
        QVERIFY(h.relay.listen());
        QTRY_COMPARE(h.relay.received.size(), 1);
    }

    void disposalSendsByeThroughTheAnswererAndClosesTheChannel()
    {
        Harness h;
        QVERIFY(h.startAndHost());
        QWebSocket* serverSide = h.relay.lastClient();
        QSignalSpy closed(serverSide, &QWebSocket::disconnected);
        h.state.reset();
        // Checked without waiting: the answerer is disposed inside the state's destructor. The
        // "bye" and the closed socket reach the relay later, through the event loop.
        QCOMPARE(h.disposals, QStringList {"1"});
        QTRY_COMPARE(h.relay.received.size(), 2);
        QCOMPARE(h.relay.received.last(), QJsonObject({{"type", "bye"}}));
        QTRY_COMPARE(closed.size(), 1);
    }

    void studioSettersStoreWhatTheyReceive()
    {
        Harness h;
        QSignalSpy changed(h.state.get(), &HostShellState::studioChanged);
        QSignalSpy status(h.state.get(), &HostShellState::statusChanged);
        h.state->setFilterId("noir");
        h.state->setBgTreatment(BgTreatment::studio);
        h.state->setBgRemove(true);
        h.state->setChromaHue(240);
        h.state->setChromaStrength(0.5);
        h.state->setMirror(true);
        h.state->setCornerRadius(60);
        h.state->setRuleOfThirds(true);
        const StudioSettings& s = h.state->studio();
        QCOMPARE(s.filterId, "noir");
        QCOMPARE(s.bgTreatment, BgTreatment::studio);
        QVERIFY(s.bgRemove && s.mirror && s.ruleOfThirds);
        QCOMPARE(s.chromaHue, 240.0);
        QCOMPARE(s.chromaStrength, 0.5);
        QCOMPARE(s.cornerRadius, 60.0);
        // Eight setters, each with a value that differs from the default, give one signal apiece.
        QCOMPARE(changed.size(), 8);
        h.state->setMirror(true);  // the same value again: no change to announce
        QCOMPARE(changed.size(), 8);
        // Studio settings are separate from the connection status; the state was never even
        // started here.
        QCOMPARE(status.size(), 0);
    }
};

// Runs the tests on a QCoreApplication, which gives the sockets and timers their event loop
// without needing a display. The moc include after it is required because a Q_OBJECT class is
// defined in a .cpp file.
QTEST_GUILESS_MAIN(TestHostShellState)
#include "tst_host_shell_state.moc"
