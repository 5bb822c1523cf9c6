/*
 * Drives WebRtcHost with a fake engine, a recording message sink and a clock the tests move by
 * hand. Offers and candidates go in as the phone would send them. The tests then read the engine's
 * log for the order of operations, the sink for what the phone would receive, and Qt signals for
 * streams and states. Most cases turn on the host's session memory: which connection is current,
 * which offer was answered last and which candidates are held. An offer normally has to be
 * finished before the fake connection is asked to raise events.
 */
#include "core/settings.h"
#include "core/turn_credential.h"
#include "link/webrtc_host.h"
#include "support/coro_wait.h"
#include "support/fake_engine.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace vorka;
using rtc::FakeEngine;

namespace {

// Keeps outgoing messages in the order they were sent, so tests can check both their content and
// that nothing extra was sent.
class RecordingSink : public MessageSink {
public:
    void send(const QJsonObject& message) override { sent.append(message); }
    // Filters by the "type" member and keeps the sending order, so the last entry is the newest
    // message of that type.
    QList<QJsonObject> ofType(const QString& type) const
    {
        QList<QJsonObject> found;
        for (const QJsonObject& message : sent)
            if (message.value(QStringLiteral("type")).toString() == type)
                found.append(message);
        return found;
    }
    QList<QJsonObject> sent;
};

// Runs a host task to its end and returns its error text. An empty string means success, which is
// why so many checks compare with QString().
QString finish(QCoro::Task<> task)
{
    return vorka::test::errorOf(std::move(task), 5000);
}

// Member order matters: host is constructed from sink and engine, so both are declared before it
// and outlive it.
struct Fixture {
    Fixture()
    {
        // The clock reads nowUs at each call, so a test moves time by changing the field. It is
        // set in the constructor body, when nowUs is already initialised.
        host.setClock([this] { return nowUs; });
    }
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    RecordingSink sink;
    WebRtcHost host {sink, engine, rtc::RtcConfiguration::fromSettings(Settings::defaults())};
    // Microseconds, as the gaps in repeatedOffer_data are: this start value is 1000 s.
    qint64 nowUs = 1'000'000'000;
};

// Builds a candidate in the shape handleIce takes. The mid and the line index are fixed, because
// the tests that use it vary just the candidate line.
QJsonObject candidateJson(const QString& line)
{
    return {{QStringLiteral("candidate"), line}, {QStringLiteral("sdpMid"), QStringLiteral("0")},
        {QStringLiteral("sdpMLineIndex"), 0}};
}

}  // namespace

class TestWebRtcHost : public QObject {
    Q_OBJECT
private slots:
    // Lets detached closes of the previous test finish.
    void cleanup() { QTest::qWait(5); }
    void configurationListsTheFourServers();
    void offerIsAnsweredInOrder();
    void repeatedOffer_data();
    void repeatedOffer();
    void offersRunOneAfterAnother();
    void failedOfferReportsAndNextOfferWorks_data();
    void failedOfferReportsAndNextOfferWorks();
    void candidateAfterAnswerIsAddedAtOnce();
    void candidateBeforeOfferIsHeldThenDropped();
    void candidatesHeldDuringOfferAreFlushed();
    void rejectedCandidateFailsHandleIce();
    void parseCandidate_data();
    void parseCandidate();
    void localCandidatesAreSent();
    void connectionStatesAreForwarded();
    void streamWithAudioIsPublishedWithAudioOff();
    void loneVideoTrackIsWrapped();
    void resetClosesAndAnnouncesItWithoutPublishing();
    void disposeSaysByeAndPublishesNullOnce();
    void disposedHostIgnoresLateEvents();
    void wrappedStreamFeedsTheRenderer();
};

// Checks the configuration in three forms: as the server list, as the map made from it, and with
// the time-limited TURN login. Last, it checks that the host passes its configuration to the
// engine unchanged.
void TestWebRtcHost::configurationListsTheFourServers()
{
    Settings settings = Settings::defaults();
    settings.serverHost = QStringLiteral("relay.example");
    settings.publicStunHost = QStringLiteral("stun.example");
    settings.turnUser = QStringLiteral("vorka");
    settings.turnCredential = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef");
    const auto config = rtc::RtcConfiguration::fromSettings(settings);
    const QList<rtc::IceServer> expected {
        {QStringLiteral("stun:stun.example:19302"), {}, {}},
        {QStringLiteral("stun:relay.example:3478"), {}, {}},
        {QStringLiteral("turn:relay.example:3478?transport=udp"), settings.turnUser, settings.turnCredential},
        {QStringLiteral("turn:relay.example:3478?transport=tcp"), settings.turnUser, settings.turnCredential},
    };
    QCOMPARE(config.iceServers, expected);
    const QVariantMap map = config.toMap();
    QCOMPARE(map.value("sdpSemantics").toString(), QStringLiteral("unified-plan"));
    QCOMPARE(map.value("iceTransportPolicy").toString(), QStringLiteral("all"));
    const QVariantList servers = map.value("iceServers").toList();
    QCOMPARE(servers.size(), 4);
    // A STUN entry has neither user nor credential, and the map has to leave those keys out
    // instead of carrying empty strings.
    QCOMPARE(servers[0].toMap().keys(), QStringList {"urls"});
    QCOMPARE(servers[3].toMap().value("credential").toString(), settings.turnCredential);

    // What a call hands the TURN server instead: the credential is the TURN server's secret, and
    // each call gets a user name that expires, with a password derived from both.
    const auto limited = config.withTimeLimitedTurn(1700000000);
    // The two STUN entries carry no login, so limiting the TURN login in time must leave them as
    // they were.
    QCOMPARE(limited.iceServers.mid(0, 2), config.iceServers.mid(0, 2));
    const rtc::IceServer& udp = limited.iceServers[2];
    // The user name is the expiry time, a colon and a tag of "vorka-" with eight hex digits. The
    // group captures the tag without the expiry, because turnCredentialFor takes the two
    // separately.
    const auto tag = QRegularExpression("^1700000000:(vorka-[0-9a-f]{8})$").match(udp.username);
    QVERIFY2(tag.hasMatch(), qPrintable(udp.username));
    QCOMPARE(
        udp.credential, turnCredentialFor(settings.turnCredential.toUtf8(), tag.captured(1), 1700000000).credential);
    // The UDP and TCP entries share one login, so both transports use the same user name and
    // password.
    QCOMPARE(limited.iceServers[3].username, udp.username);
    QCOMPARE(limited.iceServers[3].credential, udp.credential);
    // Another call with the same expiry gives another user name, so the tag is made afresh for
    // each call and not derived from the time.
    QVERIFY(config.withTimeLimitedTurn(1700000000).iceServers[2].username != udp.username);

    const QVariantMap constraints = rtc::RtcConstraints::standard().toMap();
    QCOMPARE(constraints.value("mandatory").toMap(), QVariantMap {});
    const QVariantList optional = constraints.value("optional").toList();
    QCOMPARE(optional.size(), 1);
    QCOMPARE(optional[0].toMap(), (QVariantMap {{"DtlsSrtpKeyAgreement", true}}));

    // The engine is handed exactly this configuration.
    Fixture f;
    // The engine's lastConfiguration and lastConstraints are read after an offer, since handling
    // it is what makes the host create a connection.
    QCOMPARE(finish(f.host.handleOffer("v=0 a")), QString());
    QCOMPARE(
        f.engine->lastConfiguration.iceServers, rtc::RtcConfiguration::fromSettings(Settings::defaults()).iceServers);
    QCOMPARE(f.engine->lastConstraints.toMap(), constraints);
}

// Follows one offer through the engine. The remote description has to be set before an answer is
// created, and the answer is applied locally as the last engine step.
void TestWebRtcHost::offerIsAnsweredInOrder()
{
    Fixture f;
    QCOMPARE(finish(f.host.handleOffer("v=0 a")), QString());
    QCOMPARE(f.engine->log,
        (QStringList {
            "createPeerConnection", "pc1.setRemoteDescription", "pc1.createAnswer", "pc1.setLocalDescription"}));
    QCOMPARE(f.engine->latest()->remoteSdp(), QStringLiteral("v=0 a"));
    QCOMPARE(f.sink.sent.size(), 1);
    const QJsonObject answer = f.sink.sent.first();
    QCOMPARE(answer.value("type").toString(), QStringLiteral("answer"));
    // The fake engine builds its answer from the remote description, so this text shows which
    // offer an answer belongs to. Later tests rely on the same link.
    QCOMPARE(answer.value("sdp").toString(), QStringLiteral("answer to v=0 a"));
    QCOMPARE(answer.value("sdpType").toString(), QStringLiteral("answer"));
    // Exactly type, sdp and sdpType: an extra member in the message would fail here.
    QCOMPARE(answer.keys().size(), 3);
}

// The answers and connections columns are totals after both offers, and connections that were
// closed in between still count.
void TestWebRtcHost::repeatedOffer_data()
{
    QTest::addColumn<QString>("secondSdp");
    QTest::addColumn<qint64>("gapUs");
    QTest::addColumn<bool>("iceFirst");
    QTest::addColumn<int>("answers");
    QTest::addColumn<int>("connections");

    QTest::newRow("same text within 1 s") << "v=0 a" << qint64(1'000'000) << false << 1 << 1;
    // With the next row this fixes the edge of the window: a gap of 1'999'999 µs is still a repeat
    // and gets no second answer, while 2'000'000 µs counts as a new offer.
    QTest::newRow("same text just under 2 s") << "v=0 a" << qint64(1'999'999) << false << 1 << 1;
    QTest::newRow("same text exactly 2 s later") << "v=0 a" << qint64(2'000'000) << false << 2 << 2;
    QTest::newRow("same text 2.5 s later") << "v=0 a" << qint64(2'500'000) << false << 2 << 2;
    QTest::newRow("different text (renegotiation)") << "v=0 b" << qint64(100'000) << false << 2 << 2;
    // An offer that resets an existing connection forgets what it remembered.
    QTest::newRow("same text, connection made by an early candidate") << "v=0 a" << qint64(100'000) << true << 2 << 3;
}

void TestWebRtcHost::repeatedOffer()
{
    QFETCH(QString, secondSdp);
    QFETCH(qint64, gapUs);
    QFETCH(bool, iceFirst);
    QFETCH(int, answers);
    QFETCH(int, connections);

    Fixture f;
    // The early candidate makes the host create pc1. The first offer then replaces it with pc2 and
    // loses its memory, so the same text 0.1 s later is not taken for a repeat and creates pc3:
    // two answers, three connections.
    if (iceFirst)
        QCOMPARE(finish(f.host.handleIce(candidateJson("candidate:1 1 udp 1 10.0.0.1 5000 typ host"))), QString());
    QCOMPARE(finish(f.host.handleOffer("v=0 a")), QString());
    // The host's clock is moved between the offers, so the test needs no real waiting and can hit
    // the window's edge exactly.
    f.nowUs += gapUs;
    QCOMPARE(finish(f.host.handleOffer(secondSdp)), QString());
    QCOMPARE(f.sink.ofType("answer").size(), answers);
    QCOMPARE(int(f.engine->connections.size()), connections);
    // When the second offer was accepted, it must have closed the connection of the first and left
    // its own open.
    if (connections == 2 && !iceFirst) {
        QVERIFY(f.engine->connections[0]->isClosed());
        QVERIFY(!f.engine->connections[1]->isClosed());
        QCOMPARE(f.sink.ofType("answer").last().value("sdp").toString(), "answer to " + secondSdp);
    }
}

// Both offers are started before either is awaited, so the host itself has to keep them apart.
void TestWebRtcHost::offersRunOneAfterAnother()
{
    Fixture f;
    auto first = f.host.handleOffer("v=0 a");
    auto second = f.host.handleOffer("v=0 b");
    // The later offer is awaited first. It can finish only after the earlier one has run, so the
    // test does not impose the order by the way it waits.
    QCOMPARE(finish(std::move(second)), QString());
    QCOMPARE(finish(std::move(first)), QString());
    // All of pc1's steps come before pc1.close, and pc2 is created after that. Interleaved offers
    // would mix the two prefixes.
    QCOMPARE(f.engine->log,
        (QStringList {"createPeerConnection", "pc1.setRemoteDescription", "pc1.createAnswer", "pc1.setLocalDescription",
            "pc1.close", "createPeerConnection", "pc2.setRemoteDescription", "pc2.createAnswer",
            "pc2.setLocalDescription"}));
    const auto answers = f.sink.ofType("answer");
    QCOMPARE(answers.size(), 2);
    QCOMPARE(answers[0].value("sdp").toString(), QStringLiteral("answer to v=0 a"));
    QCOMPARE(answers[1].value("sdp").toString(), QStringLiteral("answer to v=0 b"));
}

// Each row names the engine operation that fails, so together they break off an offer at each of
// its four steps.
void TestWebRtcHost::failedOfferReportsAndNextOfferWorks_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("engine cannot create a connection") << "createPeerConnection";
    QTest::newRow("offer rejected") << "setRemoteDescription";
    QTest::newRow("no answer") << "createAnswer";
    QTest::newRow("answer not applied") << "setLocalDescription";
}

void TestWebRtcHost::failedOfferReportsAndNextOfferWorks()
{
    QFETCH(QString, operation);
    Fixture f;
    f.engine->failures.insert(operation, "No decodable video codec in the offer");
    auto failing = f.host.handleOffer("v=0 bad");
    // Queued while the first offer is still unfinished: a failure must not leave the queue blocked
    // for the offer behind it.
    auto next = f.host.handleOffer("v=0 good");
    // The engine's text reaches the caller unchanged, and the check below makes sure that no
    // answer was sent for the failed offer.
    QCOMPARE(finish(std::move(failing)), QStringLiteral("No decodable video codec in the offer"));
    QVERIFY(f.sink.ofType("answer").isEmpty());
    // The engine is told to stop failing before the queued offer is awaited.
    f.engine->failures.clear();
    QCOMPARE(finish(std::move(next)), QString());
    const auto answers = f.sink.ofType("answer");
    QCOMPARE(answers.size(), 1);
    QCOMPARE(answers[0].value("sdp").toString(), QStringLiteral("answer to v=0 good"));
}

// Once the answer is made the remote description is in place, so the candidate goes to the engine
// within handleIce and does not have to be held.
void TestWebRtcHost::candidateAfterAnswerIsAddedAtOnce()
{
    Fixture f;
    QCOMPARE(finish(f.host.handleOffer("v=0 a")), QString());
    QCOMPARE(finish(f.host.handleIce(candidateJson("candidate:1 1 udp 1 10.0.0.1 5000 typ host"))), QString());
    QCOMPARE(f.engine->latest()->addedCandidates().size(), 1);
    const rtc::IceCandidate added = f.engine->latest()->addedCandidates().first();
    QCOMPARE(added.candidate, std::optional<QString>("candidate:1 1 udp 1 10.0.0.1 5000 typ host"));
    QCOMPARE(added.sdpMid, std::optional<QString>("0"));
    // Index 0 has to arrive as a set value: an empty optional would not compare equal to it.
    QCOMPARE(added.sdpMLineIndex, std::optional<int>(0));
}

// A candidate that comes before any offer creates a connection but cannot be added, as there is no
// remote description yet. The offer then replaces that connection, and the held candidate goes
// with it.
void TestWebRtcHost::candidateBeforeOfferIsHeldThenDropped()
{
    Fixture f;
    QCOMPARE(finish(f.host.handleIce(candidateJson("candidate:early"))), QString());
    QCOMPARE(f.engine->log, QStringList {"createPeerConnection"});
    QVERIFY(f.engine->latest()->addedCandidates().isEmpty());
    QCOMPARE(finish(f.host.handleOffer("v=0 a")), QString());
    QVERIFY(f.engine->connections[0]->isClosed());
    QCOMPARE(f.engine->connections.size(), size_t(2));
    QVERIFY(f.engine->connections[1]->addedCandidates().isEmpty());
    // Searches the log of both connections, so the candidate must not have been added to the first
    // one on its way out either.
    QVERIFY(!f.engine->log.join(',').contains("addCandidate"));
}

void TestWebRtcHost::candidatesHeldDuringOfferAreFlushed()
{
    Fixture f;
    // A caller that does not wait for the offer: candidates arriving meanwhile are held
    // and added once the remote description is in place, before the answer is made.
    f.engine->failures.insert("addCandidate", "rejected");
    // Stops the engine inside setRemoteDescription until release() is called, which gives the test
    // a moment when the connection exists but cannot take candidates yet.
    f.engine->held = "setRemoteDescription";
    auto offer = f.host.handleOffer("v=0 a");
    // Waits until the offer has really reached the stopped step. Candidates sent earlier would
    // test a different state.
    QTRY_VERIFY(f.engine->log.contains("pc1.setRemoteDescription"));
    // Succeeds although the engine is set to reject candidates, because at this point the host
    // just holds it.
    QCOMPARE(finish(f.host.handleIce(candidateJson("candidate:a"))), QString());
    QCOMPARE(finish(f.host.handleIce(candidateJson("candidate:b"))), QString());
    f.engine->release();
    // Both held candidates are rejected when they are flushed, and the offer still finishes
    // without an error and is answered.
    QCOMPARE(finish(std::move(offer)), QString());
    QCOMPARE(f.engine->log,
        (QStringList {"createPeerConnection", "pc1.setRemoteDescription", "pc1.addCandidate candidate:a",
            "pc1.addCandidate candidate:b", "pc1.createAnswer", "pc1.setLocalDescription"}));
    QCOMPARE(f.sink.ofType("answer").size(), 1);
}

// Outside an offer the candidate is added directly, so the engine's rejection comes back to the
// caller of handleIce. Candidates flushed during an offer differ: their rejection does not fail
// the offer.
void TestWebRtcHost::rejectedCandidateFailsHandleIce()
{
    Fixture f;
    QCOMPARE(finish(f.host.handleOffer("v=0 a")), QString());
    f.engine->failures.insert("addCandidate", "candidate rejected");
    QCOMPARE(finish(f.host.handleIce(candidateJson("candidate:x"))), QStringLiteral("candidate rejected"));
}

// In the line, mid and index columns, "<null>" and -1 mark an empty optional. Rows with an error
// text leave these columns blank, since the test returns before reading them.
void TestWebRtcHost::parseCandidate_data()
{
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("mid");
    QTest::addColumn<int>("index");

    QTest::newRow("complete") << candidateJson("candidate:1") << ""
                              << "candidate:1"
                              << "0" << 0;
    // An explicit null and, in the next row, an absent member both give an empty optional and no
    // error, so an empty object is accepted too.
    QTest::newRow("nulls") << QJsonObject {{"candidate", QJsonValue::Null}, {"sdpMid", QJsonValue::Null},
        {"sdpMLineIndex", QJsonValue::Null}}
                           << ""
                           << "<null>"
                           << "<null>" << -1;
    QTest::newRow("absent members") << QJsonObject {} << ""
                                    << "<null>"
                                    << "<null>" << -1;
    // JSON numbers are doubles: 1.9 is cut to 1 and neither rounded to 2 nor refused.
    QTest::newRow("fraction truncated") << QJsonObject {{"candidate", "c"}, {"sdpMid", "v"}, {"sdpMLineIndex", 1.9}}
                                        << ""
                                        << "c"
                                        << "v" << 1;
    QTest::newRow("line not a string") << QJsonObject {{"candidate", 5}} << "\"candidate\" must be a string or null"
                                       << ""
                                       << "" << 0;
    QTest::newRow("mid not a string") << QJsonObject {{"candidate", "c"}, {"sdpMid", 0}}
                                      << "\"sdpMid\" must be a string or null"
                                      << ""
                                      << "" << 0;
    QTest::newRow("index not a number") << QJsonObject {{"candidate", "c"}, {"sdpMLineIndex", "0"}}
                                        << "\"sdpMLineIndex\" must be a number or null"
                                        << ""
                                        << "" << 0;
    // A negative index has the right type and is refused for its range, with a message of its own.
    QTest::newRow("index negative") << QJsonObject {{"candidate", "c"}, {"sdpMLineIndex", -3}}
                                    << "\"sdpMLineIndex\" is out of range"
                                    << ""
                                    << "" << 0;
}

void TestWebRtcHost::parseCandidate()
{
    QFETCH(QJsonObject, json);
    QFETCH(QString, error);
    QFETCH(QString, line);
    QFETCH(QString, mid);
    QFETCH(int, index);

    Fixture f;
    // No offer was made, so a well-formed candidate is just held and succeeds. A malformed one
    // fails all the same, which shows that parsing comes before holding.
    QCOMPARE(finish(f.host.handleIce(json)), error);
    if (!error.isEmpty())
        return;
    const auto parsed = WebRtcHost::parseCandidate(json);
    QCOMPARE(parsed.candidate.value_or("<null>"), line);
    QCOMPARE(parsed.sdpMid.value_or("<null>"), mid);
    // The default of -1 cannot be mistaken for a parsed index, because negative ones are refused.
    QCOMPARE(parsed.sdpMLineIndex.value_or(-1), index);
}

// Raises three local candidates and expects two messages: the one without a candidate line is not
// sent to the phone.
void TestWebRtcHost::localCandidatesAreSent()
{
    Fixture f;
    QCOMPARE(finish(f.host.handleOffer("v=0 a")), QString());
    auto* pc = f.engine->latest();
    pc->raiseIceCandidate({QStringLiteral("candidate:9 1 udp 5 192.168.1.2 6000 typ host"), QStringLiteral("0"), 0});
    pc->raiseIceCandidate({std::nullopt, QStringLiteral("0"), 0});
    pc->raiseIceCandidate({QStringLiteral("candidate:10"), std::nullopt, std::nullopt});
    const auto ice = f.sink.ofType("ice");
    QCOMPARE(ice.size(), 2);
    const QJsonObject first = ice[0].value("candidate").toObject();
    QCOMPARE(first.value("candidate").toString(), QStringLiteral("candidate:9 1 udp 5 192.168.1.2 6000 typ host"));
    QCOMPARE(first.value("sdpMid").toString(), QStringLiteral("0"));
    // The default of -1 tells a real index 0 from a missing or non-numeric one, which a plain
    // toInt() would also turn into 0.
    QCOMPARE(first.value("sdpMLineIndex").toInt(-1), 0);
    const QJsonObject second = ice[1].value("candidate").toObject();
    // A missing member would be undefined, for which isNull() is false. So the empty mid and index
    // must be sent as explicit JSON nulls.
    QVERIFY(second.value("sdpMid").isNull());
    QVERIFY(second.value("sdpMLineIndex").isNull());
    // QJsonObject returns its keys sorted, hence this order. The candidate's own members sit in
    // the nested object and not beside "type".
    QCOMPARE(ice[0].keys(), (QStringList {"candidate", "type"}));
}

void TestWebRtcHost::connectionStatesAreForwarded()
{
    Fixture f;
    QSignalSpy states(&f.host, &Answerer::stateChanged);
    QCOMPARE(finish(f.host.handleOffer("v=0 a")), QString());
    for (auto state : {PeerConnectionState::connecting, PeerConnectionState::connected,
             PeerConnectionState::disconnected, PeerConnectionState::failed})
        f.engine->latest()->raiseState(state);
    // The spy was attached before the offer, so four signals for four raised states also mean that
    // handling the offer announced no state itself.
    QCOMPARE(states.size(), 4);
    QCOMPARE(states[1][0].value<PeerConnectionState>(), PeerConnectionState::connected);
    QCOMPARE(states[3][0].value<PeerConnectionState>(), PeerConnectionState::failed);
}

// A stream that comes with its tracks is published as it is. The host switches the audio track off
// and leaves the video track on.
void TestWebRtcHost::streamWithAudioIsPublishedWithAudioOff()
{
    Fixture f;
    QSignalSpy published(&f.host, &Answerer::remoteStreamChanged);
    QCOMPARE(finish(f.host.handleOffer("v=0 a")), QString());
    auto stream = std::make_shared<rtc::MediaStream>("phone");
    auto audio = FakeEngine::makeTrack("a1", "audio");
    auto video = FakeEngine::makeTrack("v1", "video");
    stream->addTrack(audio);
    stream->addTrack(video);
    f.engine->latest()->raiseStream(stream);
    QVERIFY(!audio->enabled());
    QVERIFY(video->enabled());
    // The track event of the same stream publishes it again.
    f.engine->latest()->raiseTrack({stream}, video);
    // The stream event and the track event each publish, and the loop below checks that both carry
    // the same object and not a copy.
    QCOMPARE(published.size(), 2);
    for (const auto& args : published)
        QCOMPARE(args[0].value<std::shared_ptr<VideoSource>>().get(), stream.get());
    // No local stream was created: wrapping is for tracks that arrive without a stream.
    QVERIFY(f.engine->localStreams.isEmpty());
}

void TestWebRtcHost::loneVideoTrackIsWrapped()
{
    Fixture f;
    QSignalSpy published(&f.host, &Answerer::remoteStreamChanged);
    QCOMPARE(finish(f.host.handleOffer("v=0 a")), QString());
    auto* pc = f.engine->latest();
    // A lone audio track must not be published. If it were, it would add to the counts checked
    // below.
    pc->raiseTrack({}, FakeEngine::makeTrack("a1", "audio"));
    auto video = FakeEngine::makeTrack("v1", "video");
    pc->raiseTrack({}, video);
    QTRY_COMPARE(published.size(), 1);
    // The same track raised again is published again, but through the existing wrapper, which
    // still holds it just once.
    pc->raiseTrack({}, video);
    QTRY_COMPARE(published.size(), 2);
    QCOMPARE(f.engine->localStreams.size(), 1);
    const auto wrapper = f.engine->localStreams.first();
    QCOMPARE(wrapper->id(), QStringLiteral("vorka_remote"));
    QCOMPARE(wrapper->tracks().size(), 1);
    QCOMPARE(wrapper->tracks().first().get(), video.get());
    QCOMPARE(published[0][0].value<std::shared_ptr<VideoSource>>().get(), wrapper.get());
    // Counts creations in the engine's log, so a second wrapper would be noticed even if the first
    // stayed in use.
    QCOMPARE(f.engine->log.count("createLocalMediaStream vorka_remote"), 1);
}

void TestWebRtcHost::resetClosesAndAnnouncesItWithoutPublishing()
{
    Fixture f;
    QSignalSpy published(&f.host, &Answerer::remoteStreamChanged);
    QSignalSpy states(&f.host, &Answerer::stateChanged);
    QCOMPARE(finish(f.host.handleOffer("v=0 a")), QString());
    // Used after the reset as well, which works because the fake engine keeps closed connections
    // in its list.
    auto* first = f.engine->latest();
    QCOMPARE(finish(f.host.resetSession()), QString());
    QVERIFY(first->isClosed());
    // The end is announced once, by the answerer; the closed connection's late events are not.
    QCOMPARE(states.size(), 1);
    QCOMPARE(states[0][0].value<PeerConnectionState>(), PeerConnectionState::closed);
    // Late events from the closed connection: neither the state nor the candidate may get past the
    // host.
    first->raiseState(PeerConnectionState::connected);
    first->raiseIceCandidate({QStringLiteral("candidate:late"), QStringLiteral("0"), 0});
    QCOMPARE(published.size(), 0);
    QCOMPARE(states.size(), 1);
    QVERIFY(f.sink.ofType("ice").isEmpty());
    // The offer memory went with the session: the same offer is answered again at once.
    QCOMPARE(finish(f.host.handleOffer("v=0 a")), QString());
    QCOMPARE(f.sink.ofType("answer").size(), 2);
    QCOMPARE(finish(f.host.resetSession()), QString());
    QCOMPARE(finish(f.host.resetSession()), QString());
    // One signal from the first reset and one from the next. The last reset finds no connection to
    // close and announces nothing.
    QCOMPARE(states.size(), 2);
}

// Disposes a host that never had an offer: the bye and the null stream go out even without a
// connection.
void TestWebRtcHost::disposeSaysByeAndPublishesNullOnce()
{
    Fixture f;
    QSignalSpy published(&f.host, &Answerer::remoteStreamChanged);
    QSignalSpy states(&f.host, &Answerer::stateChanged);
    f.host.dispose();
    QCOMPARE(states.size(), 0);  // there was no connection to close
    QCOMPARE(f.sink.sent.size(), 1);
    QCOMPARE(f.sink.sent.first(), (QJsonObject {{"type", "bye"}}));
    QCOMPARE(published.size(), 1);
    // The null source tells listeners to let go of the stream they were showing.
    QVERIFY(published[0][0].value<std::shared_ptr<VideoSource>>() == nullptr);
    // A second call must do nothing, so the phone gets one bye and listeners get one null.
    f.host.dispose();
    QCOMPARE(f.sink.sent.size(), 1);
    QCOMPARE(published.size(), 1);
}

void TestWebRtcHost::disposedHostIgnoresLateEvents()
{
    Fixture f;
    QCOMPARE(finish(f.host.handleOffer("v=0 a")), QString());
    auto* pc = f.engine->latest();
    // The spies are attached after the offer, so they count just what disposal and the late events
    // cause.
    QSignalSpy published(&f.host, &Answerer::remoteStreamChanged);
    QSignalSpy states(&f.host, &Answerer::stateChanged);
    f.host.dispose();
    // The connection may finish closing after dispose() has returned, so this waits for it.
    QTRY_VERIFY(pc->isClosed());
    pc->raiseState(PeerConnectionState::connected);
    pc->raiseTrack({}, FakeEngine::makeTrack("v1", "video"));
    QTest::qWait(20);
    // The single state is the closed one from disposal: the late connected state was dropped.
    QCOMPARE(states.size(), 1);
    QCOMPARE(states[0][0].value<PeerConnectionState>(), PeerConnectionState::closed);
    // The one publication is disposal's null. The late track is given 20 ms to show up and must
    // not be wrapped or published.
    QCOMPARE(published.size(), 1);
    // Disposal in the middle of an offer: no answer follows.
    Fixture g;
    auto offer = g.host.handleOffer("v=0 a");
    g.host.dispose();
    // The interrupted offer ends without an error, so its caller does not see disposal as a
    // failure.
    QCOMPARE(finish(std::move(offer)), QString());
    QVERIFY(g.sink.ofType("answer").isEmpty());
}

// Joins the host to a real renderer through the signal alone and pushes frames into the fake
// tracks, so the path from track through wrapper to renderer is tested as a whole.
void TestWebRtcHost::wrappedStreamFeedsTheRenderer()
{
    Fixture f;
    VideoRenderer renderer;
    connect(&f.host, &Answerer::remoteStreamChanged, &renderer, &VideoRenderer::setSource);
    QCOMPARE(finish(f.host.handleOffer("v=0 a")), QString());
    auto first = FakeEngine::makeTrack("v1", "video");
    f.engine->latest()->raiseTrack({}, first);
    // Frames are pushed once the renderer has the wrapper as its source, so the counts below start
    // from a known state.
    QTRY_VERIFY(renderer.source() != nullptr);
    QImage frame(64, 36, QImage::Format_RGB32);
    frame.fill(Qt::red);
    first->pushFrame(frame);
    QTRY_COMPARE(renderer.frameCount(), quint64(1));
    QCOMPARE(renderer.frameSize(), QSize(64, 36));

    // The phone renegotiates: the new connection's lone track joins the same wrapper,
    // which the renderer already shows, and its frames arrive. The phone kept its camera
    // track, so the new track has the old one's id and takes its place.
    QCOMPARE(finish(f.host.handleOffer("v=0 b")), QString());
    auto second = FakeEngine::makeTrack("v1", "video");
    f.engine->latest()->raiseTrack({}, second);
    // Leaves time for the new track to replace the old one in the wrapper and for the renderer to
    // attach to it.
    QTest::qWait(10);
    // The pixels are left unset because just the size is checked: 32x18 can come from the second
    // track alone, as the first one sends 64x36.
    second->pushFrame(QImage(32, 18, QImage::Format_RGB32));
    QTRY_COMPARE(renderer.frameCount(), quint64(2));
    QCOMPARE(renderer.frameSize(), QSize(32, 18));
    // Still one track: the new one with the same id replaced the old one and was not added beside
    // it.
    QCOMPARE(f.engine->localStreams.first()->tracks().size(), 1);
    first->pushFrame(frame);  // the old connection's track no longer reaches the renderer
    QTest::qWait(20);
    QCOMPARE(renderer.frameCount(), quint64(2));

    f.host.dispose();
    // Checked without waiting: dispose() publishes null, and the connected setSource has already
    // run when the call returns, which also clears the last frame.
    QVERIFY(renderer.source() == nullptr);
    QVERIFY(!renderer.hasFrame());
}

QTEST_GUILESS_MAIN(TestWebRtcHost)
#include "tst_webrtc_host.moc"
