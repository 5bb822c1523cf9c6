// A host that lost its connection asks for its pairing code back with the secret that came
// with the code; a relay that restarted takes the claim when nobody holds the code.
#include "relay/host_claim.h"
#include "server_test_helpers.h"

#include <QRegularExpression>
#include <QTest>

using namespace vorka;
using namespace vorka::test;

namespace {

// Key of the member that says what a message is; the tests below use it both to build messages and
// to read answers.
const QString type = QStringLiteral("type");

// What a "hosted" answer gave the client. An empty code stands for a failure on the way, and it
// would also count as different from any real code, so tests that expect a different code check
// isValid() first.
struct Hosted {
    QString code;
    QString secret;
    bool isValid() const { return !code.isEmpty(); }
};

// Two extra members turn an ordinary host_create into a claim. There is no separate message type
// for it.
QJsonObject claimMessage(const QJsonValue& code, const QJsonValue& secret)
{
    return {{type, "host_create"}, {"code", code}, {"secret", secret}};
}

}  // namespace

class TestRelayReclaim : public QObject {
    Q_OBJECT

private:
    // Cleared in cleanup(), so that no server outlives now_, which its clock reads.
    std::unique_ptr<InProcessServer> server_;
    // The relay's time in milliseconds. It stands still unless a test moves it.
    qint64 now_ = 0;

    // Serves init() and also plays the restart of a relay: the new server knows no codes or
    // secrets. now_ is left alone here, so the time runs on across a restart.
    bool startServer()
    {
        // Without this the old server would still be alive while the new one is built, since the
        // assignment below destroys it last.
        server_.reset();
        server::ServerOptions options;
        options.relayLimits.unprovenClaims.perClient = 3;
        options.relayLimits.unprovenClaims.windowMs = 60000;
        // Reads now_ anew at every call, so a test that moves it changes the running server's time
        // at once.
        options.clock = [this] { return now_; };
        server_ = std::make_unique<InProcessServer>(std::move(options));
        return server_->started();
    }

    // Sends host_create (a claim when the message has one) and reads "hosted".
    Hosted host(WsTestClient& client, const QJsonObject& message = {{"type", "host_create"}})
    {
        if (!client.waitConnected())
            return {};
        client.send(message);
        const QJsonObject hosted = client.next();
        // The next queued message is taken for the answer, so a caller must have read whatever
        // came before it.
        if (hosted.value(type).toString() != QLatin1String("hosted"))
            return {};
        return {hosted.value("code").toString(), hosted.value("secret").toString()};
    }

    // A host's code and secret from a relay that then restarts and knows nothing of them.
    Hosted hostThenRestart()
    {
        Hosted held;
        {
            // The inner scope closes this connection before the restart, as a host that lost its
            // relay would find it.
            WsTestClient before(server_->url("/ws"));
            held = host(before);
        }
        return startServer() ? held : Hosted {};
    }

    // A refused claim is answered with "hosted" too, so success shows in the code: it is the held
    // one or another.
    Hosted claim(WsTestClient& client, const Hosted& held)
    {
        return host(client, claimMessage(held.code, held.secret));
    }

    bool joinPhone(WsTestClient& phone, WsTestClient& host, const QString& code)
    {
        if (!phone.waitConnected())
            return false;
        phone.send(joinMessage(code));
        // The host's queue is read only after the phone got "joined"; a refused phone leaves it
        // untouched.
        return phone.next().value(type) == QLatin1String("joined") && host.next().value(type) == "peer_joined";
    }

private slots:
    void init()
    {
        now_ = 0;
        QVERIFY(startServer());
    }
    void cleanup() { server_.reset(); }

    void hostedCarriesAFreshSecretEachTime()
    {
        WsTestClient client(server_->url("/ws"));
        const Hosted first = host(client);
        const Hosted second = host(client);
        // 256 bits at 6 bits a character need 43 characters, as 42 carry just 252. The pattern
        // allows no "=" padding.
        static const QRegularExpression base64url(QStringLiteral("^[A-Za-z0-9_-]{43}$"));
        QVERIFY2(base64url.match(first.secret).hasMatch(), "a 256-bit secret in base64url");
        QVERIFY(base64url.match(second.secret).hasMatch());
        QVERIFY(first.secret != second.secret);
    }

    void theRightSecretMovesTheSessionWithItsPhone()
    {
        // The relay has not noticed yet that the host's old connection is gone.
        WsTestClient stale(server_->url("/ws"));
        WsTestClient phone(server_->url("/ws"));
        const Hosted held = host(stale);
        QVERIFY(held.isValid());
        QVERIFY(joinPhone(phone, stale, held.code));

        WsTestClient back(server_->url("/ws"));
        const Hosted again = claim(back, held);
        QCOMPARE(again.code, held.code);
        // A claim that succeeds also replaces the secret, which is what the replay further down
        // depends on.
        QVERIFY(again.secret != held.secret);
        // The phone is still there; it heard nothing of the move.
        QCOMPARE(back.next(), (QJsonObject {{type, "peer_joined"}}));
        QVERIFY(phone.staysQuiet(50));
        QVERIFY(stale.waitDisconnected());
        // Still one session: the claim moved the old one and did not add a second beside it.
        QCOMPARE(server_->server().relay().sessionCount(), 1);
        const QString offer = QStringLiteral(R"({"type":"offer","sdp":"v=0","sdpType":"offer"})");
        // The phone did not join again, yet its offer must reach the host's new connection,
        // unchanged.
        phone.sendText(offer);
        QCOMPARE(back.nextText(), offer);

        // The old secret is spent; the new one binds the code now.
        WsTestClient replay(server_->url("/ws"));
        QVERIFY(host(replay, claimMessage(held.code, held.secret)).code != held.code);
        WsTestClient third(server_->url("/ws"));
        // Claims with the secret that the first claim returned, after the replay, which must not
        // have disturbed it.
        QCOMPARE(claim(third, again).code, held.code);
    }

    void aWrongSecretGetsANewCodeAndTheHolderKeepsItsSession()
    {
        WsTestClient holder(server_->url("/ws"));
        const Hosted held = host(holder);
        WsTestClient other(server_->url("/ws"));
        // The secret is well formed but not the holder's, so the refusal comes from comparing it
        // and not from its format.
        const Hosted forged = host(other, claimMessage(held.code, server::newHostSecret()));
        QVERIFY(forged.isValid());
        QVERIFY(forged.code != held.code);
        QVERIFY(holder.staysQuiet(50));
        WsTestClient phone(server_->url("/ws"));
        QVERIFY(joinPhone(phone, holder, held.code));
    }

    void aRestartedRelayGivesTheCodeBackWhenNobodyHoldsIt()
    {
        const Hosted held = hostThenRestart();
        QVERIFY(held.isValid());
        WsTestClient after(server_->url("/ws"));
        const Hosted back = claim(after, held);
        QCOMPARE(back.code, held.code);
        QVERIFY(back.secret != held.secret);
        WsTestClient phone(server_->url("/ws"));
        QVERIFY(joinPhone(phone, after, held.code));
    }

    void aRestartedRelayKeepsTheCodeOfWhoeverTookItFirst()
    {
        const Hosted held = hostThenRestart();
        QVERIFY(held.isValid());
        WsTestClient first(server_->url("/ws"));
        // Any well-formed secret will do here, because the restarted relay has nothing to compare
        // it with.
        const Hosted taken = host(first, claimMessage(held.code, server::newHostSecret()));
        QCOMPARE(taken.code, held.code);
        // The host that really held it comes second: its old secret proves nothing here.
        WsTestClient second(server_->url("/ws"));
        const Hosted fresh = claim(second, held);
        QVERIFY(fresh.isValid());
        QVERIFY(fresh.code != held.code);
        QVERIFY(first.staysQuiet(50));
    }

    void malformedClaimsGetANewCode_data()
    {
        // The columns hold QJsonValue and not QString, so that rows can carry a number or a member
        // that is missing.
        QTest::addColumn<QJsonValue>("code");
        QTest::addColumn<QJsonValue>("secret");
        const QString secret = server::newHostSecret();
        QTest::newRow("five digits") << QJsonValue("12345") << QJsonValue(secret);
        QTest::newRow("letters") << QJsonValue("12345a") << QJsonValue(secret);
        QTest::newRow("number") << QJsonValue(123456) << QJsonValue(secret);
        QTest::newRow("code with spaces") << QJsonValue(" 123456") << QJsonValue(secret);
        QTest::newRow("no secret") << QJsonValue("123456") << QJsonValue(QJsonValue::Undefined);
        // One character short of the 43 that a secret has. The next row has 43 again, but its last
        // one is outside the base64url alphabet.
        QTest::newRow("short secret") << QJsonValue("123456") << QJsonValue(secret.left(42));
        QTest::newRow("padded secret") << QJsonValue("123456") << QJsonValue(secret.left(42) + "=");
        QTest::newRow("empty secret") << QJsonValue("123456") << QJsonValue("");
        QTest::newRow("secret not a string") << QJsonValue("123456") << QJsonValue(42);
    }
    void malformedClaimsGetANewCode()
    {
        QFETCH(QJsonValue, code);
        QFETCH(QJsonValue, secret);
        QJsonObject message {{type, "host_create"}, {"code", code}};
        // The undefined row sends a message without the member at all, which differs from an empty
        // secret.
        if (!secret.isUndefined())
            message.insert("secret", secret);
        WsTestClient client(server_->url("/ws"));
        const Hosted hosted = host(client, message);
        // A malformed claim is not an error: the client is hosted as if it had asked for a fresh
        // session.
        QVERIFY(hosted.isValid());
        // One chance in a million that the draw gives the code asked for.
        QVERIFY(hosted.code != QLatin1String("123456"));
    }

    void unprovenClaimsAreLimitedPerAddress()
    {
        // The limit is 3 in this test; each claim asks for a code nobody holds.
        const QStringList codes {"100001", "100002", "100003", "100004"};
        // Keeps the earlier hosts connected while the later ones make their claims.
        QList<std::shared_ptr<WsTestClient>> hosts;
        for (int i = 0; i < codes.size(); ++i) {
            hosts << std::make_shared<WsTestClient>(server_->url("/ws"));
            const Hosted hosted = host(*hosts.last(), claimMessage(codes[i], server::newHostSecret()));
            QVERIFY(hosted.isValid());
            // Claims 0, 1 and 2 get the code they ask for. The fourth is hosted as well, but under
            // another code.
            QCOMPARE(hosted.code == codes[i], i < 3);
        }
        // Exactly one window length: claims made at time 0 no longer count at 60000.
        now_ += 60000;
        WsTestClient later(server_->url("/ws"));
        QCOMPARE(host(later, claimMessage("100005", server::newHostSecret())).code, QStringLiteral("100005"));
    }

    void aProvenClaimPassesTheLimit()
    {
        WsTestClient holder(server_->url("/ws"));
        const Hosted held = host(holder);
        // As many forged claims as perClient allows, from the same address that the real host then
        // uses.
        for (int i = 0; i < 3; ++i) {
            WsTestClient forger(server_->url("/ws"));
            QVERIFY(host(forger, claimMessage(held.code, server::newHostSecret())).code != held.code);
        }
        WsTestClient back(server_->url("/ws"));
        QCOMPARE(claim(back, held).code, held.code);
    }

    void secretsCompareByDigest()
    {
        const QString secret = server::newHostSecret();
        QVERIFY(server::sameDigest(server::hostSecretDigest(secret), server::hostSecretDigest(secret)));
        QVERIFY(!server::sameDigest(server::hostSecretDigest(secret), server::hostSecretDigest(secret + "x")));
        // An empty digest must not pass as equal to a real one.
        QVERIFY(!server::sameDigest(server::hostSecretDigest(secret), QByteArray()));
    }
};

// Runs the tests with an event loop, which the sockets need, but without a display. The moc file
// is included below because the Q_OBJECT class lives in this source file.
QTEST_GUILESS_MAIN(TestRelayReclaim)
#include "tst_relay_reclaim.moc"
